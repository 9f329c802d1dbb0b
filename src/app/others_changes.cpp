#include "app/others_changes.h"

#include "common/session.h"
#include "common/ui/workspace.h"
#include "db/document_database.h"
#include "files/ui/file_list_model.h"
#include "files/ui/file_list_pane.h"
#include "files/ui/record_panel.h"
#include "groups/ui/group_tree.h"
#include "groups/ui/group_tree_pane.h"

#include <QStringList>

namespace mx {

namespace {

// The groups told but not shown yet (the panel was being edited).
QStringList& Pending()
{
    static QStringList groups;
    return groups;
}

// Whether a file of group changes the list of the group path shows.
bool Shows(const QString& path, const QString& group)
{
    if (path.isEmpty() || path == RootGroupText())
        return true;
    return group == path || group.startsWith(path + QLatin1Char('/'));
}

}  // namespace

void ShowOthersChanges(Workspace& ws)
{
    Session& s = session();
    if (!s.db || !s.db->OnServer() || !ws.fileList)
        return;
    QStringList& pending = Pending();
    for (const QString& group : s.db->ChangedGroups()) {
        if (!pending.contains(group))
            pending.append(group);
    }
    if (pending.isEmpty() || (ws.recordPanel && ws.recordPanel->HasUnsavedEdits()))
        return;
    const QString path = ws.groupTree ? ws.groupTree->SelectedGroupPath() : QString();
    bool shown = false;
    for (const QString& group : pending)
        shown = shown || Shows(path, group);
    pending.clear();
    if (!shown)
        return;
    FileListPane* list = ws.fileList;
    const int row = list->currentRow();
    const qint64 id = row >= 0 ? list->rowId(row) : 0;
    LoadFileList(list, QStringLiteral("wj"), s.ListCondition, 0);
    if (id == 0)
        return;
    list->listModel()->finishLoading();
    for (int r = 0; r < list->rowCountNow(); ++r) {
        if (list->rowId(r) == id) {
            if (r != list->currentRow())
                list->setCurrentRow(r);
            return;
        }
    }
}

}  // namespace mx
