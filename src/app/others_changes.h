#pragma once
// The work of other workstations on a shared archive, shown as it happens:
// the file list, whatever it shows (a group with its sub-groups, the root,
// a quick filter's or a search's result), is read again when another
// workstation added, changed or deleted a file that can be among its rows,
// and so are the counts of the status bar; the group tree is read again
// when another workstation changed it. A connection to the server that is
// lost is told in status bar part 3 with its cause and made again (the
// tries waiting longer each time); once it is back, the tree, the list and
// the counts are read again, as the notices of the time away are lost.

namespace mx {

struct Workspace;

// Asks the connection which groups others changed (it waits for nothing).
// Every group told since the last refresh counts once: the list's own
// statement runs again (RefreshFileList: the current row, the selection and
// the rows in view kept) when one of the groups can hold rows of its
// condition (ListCondition::Affects), and the shown counts of the list
// condition likewise. The refresh
// waits while the record panel holds unsaved edits, while the list is
// still reading its rows, and while a modal window other than the search
// window is open (a question about the selected rows, a batch run over
// them), so neither the operator's typing, nor a load, nor the rows a
// command works on are disturbed; the quick filter's and the search
// window's texts are never touched. A full load since the groups were told has read the changes
// already. The tree keeps its selected and expanded groups and the
// protected groups opened in it. Called by the main window's clock.
void ShowOthersChanges(Workspace& ws);

}  // namespace mx
