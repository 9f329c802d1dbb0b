#pragma once
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mx {

// Sign-in: the operator picks an enabled login name, types the password
// and presses "登录(&I)". Cancelling or closing ends the program.
class LoginWindow : public QDialog {
    Q_OBJECT
public:
    explicit LoginWindow(QWidget* parent = nullptr);

    // The second opening after an operator was changed: not modal, owned by
    // owner, the signed-in operator selected and the focus in the password
    // box; it deletes itself when closed. A sign-in replaces the session's
    // operator; leaving emits leaveProgram().
    static LoginWindow* OpenAgain(QWidget* owner);

    // Set when the operator chose to leave the program ("取消(&X)" or the close box).
    bool endProgram() const { return endProgram_; }

Q_SIGNALS:
    // The operator left a second opening: the program ends at once.
    void leaveProgram();

public:

    void 登录按钮_clicked();
    void 取消按钮_clicked();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void fillNames();

    QLabel* 标签2 = nullptr;
    QComboBox* 组合框1 = nullptr;
    QLineEdit* 密码编辑框 = nullptr;
    QPushButton* 登录按钮 = nullptr;
    QPushButton* 取消按钮 = nullptr;
    QLabel* 进度图片框 = nullptr;
    bool endProgram_ = false;
    bool again_ = false;
};

}  // namespace mx
