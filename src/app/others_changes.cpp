#include "app/others_changes.h"

#include "common/session.h"
#include "common/ui/workspace.h"
#include "db/document_database.h"
#include "files/ui/file_list_model.h"
#include "files/ui/file_list_pane.h"
#include "files/ui/record_panel.h"
#include "groups/ui/group_tree.h"
#include "groups/ui/group_tree_pane.h"
#include "search/ui/search_window.h"

#include <QApplication>

#include <QDebug>
#include <QSet>
#include <QSignalBlocker>
#include <QStringList>
#include <QTime>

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
    bool treeChanged = false;   // another workstation changed the group tree
    bool lost = false;          // the connection is known to be lost
    quint64 reconnections = 0;  // the connection's reconnections already shown
    bool stale = false;         // connected again: everything shown is read again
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

bool AnyAffected(const ListCondition& condition, const QStringList& groups)
{
    return std::any_of(groups.begin(), groups.end(), [&condition](const QString& g) { return condition.Affects(g); });
}

// Whether status bar part 2 shows the counts (and not yet, or no longer).
bool CountsShown(const Workspace& ws)
{
    return ws.StatusPart(2).startsWith(QStringLiteral(" 文件总数："));  // FileCountsText
}

// The tree read again, with the selected group, the groups expanded and
// the protected groups opened in it kept by their paths. Nothing else
// follows from it: the list shows what it showed.
void ReloadGroupTree(GroupTreePane* tree)
{
    const int selectedNode = tree->Selected();
    const QString selected = selectedNode > 0 ? NodePath(tree, selectedNode) : QString();
    QSet<QString> expanded;
    QSet<QString> opened;
    for (int i = 0; i < tree->Count(); ++i) {
        const QString path = NodePath(tree, i);
        if (tree->IsExpanded(i))
            expanded.insert(path);
        if (!IsClosedGroup(tree, i))
            opened.insert(path);
    }
    const QSignalBlocker quiet(tree);
    tree->LoadGroupTree(QStringLiteral("wjfz"));
    int select = selectedNode == 0 ? 0 : -1;
    for (int i = 0; i < tree->Count(); ++i) {
        const QString path = NodePath(tree, i);
        if (IsClosedGroup(tree, i) && opened.contains(path))
            tree->SetSelectedImage(i, OpenGroupImage);
        if (expanded.contains(path))
            tree->Expand(i);
        if (i > 0 && !selected.isEmpty() && path == selected)
            select = i;
    }
    if (select >= 0)
        tree->SetSelected(select);
}

// Status bar part 3 while the connection is lost.
QString LostText(const DocumentDatabase& db)
{
    const int wait = db.SecondsToNextTry();
    return QStringLiteral(" ") + db.LostConnectionText()
           + (wait > 0 ? QStringLiteral("，%1 秒后重新连接").arg(wait) : QStringLiteral("，正在重新连接"));
}

// Finds a lost connection, tries to connect again when a try is due, and
// says both in the status bar. True while the connection is there.
bool WatchConnection(Workspace& ws, Pending& pending)
{
    DocumentDatabase& db = *session().db;
    if (db.ConnectionLost()) {
        if (!pending.lost) {
            pending.lost = true;
            qWarning().noquote() << "[Db]" << db.LostConnectionText();
        }
        // An open transaction is its owner's to end first.
        if (!db.InTransaction())
            db.Reconnect();
        if (db.ConnectionLost()) {
            ws.SetStatusPart(3, LostText(db));
            return false;
        }
    }
    if (db.Reconnections() != pending.reconnections) {
        pending.reconnections = db.Reconnections();
        pending.lost = false;
        pending.stale = true;
        qInfo().noquote() << "[Db] connected to the server again";
        ws.SetStatusPart(3, QStringLiteral(" 已重新连接数据库服务器（%1）").arg(QTime::currentTime().toString(QStringLiteral("hh:mm:ss"))));
    }
    return true;
}

}  // namespace

void ShowOthersChanges(Workspace& ws)
{
    Session& s = session();
    FileListPane* list = ws.fileList;
    if (!s.db || !s.db->OnServer() || !list)
        return;
    Pending& pending = PendingOf(list);
    if (!WatchConnection(ws, pending))
        return;
    if (s.db->GroupsChanged())
        pending.treeChanged = true;
    const QStringList told = s.db->ChangedGroups();
    for (const QString& group : told) {
        if (!pending.groups.contains(group))
            pending.groups.append(group);
    }
    if (!told.isEmpty())
        pending.loads = list->shownList().loads;
    if (pending.groups.isEmpty() && !pending.treeChanged && !pending.stale)
        return;
    if ((ws.recordPanel && ws.recordPanel->HasUnsavedEdits()) || list->listModel()->loading() || ModalWorkOpen())
        return;
    // Connected again: the notices of the time away are lost, so whatever
    // is shown is read again.
    const bool stale = std::exchange(pending.stale, false);
    if ((std::exchange(pending.treeChanged, false) || stale) && ws.groupTree)
        ReloadGroupTree(ws.groupTree);
    if (stale) {
        pending.groups.clear();
        if (list->shownList().shown)
            RefreshFileList(list);
        if (CountsShown(ws))
            ShowFileCounts(ws);
        return;
    }
    if (pending.groups.isEmpty())
        return;
    const QStringList groups = std::exchange(pending.groups, {});
    // A full load after the last notice has read every change told.
    const ShownList& shown = list->shownList();
    if (shown.shown && shown.loads == pending.loads && AnyAffected(shown.condition, groups))
        RefreshFileList(list);
    if (CountsShown(ws) && AnyAffected(list->listCondition(), groups))
        ShowFileCounts(ws);
}

}  // namespace mx
