/*
 * Puts the modal search window to work inside the main window. ConnectSearchEntry ties a left
 * click on the toolbar label to RunSearchWindow, which checks the database and the permission,
 * then runs the dialog with the hooks from SearchHooksFor. Through these hooks a search reads the
 * locked groups and hands its condition back to the main window's list.
 */
#include "app/search_entry.h"

#include "app/main_window.h"
#include "common/session.h"
#include "common/ui/session_checks.h"
#include "files/ui/file_list_pane.h"
#include "files/ui/record_panel.h"
#include "groups/ui/group_tree.h"
#include "groups/ui/group_tree_pane.h"
#include "platform/ui/click_label.h"

#include <QPointer>

namespace mx {

SearchHooks SearchHooksFor(MainWindow* window)
{
    // The hooks hold a guarded pointer that turns null when the window is destroyed, so a late
    // call never touches a dead window.
    QPointer<MainWindow> main(window);
    SearchHooks hooks;
    hooks.protectedGroupPaths = [main] {
        QStringList paths;
        const GroupTreePane* tree = main ? main->groupTree() : nullptr;
        if (!tree)
            return paths;
        for (int i = 1; i < tree->Count(); ++i) {
            if (tree->Image(i) == LockImage)
                paths.append(NodePath(tree, i));
        }
        return paths;
    };
    hooks.showFiles = [main](const QString& condition) {
        // The session keeps the condition even when the window is gone.
        session().ListCondition = condition;
        if (!main)
            return;
        if (RecordPanel* panel = main->recordPanel())
            panel->ClearRecordPanel();
        LoadFileList(main->fileList(), QStringLiteral("wj"), condition, 0);
        ShowFileCounts();
    };
    return hooks;
}

void RunSearchWindow(MainWindow* window)
{
    if (!session().db || !RequirePermission(QStringLiteral("搜索文件"), window))
        return;
    SearchWindow search(*session().db, SearchHooksFor(window), window);
    search.exec();
}

void ConnectSearchEntry(MainWindow* window)
{
    // Set before the label is looked up, so the tree has its hook even without the label.
    groupSelectionHooks().searchWindowOpen = [] { return SearchWindow::openWindow() != nullptr; };
    auto* label = window->findChild<platform::ClickLabel*>(QStringLiteral("搜索透明标签"));
    if (!label)
        return;
    QObject::connect(label, &platform::ClickLabel::released, window, [window](Qt::MouseButton b, const QPoint&) {
        if (b == Qt::LeftButton)
            RunSearchWindow(window);
    });
}

}  // namespace mx
