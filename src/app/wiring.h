#pragma once
// The one place where the main window's panes, menus, toolbar labels and
// windows are connected (see wiring.cpp).

namespace mx {

class MainWindow;

// Makes every connection of the window once: the entries of its five menus,
// the toolbar labels and the banner, the events between the panes, and the
// workspace's hooks. Called by MainWindow once its parts are built.
void WireMainWindow(MainWindow& window);

}  // namespace mx
