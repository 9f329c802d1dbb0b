/*
 * Ties the search window to the main window through three callbacks, and opens it modally once the
 * session and the operator's permission allow.
 */
#include "search/ui/search_command.h"

#include "common/session.h"
#include "common/ui/session_checks.h"
#include "common/ui/workspace.h"
#include "files/ui/file_list_pane.h"
#include "files/ui/record_panel.h"
#include "groups/ui/group_tree.h"
#include "groups/ui/group_tree_pane.h"

namespace mx {

SearchHooks SearchHooksFor(Workspace& workspace)
{
    SearchHooks hooks;
    // The callbacks hold workspace by reference, so it must outlive them; the tree is read when
    // they are called, not now.
    hooks.protectedGroupPaths = [&workspace] {
        QStringList paths;
        const GroupTreePane* tree = workspace.groupTree;
        // Item 0 is skipped, and a null tree gives an empty list.
        for (int i = 1; tree && i < tree->Count(); ++i) {
            if (tree->Image(i) == LockImage)
                paths.append(NodePath(tree, i));
        }
        return paths;
    };
    hooks.closedGroupPaths = [&workspace] { return ClosedGroupPaths(workspace.groupTree); };
    hooks.showFiles = [&workspace](const ListCondition& condition) { ShowList(workspace, condition); };
    return hooks;
}

void SearchCommand(Workspace& workspace)
{
    // The database is tested first because it is dereferenced below.
    if (!session().db || !RequirePermission(QStringLiteral("搜索文件"), workspace.window))
        return;
    SearchWindow window(*session().db, SearchHooksFor(workspace), workspace.window);
    window.exec();
}

bool SearchWindowOpen()
{
    return SearchWindow::openWindow() != nullptr;
}

}  // namespace mx
