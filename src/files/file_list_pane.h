#pragma once
// The main window's file list `文件超级列表框`.

#include <QTableView>

namespace mx {

class FileListPane : public QTableView {
    Q_OBJECT
public:
    explicit FileListPane(QWidget* parent = nullptr);
    // Start-up: transparent item background and the tiled background picture.
    void SetListLook();
};

void BuildListColumns(FileListPane* list, const QString& table);
void LoadFileList(FileListPane* list, const QString& table, const QString& condition, int mode);
void ShowFileCounts();

}  // namespace mx
