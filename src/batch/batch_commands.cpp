/*
 * Hangs two commands on entries of the "文件" menu and runs each behind a permission check.
 * Connecting happens once per window, but the commands look the window up in the session only when
 * they run. Each then executes a dialog that lives on the stack, so nothing of it outlasts the
 * call.
 */
#include "batch/batch_commands.h"

#include "app/main_window.h"
#include "app/session.h"
#include "batch/batch_modify_window.h"
#include "common/permission.h"
#include "files/file_list_pane.h"
#include "groups/group_picker_window.h"

#include <QAction>

namespace mx {

namespace {

const char* const kConnected = "mx_batch_commands_connected";

}  // namespace

void ConnectBatchCommands(MainWindow* window)
{
    if (!window || window->property(kConnected).toBool())
        return;
    QAction* modify = window->menuAction(QStringLiteral("文件"), QStringLiteral("批量修改"));
    QAction* regroup = window->menuAction(QStringLiteral("文件"), QStringLiteral("调整文件所属分组"));
    if (!modify || !regroup)
        return;
    // The mark is set only after both actions were found, so a call made too early can be
    // repeated. Without it a second call would run each command twice per click.
    window->setProperty(kConnected, true);
    QObject::connect(modify, &QAction::triggered, window, [] { BatchModifyCommand(); });
    QObject::connect(regroup, &QAction::triggered, window, [] { RegroupFilesCommand(); });
}

void BatchModifyCommand()
{
    MainWindow* window = session().mainWindow;
    if (!RequirePermission(QStringLiteral("批量修改"), window))
        return;
    BatchModifyWindow batch(window ? window->fileList() : nullptr, window);
    batch.exec();
}

void RegroupFilesCommand()
{
    MainWindow* window = session().mainWindow;
    if (!RequirePermission(QStringLiteral("修改"), window))
        return;
    FileListPane* list = window ? window->fileList() : nullptr;
    // A negative row means no current file, and the picker is not opened.
    if (!list || list->currentRow() < 0)
        return;
    GroupPickerWindow picker(window);
    picker.SetPickerMode(QStringLiteral("调整"));
    picker.exec();
}

}  // namespace mx
