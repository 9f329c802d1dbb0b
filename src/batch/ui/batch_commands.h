#pragma once
// The entries "批量修改" (behind "批量修改") and "调整文件所属分组" (behind
// "修改") of the main window's menu "文件".

namespace mx {

struct Workspace;

// Connects both entries of the window's menu "文件" (once per window).
void ConnectBatchCommands(Workspace* workspace);

// BatchModifyWindow, modally, over the main window's file list.
void BatchModifyCommand();
// With a current row in the file list: GroupPickerWindow in mode "调整".
void RegroupFilesCommand();

}  // namespace mx
