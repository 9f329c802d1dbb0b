/*
 * Lists the saved conditions the operator may use and lets him open, delete or modify them. The
 * constructor fills the tree once from the database of the search window; each row carries its tj
 * id as item data, and the button handlers work from the row instead of querying the list again.
 * Opening reads the stored texts by that id, checks them as a set and hands the result to the
 * search window. Deleting and modifying compare the row's creator with the session's operator
 * name, so a shared condition of someone else can be opened but not changed from here.
 */
#include "search/ui/condition_picker_window.h"

#include "common/session.h"
#include "platform/ui/dialogs.h"
#include "search/search_store.h"
#include "search/stored_condition.h"
#include "search/ui/save_condition_window.h"
#include "search/ui/search_window.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>

namespace mx {

namespace {

constexpr int kName = 0;
constexpr int kUser = 1;
constexpr int kCreator = 2;

QPushButton* makeButton(const char* name, const QString& text, int x, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromUtf8(name));
    button->setGeometry(x, 262, 84, 30);
    // In a dialog a push button is auto-default unless told otherwise, and Enter would then press
    // one of them.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

ConditionPickerWindow::ConditionPickerWindow(SearchWindow* search, QWidget* parent) : QDialog(parent), search_(search)
{
    setObjectName(QStringLiteral("ConditionPickerWindow"));
    setWindowTitle(QStringLiteral("选择条件"));
    setModal(true);
    setFixedSize(380, 302);
    超级列表框1 = new QTreeWidget(this);
    超级列表框1->setObjectName(QStringLiteral("超级列表框1"));
    超级列表框1->setGeometry(8, 8, 364, 244);
    超级列表框1->setAccessibleName(QStringLiteral("保存的条件"));
    超级列表框1->setRootIsDecorated(false);
    超级列表框1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    超级列表框1->setHeaderLabels({QStringLiteral("条件名称"), QStringLiteral("使用人"), QStringLiteral("创建人")});
    超级列表框1->header()->resizeSection(kName, 180);
    打开按钮 = makeButton("打开按钮", QStringLiteral("打开"), 8, this);
    删除按钮 = makeButton("删除按钮", QStringLiteral("删除"), 100, this);
    修改按钮 = makeButton("修改按钮", QStringLiteral("修改"), 192, this);
    关闭按钮 = makeButton("关闭按钮", QStringLiteral("关闭"), 288, this);
    // The signal's item and column are dropped; the handler takes its row from selectedRow, as it
    // does for the button.
    connect(超级列表框1, &QTreeWidget::itemDoubleClicked, this, &ConditionPickerWindow::打开按钮_clicked);
    connect(打开按钮, &QPushButton::clicked, this, &ConditionPickerWindow::打开按钮_clicked);
    connect(删除按钮, &QPushButton::clicked, this, &ConditionPickerWindow::删除按钮_clicked);
    connect(修改按钮, &QPushButton::clicked, this, &ConditionPickerWindow::修改按钮_clicked);
    connect(关闭按钮, &QPushButton::clicked, this, &QDialog::reject);

    // Without a search window there is no database to read, so the list stays empty.
    if (!search_)
        return;
    for (const StoredConditionRow& row : ReadUsableConditions(search_->database(), session().OperatorName)) {
        auto* item = new QTreeWidgetItem(超级列表框1);
        item->setText(kName, row.mc);
        // Only the display text: the shared marker "&公共&" is shown as "公共", so this cell cannot be
        // compared with SharedConditionUser().
        item->setText(kUser, row.syr == SharedConditionUser() ? QStringLiteral("公共") : row.syr);
        item->setText(kCreator, row.cjr);
        // The id is kept under the name column, and readers must ask for the same column and role.
        item->setData(kName, Qt::UserRole, row.id);
    }
    // Makes the first row current, so that the buttons have a row to work on at once.
    if (超级列表框1->topLevelItemCount() > 0)
        超级列表框1->setCurrentItem(超级列表框1->topLevelItem(0));
}

QTreeWidgetItem* ConditionPickerWindow::selectedRow() const
{
    QTreeWidgetItem* current = 超级列表框1->currentItem();
    // With extended selection the current row can be deselected, for instance by Ctrl+click. It
    // counts only while selected; otherwise the first selected row is taken, and with none
    // selected the result is null.
    if (current && current->isSelected())
        return current;
    const QList<QTreeWidgetItem*> selected = 超级列表框1->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

qint64 ConditionPickerWindow::selectedRowId() const
{
    const QTreeWidgetItem* row = selectedRow();
    // 0 stands for "no row selected".
    return row ? row->data(kName, Qt::UserRole).toLongLong() : 0;
}

void ConditionPickerWindow::UpdateSelectedRow(const QString& name, const QString& user)
{
    // Does nothing when no row is selected. The user text goes into the cell as given; the shared
    // marker is not translated here as it is in the constructor.
    if (QTreeWidgetItem* row = selectedRow()) {
        row->setText(kName, name);
        row->setText(kUser, user);
    }
}

void ConditionPickerWindow::打开按钮_clicked()
{
    // 1.
    const QTreeWidgetItem* row = selectedRow();
    SearchWindow* search = search_;
    // Nothing is opened into a search window that is gone or hidden; the picker then stays open.
    if (!row || !search || !search->isVisible())
        return;
    // 3. The stored texts, checked before the window's lists are touched.
    QString nr;
    QString sq;
    if (!ReadConditionTexts(search->database(), selectedRowId(), &nr, &sq))
        return;
    const QStringList lines = DecodeConditionLines(nr);
    const QStringList fragments = DecodeConditionLines(sq);
    QList<ConditionLine> read;
    // The fragments are checked against the columns the search window has now, so a set that names
    // a column no longer in its field list is refused. The window keeps its present conditions in
    // that case.
    if (!ReadConditionSet(lines, fragments, search->SearchFieldColumns(), &read)) {
        platform::MessageBox(QStringLiteral("条件内容无效，无法打开!"), QStringLiteral("提示"), platform::Icon::Warning);
        return;
    }
    // 2., 4. and 5.
    search->ReplaceConditions(read);
    accept();
}

void ConditionPickerWindow::修改按钮_clicked()
{
    const QTreeWidgetItem* row = selectedRow();
    if (!row)
        return;
    const QString creator = row->text(kCreator);
    // Compared by name with the creator column, not the user column: a condition shared with
    // everyone is still modified only by the operator who created it.
    if (creator != session().OperatorName) {
        platform::MessageBox(QStringLiteral("您无权修改 ") + creator + QStringLiteral(" 创建的条件 , 请选择自己创建的条件! "),
                             QStringLiteral("提示信息"), platform::Icon::Information);
        return;
    }
    // The picker is passed twice, the second time as the parent widget. exec() returns only when
    // that window is closed, so the local object lives long enough.
    SaveConditionWindow window(search_, this, this);
    window.exec();
}

void ConditionPickerWindow::删除按钮_clicked()
{
    QList<QTreeWidgetItem*> rows = 超级列表框1->selectedItems();
    if (rows.isEmpty() || !search_)
        return;
    if (platform::MessageBox(QStringLiteral("确定删除选择的 ") + QString::number(rows.size()) + QStringLiteral(" 个条件吗 ?"),
                             QStringLiteral("询问"), platform::Icon::Warning, platform::Buttons::YesNo)
        != platform::AnswerYes)
        return;
    // From the last row to the first.
    std::sort(rows.begin(), rows.end(), [this](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return 超级列表框1->indexOfTopLevelItem(a) > 超级列表框1->indexOfTopLevelItem(b);
    });
    // Built after the sort, so that ids.at(i) and rows.at(i) belong to the same condition; the
    // callbacks below get only the index i and depend on this.
    QList<qint64> ids;
    for (const QTreeWidgetItem* row : rows)
        ids.append(row->data(kName, Qt::UserRole).toLongLong());
    const QString& me = session().OperatorName;
    // The callbacks capture locals by reference, which holds because DeleteConditions calls them
    // before it returns and does not keep them.
    const bool done = DeleteConditions(
        search_->database(), ids,
        [&](int i) {
            if (rows.at(i)->text(kCreator) == me)
                return true;
            platform::MessageBox(QStringLiteral("发现其他用户创建的公共条件! 系统将跳过..."), QStringLiteral("提示信息"),
                                 platform::Icon::Information);
            // Leaves out this row only: with three rows selected and one of them made by another
            // operator, the other two are still deleted.
            return false;
        },
        [&](int i) { delete rows.at(i); });
    // Skipped rows do not lead here; done is false only when starting the transaction, a delete
    // statement or the commit failed.
    if (!done)
        platform::MessageBox(QStringLiteral("删除失败！"), QStringLiteral("提示"), platform::Icon::Warning);
}

}  // namespace mx
