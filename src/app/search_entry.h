#pragma once
// The search window's place in the main window: the toolbar label
// 搜索透明标签 opens it (behind "搜索文件"), the group tree leaves the list
// alone while it is open, and its results go into the main window's list.

#include "search/ui/search_window.h"

namespace mx {

class MainWindow;

// The search's view of the main window: its tree's protected groups and
// its file list, record panel and status bar.
SearchHooks SearchHooksFor(MainWindow* window);

// PermissionCheck "搜索文件", then SearchWindow shown modally.
void RunSearchWindow(MainWindow* window);

// Connects 搜索透明标签 and the group tree's hook (once per main window).
void ConnectSearchEntry(MainWindow* window);

}  // namespace mx
