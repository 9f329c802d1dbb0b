#pragma once
// BatchExportWindow "批量导出文件": writes the files of the selected group
// and its sub-groups into the chosen folder, with progress and a summary.

#include "batch/ui/batch_run_window.h"
#include "groups/ui/group_tree.h"

#include <QStringList>

namespace mx {

class GroupTreePane;
struct Workspace;

class BatchExportWindow : public BatchRunWindow {
    Q_OBJECT
public:
    // closedGroups: the paths of the protected groups not opened in this
    // session; their files (and their sub-groups' files) are left out.
    BatchExportWindow(Workspace& workspace, const QString& groupPath, const QStringList& closedGroups,
                      const QString& exportFolder, QWidget* parent = nullptr);

protected:
    void run() override;

private:
    Workspace& workspace_;
    QString groupPath_;
    QStringList closedGroups_;
    QString exportFolder_;
};

// The entry "批量导出" of the tree menu: the permission, the folder dialog,
// then the window.
void BatchExportCommand(Workspace& workspace);

}  // namespace mx
