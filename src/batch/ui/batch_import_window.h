#pragma once
// BatchImportWindow "批量导入文件": confirms the picked files for the
// selected group, imports them with progress and shows the summary.

#include "batch/ui/batch_run_window.h"

#include <QStringList>

namespace mx {

struct Workspace;

class BatchImportWindow : public BatchRunWindow {
    Q_OBJECT
public:
    // paths: the picked files, in the dialog's order; groupPath: the group
    // the selected node of the tree stands for.
    BatchImportWindow(Workspace& workspace, const QStringList& paths, const QString& groupPath,
                      QWidget* parent = nullptr);

protected:
    void run() override;

private:
    Workspace& workspace_;
    QStringList paths_;
    QString groupPath_;
};

// The entry "批量导入" of the tree menu: the permission, the open dialog
// with multiple selection, then the window.
void BatchImportCommand(Workspace& workspace);

}  // namespace mx
