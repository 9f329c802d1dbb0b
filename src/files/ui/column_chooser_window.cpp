/*
 * A modal dialog in which the user ticks and orders the columns of a file list. The list widget is
 * itself the working state: row order is column order, the check mark is visibility, and each item
 * carries its column's number. It is filled from the database, changed in place by the buttons,
 * and written back row by row on 确定按钮, which then rebuilds and reloads the pane. Changes made by
 * code run under filling_, so that entryChanged reacts to the user alone.
 */
#include "files/ui/column_chooser_window.h"

#include "common/session.h"
#include "files/list_layout_store.h"
#include "files/ui/file_list_pane.h"
#include "platform/ui/dialogs.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>

namespace mx {

namespace {

// Holds the column's number on its item, so that the number travels with the entry when it is
// moved.
constexpr int kNumberRole = Qt::UserRole;
// The width of 分组框1, the button box at the right of the list.
constexpr int kButtonBoxWidth = 130;

// An unknown tag gives an empty name, which the callers take as no table: the list stays empty and
// nothing is reset or stored.
QString TableOfTag(const QString& tag)
{
    return tag == u"文件" ? QStringLiteral("wj") : QString();
}

}  // namespace

ColumnChooserWindow::ColumnChooserWindow(FileListPane* list, const QString& tag, QWidget* parent)
    : QDialog(parent), list_(list), tag_(tag)
{
    setObjectName(QStringLiteral("ColumnChooserWindow"));
    setWindowTitle(QStringLiteral("选择显示列"));
    setModal(true);
    标签1 = new QLabel(QStringLiteral("\r\n   减少显示列数目，可提高数据刷新速度。"), this);
    标签1->setObjectName(QStringLiteral("标签1"));
    选择列表框1 = new QListWidget(this);
    选择列表框1->setObjectName(QStringLiteral("选择列表框1"));
    选择列表框1->setAccessibleName(QStringLiteral("显示列"));
    分组框1 = new QGroupBox(this);
    分组框1->setObjectName(QStringLiteral("分组框1"));
    // Its width is known before the first resize lays the window out, so
    // that the list leaves room for the whole box.
    分组框1->resize(kButtonBoxWidth, 260);
    auto button = [this](const char* name, const char* text, int top) {
        auto* b = new QPushButton(QString::fromUtf8(text), 分组框1);
        b->setObjectName(QString::fromUtf8(name));
        b->setGeometry(10, top, 110, 26);
        return b;
    };
    确定按钮 = button("确定按钮", "确定(&O)", 14);
    取消按钮 = button("取消按钮", "取消(&C)", 46);
    向上移动按钮 = button("向上移动按钮", "↑ 向上移动", 92);
    向下移动按钮 = button("向下移动按钮", "↓ 向下移动", 124);
    全部复位按钮 = button("全部复位按钮", "⊙ 全部复位", 156);
    多行显示选择框 = new QCheckBox(QStringLiteral("多行显示"), 分组框1);
    多行显示选择框->setObjectName(QStringLiteral("多行显示选择框"));
    多行显示选择框->setGeometry(12, 200, 110, 22);
    选择框1 = new QCheckBox(QStringLiteral("全部选中"), 分组框1);
    选择框1->setObjectName(QStringLiteral("选择框1"));
    选择框1->setGeometry(12, 226, 110, 22);
    确定按钮->setDefault(true);

    connect(确定按钮, &QPushButton::clicked, this, &ColumnChooserWindow::确定按钮_clicked);
    connect(取消按钮, &QPushButton::clicked, this, &QDialog::reject);
    connect(向上移动按钮, &QPushButton::clicked, this, &ColumnChooserWindow::向上移动按钮_clicked);
    connect(向下移动按钮, &QPushButton::clicked, this, &ColumnChooserWindow::向下移动按钮_clicked);
    connect(全部复位按钮, &QPushButton::clicked, this, &ColumnChooserWindow::全部复位按钮_clicked);
    connect(多行显示选择框, &QCheckBox::clicked, this, &ColumnChooserWindow::多行显示选择框_clicked);
    // clicked, unlike toggled, is not emitted by setChecked, so code can set this box without
    // running the slot and its question.
    connect(选择框1, &QCheckBox::clicked, this, &ColumnChooserWindow::选择框1_clicked);
    connect(选择列表框1, &QListWidget::itemChanged, this, &ColumnChooserWindow::entryChanged);

    resize(440, 330);
    填充列表(QStringLiteral("wz"));
}

void ColumnChooserWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const int w = width();
    const int h = height();
    标签1->setGeometry(0, 0, w, 36);
    // The 24 is three gaps of 8. At 440 x 330 the list is 440 - 130 - 24 = 286 wide and the button
    // box starts at 8 + 286 + 8 = 302, ending 8 short of the edge.
    选择列表框1->setGeometry(8, 40, qMax(0, w - 分组框1->width() - 24), qMax(0, h - 56));
    分组框1->setGeometry(选择列表框1->x() + 选择列表框1->width() + 8, 34, kButtonBoxWidth, qMax(260, h - 50));
}

void ColumnChooserWindow::填充列表(const QString& orderColumn)
{
    filling_ = true;
    选择列表框1->clear();
    const QString table = TableOfTag(tag_);
    bool all = true;
    if (!table.isEmpty()) {
        for (const ChooserEntry& e : ReadChooserEntries(Db(), table, orderColumn)) {
            // Constructing the item with the list as parent already appends it, so the setters
            // below emit itemChanged; filling_ keeps entryChanged out of that.
            auto* item = new QListWidgetItem(e.title, 选择列表框1);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setData(kNumberRole, e.number);
            item->setCheckState(e.shown ? Qt::Checked : Qt::Unchecked);
            all = all && e.shown;
        }
    }
    // all is still true after an empty fill, hence the check of the count.
    选择框1->setChecked(all && 选择列表框1->count() > 0);
    filling_ = false;
}

void ColumnChooserWindow::多行显示选择框_clicked()
{
    if (多行显示选择框->isChecked()) {
        选择列表框1->setFlow(QListView::TopToBottom);
        选择列表框1->setWrapping(true);
        选择列表框1->setResizeMode(QListView::Adjust);
    } else {
        选择列表框1->setWrapping(false);
    }
    填充列表(QStringLiteral("wz"));
}

void ColumnChooserWindow::entryChanged()
{
    if (filling_)
        return;
    QListWidgetItem* current = 选择列表框1->currentItem();
    // Unticking one entry means no longer all are ticked. Only this box changes; the other entries
    // keep their marks. Ticking the last open entry does not set the box again.
    if (current && current->checkState() == Qt::Unchecked && 选择框1->isChecked())
        选择框1->setChecked(false);
}

void ColumnChooserWindow::选择框1_clicked(bool checked)
{
    if (checked) {
        const int answer = platform::MessageBox(QStringLiteral("您好：过多的显示列会影响数据刷新速度。\r\n\r\n确认全部选中吗？"),
                                                QStringLiteral("提醒"), platform::Icon::Warning,
                                                platform::Buttons::OkCancel, platform::AnswerCancel);
        if (answer != platform::AnswerOk) {
            // The click has already ticked the box, so a refusal must take the tick back; the
            // entries have not been touched yet.
            选择框1->setChecked(false);
            return;
        }
    }
    // Without the flag the loop would undo its own box: with row 3 current and unticked, ticking
    // row 0 emits itemChanged, and entryChanged would see row 3 still unticked and clear 选择框1.
    filling_ = true;
    for (int i = 0; i < 选择列表框1->count(); ++i)
        选择列表框1->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    filling_ = false;
}

// Moves an entry by inserting a copy (title, number and check mark) and then deleting the
// original, so deleteAt counts rows with the copy already in. Moving row 3 up: copy at 2, original
// now at 4, delete 4, current 2. Moving it down: copy at 5, original still at 3, delete 3, and the
// copy ends at 4.
void ColumnChooserWindow::moveEntry(int from, int insertAt, int deleteAt, int currentAfter)
{
    filling_ = true;
    QListWidgetItem* old = 选择列表框1->item(from);
    auto* copy = new QListWidgetItem(*old);
    选择列表框1->insertItem(insertAt, copy);
    // takeItem hands ownership to the caller, so the item must be deleted here.
    delete 选择列表框1->takeItem(deleteAt);
    选择列表框1->setCurrentRow(currentAfter);
    filling_ = false;
}

void ColumnChooserWindow::向上移动按钮_clicked()
{
    const int i = 选择列表框1->currentRow();
    // currentRow is -1 without a current entry; the first row cannot go up.
    if (i > 0 && i <= 选择列表框1->count() - 1)
        moveEntry(i, i - 1, i + 1, i - 1);
}

void ColumnChooserWindow::向下移动按钮_clicked()
{
    const int i = 选择列表框1->currentRow();
    if (i >= 0 && i <= 选择列表框1->count() - 2)
        moveEntry(i, i + 2, i, i + 1);
}

void ColumnChooserWindow::全部复位按钮_clicked()
{
    if (TableOfTag(tag_).isEmpty())
        return;
    // Refills in bh order instead of the wz order used elsewhere; the database gets this order
    // only through 确定按钮.
    填充列表(QStringLiteral("bh"));
    if (选择列表框1->count() > 0)
        选择列表框1->setCurrentRow(0);
}

void ColumnChooserWindow::确定按钮_clicked()
{
    const QString table = TableOfTag(tag_);
    if (table.isEmpty())
        return;
    // i is the 1-based place of the entry in the list, stored with the column number the item
    // carries.
    for (int i = 1; i <= 选择列表框1->count(); ++i) {
        const QListWidgetItem* item = 选择列表框1->item(i - 1);
        if (!StoreColumnChoice(Db(), table, i, item->data(kNumberRole).toInt(), item->checkState() == Qt::Checked))
            platform::MessageBox(QStringLiteral("保存失败!"), QStringLiteral("提示"));
    }
    BuildListColumns(list_, table);
    // The reload keeps the pane's present condition. list_ is used without a check, so it must be
    // a valid pane for as long as the dialog is open.
    LoadFileList(list_, table, list_->listCondition(), 0);
    accept();
}

}  // namespace mx
