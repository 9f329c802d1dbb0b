#pragma once
// GroupPickerWindow "双击选择分组": its own copy of the group tree, in which
// the operator chooses a group by double-clicking it. PickerMode, set by the
// caller before the window opens, says what the choice does: "选择" puts the
// group's path into the record panel's 分组编辑框, "调整" moves the files
// selected in the file list into the group.

#include <QDialog>

class QLineEdit;

namespace mx {

namespace platform {
class TreeBox;
}
class RecordPanel;
struct Workspace;

class GroupPickerWindow : public QDialog {
    Q_OBJECT
public:
    // The picker works on the workspace's file list and record panel, and
    // lets the media player take part through its hooks.
    explicit GroupPickerWindow(Workspace& workspace, QWidget* parent = nullptr);

    QString PickerMode() const { return mode_; }
    void SetPickerMode(const QString& mode) { mode_ = mode; }
    // Mode "选择": the box the path goes into (unset: the main window's
    // record panel's 分组编辑框).
    void SetTargetBox(QLineEdit* box) { target_ = box; }

    platform::TreeBox* tree() const { return 树型框1; }

    // The operator double-clicked the node.
    void NodeDoubleClicked(int node);
    // Whether the window may close now: a non-administrator may not leave it
    // on a closed group (the message says so).
    bool MayClose();

    void done(int result) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void chooseInto(const QString& path);
    void regroupSelectedFiles(const QString& path);

    Workspace& workspace_;
    QString mode_;
    QLineEdit* target_ = nullptr;
    platform::TreeBox* 树型框1 = nullptr;
};

// The file list's selected files moved into the group of the path, after
// the question "当前选择文件数：…"; logged file by file. True when done.
bool RegroupSelectedFiles(Workspace& workspace, const QString& path);

// Opens the picker modally in mode "选择" for the record panel's group box.
void PickGroupForPanel(Workspace& workspace, RecordPanel* panel);

}  // namespace mx
