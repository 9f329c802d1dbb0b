#pragma once
// DuplicateFilesWindow "查找重复文件": the sets of files with the same
// contents (number, name, group, size, uploader) the operator may see, his
// own only without "全局参数", never those of a closed protected group. A
// file is opened or deleted from there as the file list does it: the set is
// shown in the main window's list with the file current, then "打开" (into
// the record panel) or "删除文件" (its question and permission).

#include "files/content_twins.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace mx {

struct Workspace;

class DuplicateFilesWindow : public QDialog {
    Q_OBJECT
public:
    explicit DuplicateFilesWindow(Workspace& workspace, QWidget* parent = nullptr);

    QTreeWidget* sets() const { return 重复文件列表; }
    QPushButton* openButton() const { return 打开按钮; }
    QPushButton* deleteButton() const { return 删除按钮; }
    // Reads the sets again.
    void reload();

    void 打开按钮_clicked();
    void 删除按钮_clicked();

private:
    // The current file's id, 0 on a set's line.
    qint64 currentId() const;
    // The current file's set in the main list, the file current there.
    bool showInList(qint64 id);
    // showInList for the current file; a message when it is gone.
    bool showCurrentInList();
    void currentChanged();

    Workspace& workspace_;
    QList<QList<ContentTwin>> sets_;
    QLabel* 说明标签 = nullptr;
    QTreeWidget* 重复文件列表 = nullptr;
    QPushButton* 打开按钮 = nullptr;
    QPushButton* 删除按钮 = nullptr;
    QPushButton* 刷新按钮 = nullptr;
    QPushButton* 关闭按钮 = nullptr;
};

// The menu entry "查找重复文件": the window over the main window, not modal.
void FindDuplicateFilesCommand(Workspace& workspace);

}  // namespace mx
