#pragma once
// The layout commands of the menu "文件" that belong to the file list:
// "选择显示", "保存列宽", "排序方式", "调整位置" and "文件属性". Each runs
// behind its permission.

namespace mx {

class FileListPane;

void RunColumnChooser(FileListPane* list);
void RunSaveColumnWidths(FileListPane* list);
void RunSortOrder(FileListPane* list);
void RunPositionWindow(FileListPane* list);
void RunFileProperties(FileListPane* list);

}  // namespace mx
