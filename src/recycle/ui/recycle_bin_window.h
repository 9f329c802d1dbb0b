#pragma once
// RecycleBinWindow "回收站": the deleted files the operator may see (number,
// name, group, size, who deleted them and when), restored into their group
// (or the root when it is gone) or deleted for good, each logged. Opened
// from the 设置 menu and the group tree's menu by OpenRecycleBin, which
// asks for the permission to delete and first purges what has stayed
// longer than the set days.

#include "recycle/bin_store.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace mx {

class DocumentDatabase;
struct Workspace;

class RecycleBinWindow : public QDialog {
    Q_OBJECT
public:
    // The files the viewer may see are shown (BinShows).
    RecycleBinWindow(DocumentDatabase& db, const BinViewer& viewer, QWidget* parent = nullptr);

    void 还原按钮_clicked();
    void 彻底删除按钮_clicked();
    // Whether a file went back into the list (the list is then read again).
    bool restoredAny() const { return restored_; }

private:
    void fill();
    // The selected files, after the permission to delete (none after a message).
    QList<qint64> chosenIds();

    DocumentDatabase& db_;
    BinViewer viewer_;
    bool restored_ = false;
    QTreeWidget* 回收站列表框 = nullptr;
    QLabel* 合计标签 = nullptr;
    QPushButton* 还原按钮 = nullptr;
    QPushButton* 彻底删除按钮 = nullptr;
    QPushButton* 关闭按钮 = nullptr;
};

// The signed-in operator with the protected groups of the main tree that
// are not opened.
BinViewer SessionBinViewer(const Workspace& workspace);

// The 回收站 entries: the permission to delete, the purge of the files kept
// longer than the set days, the window, and the list read again after a
// restore.
void OpenRecycleBin(Workspace& workspace);

}  // namespace mx
