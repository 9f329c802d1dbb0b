#pragma once
// AddGroupWindow: adds a sub-group under the group selected in the main tree
// (mode "增加") or renames that group (mode "修改"), moving the files of the
// group and of its sub-groups to the new path.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace mx {

namespace platform {
class TreeBox;
}

class AddGroupWindow : public QDialog {
    Q_OBJECT
public:
    // mode is the window's tag: "增加" or "修改".
    AddGroupWindow(platform::TreeBox* tree, const QString& mode, QWidget* parent = nullptr);

    QString mode() const { return mode_; }
    QLabel* captionLabel() const { return 标签1; }
    QLineEdit* nameBox() const { return 编辑框1; }
    QPushButton* okButton() const { return 确定按钮; }
    QPushButton* cancelButton() const { return 取消按钮; }

    void 确定按钮_clicked();

private:
    bool siblingNamed(const QString& name) const;
    void addGroup(const QString& name);
    void renameGroup(const QString& name);

    platform::TreeBox* tree_;
    QString mode_;
    QString OldGroupPath;      // mode "修改": the group's path when the window opened
    QString ParentPathPrefix;  // OldGroupPath up to and including its last "/"
    QLabel* 标签1 = nullptr;
    QLineEdit* 编辑框1 = nullptr;
    QPushButton* 确定按钮 = nullptr;
    QPushButton* 取消按钮 = nullptr;
};

}  // namespace mx
