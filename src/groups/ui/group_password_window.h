#pragma once
// GroupPasswordWindow "设置分组密码": sets, changes or removes the password
// of the group selected in the main tree.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace mx {

namespace platform {
class TreeBox;
}

class GroupPasswordWindow : public QDialog {
    Q_OBJECT
public:
    // Reads the group's stored password and name by the node's value.
    GroupPasswordWindow(platform::TreeBox* tree, int node, QWidget* parent = nullptr);

    // False when the node's row could not be read (the window is not to be opened).
    bool loaded() const { return loaded_; }

    QLineEdit* nameBox() const { return 分组名编辑框; }
    QLineEdit* oldPasswordBox() const { return 编辑框1; }
    QLineEdit* newPasswordBox() const { return 编辑框2; }
    QPushButton* okButton() const { return 确定按钮; }

    void 确定按钮_clicked();

private:
    platform::TreeBox* tree_;
    int node_;
    qint64 value_;
    QString GroupOldPassword;  // never shown
    bool loaded_ = false;
    QLineEdit* 分组名编辑框 = nullptr;
    QLineEdit* 编辑框1 = nullptr;
    QLineEdit* 编辑框2 = nullptr;
    QPushButton* 确定按钮 = nullptr;
    QPushButton* 取消按钮 = nullptr;
};

}  // namespace mx
