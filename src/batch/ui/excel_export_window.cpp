/*
 * Lets the operator tick columns of a list view and writes all its rows, for those columns,
 * through RunSheetExport. The constructor fills the tick list from the model's headers and
 * restores the remembered choice before it connects the signals. 按钮1_clicked() runs the export to
 * its end inside the click, and showProgress() is called back to move the bars and the list's
 * selection. Those callbacks process pending messages, so running_ is set meanwhile and closing is
 * refused. Closing ends in done(), which stores the choice.
 */
#include "batch/ui/excel_export_window.h"

#include "batch/column_choice.h"
#include "batch/sheet_export.h"
#include "batch/ui/sheet_export_run.h"
#include "groups/ui/window_parts.h"
#include "platform/ui/dialogs.h"
#include "platform/paths.h"
#include "platform/ui/ui_helpers.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace mx {

namespace {

// Holds the model column an item stands for, so tickedColumns() returns model columns and not
// text.
constexpr int ColumnRole = Qt::UserRole;

// Titles come in model column order, hidden columns included, so a position in the result is a
// column number. A null list or one without a model gives no titles.
QStringList ColumnTitles(const QTableView* list)
{
    QStringList titles;
    const QAbstractItemModel* model = list ? list->model() : nullptr;
    for (int c = 0; model && c < model->columnCount(); ++c)
        titles.append(model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
    return titles;
}

// Row becomes the list's current and only selected row, scrolled into view.
void SelectListRow(QTableView* list, int row)
{
    QAbstractItemModel* model = list ? list->model() : nullptr;
    if (!model || row < 0 || row >= model->rowCount())
        return;
    const QModelIndex index = model->index(row, 0);
    list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list->scrollTo(index);
}

}  // namespace

ExcelExportWindow::ExcelExportWindow(const ExportRequest& request, QWidget* parent)
    : QDialog(parent), request_(request)
{
    setObjectName(QStringLiteral("ExcelExportWindow"));
    setWindowTitle(request_.table.isEmpty() ? QStringLiteral("导出Excel")
                                            : QStringLiteral("导出Excel -- ") + request_.table);
    setModal(true);

    选择列表框1 = new QListWidget(this);
    选择列表框1->setObjectName(QStringLiteral("选择列表框1"));
    选择列表框1->setAccessibleName(QStringLiteral("导出的列"));
    选择框1 = new QCheckBox(QStringLiteral("全部选中"), this);
    选择框1->setObjectName(QStringLiteral("选择框1"));
    选择框2 = new QCheckBox(QStringLiteral("保存配置"), this);
    选择框2->setObjectName(QStringLiteral("选择框2"));
    按钮1 = new QPushButton(QStringLiteral("开始导出(&I)"), this);
    按钮1->setObjectName(QStringLiteral("按钮1"));
    按钮2 = new QPushButton(QStringLiteral("关闭(&C)"), this);
    按钮2->setObjectName(QStringLiteral("按钮2"));
    标签1 = NamedLabel("标签1", QStringLiteral("当前进度："), this);
    进度条1 = new QProgressBar(this);
    进度条1->setObjectName(QStringLiteral("进度条1"));
    标签2 = NamedLabel("标签2", QStringLiteral("总体进度："), this);
    进度条2 = new QProgressBar(this);
    进度条2->setObjectName(QStringLiteral("进度条2"));
    for (QProgressBar* bar : {进度条1, 进度条2}) {
        bar->setRange(0, 1);
        bar->setValue(0);
    }
    platform::SetCaption(标签1, 进度条1);
    platform::SetCaption(标签2, 进度条2);
    状态条1 = new QStatusBar(this);
    状态条1->setObjectName(QStringLiteral("状态条1"));
    状态条1->setSizeGripEnabled(false);

    auto* boxes = new QHBoxLayout;
    boxes->addWidget(选择框1);
    boxes->addWidget(选择框2);
    boxes->addStretch(1);
    auto* bars = new QGridLayout;
    bars->addWidget(标签1, 0, 0);
    bars->addWidget(进度条1, 0, 1);
    bars->addWidget(标签2, 1, 0);
    bars->addWidget(进度条2, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(按钮1);
    buttons->addWidget(按钮2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(选择列表框1, 1);
    layout->addLayout(boxes);
    layout->addLayout(bars);
    layout->addLayout(buttons);
    layout->addWidget(状态条1);
    resize(420, 460);

    const QStringList titles = ColumnTitles(request_.list);
    // Items are added in column order and not sorted, so item row and model column are equal;
    // loadChoice() relies on this when it calls item(c).
    for (int c = 0; c < titles.size(); ++c) {
        auto* item = new QListWidgetItem(titles[c], 选择列表框1);
        item->setData(ColumnRole, c);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    loadChoice();

    // clicked is used because it is not emitted by setChecked(). With toggled, the
    // setChecked(false) in itemChanged() would run 选择框1_clicked() and untick all the other columns
    // as well.
    connect(选择框1, &QCheckBox::clicked, this, &ExcelExportWindow::选择框1_clicked);
    connect(选择列表框1, &QListWidget::itemChanged, this, &ExcelExportWindow::itemChanged);
    connect(按钮1, &QPushButton::clicked, this, &ExcelExportWindow::按钮1_clicked);
    connect(按钮2, &QPushButton::clicked, this, &QDialog::reject);
}

void ExcelExportWindow::loadChoice()
{
    const QString value = ReadColumnChoice(ColumnChoiceFile(platform::ProgramFolder()), request_.listTitle);
    // The current titles are passed along with the stored value, since done() saves titles and not
    // column numbers.
    const ColumnChoice choice = ReadChoiceValue(value, ColumnTitles(request_.list));
    选择框2->setChecked(choice.remembered);
    for (int c : choice.ticked) {
        // item() gives null for a position outside the list, and such a position is skipped.
        if (QListWidgetItem* item = 选择列表框1->item(c))
            item->setCheckState(Qt::Checked);
    }
    选择框1->setChecked(choice.all);
}

void ExcelExportWindow::选择框1_clicked(bool checked)
{
    // Each change of state emits itemChanged, which does no harm here: when ticking, the items are
    // Checked, and when unticking, 选择框1 is already off.
    for (int i = 0; i < 选择列表框1->count(); ++i)
        选择列表框1->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void ExcelExportWindow::itemChanged(QListWidgetItem* item)
{
    // Works in one direction only. With five columns ticked by 选择框1, unticking one turns the box
    // off and leaves four ticked; ticking the fifth again by hand does not turn the box back on.
    if (item && item->checkState() != Qt::Checked && 选择框1->isChecked())
        选择框1->setChecked(false);
}

QList<int> ExcelExportWindow::tickedColumns() const
{
    QList<int> columns;
    for (int i = 0; i < 选择列表框1->count(); ++i) {
        const QListWidgetItem* item = 选择列表框1->item(i);
        if (item->checkState() == Qt::Checked)
            columns.append(item->data(ColumnRole).toInt());
    }
    return columns;
}

void ExcelExportWindow::按钮1_clicked()
{
    if (running_)
        return;
    QAbstractItemModel* model = request_.list ? request_.list->model() : nullptr;
    // A long list may still be reading its rows in parts: every row it
    // shows is exported, so the rest is read first.
    while (model && model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
    // Counted after the fetching above, because this number sets the range of 进度条2 and the last
    // row that showProgress() may select.
    const int rows = model ? model->rowCount() : 0;
    if (rows == 0) {
        platform::MessageBox(QStringLiteral("当前列表为空，不能进行导出操作。"), QStringLiteral("错误信息"),
                             platform::Icon::Information);
        return;
    }
    const QList<int> columns = tickedColumns();
    if (columns.isEmpty()) {
        platform::MessageBox(QStringLiteral("没有选中列，不能进行导出操作。"), QStringLiteral("提示信息"),
                             platform::Icon::Information);
        return;
    }

    running_ = true;
    按钮1->setEnabled(false);
    按钮2->setEnabled(false);
    // 进度条1 counts the cells of a row and 进度条2 the rows. With 4 columns ticked in a list of 200
    // rows, the ranges are 0 to 4 and 0 to 200.
    进度条1->setRange(0, int(columns.size()));
    进度条1->setValue(0);
    进度条2->setRange(0, rows);
    进度条2->setValue(0);
    状态条1->clearMessage();

    const ModelSheetRows sheet(model, columns);
    SheetExport run;
    run.what = request_.listTitle;
    // rows is captured by value and this by pointer; the window must outlive the export, which the
    // refusal to close while running_ is set helps to ensure.
    run.progress = [this, rows](int rowsDone, int cellsDone) { showProgress(rowsDone, cellsDone, rows); };
    RunSheetExport(sheet, run, [this](const QString& text) { 状态条1->showMessage(text); });

    // Reached after a failed export too, since RunSheetExport reports failures itself and returns;
    // the operator can then try again with other columns.
    按钮1->setEnabled(true);
    按钮2->setEnabled(true);
    running_ = false;
}

void ExcelExportWindow::showProgress(int rowsDone, int cellsDone, int rows)
{
    // The row being written is the list's selected row; the last one stays selected.
    SelectListRow(request_.list, qMin(rowsDone, rows - 1));
    进度条1->setValue(cellsDone);
    进度条2->setValue(rowsDone);
    // Repaints the bars, but also delivers clicks and close requests in the middle of the export,
    // which is why running_ is tested in 按钮1_clicked(), done(), reject() and closeEvent().
    platform::ProcessPendingMessages();
}

void ExcelExportWindow::done(int result)
{
    if (running_)
        return;
    // The ticked titles are gathered even when 选择框2 is off; that state is passed to
    // WriteColumnChoice beside them.
    QStringList titles;
    for (int i = 0; i < 选择列表框1->count(); ++i) {
        const QListWidgetItem* item = 选择列表框1->item(i);
        if (item->checkState() == Qt::Checked)
            titles.append(item->text());
    }
    const QString file = ColumnChoiceFile(platform::ProgramFolder());
    // A failed write is only logged, so the window still closes and just the remembered choice is
    // lost.
    if (!WriteColumnChoice(file, request_.listTitle, 选择框2->isChecked(), titles))
        qWarning().noquote() << "[ExcelExportWindow] cannot write" << file;
    QDialog::done(result);
}

void ExcelExportWindow::reject()
{
    // The close box, Escape and 关闭(&C) wait for a running export.
    if (!running_)
        QDialog::reject();
}

void ExcelExportWindow::closeEvent(QCloseEvent* event)
{
    if (running_) {
        event->ignore();
        return;
    }
    // For a visible dialog the base handler calls reject(), which leads to done(), so the close
    // box saves the choice as well.
    QDialog::closeEvent(event);
}

}  // namespace mx
