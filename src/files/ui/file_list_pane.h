#pragma once
// The main window's file list `文件超级列表框`: a report view over the rows
// of table wj. Each row carries the id of its wj row as its item data; the
// current row is the file the other panes work on.

#include "files/file_list_store.h"

#include <QPixmap>
#include <QTableView>

class QMenu;

namespace mx {

class FileListModel;
struct Workspace;

// The drag format of the list's rows: their wj ids, one per line.
inline constexpr char kListRowsFormat[] = "application/x-moxia-file-rows";

// What the rows of the list came from: the condition of the last full load
// (mode 0) and the header-click order laid over it since.
struct ShownList {
    bool shown = false;  // a full load filled the list since its columns were built
    QString table;
    ListCondition condition;
    int sortColumn = -1;  // the column of the header-click order; -1: the stored order
    int sortKind = 1;
    bool sortAscending = true;
    quint64 loads = 0;  // the full loads so far
};

class FileListPane : public QTableView {
    Q_OBJECT
public:
    // The list pops up the workspace's menu "文件".
    explicit FileListPane(Workspace& workspace, QWidget* parent = nullptr);
    Workspace& workspace() const { return workspace_; }
    // Start-up: transparent item background and the tiled background picture.
    void SetListLook();
    bool hasBackgroundPicture() const { return !background_.isNull(); }
    // The text the list shows in place of rows it could not read (empty:
    // the rows are what was read).
    QString readFailure() const { return readFailure_; }
    void setReadFailure(const QString& text);

    FileListModel* listModel() const { return model_; }
    int rowCountNow() const;
    int columnCountNow() const;
    QString columnTitle(int column) const;
    QString cellText(int row, int column) const;
    // The item data (wj.id) of a row; 0 when there is no such row.
    qint64 rowId(int row) const;

    // The current row, -1 when there is none.
    int currentRow() const;
    // Makes row the current and only selected row and scrolls it into view.
    void setCurrentRow(int row);
    // The rows selected, ascending.
    QList<int> selectedRowList() const;

    // Ctrl+A: every row selected.
    void SelectAllRows();
    // A click on the header of the column.
    void HeaderClicked(int column);
    // Enables the entries of the menu "文件" for the present rows (right click).
    void PrepareFileMenu();

    ShownList& shownList() { return shown_; }
    const ShownList& shownList() const { return shown_; }
    // The list condition (ListCondition): what the list is to show when it
    // is filled again (columns, sort order, field titles changed) and what
    // the status bar counts. The quick filter shows rows of its own
    // without changing it.
    const ListCondition& listCondition() const { return condition_; }
    void setListCondition(const ListCondition& condition) { condition_ = condition; }

Q_SIGNALS:
    // A double click on a row whose opening was permitted ("打开文件").
    void fileOpenRequested(int row);
    // The current row changed (-1: none).
    void currentRowChanged(int row);
    // Files or folders of the desktop were dropped on the list.
    void pathsDropped(const QStringList& paths);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // A picture's row shows its thumbnail in the tooltip.
    bool viewportEvent(QEvent* event) override;
    // The selected rows dragged out (the workspace's hook makes their data).
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void rowDoubleClicked(const QModelIndex& index);
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

    Workspace& workspace_;
    FileListModel* model_ = nullptr;
    QPixmap background_;
    QString readFailure_;
    ShownList shown_;
    ListCondition condition_;
};

// The signed-in operator's limits in the list.
ListLimits SessionListLimits();

// How a list shown is held: as the list condition (the tree, a search, an
// import, the duplicates), or for its rows only (the quick filter).
enum class ListUse { Condition, RowsOnly };
// The one way a list is shown: the condition becomes the list condition
// (ListUse::Condition), the record panel is cleared, the list filled
// (mode 0) and the counts of the list condition shown.
void ShowList(Workspace& workspace, const ListCondition& condition, ListUse use = ListUse::Condition);
// The list condition shown again (mode 0), e.g. after its columns changed.
void ReloadFileList(FileListPane* list);

// HeaderSortFlag: 0 or 1, flipped by every header click; 1 sorts ascending.
int& HeaderSortFlag();

// Replaces every column of the list by the shown fields of the table.
void BuildListColumns(FileListPane* list, const QString& table);
// Fills the list: mode 0 all rows of the condition, 1 the newest row on
// top, 2 the current row again.
void LoadFileList(FileListPane* list, const QString& table, const ListCondition& condition, int mode);
// Mode 0's rows of the condition, the list left in view while they are
// replaced when hide is false (what LoadFileList records is not touched).
// A read that fails leaves no rows when hide is true (a new list): the list
// says that the read failed and why, and so does a message; a refresh keeps
// the rows shown. False then.
bool FillFileList(FileListPane* list, const QString& table, const ListCondition& condition, bool hide);
// The shown list's statement run again (the same condition and order, the
// header-click order laid over it again), with the current row kept by its
// item data (when it has gone, the nearest of its neighbours), the selected
// rows, and the place of the rows in view. Nothing else of the window is
// touched.
void RefreshFileList(FileListPane* list);
// Status bar part 2 of the workspace: the count and total size of the files
// of the list condition, counted again only when the archive may have changed
// since they were counted (ReadFileCountsKept), or that they could not be
// read.
void ShowFileCounts(const Workspace& workspace);
// Reorders the rows by the texts of one column: kind 0 numbers, 1 texts,
// 2 dates. Nothing is read from the database.
void SortListByColumn(FileListPane* list, int column, int kind, bool ascending);
// The reordering of SortListByColumn alone: the header pictures stay.
void OrderListByColumn(FileListPane* list, int column, int kind, bool ascending);
// Stores every column's present width in lk of lbsz.
void SaveColumnWidths(FileListPane* list, const QString& table);

}  // namespace mx
