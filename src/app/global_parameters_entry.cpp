/*
 * Opens the global parameters modally once the permission test has passed, and wires the window's
 * signals to the main window so that changes show there while the dialog is still open.
 */
#include "app/global_parameters_entry.h"

#include "admin/ui/global_parameters_window.h"
#include "app/main_window.h"
#include "common/ui/session_checks.h"
#include "common/ui/workspace.h"

namespace mx {

void ConnectGlobalParameters(GlobalParametersWindow& window, MainWindow& main)
{
    QObject::connect(&window, &GlobalParametersWindow::bannerChanged, &main, &MainWindow::ApplyBanner);
    QObject::connect(&window, &GlobalParametersWindow::displayModeChanged, &main, [&main] { main.ApplyDisplayMode(); });
}

void RunGlobalParameters(MainWindow& main, Workspace& ws)
{
    if (!RequirePermission(QStringLiteral("全局参数"), &main))
        return;
    // The connections must be made before exec(), which returns only after the window has closed.
    GlobalParametersWindow window(&ws, &main);
    ConnectGlobalParameters(window, main);
    window.exec();
}

}  // namespace mx
