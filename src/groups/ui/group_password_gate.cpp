#include "groups/ui/group_password_gate.h"

#include "auth/password_attempts.h"
#include "auth/password_throttle.h"
#include "common/session.h"
#include "common/ui/session_checks.h"
#include "db/server_sign_in.h"
#include "groups/group_password.h"
#include "groups/ui/group_tree.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/tree_box.h"

namespace mx {

bool GroupPasswordGate(platform::TreeBox* tree, int node, const QString& stored)
{
    if (PermissionCheck(QStringLiteral("权限管理"))) {
        tree->SetSelectedImage(node, OpenGroupImage);
        return true;
    }
    // Wrong passwords make the next try wait, also after a restart; the
    // count belongs to the group's path, which a new order of the tree keeps.
    const AttemptSubject who = GroupAttempts(NodePath(tree, node));
    if (const int wait = AttemptWaitSeconds(Db(), who, PasswordClockMs())) {
        platform::MessageBox(PasswordWaitText(wait), QStringLiteral("提示"), platform::Icon::Warning);
        tree->SetSelectedImage(node, LockImage);
        return false;
    }
    QString entered;
    if (!platform::InputBox(QStringLiteral("访问: ") + SelectedGroupPath(tree) + QStringLiteral(" 需要密码:"),
                            QStringLiteral("请输入访问密码"), &entered, true)) {
        tree->SetSelectedImage(node, LockImage);
        return false;
    }
    // On a server that holds protected groups back, the server opens the
    // group for the session too.
    if (!GroupPasswordMatches(entered, stored) || !OpenGroupOnServer(Db(), NodePath(tree, node), entered)) {
        RecordFailedAttempt(Db(), who, PasswordClockMs());
        platform::MessageBox(QStringLiteral("密码错误! 访问被拒绝."), QStringLiteral("提示"),
                             platform::Icon::Information);
        tree->SetSelectedImage(node, LockImage);
        return false;
    }
    ClearFailedAttempts(Db(), who);
    tree->SetSelectedImage(node, OpenGroupImage);
    return true;
}

}  // namespace mx
