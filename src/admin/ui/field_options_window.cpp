#include "admin/ui/field_options_window.h"

#include "admin/field_store.h"
#include "common/session.h"
#include "files/ui/record_panel.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ui_helpers.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace mx {

FieldOptionsWindow::FieldOptionsWindow(QWidget* parent, const QString& tag, RecordPanel* panel)
    : QDialog(parent), tag_(tag), picker_(!tag.isEmpty()), panel_(panel)
{
    setObjectName(QStringLiteral("FieldOptionsWindow"));
    setWindowTitle(QStringLiteral("字段选项设置"));
    setFixedSize(340, 320);
    setModal(true);
    标签1 = new QLabel(QStringLiteral("选择字段项目"), this);
    标签1->setObjectName(QStringLiteral("标签1"));
    标签1->setGeometry(8, 10, 88, 22);
    组合框1 = new QComboBox(this);
    组合框1->setObjectName(QStringLiteral("组合框1"));
    组合框1->setGeometry(98, 10, 150, 22);
    platform::SetCaption(标签1, 组合框1);
    字段改名超级按钮 = new QPushButton(QStringLiteral("字段改名"), this);
    字段改名超级按钮->setObjectName(QStringLiteral("字段改名超级按钮"));
    字段改名超级按钮->setGeometry(254, 9, 78, 24);
    列表框1 = new QListWidget(this);
    列表框1->setObjectName(QStringLiteral("列表框1"));
    列表框1->setAccessibleName(QStringLiteral("字段项目"));
    列表框1->setGeometry(8, 42, 200, 270);
    外形框1 = new QFrame(this);
    外形框1->setObjectName(QStringLiteral("外形框1"));
    外形框1->setFrameShape(QFrame::StyledPanel);
    外形框1->setGeometry(216, 42, 116, 270);
    编辑框1 = new QLineEdit(外形框1);
    编辑框1->setObjectName(QStringLiteral("编辑框1"));
    编辑框1->setAccessibleName(QStringLiteral("项目内容"));
    编辑框1->setGeometry(6, 8, 104, 22);
    auto button = [this](const QString& name, const QString& text, int top) {
        auto* b = new QPushButton(text, 外形框1);
        b->setObjectName(name);
        b->setGeometry(6, top, 104, 26);
        return b;
    };
    插入项目按钮 = button(QStringLiteral("插入项目按钮"), QStringLiteral("插入项目"), 40);
    删除按钮 = button(QStringLiteral("删除按钮"), QStringLiteral("删除"), 72);
    保存按钮 = button(QStringLiteral("保存按钮"), QStringLiteral("保存"), 104);
    关闭按钮 = button(QStringLiteral("关闭按钮"), QStringLiteral("关闭"), 136);

    connect(组合框1, &QComboBox::activated, this, &FieldOptionsWindow::组合框1_activated);
    connect(列表框1, &QListWidget::currentRowChanged, this, &FieldOptionsWindow::列表框1_currentRowChanged);
    connect(列表框1, &QListWidget::itemDoubleClicked, this, &FieldOptionsWindow::列表框1_itemDoubleClicked);
    connect(插入项目按钮, &QPushButton::clicked, this, &FieldOptionsWindow::插入项目按钮_clicked);
    connect(删除按钮, &QPushButton::clicked, this, &FieldOptionsWindow::删除按钮_clicked);
    connect(保存按钮, &QPushButton::clicked, this, &FieldOptionsWindow::保存按钮_clicked);
    connect(关闭按钮, &QPushButton::clicked, this, &QDialog::close);
    connect(字段改名超级按钮, &QPushButton::clicked, this, [this] {
        if (openFieldRename_)
            openFieldRename_(this);
    });

    FillFieldChooser();
    if (picker_) {
        setWindowTitle(QStringLiteral("双击选择项目"));
        字段改名超级按钮->hide();
        外形框1->hide();
        标签1->hide();
        组合框1->hide();
        列表框1->setGeometry(0, 0, width(), height());
        fillOptions(tag_);
        if (列表框1->count() > 0)
            列表框1->setCurrentRow(0);
    } else {
        fillOptions(组合框1->currentData().toString());
    }
}

void FieldOptionsWindow::TitlesRenamed()
{
    FillFieldChooser();
    if (!picker_)
        fillOptions(组合框1->currentData().toString());
}

void FieldOptionsWindow::FillFieldChooser()
{
    组合框1->clear();
    Session& s = session();
    if (!s.db)
        return;
    for (const FieldChoice& choice : ReadFieldChoices(*s.db))
        组合框1->addItem(choice.name, QString::number(choice.number));
    if (组合框1->count() > 0)
        组合框1->setCurrentIndex(0);
}

void FieldOptionsWindow::fillOptions(const QString& bh)
{
    列表框1->clear();
    Session& s = session();
    if (!s.db || bh.toLongLong() <= 0)
        return;
    列表框1->addItems(SplitFieldOptions(ReadFieldOptionText(*s.db, bh.toLongLong())));
}

void FieldOptionsWindow::组合框1_activated(int index)
{
    fillOptions(组合框1->itemData(index).toString());
}

void FieldOptionsWindow::列表框1_currentRowChanged(int row)
{
    if (row >= 0)
        编辑框1->setText(列表框1->item(row)->text());
}

void FieldOptionsWindow::列表框1_itemDoubleClicked(QListWidgetItem* item)
{
    RecordPanel* panel = panel_;
    const QStringList& numbers = session().CustomFieldNumbers;
    if (item && panel && !tag_.isEmpty()) {
        for (int i = 1; i <= 12; ++i) {
            if (numbers.value(i - 1) == tag_)
                panel->customBox(i)->setText(item->text());
        }
    }
    tag_.clear();
    accept();
}

void FieldOptionsWindow::插入项目按钮_clicked()
{
    const QString text = 编辑框1->text();
    if (列表框1->count() == 0) {
        列表框1->addItem(text);
        列表框1->setCurrentRow(0);
        return;
    }
    const int row = 列表框1->currentRow();
    if (row < 0)
        列表框1->addItem(text);
    else
        列表框1->insertItem(row, text);
}

void FieldOptionsWindow::删除按钮_clicked()
{
    const int row = 列表框1->currentRow();
    if (row >= 0)
        delete 列表框1->takeItem(row);
}

void FieldOptionsWindow::保存按钮_clicked()
{
    if (组合框1->currentIndex() < 0) {
        platform::MessageBox(QStringLiteral("您没有选择字段项目!"), QStringLiteral("提示"));
        if (组合框1->count() > 0)
            组合框1->setCurrentIndex(0);
        return;
    }
    QString nr;
    for (int i = 0; i < 列表框1->count(); ++i)
        nr += 列表框1->item(i)->text() + QLatin1Char('|');
    if (nr == QLatin1String("|")) {
        platform::MessageBox(QStringLiteral("没有内容可以保存!"), QStringLiteral("提示"));
        return;
    }
    Session& s = session();
    const qint64 bh = 组合框1->currentData().toString().toLongLong();
    if (s.db && StoreFieldOptions(*s.db, bh, nr))
        platform::MessageBox(QStringLiteral("信息已保存!"), QStringLiteral("成功"));
    else
        platform::MessageBox(QStringLiteral("保存失败!"), QStringLiteral("提示"), platform::Icon::Error);
}

}  // namespace mx
