// Every connection of the main window, made once.
//
// To register a new window: add its ui module to its subsystem's ui/ folder,
// then connect it here, in the function of the menu or toolbar label that
// opens it (each entry of each menu has its line below, in menu order; an
// entry whose window is not built yet is listed as a comment). A window
// that takes part in the panes' event flow (the search window, the picture
// browser, the media player, the field rename window) sets its hook of
// WorkspaceHooks in wireHooks. Windows get the workspace (the panes, menus,
// status bar and hooks) handed in; none reaches a pane through a global.

#include "app/wiring.h"

#include "admin/ui/system_log_window.h"
#include "admin/ui/field_options_window.h"
#include "admin/ui/field_rename_window.h"
#include "admin/ui/field_titles.h"
#include "admin/ui/skin_window.h"
#include "app/about_window.h"
#include "app/getting_started_window.h"
#include "app/global_parameters_entry.h"
#include "app/keyboard_shortcuts.h"
#include "app/main_window.h"
#include "auth/ui/change_password_window.h"
#include "auth/ui/login_window.h"
#include "auth/ui/operator_admin_window.h"
#include "batch/ui/batch_commands.h"
#include "batch/ui/batch_export_window.h"
#include "batch/ui/batch_import_window.h"
#include "batch/ui/drag_and_drop.h"
#include "common/session.h"
#include "common/ui/session_checks.h"
#include "common/ui/workspace.h"
#include "files/ui/duplicate_files_window.h"
#include "files/ui/file_contents.h"
#include "files/ui/file_list_commands.h"
#include "files/ui/file_list_pane.h"
#include "files/ui/icon_view_pane.h"
#include "files/ui/quick_filter_bar.h"
#include "files/ui/record_panel.h"
#include "groups/ui/group_commands.h"
#include "groups/ui/group_picker_window.h"
#include "groups/ui/group_tree_pane.h"
#include "platform/ui/click_label.h"
#include "recycle/ui/file_versions_window.h"
#include "recycle/ui/recycle_bin_window.h"
#include "search/ui/search_command.h"
#include "viewers/ui/viewer_entries.h"

#include <QAction>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>

#include <functional>

namespace mx {

namespace {

// Runs run whenever the entry of the menu is chosen, for as long as
// receiver lives.
void onEntry(const Workspace& ws, const char* menu, const char* entry, QObject* receiver, std::function<void()> run)
{
    if (QAction* a = ws.menuAction(QString::fromUtf8(menu), QString::fromUtf8(entry)))
        QObject::connect(a, &QAction::triggered, receiver, [run = std::move(run)] { run(); });
}

// Runs run when the left mouse button is released over the label.
void onLeftRelease(platform::ClickLabel* label, QObject* receiver, std::function<void()> run)
{
    if (!label)
        return;
    QObject::connect(label, &platform::ClickLabel::released, receiver,
                     [run = std::move(run)](Qt::MouseButton button, const QPoint&) {
                         if (button == Qt::LeftButton)
                             run();
                     });
}

void wireTreeMenu(Workspace& ws)
{
    GroupTreePane* tree = ws.groupTree;
    RecordPanel* panel = ws.recordPanel;
    onEntry(ws, "树", "当前分组中增加文件", panel, [panel] { panel->AddFileInCurrentGroup(); });
    onEntry(ws, "树", "增加分组", tree, [tree] { AddGroupCommand(tree); });
    onEntry(ws, "树", "修改分组", tree, [tree] { RenameGroupCommand(tree); });
    onEntry(ws, "树", "删除分组", tree, [tree] { DeleteGroupCommand(tree); });
    onEntry(ws, "树", "批量导入", tree, [&ws] { BatchImportCommand(ws); });
    onEntry(ws, "树", "批量导出", tree, [&ws] { BatchExportCommand(ws); });
    onEntry(ws, "树", "浏览图片", tree, [&ws] { BrowsePicturesFromTree(ws); });
    onEntry(ws, "树", "播放媒体", tree, [&ws] { PlayGroupMedia(ws); });
    onEntry(ws, "树", "分组上移", tree, [tree] { MoveGroupCommand(tree, true); });
    onEntry(ws, "树", "分组下移", tree, [tree] { MoveGroupCommand(tree, false); });
    onEntry(ws, "树", "全部展开", tree, [tree] { ExpandAllCommand(tree); });
    onEntry(ws, "树", "全部收缩", tree, [tree] { CollapseAllCommand(tree); });
    onEntry(ws, "树", "设置密码", tree, [tree] { tree->设置密码_triggered(); });
    onEntry(ws, "树", "回收站", tree, [&ws] { OpenRecycleBin(ws); });
}

void wireFileMenu(Workspace& ws)
{
    FileListPane* list = ws.fileList;
    RecordPanel* panel = ws.recordPanel;
    QWidget* window = ws.window;
    onEntry(ws, "文件", "打开", panel, [&ws] { OpenFileEntry(ws); });
    onEntry(ws, "文件", "另存为...", panel, [&ws] { SaveAsEntry(ws); });
    onEntry(ws, "文件", "历史版本", list, [&ws] { OpenVersionsOfCurrentRow(ws); });
    QObject::connect(panel, &RecordPanel::versionsRequested, panel, [&ws](qint64 id) {
        if (id > 0)
            OpenFileVersions(ws, id);
        else
            OpenVersionsOfCurrentRow(ws);
    });
    onEntry(ws, "文件", "删除文件", panel, [&ws] { DeleteSelectedFiles(ws); });
    onEntry(ws, "文件", "批量修改", window, [&ws] { BatchModifyCommand(ws); });
    onEntry(ws, "文件", "调整文件所属分组", window, [&ws] { RegroupFilesCommand(ws); });
    onEntry(ws, "文件", "导出列表到Excel文件", window, [&ws] { ExcelExportCommand(ws); });
    onEntry(ws, "文件", "浏览图片", list, [&ws] { BrowsePicturesFromList(ws); });
    onEntry(ws, "文件", "播放媒体", list, [&ws] { PlayListedMedia(ws); });
    onEntry(ws, "文件", "选择显示", list, [list] { RunColumnChooser(list); });
    onEntry(ws, "文件", "保存列宽", list, [list] { RunSaveColumnWidths(list); });
    onEntry(ws, "文件", "排序方式", list, [list] { RunSortOrder(list); });
    onEntry(ws, "文件", "调整位置", list, [list] { RunPositionWindow(list); });
    onEntry(ws, "文件", "文件属性", list, [list] { RunFileProperties(list); });
}

void wireSettingsMenu(MainWindow& window, Workspace& ws)
{
    onEntry(ws, "设置", "全局参数", &window, [&window, &ws] { RunGlobalParameters(window, ws); });
    onEntry(ws, "设置", "权限管理", &window, [&window] {
        if (!RequirePermission(QStringLiteral("权限管理"), &window))
            return;
        bool again = false;
        {
            OperatorAdminWindow admin(window.database(), session().OperatorName, &window);
            admin.exec();
            again = admin.reloginChosen();
        }
        // The second sign-in: not modal, owned by the main window.
        if (again) {
            LoginWindow* login = LoginWindow::OpenAgain(&window);
            QObject::connect(login, &LoginWindow::leaveProgram, &window, &MainWindow::LeaveAtOnce);
        }
    });
    onEntry(ws, "设置", "修改口令", &window, [&window] {
        ChangePasswordWindow change(window.database(), session().OperatorName, &window);
        change.exec();
    });
    onEntry(ws, "设置", "系统日志", ws.window, [&ws] { OpenSystemLog(Db(), ws.window); });
    onEntry(ws, "设置", "回收站", ws.window, [&ws] { OpenRecycleBin(ws); });
    onEntry(ws, "设置", "智能换肤", &window, [&window] {
        SkinWindow skins(&window);
        skins.exec();
    });
    onEntry(ws, "设置", "查找重复文件", ws.window, [&ws] { FindDuplicateFilesCommand(ws); });
}

void wireIconMenu(Workspace& ws)
{
    IconViewPane* icons = ws.iconView;
    onEntry(ws, "图标菜单", "打开", icons, [&ws] { LaunchCurrentFile(ws); });
    onEntry(ws, "图标菜单", "另存为...", icons, [&ws] { SaveCurrentFileAs(ws); });
}

void wireInterfaceMenu(MainWindow& window, Workspace& ws)
{
    onEntry(ws, "界面", "显示模式一", &window, [&window] { window.显示模式_triggered(1); });
    onEntry(ws, "界面", "显示模式二", &window, [&window] { window.显示模式_triggered(2); });
    onEntry(ws, "界面", "全局参数", &window, [&window, &ws] { RunGlobalParameters(window, ws); });
    onEntry(ws, "界面", "如何开始?", &window, [&window] {
        auto* help = new GettingStartedWindow(&window);
        help->show();
    });
}

void wireToolbar(MainWindow& window, Workspace& ws)
{
    RecordPanel* panel = ws.recordPanel;
    auto label = [&ws](const char* name) { return ws.toolbarLabel(QString::fromUtf8(name)); };
    onLeftRelease(label("增加透明标签"), panel, [panel] { panel->AddFile(); });
    onLeftRelease(label("删除透明标签"), panel, [&ws] { DeleteSelectedFiles(ws); });
    onLeftRelease(label("修改透明标签"), panel, [panel] { panel->ChangeFile(); });
    onLeftRelease(label("保存透明标签"), panel, [panel] { panel->SaveRecord(); });
    onLeftRelease(label("取消透明标签"), panel, [panel] { panel->Cancel(); });
    onLeftRelease(label("搜索透明标签"), &window, [&ws] { SearchCommand(ws); });
    platform::ClickLabel* settings = label("设置透明标签");
    QObject::connect(settings, &platform::ClickLabel::released, &window, [&ws](Qt::MouseButton b, const QPoint& pos) {
        if (b == Qt::LeftButton)
            ws.menu(QStringLiteral("设置"))->popup(pos);
    });
    onLeftRelease(label("关于透明标签"), &window, [&window] {
        AboutWindow about(&window);
        about.exec();
    });
    onLeftRelease(label("退出透明标签"), &window, [&window] { window.close(); });

    // A release on a label of the banner that the label leaves unhandled
    // travels on to the banner: only the banner's own area counts here
    // (透明标签1 pops the menu up itself, the toolbar labels do not).
    platform::ClickLabel* banner = window.bannerBox();
    QObject::connect(banner, &platform::ClickLabel::released, &window, [&ws, banner](Qt::MouseButton b, const QPoint& pos) {
        if (b == Qt::RightButton && !banner->childAt(banner->mapFromGlobal(pos)))
            ws.menu(QStringLiteral("界面"))->popup(pos);
    });
    QObject::connect(window.bannerCaption(), &platform::ClickLabel::released, &window,
                     [&ws](Qt::MouseButton b, const QPoint& pos) {
                         if (b == Qt::RightButton)
                             ws.menu(QStringLiteral("界面"))->popup(pos);
                     });
}

// The keys of the window. The file list's menu entries show theirs, and
// the list takes them while it has the focus; a toolbar label's key does
// what a click on it does, while the label is enabled (保存 and 取消 only
// while editing).
void wireShortcuts(MainWindow& window, Workspace& ws)
{
    auto listKeys = [&ws](const char* entry, const QList<QKeySequence>& keys) {
        if (QAction* a = ws.menuAction(QStringLiteral("文件"), QString::fromUtf8(entry))) {
            a->setShortcuts(keys);
            a->setShortcutContext(Qt::WidgetShortcut);
        }
    };
    listKeys("打开", {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    listKeys("删除文件", {QKeySequence(QKeySequence::Delete)});

    auto windowKey = [&window](const QKeySequence& keys, std::function<void()> run) {
        auto* a = new QAction(&window);
        a->setShortcut(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        window.addAction(a);
        QObject::connect(a, &QAction::triggered, &window, [run = std::move(run)] { run(); });
    };
    for (const LabelKey& k : kLabelKeys) {
        platform::ClickLabel* label = ws.toolbarLabel(QString::fromUtf8(k.label));
        if (!label)
            continue;
        windowKey(QKeySequence(QString::fromLatin1(k.key)), [label] {
            if (label->isEnabled())
                Q_EMIT label->released(Qt::LeftButton, QCursor::pos());
        });
    }
    windowKey(QKeySequence(QKeySequence::Find), [&ws] {
        QLineEdit* box = ws.quickFilter->textBox();
        box->setFocus(Qt::ShortcutFocusReason);
        box->selectAll();
    });
    windowKey(QKeySequence(QKeySequence::Refresh), [&ws] {
        if (!ws.fileList->shownList().shown)
            return;
        RefreshFileList(ws.fileList);
        ShowFileCounts(ws);
    });
}

// The events between the panes.
void wirePanes(Workspace& ws)
{
    QObject::connect(ws.fileList, &FileListPane::fileOpenRequested, ws.recordPanel, &RecordPanel::OpenFromList);
    // Every list chosen is shown by ShowList: a group of the tree (or the
    // root) as the list condition, the quick filter's rows on their own.
    QObject::connect(ws.groupTree, &GroupTreePane::listConditionChosen, ws.fileList,
                     [&ws](const ListCondition& condition) { ShowList(ws, condition); });
    QObject::connect(ws.quickFilter, &QuickFilterBar::listConditionChosen, ws.fileList,
                     [&ws](const ListCondition& condition) { ShowList(ws, condition, ListUse::RowsOnly); });
    // Files of the desktop dropped on a group, or on the list for the group
    // it shows; the list's rows dropped on a group.
    QObject::connect(ws.groupTree, &GroupTreePane::pathsDropped, ws.groupTree,
                     [&ws](int node, const QStringList& paths) { ImportDroppedPaths(ws, node, paths); });
    QObject::connect(ws.groupTree, &GroupTreePane::rowsDropped, ws.groupTree,
                     [&ws](int node) { RegroupDroppedRows(ws, node); });
    QObject::connect(ws.fileList, &FileListPane::pathsDropped, ws.fileList, [&ws](const QStringList& paths) {
        if (ws.groupTree->Selected() > 0)
            ImportDroppedPaths(ws, ws.groupTree->Selected(), paths);
    });
}

void wireHooks(Workspace& ws)
{
    ws.hooks.pickGroupForPanel = [&ws](RecordPanel* panel) { PickGroupForPanel(ws, panel); };
    // 字段改名 of FieldOptionsWindow: after the titles are saved, the
    // options window's chooser, the panel's titles, the list's columns and
    // rows, and the panel's titles again.
    ws.hooks.openFieldRename = [&ws](QWidget* parent) {
        FieldRenameWindow rename(*session().db, parent);
        QObject::connect(&rename, &FieldRenameWindow::titlesSaved, &rename, [&ws, parent] {
            if (auto* options = qobject_cast<FieldOptionsWindow*>(parent))
                options->TitlesRenamed();
            LoadFieldTitles(ws.recordPanel);
            BuildListColumns(ws.fileList, QStringLiteral("wj"));
            ReloadFileList(ws.fileList);
            LoadFieldTitles(ws.recordPanel);
        });
        rename.exec();
    };
    ws.hooks.searchWindowOpen = SearchWindowOpen;
    ws.hooks.pictureBrowserStep = [&ws] { PictureBrowserGroupStep(ws); };
    ws.hooks.mediaPlayerOpen = &MediaPlayerOpen;
    ws.hooks.mediaSearch = &MediaPlayerSearch;
    ws.hooks.dragRows = &DraggedRows;
}

}  // namespace

void WireMainWindow(MainWindow& window)
{
    Workspace& ws = window.workspace();
    wireTreeMenu(ws);
    wireFileMenu(ws);
    wireSettingsMenu(window, ws);
    wireIconMenu(ws);
    wireInterfaceMenu(window, ws);
    wireToolbar(window, ws);
    wireShortcuts(window, ws);
    wirePanes(ws);
    wireHooks(ws);
}

}  // namespace mx
