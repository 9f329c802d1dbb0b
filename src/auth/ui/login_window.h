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

    // Set when the operator chose to leave the program ("取消(&X)" or the close box).
    bool endProgram() const { return endProgram_; }
    // The failed attempts in a row and the wait the next attempt must respect.
    int failedAttempts() const { return failed_; }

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
    int failed_ = 0;
    qint64 blockedUntilMs_ = 0;
};

// How long the sign-in waits after the given number of failed attempts in
// a row: nothing for the first three, then 2, 4, 8 ... up to 60 seconds.
int LoginDelaySeconds(int failedAttempts);

}  // namespace mx
