#include "groups/group_password.h"

#include "common/permission.h"
#include "db/password_hash.h"
#include "groups/group_tree.h"
#include "platform/dialogs.h"
#include "platform/tree_box.h"

namespace mx {

QString GroupPasswordForm(const QString& password)
{
    if (password.isEmpty())
        return {};
    return HashPassword(password);
}

bool GroupPasswordMatches(const QString& entered, const QString& stored)
{
    if (stored.isEmpty())
        return entered.isEmpty();
    return PasswordMatches(entered, stored);
}

bool GroupPasswordGate(platform::TreeBox* tree, int node, const QString& stored)
{
    if (PermissionCheck(QStringLiteral("权限管理"))) {
        tree->SetSelectedImage(node, OpenGroupImage);
        return true;
    }
    QString entered;
    if (!platform::InputBox(QStringLiteral("访问: ") + SelectedGroupPath(tree) + QStringLiteral(" 需要密码:"),
                            QStringLiteral("请输入访问密码"), &entered, true)) {
        tree->SetSelectedImage(node, LockImage);
        return false;
    }
    if (!GroupPasswordMatches(entered, stored)) {
        platform::MessageBox(QStringLiteral("密码错误! 访问被拒绝."), QStringLiteral("提示"),
                             platform::Icon::Information);
        tree->SetSelectedImage(node, LockImage);
        return false;
    }
    tree->SetSelectedImage(node, OpenGroupImage);
    return true;
}

}  // namespace mx
