#include "groups/ui/group_tree_pane.h"

#include "common/session.h"
#include "common/ui/session_checks.h"
#include "common/ui/workspace.h"
#include "files/ui/file_list_pane.h"
#include "files/ui/record_panel.h"
#include "groups/group_password.h"
#include "groups/group_store.h"
#include "groups/ui/group_password_gate.h"
#include "groups/ui/group_password_window.h"
#include "groups/ui/group_tree.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/file_drops.h"
#include "platform/ui/ui_helpers.h"

#include <QAction>
#include <QDropEvent>
#include <QMenu>

#include <utility>

namespace mx {

namespace {

const QString kTreeMenu = QStringLiteral("树");

// The entries whose state follows the selection, in menu order.
const char* const kGroupEntries[] = {"当前分组中增加文件", "增加分组", "修改分组", "删除分组", "批量导入",
                                     "批量导出",           "浏览图片", "播放媒体", "分组上移", "分组下移"};

}  // namespace

QAction* GroupTreePane::treeEntry(const char* text) const
{
    return workspace_.menuAction(kTreeMenu, QString::fromUtf8(text));
}

void GroupTreePane::enableEntry(const char* text, bool enabled) const
{
    if (QAction* action = treeEntry(text))
        action->setEnabled(enabled);
}

GroupTreePane::GroupTreePane(Workspace& workspace, QWidget* parent)
    : platform::TreeBox(parent), workspace_(workspace)
{
    setObjectName(QStringLiteral("树型框1"));
    setAccessibleName(QStringLiteral("文件分组"));
    SetWillExpand([this](int node) { return MayExpandGroup(this, node); });
    connect(this, &TreeBox::selectionChangedBy, this, &GroupTreePane::SelectionSteps);
    // Clicking the node already selected, or double-clicking a node, runs
    // the steps of a mouse selection again (a closed group asks again).
    connect(this, &TreeBox::selectedNodeClicked, this, [this](int node) { SelectionSteps(node, SelectionCause::Mouse); });
    connect(this, &TreeBox::nodeDoubleClicked, this, [this](int) { SelectionSteps(Selected(), SelectionCause::Mouse); });
    connect(this, &TreeBox::menuRequested, this, [this](int, const QPoint& at) { ShowTreeMenu(at); });
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
}

namespace {

// What a drag over the tree brings: the file list's rows, or files of the desktop.
bool BringsRows(const QDropEvent* event)
{
    return event->mimeData()->hasFormat(QString::fromLatin1(kListRowsFormat));
}

bool BringsFiles(const QDropEvent* event)
{
    return !platform::LocalPathsOf(event->mimeData()).isEmpty();
}

}  // namespace

void GroupTreePane::dragEnterEvent(QDragEnterEvent* event)
{
    if (BringsRows(event) || BringsFiles(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void GroupTreePane::dragMoveEvent(QDragMoveEvent* event)
{
    // Only a group takes files: the root's node and the empty space do not.
    const int node = NodeAt(event->position().toPoint());
    if (node >= 1 && node <= session().TreeLastItem && (BringsRows(event) || BringsFiles(event))) {
        event->setDropAction(BringsRows(event) ? Qt::MoveAction : Qt::CopyAction);
        event->accept(NodeRect(node));
    } else {
        event->ignore();
    }
}

void GroupTreePane::dropEvent(QDropEvent* event)
{
    const int node = NodeAt(event->position().toPoint());
    if (node < 1 || node > session().TreeLastItem) {
        event->ignore();
        return;
    }
    if (BringsRows(event)) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        Q_EMIT rowsDropped(node);
        return;
    }
    const QStringList paths = platform::LocalPathsOf(event->mimeData());
    if (paths.isEmpty()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    Q_EMIT pathsDropped(node, paths);
}

int GroupTreePane::LoadGroupTree(const QString& table)
{
    const int last = mx::LoadGroupTree(this, table);
    session().TreeLastItem = last;
    return last;
}

bool GroupTreePane::SaveGroupTree()
{
    return mx::SaveGroupTree(this);
}

QString GroupTreePane::SelectedGroupPath() const
{
    return mx::SelectedGroupPath(this);
}

void GroupTreePane::SelectionSteps(int node, SelectionCause cause)
{
    if (node < 0 || !session().db)
        return;
    const WorkspaceHooks& hooks = workspace_.hooks;
    // 1. The search window decides the list while it is open.
    if (hooks.searchWindowOpen && hooks.searchWindowOpen())
        return;
    // 2. Arrow keys move the selection without reloading the list.
    if (cause == SelectionCause::Keyboard)
        return;
    // 3. The picture browser's question.
    if (hooks.pictureBrowserStep)
        hooks.pictureBrowserStep();
    // 4. Unsaved edits of the record panel.
    RecordPanel* panel = workspace_.recordPanel;
    if (panel && panel->HasUnsavedEdits()) {
        if (platform::MessageBox(QStringLiteral("当前文件尚未保存! 是否立即保存 ?"), QStringLiteral("提示"),
                                 platform::Icon::Information, platform::Buttons::YesNo)
            == platform::AnswerYes)
            panel->Save();
        else
            panel->Cancel();
    }
    // 5. A closed group opens through the gate.
    if (IsClosedGroup(this, node)) {
        QString stored;
        if (!ReadGroupPassword(Db(), Value(node), &stored))
            return;  // the password cannot be checked: the group stays shut
        if (!stored.isEmpty() && !GroupPasswordGate(this, node, stored))
            return;
    }
    const int last = session().TreeLastItem;
    // 6. A group: its files and those of every path that begins with its path,
    // but not those of a closed group among them, nor of its sub-groups (the
    // same reason that refuses the root).
    if (node >= 1 && node <= last) {
        const QStringList closed =
            PermissionCheck(QStringLiteral("权限管理")) ? QStringList() : ClosedGroupPathsWithin(this, node);
        emit listConditionChosen(ListCondition::Group(SelectedGroupPath(), closed));
        return;
    }
    // 7. The root: every file, unless a group is protected.
    if (node == 0) {
        if (ProtectedGroupCount(Db()) != 0 && !PermissionCheck(QStringLiteral("权限管理"))) {
            platform::MessageBox(QStringLiteral("遇到加密分组，全部显示已禁止，请选择未加密分组!"),
                                 QStringLiteral("提示"), platform::Icon::Information);
            return;
        }
        // The reading text is drawn by the one pass of pending messages;
        // whatever that pass delivers must not see it (a release of the right
        // button would show the menu "树", whose commands rewrite the tree).
        readingRoot_ = true;
        SetText(0, QStringLiteral("文件服务器(正在读取列表……)"));
        platform::ProcessPendingMessages();
        emit listConditionChosen(ListCondition::All());
        SetText(0, RootGroupText());
        readingRoot_ = false;
        if (const std::optional<QPoint> at = std::exchange(menuAfterReading_, std::nullopt))
            ShowTreeMenu(*at);
    }
}

void GroupTreePane::PrepareTreeMenu()
{
    const int node = Selected();
    const int last = session().TreeLastItem;
    if (node == 0) {
        for (const char* entry : kGroupEntries)
            enableEntry(entry, false);
        enableEntry("增加分组", true);
        enableEntry("设置密码", false);
    } else if (node >= 1 && node <= last && IsClosedGroup(this, node)) {
        for (const char* entry : kGroupEntries)
            enableEntry(entry, false);
        // The password window asks a non-administrator for the old password,
        // so offering it on a closed group exposes nothing.
        enableEntry("设置密码", true);
    } else if (node >= 1 && node <= last) {
        for (const char* entry : kGroupEntries)
            enableEntry(entry, true);
        enableEntry("设置密码", true);
    } else {
        for (const char* entry : kGroupEntries)
            enableEntry(entry, false);
        enableEntry("设置密码", false);
    }
    enableEntry("全部展开", true);
    enableEntry("全部收缩", true);
}

void GroupTreePane::ShowTreeMenu(const QPoint& globalPos)
{
    if (readingRoot_) {
        menuAfterReading_ = globalPos;
        return;
    }
    QMenu* menu = workspace_.menu(kTreeMenu);
    if (!menu)
        return;
    PrepareTreeMenu();
    menu->exec(globalPos);
}

void GroupTreePane::设置密码_triggered()
{
    if (!RequirePermission(QStringLiteral("设置密码"), window()))
        return;
    const int node = Selected();
    if (node < 1 || node > session().TreeLastItem)
        return;
    GroupPasswordWindow passwordWindow(this, node, window());
    if (passwordWindow.loaded())
        passwordWindow.exec();
}

}  // namespace mx
