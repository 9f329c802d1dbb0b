/*
 * Puts the question about a file whose contents are already stored, worded by what the session's
 * permissions and closed groups let the operator see.
 */
#include "files/ui/content_twin_question.h"

#include "common/session.h"
#include "common/ui/session_checks.h"
#include "common/ui/workspace.h"
#include "groups/ui/group_tree.h"
#include "groups/ui/group_tree_pane.h"
#include "platform/ui/dialogs.h"

namespace mx {

TwinViewer SessionTwinViewer(Workspace& workspace)
{
    TwinViewer viewer;
    viewer.operatorName = session().OperatorName;
    viewer.seesEveryOwner = PermissionCheck(QStringLiteral("全局参数"));
    if (workspace.groupTree && !PermissionCheck(QStringLiteral("权限管理")))
        viewer.closedGroups = ClosedGroupPaths(workspace.groupTree);
    return viewer;
}

bool AskSameContents(Workspace& workspace, const ContentTwin& twin)
{
    // The viewer is built anew for each question and decides only the wording: the question is
    // asked either way.
    const QString text = SameContentsText(twin, MayShowTwin(SessionTwinViewer(workspace), twin));
    return platform::MessageBox(text, QStringLiteral("提示"), platform::Icon::None, platform::Buttons::YesNo)
           == platform::AnswerYes;
}

}  // namespace mx
