#pragma once
// The work of other workstations on a shared archive, shown as it happens:
// the file list refreshes when another workstation added, changed or
// deleted a file of the group it shows.

namespace mx {

struct Workspace;

// Asks the connection which groups others changed (it waits for nothing)
// and reloads the file list when its group is among them, keeping the
// current row. While the record panel holds unsaved edits the refresh
// waits, so the operator's typing is never replaced; the quick filter's
// text is not touched. Called by the main window's clock.
void ShowOthersChanges(Workspace& ws);

}  // namespace mx
