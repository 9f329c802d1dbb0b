/*
 * A modal dialog that replaces an operator's password once the current one is confirmed. The OK
 * button runs one chain: compare the two new entries, check the wait, check the current password,
 * clear the failures, store the new password. A refusal shows a message and leaves the dialog
 * open. The name comes from the constructor and cannot be edited, so the wait, the check and the
 * change concern the same operator.
 */
#include "auth/ui/change_password_window.h"

#include "auth/operator_store.h"
#include "auth/password_attempts.h"
#include "auth/password_throttle.h"
#include "common/ui/session_checks.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ui_helpers.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace mx {

ChangePasswordWindow::ChangePasswordWindow(DocumentDatabase& db, const QString& operatorName, QWidget* parent)
    : QDialog(parent), db_(db), name_(operatorName)
{
    setObjectName(QStringLiteral("ChangePasswordWindow"));
    setWindowTitle(QStringLiteral("修改口令"));
    setModal(true);
    auto* form = new QGridLayout;
    auto row = [this, form](const char* name, const char* caption, bool password) {
        auto* label = new QLabel(QString::fromUtf8(caption), this);
        auto* box = new QLineEdit(this);
        box->setObjectName(QString::fromUtf8(name));
        if (password)
            platform::ShowPasswordAsStars(box);
        platform::SetCaption(label, box);
        // A new QGridLayout already counts one row, so the four boxes land in rows 1 to 4 and row
        // 0 stays empty.
        const int r = form->rowCount();
        form->addWidget(label, r, 0);
        form->addWidget(box, r, 1);
        return box;
    };
    编辑框1 = row("编辑框1", "当前用户：", false);
    编辑框1->setReadOnly(true);
    编辑框1->setText(name_);
    当前口令编辑框 = row("当前口令编辑框", "当前口令：", true);
    编辑框2 = row("编辑框2", "新口令：", true);
    编辑框3 = row("编辑框3", "确认口令：", true);
    按钮1 = new QPushButton(QStringLiteral("确定"), this);
    按钮1->setObjectName(QStringLiteral("按钮1"));
    按钮1->setDefault(true);
    按钮2 = new QPushButton(QStringLiteral("取消"), this);
    按钮2->setObjectName(QStringLiteral("按钮2"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(按钮1);
    buttons->addWidget(按钮2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setFixedSize(300, 180);

    connect(按钮1, &QPushButton::clicked, this, &ChangePasswordWindow::按钮1_clicked);
    connect(按钮2, &QPushButton::clicked, this, &QDialog::reject);
    当前口令编辑框->setFocus();
}

void ChangePasswordWindow::按钮1_clicked()
{
    // Compared first, so a slip in the new password costs no failed attempt.
    if (编辑框2->text() != 编辑框3->text()) {
        platform::MessageBox(QStringLiteral("两次输入的密码不同，请重新输入。"), QStringLiteral("提示"));
        return;
    }
    // The same wait as at the sign-in: both check the operator's password.
    const AttemptSubject who = OperatorAttempts(name_);
    // Zero means the attempt may go ahead; during a wait the current password is neither compared
    // nor counted.
    if (const int wait = AttemptWaitSeconds(db_, who, PasswordClockMs())) {
        platform::MessageBox(PasswordWaitText(wait), QStringLiteral("提示"), platform::Icon::Warning);
        return;
    }
    if (!OperatorPasswordMatches(db_, name_, 当前口令编辑框->text())) {
        const FailedAttempt failed = RecordFailedAttempt(db_, who, PasswordClockMs());
        platform::MessageBox(WrongPasswordText(failed.failed, failed.delaySeconds), QStringLiteral("提示"),
                             platform::Icon::Error);
        // The two new entries stay, so only the current password must be typed again.
        当前口令编辑框->clear();
        当前口令编辑框->setFocus();
        return;
    }
    // The run of failures ends with the right password, even if storing the new one fails below.
    ClearFailedAttempts(db_, who);
    if (ChangeOperatorPassword(db_, name_, 编辑框2->text())) {
        LogWriter(db_, QStringLiteral("修改口令：") + name_);
        platform::MessageBox(QStringLiteral("修改成功，下次登录时生效！"), QStringLiteral("OK"), platform::Icon::Information);
        accept();
    } else {
        platform::MessageBox(QStringLiteral("修改失败!"), QStringLiteral("提示"), platform::Icon::Error);
    }
}

}  // namespace mx
