#pragma once
// FileVersionsWindow "历史版本": the earlier versions of one file (number,
// name, size, who had made them and when, who replaced them and when);
// a version is opened read-only, saved out, or restored as the current
// contents (the current ones are kept as a version). Each action names
// the version and is logged. Opened for the file list's current row from
// the 文件 menu, and for the shown file from the record panel.

#include <QDialog>

class QPushButton;
class QTreeWidget;

namespace mx {

class DocumentDatabase;
struct FileVersion;
struct Workspace;

class FileVersionsWindow : public QDialog {
    Q_OBJECT
public:
    FileVersionsWindow(DocumentDatabase& db, qint64 fileId, QWidget* parent = nullptr);

    void 打开按钮_clicked();
    void 另存按钮_clicked();
    void 恢复按钮_clicked();
    // Whether a version became the current contents.
    bool restoredAny() const { return restored_; }

private:
    void fill();
    bool chosen(FileVersion* version);

    DocumentDatabase& db_;
    qint64 fileId_;
    bool restored_ = false;
    QTreeWidget* 版本列表框 = nullptr;
    QPushButton* 打开按钮 = nullptr;
    QPushButton* 另存按钮 = nullptr;
    QPushButton* 恢复按钮 = nullptr;
    QPushButton* 关闭按钮 = nullptr;
};

// The versions of file id; after a restore the list and the record panel
// are read again.
void OpenFileVersions(Workspace& workspace, qint64 id);
// For the file list's current row.
void OpenVersionsOfCurrentRow(Workspace& workspace);

}  // namespace mx
