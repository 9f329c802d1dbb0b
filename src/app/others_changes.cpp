#include "app/others_changes.h"

#include "common/session.h"
#include "common/ui/workspace.h"
#include "db/document_database.h"
#include "files/list_scope.h"
#include "files/ui/file_list_model.h"
#include "files/ui/file_list_pane.h"
#include "files/ui/record_panel.h"
#include "search/ui/search_window.h"

#include <QApplication>

#include <QStringList>

#include <algorithm>
#include <utility>

namespace mx {

namespace {

// The groups told but not shown yet (the panel was being edited, or the
// list was still reading), kept with the list they are for.
class Pending : public QObject {
public:
    explicit Pending(QObject* parent) : QObject(parent) { setObjectName(name()); }
    static QString name() { return QStringLiteral("mx_others_changes"); }

    QStringList groups;
    quint64 loads = 0;  // the list's full loads when a group was told last
};

Pending& PendingOf(FileListPane* list)
{
    if (QObject* p = list->findChild<QObject*>(Pending::name(), Qt::FindDirectChildrenOnly))
        return *static_cast<Pending*>(p);
    return *new Pending(list);
}

// A modal window holds the operator's work: a question asked about the
// rows selected (which rows are meant must not move under it), a batch run
// over them. The search window alone only ever shows a new list.
bool ModalWorkOpen()
{
    QWidget* modal = QApplication::activeModalWidget();
    return modal && modal != SearchWindow::openWindow();
}

bool AnyCovered(const QString& condition, const QStringList& groups)
{
    const ListGroupScope scope(condition);
    return std::any_of(groups.begin(), groups.end(), [&scope](const QString& g) { return scope.covers(g); });
}

// Whether status bar part 2 shows the counts (and not yet, or no longer).
bool CountsShown(const Workspace& ws)
{
    return ws.StatusPart(2).startsWith(QStringLiteral(" 文件总数："));  // FileCountsText
}

}  // namespace

void ShowOthersChanges(Workspace& ws)
{
    Session& s = session();
    FileListPane* list = ws.fileList;
    if (!s.db || !s.db->OnServer() || !list)
        return;
    Pending& pending = PendingOf(list);
    const QStringList told = s.db->ChangedGroups();
    for (const QString& group : told) {
        if (!pending.groups.contains(group))
            pending.groups.append(group);
    }
    if (!told.isEmpty())
        pending.loads = list->shownList().loads;
    if (pending.groups.isEmpty())
        return;
    if ((ws.recordPanel && ws.recordPanel->HasUnsavedEdits()) || list->listModel()->loading() || ModalWorkOpen())
        return;
    const QStringList groups = std::exchange(pending.groups, {});
    // A full load after the last notice has read every change told.
    const ShownList& shown = list->shownList();
    if (shown.shown && shown.loads == pending.loads && AnyCovered(shown.condition, groups))
        RefreshFileList(list);
    if (CountsShown(ws) && AnyCovered(s.ListCondition, groups))
        ShowFileCounts(ws);
}

}  // namespace mx
