/*
 * Shows file records in a table view and fills it from the database. A full load goes from
 * ShowList or ReloadFileList through LoadFileList, which records what is shown, to FillFileList,
 * which opens the statement, puts the first rows into the model and leaves the rest to a row
 * source the model calls later. The pane turns clicks, keys, drags and drops into signals, menu
 * entries or workspace hooks. Two conditions are held apart: the list condition, used for reloads
 * and counts, and the one in ShownList, which describes the rows in view. Columns have to be built
 * before rows are loaded.
 */
#include "files/ui/file_list_pane.h"

#include "common/session.h"
#include "common/ui/session_checks.h"
#include "common/ui/workspace.h"
#include "db/document_database.h"
#include "files/file_list_store.h"
#include "files/ui/file_list_model.h"
#include "files/ui/file_properties_window.h"
#include "files/ui/record_panel.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/file_drops.h"
#include "platform/ui/ui_helpers.h"
#include "viewers/ui/thumbnails.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QToolTip>
#include <QUrl>

#include <memory>

namespace mx {

namespace {

// The list's background: a 50 x 32 tile of pale paper with a faint weave.
QPixmap BackgroundTile()
{
    // Both line spacings divide the tile's sides (50 / 5 = 10, 32 / 4 = 8), so the weave runs on
    // without a seam where tiles meet. A new size or step has to keep that.
    QPixmap tile(50, 32);
    tile.fill(QColor(252, 252, 248));
    QPainter p(&tile);
    p.setPen(QColor(244, 244, 236));
    for (int x = 0; x < 50; x += 5)
        p.drawLine(x, 0, x, 31);
    p.setPen(QColor(240, 242, 234));
    for (int y = 0; y < 32; y += 4)
        p.drawLine(0, y, 49, y);
    return tile;
}

}  // namespace

// Returns a reference to one static value, so every list and every column share the same direction
// flag and the caller flips it in place.
int& HeaderSortFlag()
{
    static int flag = 0;
    return flag;
}

// The model gets the pane as its parent and goes with it. It is set before anything asks for a
// selection model, which the view creates in setModel.
FileListPane::FileListPane(Workspace& workspace, QWidget* parent) : QTableView(parent), workspace_(workspace)
{
    setObjectName(QStringLiteral("文件超级列表框"));
    setAccessibleName(QStringLiteral("文件列表"));
    model_ = new FileListModel(this);
    // Each row shows the icon of its file's type.
    model_->setTypeSource([](qint64 id) { return session().db ? ReadFileType(*session().db, id) : QString(); });
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setAlternatingRowColors(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setIconSize(QSize(16, 16));
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(20);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &FileListPane::HeaderClicked);
    connect(this, &QAbstractItemView::doubleClicked, this, &FileListPane::rowDoubleClicked);
    // Rows are dragged out; files of the desktop are dropped in.
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
}

// Answers a tooltip request only when the row under the pointer has a cached thumbnail. Everything
// else, including a row without one, goes to the base class.
bool FileListPane::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        const QString thumbnail =
            index.isValid() ? Thumbnails::instance().CachedFileForRow(rowId(index.row())) : QString();
        if (!thumbnail.isEmpty()) {
            // The cell text is escaped because the tooltip is rich text: a name holding < or &
            // would otherwise be read as markup. The row's rectangle makes the tip disappear once
            // the pointer leaves that cell.
            QToolTip::showText(help->globalPos(),
                               QStringLiteral("<img src=\"") + QUrl::fromLocalFile(thumbnail).toString()
                                   + QStringLiteral("\"><br>") + cellText(index.row(), 0).toHtmlEscaped(),
                               viewport(), visualRect(index));
            return true;
        }
    }
    return QTableView::viewportEvent(event);
}

// Replaces the base class's drag, which would remove the dragged rows from the model after a move.
// Here the result of exec is ignored, so the rows stay whatever the target did.
void FileListPane::startDrag(Qt::DropActions)
{
    const WorkspaceHooks& hooks = workspace_.hooks;
    QList<qint64> ids;
    for (int row : selectedRowList())
        ids.append(rowId(row));
    if (ids.isEmpty() || !hooks.dragRows)
        return;
    QMimeData* data = hooks.dragRows(ids);
    if (!data)
        return;
    // The drag object takes over the mime data, so the data is not deleted here.
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
}

namespace {

// Only files of the desktop: the list's own rows have nowhere to go here.
void TakeFilesOnly(QDropEvent* event, const QWidget* list)
{
    // A drag from another program has a null source and so passes the first test. It is then
    // accepted only if it yields at least one local path.
    if (event->source() != list && !platform::LocalPathsOf(event->mimeData()).isEmpty()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

}  // namespace

// The base class is not called in the three drop handlers, since it would ask the model whether it
// takes the data instead of looking for local paths.
void FileListPane::dragEnterEvent(QDragEnterEvent* event)
{
    TakeFilesOnly(event, this);
}

void FileListPane::dragMoveEvent(QDragMoveEvent* event)
{
    TakeFilesOnly(event, this);
}

void FileListPane::dropEvent(QDropEvent* event)
{
    const QStringList paths = event->source() == this ? QStringList() : platform::LocalPathsOf(event->mimeData());
    if (paths.isEmpty()) {
        event->ignore();
        return;
    }
    // Reporting a copy matters when the source offered a move: it must not remove its originals
    // after the drop.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    Q_EMIT pathsDropped(paths);
}

void FileListPane::SetListLook()
{
    // The items draw no background of their own, so the tile shows through.
    background_ = BackgroundTile();
    setAlternatingRowColors(false);
    viewport()->update();
}

// Paints in three layers: the tile, then the rows, then the failure text on top. Each painter
// lives in its own block, so it has ended before the base class opens one on the same viewport.
void FileListPane::paintEvent(QPaintEvent* event)
{
    if (!background_.isNull()) {
        QPainter p(viewport());
        // Under a dark skin the pale tile shows faintly on the list's own
        // colour, so the skin's light text stays readable.
        const QColor base = viewport()->palette().color(QPalette::Base);
        // Lightness runs from 0 to 255. A base colour of 30 is below 96, so it is filled first and
        // the tile laid over it at 6 percent; a white base of 255 gets the tile at full strength.
        if (base.lightness() < 96) {
            p.fillRect(viewport()->rect(), base);
            p.setOpacity(0.06);
        }
        p.drawTiledPixmap(viewport()->rect(), background_);
    }
    QTableView::paintEvent(event);
    if (!readFailure_.isEmpty()) {
        QPainter p(viewport());
        p.drawText(viewport()->rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, readFailure_);
    }
}

void FileListPane::setReadFailure(const QString& text)
{
    readFailure_ = text;
    setAccessibleDescription(text);
    viewport()->update();
}

int FileListPane::rowCountNow() const
{
    return model_->rowCountNow();
}

int FileListPane::columnCountNow() const
{
    return model_->columnCount();
}

// A column outside the model's range gives an empty title, so HeaderClicked treats it as a text
// column.
QString FileListPane::columnTitle(int column) const
{
    return column >= 0 && column < model_->columns().size() ? model_->columns()[column].title : QString();
}

QString FileListPane::cellText(int row, int column) const
{
    return model_->cellText(row, column);
}

qint64 FileListPane::rowId(int row) const
{
    return model_->rowId(row);
}

int FileListPane::currentRow() const
{
    const QModelIndex index = selectionModel() ? selectionModel()->currentIndex() : QModelIndex();
    return index.isValid() ? index.row() : -1;
}

// A row out of range, or a list without columns, clears the current index but leaves the selection
// as it is. A valid row replaces the whole selection.
void FileListPane::setCurrentRow(int row)
{
    if (row < 0 || row >= model_->rowCountNow() || model_->columnCount() == 0) {
        selectionModel()->clearCurrentIndex();
        return;
    }
    const QModelIndex index = model_->index(row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

QList<int> FileListPane::selectedRowList() const
{
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.append(index.row());
    // The selection model promises no order for its rows; callers that walk the list from top to
    // bottom rely on this sort.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void FileListPane::SelectAllRows()
{
    // One range from the first row to the last: the same rows as selecting
    // each in turn, without a selection change per row.
    if (model_->rowCountNow() == 0 || model_->columnCount() == 0)
        return;
    const QItemSelection all(model_->index(0, 0),
                             model_->index(model_->rowCountNow() - 1, model_->columnCount() - 1));
    // Adds to the selection without moving the current index, so the current row and the panes
    // that follow it stay put.
    selectionModel()->select(all, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Tries Ctrl+A first, then the shortcuts of the menu's entries, then the table's own keys such as
// the arrows.
void FileListPane::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_A && (event->modifiers() & Qt::ControlModifier)) {
        SelectAllRows();
        event->accept();
        return;
    }
    // The keys the entries of the menu "文件" show (Enter 打开, Del 删除文件),
    // taken only by the list that has the focus.
    if (QMenu* menu = workspace_.menu(QStringLiteral("文件"))) {
        const QKeySequence pressed(event->keyCombination());
        for (QAction* entry : menu->actions()) {
            if (!entry->shortcuts().contains(pressed))
                continue;
            // The enabled states may date from the last time the menu was opened, so they are
            // brought up to date before the test. A matching key is used up even when its entry is
            // disabled and does not reach the table.
            PrepareFileMenu();
            if (entry->isEnabled())
                entry->trigger();
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void FileListPane::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // Moving between cells of one row changes the index but not the file, so nothing is announced.
    // With no current cell the row is -1, hence going from none to row 0 does count as a change.
    if (current.row() == previous.row() && current.isValid() == previous.isValid())
        return;
    const int row = current.isValid() ? current.row() : -1;
    if (FilePropertiesWindow* window = FilePropertiesWindow::openWindow())
        window->Refresh();
    emit currentRowChanged(row);
}

void FileListPane::rowDoubleClicked(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    if (!RequirePermission(QStringLiteral("打开文件"), this))
        return;
    emit fileOpenRequested(index.row());
}

// The flag is flipped before sorting and belongs to no column: a first click on column 3 sets 1
// and sorts ascending, a following click on column 5 sets 0 and sorts descending. Only the title
// ID selects numeric order; there 9 comes before 10, which a comparison as text would reverse.
void FileListPane::HeaderClicked(int column)
{
    int& flag = HeaderSortFlag();
    flag = flag == 1 ? 0 : 1;
    const int kind = columnTitle(column) == QLatin1String("ID") ? 0 : 1;
    SortListByColumn(this, column, kind, flag == 1);
}

// Entries are found by their displayed text, and one that is not found is skipped silently. A
// renamed entry therefore has to be renamed here too, or its state is no longer kept.
void FileListPane::PrepareFileMenu()
{
    const Workspace* window = &workspace_;
    const QString menu = QStringLiteral("文件");
    if (QAction* a = window->menuAction(menu, QStringLiteral("导出列表到Excel文件")))
        a->setEnabled(rowCountNow() > 0);
    // The current row decides, not the selection: rows selected by Ctrl+A with no current row
    // leave these entries disabled.
    const bool current = currentRow() >= 0;
    const char* const entries[] = {"打开", "另存为...", "删除文件", "调整文件所属分组", "排序方式", "调整位置",
                                   "批量修改", "文件属性"};
    for (const char* entry : entries) {
        if (QAction* a = window->menuAction(menu, QString::fromUtf8(entry)))
            a->setEnabled(current);
    }
}

void FileListPane::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = workspace_.menu(QStringLiteral("文件"));
    if (!menu) {
        QTableView::contextMenuEvent(event);
        return;
    }
    PrepareFileMenu();
    menu->exec(event->globalPos());
}

// --- columns, rows and counts ---------------------------------------------------

namespace {

// The rows a full load reads before the list is shown: a few screens.
constexpr int kFirstListRows = 1000;

}  // namespace

ListLimits SessionListLimits()
{
    return {session().OperatorName, PermissionCheck(QStringLiteral("全局参数"))};
}

// The condition is stored before the counts are shown, because ShowFileCounts reads it back from
// the list. With RowsOnly the stored condition stays, so the counts and a later ReloadFileList
// still follow the earlier one.
void ShowList(Workspace& workspace, const ListCondition& condition, ListUse use)
{
    FileListPane* list = workspace.fileList;
    if (list && use == ListUse::Condition)
        list->setListCondition(condition);
    if (workspace.recordPanel)
        workspace.recordPanel->ClearRecordPanel();
    if (list)
        LoadFileList(list, QStringLiteral("wj"), condition, 0);
    ShowFileCounts(workspace);
}

void ReloadFileList(FileListPane* list)
{
    if (list)
        LoadFileList(list, QStringLiteral("wj"), list->listCondition(), 0);
}

// Clearing the shown flag makes RefreshFileList do nothing until the next full load. Widths are
// set after the model has its columns, as the header has no sections to resize before; a negative
// width counts as 0.
void BuildListColumns(FileListPane* list, const QString& table)
{
    if (!list)
        return;
    const QList<ListColumn> columns = ReadListColumns(Db(), table);
    list->listModel()->setColumns(columns);
    list->shownList().shown = false;  // no rows any more
    QHeaderView* header = list->horizontalHeader();
    for (int c = 0; c < columns.size(); ++c)
        header->resizeSection(c, qMax(columns[c].width, 0));
}

// Modes 1 and 2 change a single row and leave the ShownList record alone; any mode other than 0, 1
// and 2 does nothing.
void LoadFileList(FileListPane* list, const QString& table, const ListCondition& condition, int mode)
{
    if (!list || !session().db)
        return;
    if (mode == 1 || mode == 2) {
        const QString fields = ListFieldText(ReadListColumns(Db(), table));
        FileListModel* model = list->listModel();
        const int columnCount = model->columnCount();
        if (mode == 1) {
            const std::optional<ListRow> row = ReadNewestListRow(Db(), table, fields, columnCount);
            if (!row)
                return;
            model->insertRow(0, row->id, row->texts);
            list->setCurrentRow(0);
            list->setFocus();
            return;
        }
        const int r = list->currentRow();
        if (r < 0)
            return;
        // When the row can no longer be read, its old texts stay in the list; it is not removed
        // here.
        const std::optional<ListRow> row = ReadListRowById(Db(), table, fields, list->rowId(r), columnCount);
        if (row)
            model->setRowTexts(r, row->texts);
        return;
    }
    if (mode != 0)
        return;
    // The stored order shows again; a refresh runs this statement again.
    ShownList& shown = list->shownList();
    // Recorded before the rows are read and kept even if that fails, so a later RefreshFileList
    // can try the same statement again. Resetting the sort column stops it from laying an old
    // header-click order over the new rows.
    shown.shown = true;
    shown.table = table;
    shown.condition = condition;
    shown.sortColumn = -1;
    ++shown.loads;
    FillFileList(list, table, condition, true);
}

// The new rows replace the old ones only after the statement has opened, which is what lets a
// failed refresh leave the list untouched.
bool FillFileList(FileListPane* list, const QString& table, const ListCondition& condition, bool hide)
{
    if (!list || !session().db)
        return false;
    bool columnsRead = false;
    const QString fields = ListFieldText(ReadListColumns(Db(), table, &columnsRead));
    FileListModel* model = list->listModel();
    // The row width comes from the model, while the field list is read afresh, so the model's
    // columns must have been built for the same table.
    const int columnCount = model->columnCount();
    FileListRows rows(columnCount);
    // Empty field text counts as nothing to show only if the columns were really read; after a
    // failed read the code goes on to the statement, where a failure is reported.
    if (columnsRead && fields.isEmpty()) {
        // No field is shown: no rows to read.
        model->assignRows(std::move(rows));
        list->setReadFailure(QString());
        return true;
    }
    platform::WaitCursor wait;
    DocumentDatabase* db = session().db;
    // Limits and sort expression are taken from the session at each fill and are not stored in the
    // condition, so a refresh uses those in force at that moment.
    const int handle = OpenListRows(
        *db, FullListStatement(*db, table, fields, condition.withLimits(SessionListLimits()), session().SortExpression));
    // The first rows are shown at once, the rest arrive while the program is
    // idle (or as the list scrolls down). The set is closed when its last row
    // is read, or when the rows are replaced before; never once the
    // connection is gone.
    if (!handle) {
        // No rows read are no rows: the list says so.
        const QString why = db->LastError();
        if (!hide)
            return false;
        model->assignRows(FileListRows(columnCount));
        list->setReadFailure(QStringLiteral("文件列表读取失败：") + why);
        platform::MessageBox(QStringLiteral("读取文件列表失败：") + why, QStringLiteral("提示"), platform::Icon::Error);
        return false;
    }
    list->setReadFailure(QString());
    // True means rows remain and the handle is still open. With 2500 rows, 1000 are read here and
    // the other 1500 come through the row source.
    const bool more = ReadListRowsPart(*db, handle, columnCount, kFirstListRows, &rows);
    // Remembers whether the list was visible, so that a list hidden by someone else is not made
    // visible below.
    const bool shown = hide && list->isVisible();
    if (shown)
        list->hide();
    model->assignRows(std::move(rows));
    if (more) {
        // Copies of the row source share this one handle. When the last copy goes, the deleter
        // closes the set, unless the handle is 0 (already closed) or the session has moved to
        // another connection.
        auto open = std::shared_ptr<int>(new int(handle), [db](int* h) {
            if (*h && session().db == db)
                db->CloseTable(*h);
            delete h;
        });
        model->setRowSource([db, open, columnCount](int maxRows, FileListRows* part) {
            // Zeroing the handle keeps the deleter from closing a set that went with its
            // connection; false tells the model that no more rows will come.
            if (session().db != db)
                return *open = 0, false;
            if (ReadListRowsPart(*db, *open, columnCount, maxRows, part))
                return true;
            *open = 0;  // closed with its last row
            return false;
        });
    }
    if (shown)
        list->show();
    return true;
}

void ShowFileCounts(const Workspace& workspace)
{
    if (!session().db || !workspace.fileList)
        return;
    // Counts follow the list condition, not the rows in view, so they do not change while a quick
    // filter is shown.
    const std::optional<FileCounts> counts = ReadFileCountsKept(Db(), workspace.fileList->listCondition());
    if (!counts) {
        // Not the counts of a list shown before.
        workspace.SetStatusPart(2, QStringLiteral(" 文件总数：读取失败"));
        return;
    }
    workspace.SetStatusPart(2, FileCountsText(*counts));
}

}  // namespace mx
