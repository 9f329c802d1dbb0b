/*
 * Lists the skin files in a modal dialog and lets the user try, keep, switch off, delete or rename
 * one. Two things are handled apart: the skin attached to the running program, and the stored
 * setting that names a skin file. A double click changes the first, 确定按钮 the second, and 按钮1 both.
 * The context menu works on the files themselves, and a row is changed or removed after the file
 * operation has succeeded.
 */
#include "admin/ui/skin_window.h"

#include "admin/skin_files.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/skin.h"
#include "platform/ui/ui_helpers.h"

#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

namespace mx {

SkinWindow::SkinWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SkinWindow"));
    setWindowTitle(QStringLiteral("智能换肤"));
    setModal(true);
    setFixedSize(266, 310);
    auto* 标签1 = new QLabel(QStringLiteral("皮肤列表（双击选择）："), this);
    标签1->setObjectName(QStringLiteral("标签1"));
    标签1->setGeometry(10, 8, 246, 20);
    列表框1 = new QListWidget(this);
    列表框1->setObjectName(QStringLiteral("列表框1"));
    列表框1->setGeometry(10, 30, 246, 230);
    platform::SetCaption(标签1, 列表框1);
    // Mouse events over the rows go to the list's viewport, not to the list itself, so the filter
    // has to sit there.
    列表框1->viewport()->installEventFilter(this);
    确定按钮 = new QPushButton(QStringLiteral("确定"), this);
    确定按钮->setObjectName(QStringLiteral("确定按钮"));
    确定按钮->setGeometry(10, 270, 72, 28);
    取消按钮 = new QPushButton(QStringLiteral("取消"), this);
    取消按钮->setObjectName(QStringLiteral("取消按钮"));
    取消按钮->setGeometry(97, 270, 72, 28);
    按钮1 = new QPushButton(QStringLiteral("禁止换肤"), this);
    按钮1->setObjectName(QStringLiteral("按钮1"));
    按钮1->setGeometry(184, 270, 72, 28);
    右键 = new QMenu(QStringLiteral("右键"), this);
    右键->setObjectName(QStringLiteral("右键"));
    QAction* remove = 右键->addAction(QStringLiteral("删除"));
    remove->setObjectName(QStringLiteral("删除"));
    QAction* rename = 右键->addAction(QStringLiteral("改名"));
    rename->setObjectName(QStringLiteral("改名"));

    connect(列表框1, &QListWidget::itemDoubleClicked, this, &SkinWindow::列表框1_itemDoubleClicked);
    connect(确定按钮, &QPushButton::clicked, this, &SkinWindow::确定按钮_clicked);
    connect(取消按钮, &QPushButton::clicked, this, &QDialog::reject);
    connect(按钮1, &QPushButton::clicked, this, &SkinWindow::按钮1_clicked);
    connect(remove, &QAction::triggered, this, &SkinWindow::删除_triggered);
    connect(rename, &QAction::triggered, this, &SkinWindow::改名_triggered);

    const QStringList items = ListSkinFiles();
    列表框1->addItems(items);
    // The index refers to items, which were added in this same order, so it serves as the row
    // number. A negative result leaves the list without a chosen row.
    const int selected = SkinItemForSetting(items, ReadSkinSetting());
    if (selected >= 0)
        列表框1->setCurrentRow(selected);
}

bool SkinWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The menu opens on release, after the press has let the list update its current row. It opens
    // over the empty area too, which is why both menu handlers check for a selected item. The
    // event is still passed on, so the list handles it as usual.
    if (watched == 列表框1->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton)
            右键->popup(mouse->globalPosition().toPoint());
    }
    return QDialog::eventFilter(watched, event);
}

void SkinWindow::列表框1_itemDoubleClicked(QListWidgetItem* item)
{
    if (!item)
        return;
    // Attaches the skin without touching the stored setting. Any result other than 0 is reported
    // as a failure.
    if (platform::SkinH_AttachEx(SkinFolder() + item->text(), QString()) != 0)
        platform::MessageBox(QStringLiteral("执行失败！"), QStringLiteral("提示"), platform::Icon::Error);
}

void SkinWindow::确定按钮_clicked()
{
    // An item can be current without being selected, so both are tested. With nothing selected the
    // folder alone is written, which differs from the empty string that 按钮1_clicked stores.
    QListWidgetItem* item = 列表框1->currentItem();
    const bool selected = item && item->isSelected();
    if (WriteSkinSetting(SkinFolder() + (selected ? item->text() : QString()))) {
        platform::MessageBox(QStringLiteral("保存完成！"), QStringLiteral("OK"), platform::Icon::Information);
        accept();
    } else {
        platform::MessageBox(QStringLiteral("保存失败！"), QStringLiteral("NO"), platform::Icon::Error);
    }
}

void SkinWindow::按钮1_clicked()
{
    // The setting is written first: if that fails, the attached skin and the selection stay as
    // they were.
    if (!WriteSkinSetting(QString()))
        return;
    platform::SkinH_Detach();
    // Clears both the selection and the current row, so the other handlers find no item to work
    // on.
    列表框1->clearSelection();
    列表框1->setCurrentRow(-1);
}

void SkinWindow::删除_triggered()
{
    QListWidgetItem* item = 列表框1->currentItem();
    if (!item || !item->isSelected()) {
        platform::MessageBox(QStringLiteral("请选择一个皮肤!"), QStringLiteral("提示"), platform::Icon::Information);
        return;
    }
    if (platform::MessageBox(QStringLiteral("确定删除选中皮肤文件") + item->text() + QStringLiteral("吗？"),
                             QStringLiteral("询问"), platform::Icon::Question, platform::Buttons::YesNo)
        != platform::AnswerYes)
        return;
    if (!DeleteSkinFile(item->text()))
        return;
    // Deleting a QListWidgetItem also takes its row out of the list. The text is needed for the
    // question and the file deletion, so this must come after them.
    delete item;
    platform::SkinH_Detach();
}

void SkinWindow::改名_triggered()
{
    QListWidgetItem* item = 列表框1->currentItem();
    if (!item || !item->isSelected()) {
        platform::MessageBox(QStringLiteral("请选择一个皮肤!"), QStringLiteral("提示"), platform::Icon::Information);
        return;
    }
    // Offers the name without its four-character extension: "blue.she" is edited as "blue". The
    // extension is put back when the row's text is set.
    QString name = item->text().chopped(4);
    if (!platform::InputBox(QStringLiteral("请输入新的名称："), QStringLiteral("重命名"), &name))
        return;
    // The row takes the new name on Renamed only; each other result leaves it as it was and
    // explains itself in a message.
    switch (RenameSkinFile(item->text(), name)) {
    case SkinRename::Renamed:
        item->setText(name + QStringLiteral(".she"));
        return;
    case SkinRename::BadName:
        platform::MessageBox(QStringLiteral("改名失败!\n名称不能含有“/”“\\”“..”或控制字符，也不能以“.”开头。"),
                             QStringLiteral("提示"), platform::Icon::Error);
        return;
    case SkinRename::NameTaken:
        platform::MessageBox(QStringLiteral("改名失败!\n已有名为“") + name + QStringLiteral(".she”的皮肤。"),
                             QStringLiteral("提示"), platform::Icon::Error);
        return;
    case SkinRename::Failed:
        platform::MessageBox(QStringLiteral("改名失败!"), QStringLiteral("提示"), platform::Icon::Error);
        return;
    }
}

}  // namespace mx
