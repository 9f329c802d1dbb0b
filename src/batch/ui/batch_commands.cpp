#include "batch/ui/batch_commands.h"

#include "batch/ui/batch_modify_window.h"
#include "common/session.h"
#include "common/ui/session_checks.h"
#include "common/ui/workspace.h"
#include "files/ui/file_list_pane.h"
#include "groups/ui/group_picker_window.h"

#include <QAction>

namespace mx {

namespace {

const char* const kConnected = "mx_batch_commands_connected";

}  // namespace

void ConnectBatchCommands(Workspace* workspace)
{
    QWidget* window = workspace ? workspace->window : nullptr;
    if (!window || window->property(kConnected).toBool())
        return;
    QAction* modify = workspace->menuAction(QStringLiteral("文件"), QStringLiteral("批量修改"));
    QAction* regroup = workspace->menuAction(QStringLiteral("文件"), QStringLiteral("调整文件所属分组"));
    if (!modify || !regroup)
        return;
    window->setProperty(kConnected, true);
    QObject::connect(modify, &QAction::triggered, window, [] { BatchModifyCommand(); });
    QObject::connect(regroup, &QAction::triggered, window, [] { RegroupFilesCommand(); });
}

void BatchModifyCommand()
{
    Workspace* workspace = ActiveWorkspace();
    QWidget* window = ActiveMainWindow();
    if (!RequirePermission(QStringLiteral("批量修改"), window))
        return;
    BatchModifyWindow batch(workspace ? workspace->fileList : nullptr, window);
    batch.exec();
}

void RegroupFilesCommand()
{
    Workspace* workspace = ActiveWorkspace();
    QWidget* window = ActiveMainWindow();
    if (!RequirePermission(QStringLiteral("修改"), window))
        return;
    FileListPane* list = workspace ? workspace->fileList : nullptr;
    if (!list || list->currentRow() < 0)
        return;
    GroupPickerWindow picker(window);
    picker.SetPickerMode(QStringLiteral("调整"));
    picker.exec();
}

}  // namespace mx
