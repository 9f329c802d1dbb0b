#pragma once
// The entries "批量修改" (behind "批量修改"), "调整文件所属分组" (behind
// "修改") and "导出列表到Excel文件" (behind "导出列表") of the main window's
// menu "文件"; the wiring connects them.

namespace mx {

struct Workspace;

// BatchModifyWindow, modally, over the workspace's file list.
void BatchModifyCommand(Workspace& workspace);
// With a current row in the file list: GroupPickerWindow in mode "调整".
void RegroupFilesCommand(Workspace& workspace);
// ExcelExportWindow, modally, over the workspace's file list ("文件列表", wj).
void ExcelExportCommand(Workspace& workspace);

}  // namespace mx
