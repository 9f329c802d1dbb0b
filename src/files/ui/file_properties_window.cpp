/*
 * Fills a two-column table with field titles and values of the list's current file, and turns that
 * table into HTML for the print preview or a PDF. Both ways of showing a file first empty the
 * table and then append rows, and printing takes what the table holds at that moment, not the list
 * or the database. The checked radio button is the record of the chosen form; Refresh reads it
 * when the list is reset. One file-wide pointer names the window that is open, and construction,
 * hiding and destruction keep it up to date.
 */
#include "files/ui/file_properties_window.h"

#include "common/session.h"
#include "files/list_layout_store.h"
#include "files/ui/file_list_model.h"
#include "files/ui/file_list_pane.h"
#include "platform/paths.h"
#include "platform/ui/ui_helpers.h"

#include <QAction>
#include <QFileInfo>
#include <QHeaderView>
#include <QHideEvent>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QTableWidget>
#include <QTextDocument>
#include <QToolBar>

namespace mx {

namespace {

// A window clears this pointer only while it still names that window, so closing an older window
// does not unregister a newer one.
FilePropertiesWindow* g_open = nullptr;

QString Escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

}  // namespace

FilePropertiesWindow::FilePropertiesWindow(FileListPane* list, QWidget* parent) : QDialog(parent), list_(list)
{
    setObjectName(QStringLiteral("FilePropertiesWindow"));
    setWindowTitle(QStringLiteral("文件属性"));
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(310, 470);
    工具条1 = new QToolBar(this);
    工具条1->setObjectName(QStringLiteral("工具条1"));
    工具条1->setGeometry(0, 0, 310, 24);
    打印按钮 = 工具条1->addAction(QStringLiteral("打印"));
    打印按钮->setObjectName(QStringLiteral("打印"));
    打印按钮->setToolTip(QStringLiteral("打印属性页"));
    精简属性单选框 = new QRadioButton(QStringLiteral("精简属性"), this);
    精简属性单选框->setObjectName(QStringLiteral("精简属性单选框"));
    精简属性单选框->setGeometry(8, 26, 100, 22);
    精简属性单选框->setChecked(true);
    详细属性单选框 = new QRadioButton(QStringLiteral("详细属性"), this);
    详细属性单选框->setObjectName(QStringLiteral("详细属性单选框"));
    详细属性单选框->setGeometry(120, 26, 100, 22);
    高级表格1 = new QTableWidget(this);
    高级表格1->setObjectName(QStringLiteral("高级表格1"));
    高级表格1->setAccessibleName(QStringLiteral("文件属性"));
    高级表格1->setGeometry(3, 50, 304, 416);
    高级表格1->setColumnCount(2);
    高级表格1->horizontalHeader()->hide();
    高级表格1->verticalHeader()->hide();
    高级表格1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    高级表格1->setColumnWidth(0, 100);
    connect(打印按钮, &QAction::triggered, this, &FilePropertiesWindow::PrintPreview);
    connect(精简属性单选框, &QRadioButton::clicked, this, &FilePropertiesWindow::ShowBriefProperties);
    connect(详细属性单选框, &QRadioButton::clicked, this, &FilePropertiesWindow::ShowDetailedProperties);
    // A full load of the list leaves it without a current row, and gives no
    // change of the current row: the window follows it all the same.
    if (list)
        connect(list->listModel(), &QAbstractItemModel::modelReset, this, &FilePropertiesWindow::Refresh);

    // The bottom right corner of the screen, 48 pixels above its bottom
    // edge; over a main window that leaves that corner free, its own
    // bottom right corner, so the window never opens beside it.
    QWidget* owner = parent ? parent->window() : nullptr;
    // QRect::right() and bottom() name the last pixel inside, hence the + 1. With an owner at x =
    // 100 and 1000 wide, right() is 1099 and x becomes 1099 + 1 - 310 = 790, so both right edges
    // meet.
    if (owner && owner->isVisible() && !owner->isMaximized() && !owner->isFullScreen()) {
        const QRect inside = owner->geometry();
        move(inside.right() + 1 - width(), inside.bottom() + 1 - height());
    } else {
        // On a 1920 x 1080 screen this gives x = 1920 - 310 = 1610 and y = 1080 - 470 - 48 = 562.
        move(platform::ScreenWidth() - width(), platform::ScreenHeight() - height() - 48);
    }
    g_open = this;
    // The brief button was checked above without a click, so no signal has filled the table yet.
    ShowBriefProperties();
}

FilePropertiesWindow::~FilePropertiesWindow()
{
    if (g_open == this)
        g_open = nullptr;
}

void FilePropertiesWindow::hideEvent(QHideEvent* event)
{
    // A spontaneous hide comes from the window system, for instance on minimising, and must leave
    // the window alive and registered.
    QDialog::hideEvent(event);
    // Closed (also by Esc): it no longer follows the list, and it goes.
    if (!event->spontaneous() && g_open == this) {
        // Cleared at once, so openWindow() gives nullptr even before the deferred deletion runs.
        // Deletion waits for the event loop because this object is still handling an event; asking
        // for it again besides WA_DeleteOnClose does no harm.
        g_open = nullptr;
        deleteLater();
    }
}

FilePropertiesWindow* FilePropertiesWindow::openWindow()
{
    return g_open;
}

void FilePropertiesWindow::Refresh()
{
    if (详细属性单选框->isChecked())
        ShowDetailedProperties();
    else
        ShowBriefProperties();
}

void FilePropertiesWindow::startTable()
{
    // With the 100 of the first column this makes 300 of the table's 304. Setting the row count to
    // 0 also deletes the old items, so addRow starts again at row 0.
    高级表格1->setColumnWidth(1, 200);
    高级表格1->setRowCount(0);
}

void FilePropertiesWindow::addRow(const QString& title, const QString& value)
{
    // The count before the insertion is the index of the new last row. Both cells receive an item,
    // which the table then owns; ShowDetailedProperties depends on this when it sets the text of
    // column 1 without a null test.
    const int r = 高级表格1->rowCount();
    高级表格1->insertRow(r);
    auto* head = new QTableWidgetItem(title);
    QFont bold = head->font();
    bold.setBold(true);
    head->setFont(bold);
    head->setBackground(palette().button());
    高级表格1->setItem(r, 0, head);
    高级表格1->setItem(r, 1, new QTableWidgetItem(value));
}

void FilePropertiesWindow::ShowBriefProperties()
{
    // Emptied before the list is tested, so a list that has been destroyed leaves an empty table
    // and not stale values.
    startTable();
    if (!list_)
        return;
    // Without a current row (-1) the titles are still listed, with empty values.
    const int row = list_->currentRow();
    for (int c = 0; c < list_->columnCountNow(); ++c)
        addRow(list_->columnTitle(c), row >= 0 ? list_->cellText(row, c) : QString());
}

void FilePropertiesWindow::ShowDetailedProperties()
{
    platform::WaitCursor wait;
    startTable();
    // Titles go in first and names grows in step with the rows, so value r belongs to row r. When
    // no values come back, the titles remain with empty cells.
    const QList<DetailField> fields = ReadDetailFields(Db());
    QStringList names;
    for (const DetailField& f : fields) {
        addRow(f.title, QString());
        names.append(f.field);
    }
    const qint64 id = list_ ? list_->rowId(list_->currentRow()) : 0;
    const std::optional<QStringList> values = ReadDetailValues(Db(), names, id);
    if (!values)
        return;
    // Bounded by both counts, so a shorter list of values leaves the remaining rows empty.
    for (int r = 0; r < 高级表格1->rowCount() && r < values->size(); ++r)
        高级表格1->item(r, 1)->setText(values->at(r));
}

void FilePropertiesWindow::PrintGrid(QPrinter* printer) const
{
    // Titles and values are escaped, so that a file name such as "a<b" prints as text and is not
    // read as a tag.
    QString html = QStringLiteral("<h3>") + Escaped(windowTitle()) + QStringLiteral("</h3>")
                   + QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\">");
    for (int r = 0; r < 高级表格1->rowCount(); ++r) {
        const QTableWidgetItem* head = 高级表格1->item(r, 0);
        const QTableWidgetItem* value = 高级表格1->item(r, 1);
        html += QStringLiteral("<tr><th align=\"left\">") + Escaped(head ? head->text() : QString())
                + QStringLiteral("</th><td>") + Escaped(value ? value->text() : QString()) + QStringLiteral("</td></tr>");
    }
    html += QStringLiteral("</table>");
    QTextDocument document;
    document.setHtml(html);
    document.print(printer);
}

void FilePropertiesWindow::PrintPreview()
{
    // Declared before the preview so that it is destroyed after it: the preview holds a pointer to
    // the printer. PrintGrid runs each time the dialog asks for its pages.
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, this);
    preview.setObjectName(QStringLiteral("打印预览"));
    preview.setWindowTitle(QStringLiteral("打印预览"));
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, &FilePropertiesWindow::PrintGrid);
    preview.exec();
}

bool FilePropertiesWindow::PrintToPdf(const QString& path) const
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    PrintGrid(&printer);
    // Success is judged by the file itself: a missing or empty one has size 0 and gives false.
    return QFileInfo(path).size() > 0;
}

}  // namespace mx
