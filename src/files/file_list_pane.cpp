#include "files/file_list_pane.h"

namespace mx {

FileListPane::FileListPane(QWidget* parent) : QTableView(parent)
{
    setObjectName(QStringLiteral("文件超级列表框"));
}

void FileListPane::SetListLook() {}

// Builds the columns of the list for the table ("wj").
void BuildListColumns(FileListPane*, const QString&) {}
// Fills the list: mode 0 all rows of the condition, 1 the newest row on top, 2 the current row again.
void LoadFileList(FileListPane*, const QString&, const QString&, int) {}
// Status bar part 2: the count and total size of the files of ListCondition.
void ShowFileCounts() {}

}  // namespace mx
