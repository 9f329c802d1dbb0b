#pragma once
// The entries "批量修改" (behind "批量修改") and "调整文件所属分组" (behind
// "修改") of the main window's menu "文件"; the wiring connects them.

namespace mx {

struct Workspace;

// BatchModifyWindow, modally, over the workspace's file list.
void BatchModifyCommand(Workspace& workspace);
// With a current row in the file list: GroupPickerWindow in mode "调整".
void RegroupFilesCommand(Workspace& workspace);

}  // namespace mx
