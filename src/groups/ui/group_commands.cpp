#include "groups/ui/group_commands.h"

#include "common/session.h"
#include "common/ui/session_checks.h"
#include "groups/group_store.h"
#include "groups/ui/add_group_window.h"
#include "groups/ui/group_edit.h"
#include "groups/ui/group_tree.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/tree_box.h"


namespace mx {

namespace {

const QString kPermission = QStringLiteral("文件分组");
const QString kTitle = QStringLiteral("提示");

// The node the group commands work on: a group (not the root) that is not
// closed; -1 otherwise. The menu offers them only then, this keeps them
// from acting when they are started some other way.
int openGroup(const platform::TreeBox* tree)
{
    const int node = tree->Selected();
    if (node < 1 || node > session().TreeLastItem || IsClosedGroup(tree, node))
        return -1;
    return node;
}

}  // namespace

void AddGroupCommand(platform::TreeBox* tree)
{
    if (!RequirePermission(kPermission, tree->window()))
        return;
    const int node = tree->Selected();
    // The root or an open group takes a sub-group.
    if (node < 0 || node > session().TreeLastItem || (node > 0 && IsClosedGroup(tree, node)))
        return;
    AddGroupWindow window(tree, QStringLiteral("增加"), tree->window());
    window.exec();
}

void RenameGroupCommand(platform::TreeBox* tree)
{
    if (!RequirePermission(kPermission, tree->window()))
        return;
    if (openGroup(tree) < 0)
        return;
    AddGroupWindow window(tree, QStringLiteral("修改"), tree->window());
    window.exec();
}

void DeleteGroupCommand(platform::TreeBox* tree)
{
    if (!RequirePermission(kPermission, tree->window()))
        return;
    const int node = openGroup(tree);
    if (node < 0)
        return;
    const QString path = SelectedGroupPath(tree);
    if (platform::MessageBox(QStringLiteral("确认删除 '") + path + QStringLiteral("' 分组吗?"), kTitle,
                             platform::Icon::Question, platform::Buttons::YesNo)
        != platform::AnswerYes)
        return;
    const qint64 files = GroupFileCount(Db(), path);
    if (files != 0) {
        // A count that cannot be made refuses as well: the group may hold files.
        platform::MessageBox(QStringLiteral("该分组目录下已经有文件存在, 禁止删除 "), kTitle, platform::Icon::Warning);
        return;
    }
    tree->DeleteNode(node);
    session().TreeLastItem = tree->Count() - 1;
    SaveGroupTree(tree);
}

void MoveGroupCommand(platform::TreeBox* tree, bool up)
{
    if (!RequirePermission(kPermission, tree->window()))
        return;
    const int node = tree->Selected();
    if (node > 0 && IsClosedGroup(tree, node))
        return;
    const int neighbour = up ? node - 1 : node + 1;
    if (neighbour >= 0 && tree->Image(neighbour) == LockImage) {
        platform::MessageBox(up ? QStringLiteral("上层遇到加密分组，移动被中止!") : QStringLiteral("下层遇到加密分组，移动被中止!"),
                             kTitle);
        return;
    }
    const int sibling = NeighbourSibling(tree, node, up);
    if (sibling >= 0)
        ExchangeWithSibling(tree, node, sibling);
    // Rewritten every time, also when nothing moved.
    SaveGroupTree(tree);
}

void ExpandAllCommand(platform::TreeBox* tree)
{
    ExpandAllGroups(tree);
}

void CollapseAllCommand(platform::TreeBox* tree)
{
    CollapseAllGroups(tree);
}

}  // namespace mx
