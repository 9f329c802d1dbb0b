#include "batch/ui/batch_commands.h"

#include "batch/ui/batch_modify_window.h"
#include "batch/ui/excel_export_window.h"
#include "common/session.h"
#include "common/ui/session_checks.h"
#include "common/ui/workspace.h"
#include "files/ui/file_list_pane.h"
#include "groups/ui/group_picker_window.h"


namespace mx {

void BatchModifyCommand(Workspace& workspace)
{
    QWidget* window = workspace.window;
    if (!RequirePermission(QStringLiteral("批量修改"), window))
        return;
    BatchModifyWindow batch(workspace.fileList, window);
    batch.exec();
}

void RegroupFilesCommand(Workspace& workspace)
{
    QWidget* window = workspace.window;
    if (!RequirePermission(QStringLiteral("修改"), window))
        return;
    FileListPane* list = workspace.fileList;
    if (!list || list->currentRow() < 0)
        return;
    GroupPickerWindow picker(workspace, window);
    picker.SetPickerMode(QStringLiteral("调整"));
    picker.exec();
}

void ExcelExportCommand(Workspace& workspace)
{
    QWidget* window = workspace.window;
    if (!RequirePermission(QStringLiteral("导出列表"), window))
        return;
    ExcelExportWindow excel(ExportRequest{workspace.fileList, QStringLiteral("文件列表"), QStringLiteral("wj")}, window);
    excel.exec();
}

}  // namespace mx
