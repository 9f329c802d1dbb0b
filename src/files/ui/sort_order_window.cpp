/*
 * Lets the user give each listed field an ascending or descending direction and turns the choices
 * into one SQL "order by" clause. The constructor fills the grid from ReadSortFields and, row by
 * row, appends each field's key to the shared SortFieldList and its number to numbers_. The
 * confirm handler walks the rows again and relies on both lists being in grid order. It stores the
 * directions first, then the whole clause, and only then updates the session and reloads the file
 * list.
 */
#include "files/ui/sort_order_window.h"

#include "common/session.h"
#include "files/list_layout_store.h"
#include "files/ui/file_list_pane.h"
#include "platform/ui/dialogs.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace mx {

namespace {

// The codes 1 and 2 are the ones the confirm handler writes back. Any other value gives an empty
// text, which picks the blank entry of the combo box.
QString DirectionText(int px)
{
    return px == 1 ? QStringLiteral("升序") : (px == 2 ? QStringLiteral("降序") : QString());
}

}  // namespace

// The list is a function-local static, so it outlives the window and is shared by all callers. The
// constructor therefore clears it before filling it, or the keys would no longer line up with the
// rows.
QStringList& SortFieldList()
{
    static QStringList list;
    return list;
}

SortOrderWindow::SortOrderWindow(FileListPane* list, QWidget* parent) : QDialog(parent), list_(list)
{
    setObjectName(QStringLiteral("SortOrderWindow"));
    setWindowTitle(QStringLiteral("排序方式"));
    setModal(true);
    resize(260, 330);
    标签 = new QLabel(QStringLiteral("数据显示方式，支持多字段、多方向排序。"), this);
    标签->setObjectName(QStringLiteral("标签"));
    标签->setGeometry(8, 6, 244, 20);
    高级表格1 = new QTableWidget(this);
    高级表格1->setObjectName(QStringLiteral("高级表格1"));
    高级表格1->setAccessibleName(QStringLiteral("排序字段"));
    高级表格1->setGeometry(8, 30, 244, 250);
    高级表格1->setColumnCount(3);
    高级表格1->setHorizontalHeaderLabels({QStringLiteral("排序字段"), QStringLiteral("排序方向"), QString()});
    高级表格1->setColumnWidth(0, 100);
    高级表格1->setColumnWidth(1, 100);
    高级表格1->setColumnWidth(2, 0);
    高级表格1->verticalHeader()->hide();
    高级表格1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    确定按钮 = new QPushButton(QStringLiteral("确定"), this);
    确定按钮->setObjectName(QStringLiteral("确定按钮"));
    确定按钮->setGeometry(60, 292, 80, 26);
    取消按钮 = new QPushButton(QStringLiteral("取消"), this);
    取消按钮->setObjectName(QStringLiteral("取消按钮"));
    取消按钮->setGeometry(160, 292, 80, 26);
    connect(确定按钮, &QPushButton::clicked, this, &SortOrderWindow::确定按钮_clicked);
    connect(取消按钮, &QPushButton::clicked, this, &QDialog::reject);

    // The shown fields in their fixed order, each with its stored direction.
    SortFieldList().clear();
    const QList<SortField> fields = ReadSortFields(Db());
    高级表格1->setRowCount(int(fields.size()));
    for (int r = 0; r < fields.size(); ++r) {
        const SortField& f = fields[r];
        auto* title = new QTableWidgetItem(f.title);
        // Enabled only: the title can be neither selected nor edited.
        title->setFlags(Qt::ItemIsEnabled);
        高级表格1->setItem(r, 0, title);
        auto* box = new QComboBox(高级表格1);
        box->addItems({QString(), QStringLiteral("升序"), QStringLiteral("降序")});
        // The box is not editable, so this selects the entry whose text matches. The texts of
        // DirectionText must stay identical to the items added above.
        box->setCurrentText(DirectionText(f.direction));
        box->setAccessibleName(f.title + QStringLiteral(" 排序方向"));
        高级表格1->setCellWidget(r, 1, box);
        SortFieldList().append(f.key);
        numbers_.append(f.number);
    }
}

// A row without a combo box, such as one out of range, reads as empty, which the confirm handler
// treats as "no direction chosen".
QString SortOrderWindow::direction(int row) const
{
    const auto* box = qobject_cast<QComboBox*>(高级表格1->cellWidget(row, 1));
    return box ? box->currentText() : QString();
}

void SortOrderWindow::setDirection(int row, const QString& text)
{
    if (auto* box = qobject_cast<QComboBox*>(高级表格1->cellWidget(row, 1)))
        box->setCurrentText(text);
}

void SortOrderWindow::确定按钮_clicked()
{
    QString expression;
    bool stored = false;
    const QStringList& keys = SortFieldList();
    // Grid row i (1-based, below the header row) is data row i - 1.
    for (int i = 1; i <= 高级表格1->rowCount(); ++i) {
        const QString d = direction(i - 1);
        if (d.isEmpty())
            continue;
        const bool ascending = d == u"升序";
        // Keys a and b with 升序 and 降序 build "a asc,b desc,". The trailing comma is cut off after
        // the loop.
        expression += keys.value(i - 1) + QLatin1Char(' ') + (ascending ? QStringLiteral("asc") : QStringLiteral("desc"))
                      + QLatin1Char(',');
        // The first failure ends the handler with the 1-based row number in the message. The
        // clause and the session are not touched, and the window stays open.
        if (!StoreSortDirection(Db(), numbers_.value(i - 1), ascending ? 1 : 2)) {
            platform::MessageBox(QStringLiteral("保存失败!") + QString::number(i), QStringLiteral("提示"),
                                 platform::Icon::Information);
            return;
        }
        stored = true;
    }
    // With no direction chosen the handler ends here, leaving the stored clause and the window as
    // they are.
    if (!stored)
        return;
    if (!expression.isEmpty()) {
        expression.chop(1);
        expression = QStringLiteral(" order by ") + expression;
    }
    if (!StoreSortExpression(Db(), expression)) {
        platform::MessageBox(QStringLiteral("保存失败!"), QStringLiteral("提示"), platform::Icon::Information);
        return;
    }
    // The session takes the clause only after it has been stored, and before the list is reloaded.
    session().SortExpression = expression;
    ReloadFileList(list_);
    platform::MessageBox(QStringLiteral("排序完成!"), QStringLiteral("提示"), platform::Icon::Information);
    accept();
}

}  // namespace mx
