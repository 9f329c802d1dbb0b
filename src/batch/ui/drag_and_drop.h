#pragma once
// Files dragged between the desktop and the main window: files and folders
// dropped on a group (or on the file list, for the group it shows) are
// imported by batch import, folders as sub-groups when the operator wants
// them; rows of the list dropped on a group are moved there; rows dragged
// to the desktop are saved out there. The wiring connects the panes' drops.

#include <QList>
#include <QStringList>

class QMimeData;

namespace mx {

struct Workspace;

// Files and folders dropped on the node of the group tree.
void ImportDroppedPaths(Workspace& workspace, int node, const QStringList& paths);
// The file list's selected rows dropped on the node of the group tree.
void RegroupDroppedRows(Workspace& workspace, int node);
// The data of the rows dragged out of the list: their ids for a pane of the
// program and, made only when a file manager asks for them, the files
// themselves (each saved out into a private folder first, and logged as
// an export). Null when the operator may not save files out.
QMimeData* DraggedRows(const QList<qint64>& ids);

}  // namespace mx
