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

class FileListPane : public QTableView {
    Q_OBJECT
public:
    // The list pops up the workspace's menu "文件".
    explicit FileListPane(Workspace& workspace, QWidget* parent = nullptr);
    Workspace& workspace() const { return workspace_; }
    // Start-up: transparent item background and the tiled background picture.
    void SetListLook();
    bool hasBackgroundPicture() const { return !background_.isNull(); }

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

Q_SIGNALS:
    // A double click on a row whose opening was permitted ("打开文件").
    void fileOpenRequested(int row);
    // The current row changed (-1: none).
    void currentRowChanged(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void rowDoubleClicked(const QModelIndex& index);
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

    Workspace& workspace_;
    FileListModel* model_ = nullptr;
    QPixmap background_;
};

// The signed-in operator as the list statement sees them.
ListViewer SessionListViewer();

// HeaderSortFlag: 0 or 1, flipped by every header click; 1 sorts ascending.
int& HeaderSortFlag();

// Replaces every column of the list by the shown fields of the table.
void BuildListColumns(FileListPane* list, const QString& table);
// Fills the list: mode 0 all rows of the condition, 1 the newest row on
// top, 2 the current row again.
void LoadFileList(FileListPane* list, const QString& table, const QString& condition, int mode);
// Status bar part 2 of the workspace: the count and total size of the files
// of ListCondition.
void ShowFileCounts(const Workspace& workspace);
// Reorders the rows by the texts of one column: kind 0 numbers, 1 texts,
// 2 dates. Nothing is read from the database.
void SortListByColumn(FileListPane* list, int column, int kind, bool ascending);
// Stores every column's present width in lk of lbsz.
void SaveColumnWidths(FileListPane* list, const QString& table);

}  // namespace mx
