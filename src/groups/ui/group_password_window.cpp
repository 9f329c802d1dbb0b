/*
 * Builds the dialog that replaces one group's password and applies the change when its OK button
 * is clicked. The constructor loads the stored password and the group's name; the click handler
 * checks the old password against that copy, counts wrong tries, asks for confirmation and then
 * writes the new form inside one transaction. The tree's images change only after the commit, so a
 * failed write leaves the tree as it was.
 */
#include "groups/ui/group_password_window.h"

#include "auth/password_attempts.h"
#include "auth/password_throttle.h"
#include "common/session.h"
#include "common/ui/session_checks.h"
#include "db/document_database.h"
#include "db/server_sign_in.h"
#include "groups/group_password.h"
#include "groups/group_store.h"
#include "groups/ui/group_tree.h"
#include "groups/ui/window_parts.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/tree_box.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mx {

// value_ is taken from the tree once and names the table row both for the read here and for the
// store on OK; node_ serves for the group's path and its images.
GroupPasswordWindow::GroupPasswordWindow(platform::TreeBox* tree, int node, QWidget* parent)
    : QDialog(parent), tree_(tree), node_(node), value_(tree->Value(node))
{
    setObjectName(QStringLiteral("GroupPasswordWindow"));
    setWindowTitle(QStringLiteral("设置分组密码"));
    setModal(true);

    QLabel* 标签3 = NamedLabel("标签3", QStringLiteral("当前分组名："), this);
    分组名编辑框 = CaptionedEdit("分组名编辑框", 标签3, this);
    分组名编辑框->setReadOnly(true);
    QLabel* 标签1 = NamedLabel("标签1", QStringLiteral("输入旧密码："), this);
    编辑框1 = CaptionedEdit("编辑框1", 标签1, this, true);
    QLabel* 标签2 = NamedLabel("标签2", QStringLiteral("输入新密码："), this);
    编辑框2 = CaptionedEdit("编辑框2", 标签2, this, true);
    const OkCancelRow buttons = MakeOkCancelRow(this);
    确定按钮 = buttons.ok;
    取消按钮 = buttons.cancel;

    auto* form = new QGridLayout;
    form->addWidget(标签3, 0, 0);
    form->addWidget(分组名编辑框, 0, 1);
    form->addWidget(标签1, 1, 0);
    form->addWidget(编辑框1, 1, 1);
    form->addWidget(标签2, 2, 0);
    form->addWidget(编辑框2, 2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons.row);
    setMinimumWidth(320);

    connect(确定按钮, &QPushButton::clicked, this, &GroupPasswordWindow::确定按钮_clicked);

    QString name;
    loaded_ = ReadGroupPasswordAndName(Db(), value_, &GroupOldPassword, &name);
    分组名编辑框->setText(name);
    编辑框1->setFocus();
}

void GroupPasswordWindow::确定按钮_clicked()
{
    const QString title = QStringLiteral("提示");
    // The old password of a protected group is a guess like the gate's and
    // waits with it; an administrator is not asked for it.
    const bool guarded = !GroupOldPassword.isEmpty() && !PermissionCheck(QStringLiteral("权限管理"));
    const AttemptSubject who = GroupAttempts(NodePath(tree_, node_));
    if (guarded) {
        if (const int wait = AttemptWaitSeconds(Db(), who, PasswordClockMs())) {
            platform::MessageBox(PasswordWaitText(wait), title, platform::Icon::Warning);
            return;
        }
    }
    // An administrator passes whatever the old box holds. For a group without a password guarded
    // is false, so a mismatch is refused but not counted.
    if (!GroupPasswordMatches(编辑框1->text(), GroupOldPassword) && !PermissionCheck(QStringLiteral("权限管理"))) {
        if (guarded)
            RecordFailedAttempt(Db(), who, PasswordClockMs());
        platform::MessageBox(QStringLiteral("旧密码不对!"), title, platform::Icon::Information);
        return;
    }
    // The count goes as soon as the old password has matched, so answering No to the next question
    // does not bring it back.
    if (guarded)
        ClearFailedAttempts(Db(), who);
    if (platform::MessageBox(QStringLiteral("确定修改分组密码吗 ?"), title, platform::Icon::Question,
                             platform::Buttons::YesNo)
        != platform::AnswerYes)
        return;
    // An empty new password means removal. The form is made before BeginTrans, so a digest failure
    // returns with no transaction open.
    const QString entered = 编辑框2->text();
    const QString form = GroupPasswordForm(entered);
    // A digest that could not be made must not be stored as "no password".
    // The server's check of the new password goes in the same transaction.
    if ((!entered.isEmpty() && form.isEmpty()) || !Db().BeginTrans()) {
        platform::MessageBox(QStringLiteral("密码修改失败! "), title);
        return;
    }
    // The first failing step skips the rest: the commit is reached only when both the server's
    // check and the table row were written.
    if (!KeepGroupPasswordOnServer(Db(), NodePath(tree_, node_), 编辑框1->text(), entered, form)
        || !StoreGroupPassword(Db(), value_, form) || !Db().CommitTrans()) {
        if (Db().InTransaction())
            Db().RollbackTrans();
        platform::MessageBox(QStringLiteral("密码修改失败! "), title);
        return;
    }
    platform::MessageBox(QStringLiteral("密码修改成功!"), title, platform::Icon::Information);
    if (entered.isEmpty()) {
        tree_->SetImage(node_, GroupImage);
        tree_->SetSelectedImage(node_, OpenGroupImage);
    } else {
        // IsClosedGroup looks at the selected image, so the group is closed at once, even for the
        // operator who has just set its password.
        tree_->SetImage(node_, LockImage);
        tree_->SetSelectedImage(node_, LockImage);
    }
    GroupOldPassword.clear();
    accept();
}

}  // namespace mx
