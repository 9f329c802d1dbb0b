#pragma once
// The menu entries "全局参数" of MainWindow: the permission test, then
// GlobalParametersWindow modally, its banner changes reaching MainWindow.

namespace mx {

class GlobalParametersWindow;
class MainWindow;
struct Workspace;

void RunGlobalParameters(MainWindow& main, Workspace& ws);

// Connects the window's live banner and display-mode changes to MainWindow.
void ConnectGlobalParameters(GlobalParametersWindow& window, MainWindow& main);

}  // namespace mx
