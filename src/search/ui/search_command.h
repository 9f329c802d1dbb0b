#pragma once
// The toolbar label 搜索透明标签 and the search window's view of the main
// window; the wiring connects them.

#include "search/ui/search_window.h"

namespace mx {

struct Workspace;

// The workspace's part in a search: the protected groups of its tree, and
// its file list, record panel and status bar for the result.
SearchHooks SearchHooksFor(Workspace& workspace);

// Behind "搜索文件": SearchWindow, modally over the main window.
void SearchCommand(Workspace& workspace);

// True while a SearchWindow is open (the group tree then leaves the list alone).
bool SearchWindowOpen();

}  // namespace mx
