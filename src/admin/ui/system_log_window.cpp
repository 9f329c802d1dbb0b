/*
 * Shows log entries in a table and offers to filter, export, print and delete them. Every list
 * shown comes through load(), which remembers its condition in condition_, so the same view can be
 * read again after a deletion. Export and print take their rows from the model, not from the
 * database. While an export runs, exporting_ blocks the other actions and the closing of the
 * window, because the progress display lets pending events through in the middle of the work.
 */
#include "admin/ui/system_log_window.h"

#include "admin/log_model.h"
#include "admin/ui/delete_log_window.h"
#include "batch/sheet_export.h"
#include "batch/ui/sheet_export_run.h"
#include "common/log_store.h"
#include "db/document_database.h"
#include "common/ui/session_checks.h"
#include "groups/ui/window_parts.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grid_print.h"
#include "platform/ui/ui_helpers.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProgressBar>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace mx {

SystemLogWindow::SystemLogWindow(DocumentDatabase& db, QWidget* parent) : QDialog(parent), db_(db)
{
    setObjectName(QStringLiteral("SystemLogWindow"));
    setWindowTitle(QStringLiteral("系统日志"));
    setModal(true);

    QLabel* 标签1 = NamedLabel("标签1", QStringLiteral("日期"), this);
    QLabel* 标签2 = NamedLabel("标签2", QStringLiteral("-"), this);
    QLabel* 标签3 = NamedLabel("标签3", QStringLiteral("操作员"), this);
    QLabel* 标签4 = NamedLabel("标签4", QStringLiteral("操作内容"), this);
    // The range starts as the current month so far: opened on 17 May, it runs from 1 May to 17
    // May.
    const QDate today = QDate::currentDate();
    日期框1 = LogDateBox("日期框1", QDate(today.year(), today.month(), 1), this);
    日期框2 = LogDateBox("日期框2", today, this);
    组合框1 = new QComboBox(this);
    组合框1->setObjectName(QStringLiteral("组合框1"));
    组合框1->setEditable(true);
    // The operator may be typed freely; without this policy, pressing Enter would add the typed
    // text to the list.
    组合框1->setInsertPolicy(QComboBox::NoInsert);
    组合框1->setMinimumWidth(100);
    编辑框1 = CaptionedEdit("编辑框1", 标签4, this);
    platform::SetCaption(标签1, 日期框1);
    platform::SetCaption(标签2, 日期框2);
    platform::SetCaption(标签3, 组合框1);
    日期框1->setAccessibleName(QStringLiteral("日期（起）"));
    日期框2->setAccessibleName(QStringLiteral("日期（止）"));

    工具条1 = new QToolBar(this);
    工具条1->setObjectName(QStringLiteral("工具条1"));
    工具条1->setIconSize(QSize(20, 20));
    connect(addTool("查询", QStringLiteral("查询"), "system-search", QStyle::SP_FileDialogContentsView),
            &QAction::triggered, this, &SystemLogWindow::查询_triggered);
    connect(addTool("导出", QStringLiteral("导出到Excel"), "x-office-spreadsheet", QStyle::SP_DialogSaveButton),
            &QAction::triggered, this, &SystemLogWindow::导出_triggered);
    connect(addTool("打印", QStringLiteral("打印"), "document-print", QStyle::SP_FileIcon), &QAction::triggered, this,
            &SystemLogWindow::打印_triggered);
    connect(addTool("删除", QStringLiteral("删除日志"), "edit-delete", QStyle::SP_TrashIcon), &QAction::triggered, this,
            &SystemLogWindow::删除_triggered);
    connect(addTool("关闭", QStringLiteral("关闭"), "window-close", QStyle::SP_DialogCloseButton), &QAction::triggered,
            this, &QDialog::reject);

    进度条1 = new QProgressBar(this);
    进度条1->setObjectName(QStringLiteral("进度条1"));
    进度条1->setRange(0, 100);
    进度条1->setValue(0);
    进度条1->setTextVisible(false);
    进度条1->setFixedHeight(8);

    model_ = new LogModel(this);
    高级表格1 = new QTableView(this);
    高级表格1->setObjectName(QStringLiteral("高级表格1"));
    高级表格1->setAccessibleName(QStringLiteral("系统日志"));
    高级表格1->setModel(model_);
    高级表格1->setSelectionBehavior(QAbstractItemView::SelectRows);
    高级表格1->setSelectionMode(QAbstractItemView::SingleSelection);
    高级表格1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    高级表格1->setWordWrap(false);
    高级表格1->verticalHeader()->hide();
    // One height for every row: the view lays out 100,000 rows without
    // measuring them.
    高级表格1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The row height follows the font: a font 16 pixels high gives rows of 22.
    高级表格1->verticalHeader()->setDefaultSectionSize(高级表格1->fontMetrics().height() + 6);
    高级表格1->horizontalHeader()->setHighlightSections(false);
    // The header has sections to resize only once the model is set, so this loop must stay after
    // setModel.
    for (int c = 0; c < model_->columnCount(); ++c)
        高级表格1->horizontalHeader()->resizeSection(c, LogModel::ColumnWidth(c));

    状态条1 = new QStatusBar(this);
    状态条1->setObjectName(QStringLiteral("状态条1"));
    日志数标签 = new QLabel(this);
    日志数标签->setObjectName(QStringLiteral("日志数标签"));
    工作簿标签 = new QLabel(this);
    工作簿标签->setObjectName(QStringLiteral("工作簿标签"));
    // Lets the user select and copy the text that the export puts here.
    工作簿标签->setTextInteractionFlags(Qt::TextSelectableByMouse);
    工作簿标签->hide();
    状态条1->addWidget(日志数标签, 1);
    状态条1->addWidget(工作簿标签);

    auto* filters = new QHBoxLayout;
    filters->setContentsMargins(6, 4, 6, 4);
    filters->addWidget(标签1);
    filters->addWidget(日期框1);
    filters->addWidget(标签2);
    filters->addWidget(日期框2);
    filters->addSpacing(8);
    filters->addWidget(标签3);
    filters->addWidget(组合框1, 1);
    filters->addSpacing(8);
    filters->addWidget(标签4);
    filters->addWidget(编辑框1, 2);
    // The grid keeps its top and takes the client width, and the height down
    // to the status bar, whatever the window's size.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(工具条1);
    layout->addLayout(filters);
    layout->addWidget(进度条1);
    layout->addWidget(高级表格1, 1);
    layout->addWidget(状态条1);
    resize(775, 537);

    组合框1->addItems(ReadSignInOperators(db_));
    // Adding items to an empty combo box selects the first one. Index and text are reset so that
    // the first query does not start out limited to that operator.
    组合框1->setCurrentIndex(-1);
    组合框1->setEditText(QString());
    // The first list is narrowed by the dates alone; operator and content join in with
    // 查询_triggered.
    load(LogRangeCondition(db_.Dialect(), 日期框1->date(), 日期框2->date()));
    编辑框1->setFocus();
}

QAction* SystemLogWindow::addTool(const char* name, const QString& text, const char* themeIcon, int fallback)
{
    // The desktop's icon theme is asked first, and the style's own icon stands in where the theme
    // has none. The fallback arrives as an int and is cast back to the style's enum here.
    const QIcon icon = QIcon::fromTheme(QString::fromLatin1(themeIcon),
                                        style()->standardIcon(static_cast<QStyle::StandardPixmap>(fallback)));
    QAction* action = 工具条1->addAction(icon, text);
    action->setObjectName(QString::fromUtf8(name));
    action->setToolTip(text);
    return action;
}

void SystemLogWindow::load(const LogCondition& condition)
{
    // Kept for the reload after a deletion, in which case the argument is condition_ itself.
    condition_ = condition;
    LogRows rows;
    {
        platform::WaitCursor wait;
        // A query that cannot be opened leaves the header row alone.
        ReadLogRows(db_, condition, &rows);
        // The rows are moved into the model, so the count below is taken from the model and not
        // from the local variable.
        model_->assignRows(std::move(rows));
    }
    日志数标签->setText(QStringLiteral(" 日志数:") + QString::number(model_->rowCount()));
}

void SystemLogWindow::查询_triggered()
{
    // The filter is read from the controls at the moment of the query; changing them does not
    // alter the list until then.
    LogFilter filter;
    filter.from = 日期框1->date();
    filter.to = 日期框2->date();
    filter.operatorText = 组合框1->currentText();
    filter.contentText = 编辑框1->text();
    load(LogQueryCondition(db_.Dialect(), filter));
}

void SystemLogWindow::导出_triggered()
{
    // The toolbar is disabled during an export, but this slot is public and events are processed
    // meanwhile, so the flag is tested as well.
    if (exporting_)
        return;
    // The count is taken once and handed to the progress callback as the total. Leaving on 0 also
    // keeps rows - 1 in showProgress from going negative.
    const int rows = model_->rowCount();
    if (rows == 0) {
        platform::MessageBox(QStringLiteral("当前列表为空! 不能进行导出操作"), QStringLiteral("提示"),
                             platform::Icon::Information);
        return;
    }
    // No other action starts until the export has finished.
    exporting_ = true;
    工具条1->setEnabled(false);
    进度条1->setValue(0);
    const ModelSheetRows sheet(model_, {0, 1, 2});
    SheetExport run;
    run.what = QStringLiteral("系统日志");
    // The callback's second argument is not used; the total comes from the captured row count.
    run.progress = [this, rows](int rowsDone, int) { showProgress(rowsDone, rows); };
    RunSheetExport(sheet, run, [this](const QString& text) {
        工作簿标签->setText(text);
        工作簿标签->show();
    });
    // These lines must run once the export is over, whatever came of it: with exporting_ left set,
    // the window could no longer be closed.
    进度条1->setValue(0);
    工具条1->setEnabled(true);
    exporting_ = false;
}

// Moves the selection along with the export and sets the bar. With 199 rows, rowsDone 99 gives
// 9900 / 200 = 49 percent and rowsDone 199 gives 99. The product is computed in 64 bits because an
// int would overflow beyond about 21 million rows.
void SystemLogWindow::showProgress(int rowsDone, int rows)
{
    // When all rows are done, rowsDone equals the row count, one past the last index. With 50
    // rows, 50 is brought back to row 49.
    const QModelIndex current = model_->index(qMin(rowsDone, rows - 1), 0);
    高级表格1->selectionModel()->setCurrentIndex(current,
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    高级表格1->scrollTo(current);
    // The header row is the grid's row 0: of rows + 1 grid rows, rowsDone + 1 are written.
    进度条1->setValue(int(qint64(rowsDone) * 100 / (rows + 1)));
    // Lets the window repaint during the export. Clicks and close requests get through as well,
    // which the tests of exporting_ catch.
    platform::ProcessPendingMessages();
}

void SystemLogWindow::打印_triggered()
{
    if (exporting_)
        return;
    platform::PrintTitle title;
    title.text = LogDayText(日期框1->date()) + QStringLiteral(" - ") + LogDayText(日期框2->date())
                 + QStringLiteral(" 操作日志");
    title.fontName = QStringLiteral("宋体");
    title.pointSize = 22;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title.text);
    // Cancelling the dialog ends the action without a message.
    if (!platform::PrintDialog(this, QStringLiteral("打印"), &printer))
        return;
    QList<int> widths;
    // Takes the widths as they are now, including columns the user has dragged.
    for (int c = 0; c < model_->columnCount(); ++c)
        widths.append(高级表格1->horizontalHeader()->sectionSize(c));
    // Declared outside the block so that the wait cursor is gone before a failure message appears.
    bool printed = false;
    {
        platform::WaitCursor wait;
        printed = platform::PrintGrid(printer, *model_, widths, title);
    }
    if (!printed)
        platform::MessageBox(QStringLiteral("打印失败!"), QStringLiteral("提示"), platform::Icon::Error);
}

void SystemLogWindow::删除_triggered()
{
    if (exporting_)
        return;
    // Reloading with condition_ keeps the filter of the list shown, even if the controls have been
    // edited since.
    DeleteLogWindow window(db_, this);
    // The entries gone leave the list, the trace of the deletion joins it.
    if (window.exec() == QDialog::Accepted)
        load(condition_);
}

// The close button of the toolbar and the Esc key end here; during an export both do nothing.
void SystemLogWindow::reject()
{
    if (!exporting_)
        QDialog::reject();
}

void SystemLogWindow::closeEvent(QCloseEvent* event)
{
    // Closing by the window frame arrives as an event and has to be refused here. The export still
    // uses this window's model and labels, so the window must outlive it.
    if (exporting_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// The window lives on the stack and exec() blocks until it closes, so db must stay valid for that
// long. Without the permission no window is created.
void OpenSystemLog(DocumentDatabase& db, QWidget* parent)
{
    if (!RequirePermission(QStringLiteral("系统日志"), parent))
        return;
    SystemLogWindow window(db, parent);
    window.exec();
}

}  // namespace mx
