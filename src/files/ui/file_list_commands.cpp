/*
 * Carries out the file list's layout commands, each checking its permission by name before
 * anything opens or is stored. The column chooser and the sort order run modally on the stack, so
 * their commands return once the window closes. The position and properties windows are shown
 * without blocking, and a further call brings the open one to the front instead of building a
 * second.
 */
#include "files/ui/file_list_commands.h"

#include "common/session.h"
#include "common/ui/session_checks.h"
#include "common/ui/workspace.h"
#include "files/file_list_store.h"
#include "files/ui/column_chooser_window.h"
#include "files/ui/file_list_model.h"
#include "files/ui/file_list_pane.h"
#include "files/ui/file_properties_window.h"
#include "files/ui/position_window.h"
#include "files/ui/sort_order_window.h"
#include "platform/ui/dialogs.h"

#include <QPointer>

namespace mx {

namespace {

// The windows that belong to the main window (the list's own window when there is none).
QWidget* Owner(FileListPane* list)
{
    if (!list)
        return nullptr;
    if (QWidget* window = list->workspace().window)
        return window;
    return list->window();
}

// QPointer turns null by itself when the window is destroyed, so no dangling pointer is left after
// a close.
QPointer<PositionWindow>& OpenPositionWindow()
{
    static QPointer<PositionWindow> window;
    return window;
}

}  // namespace

void RunColumnChooser(FileListPane* list)
{
    if (!RequirePermission(QStringLiteral("选择显示"), Owner(list)))
        return;
    ColumnChooserWindow window(list, QStringLiteral("文件"), Owner(list));
    window.exec();
}

void RunSaveColumnWidths(FileListPane* list)
{
    if (!RequirePermission(QStringLiteral("保存列宽"), Owner(list)))
        return;
    SaveColumnWidths(list, QStringLiteral("wj"));
}

// Asks for no permission itself; the caller does that first. The first failed store ends the loop
// with one message, and widths stored before it are not taken back here.
void SaveColumnWidths(FileListPane* list, const QString& table)
{
    if (!list)
        return;
    // The stored columns only: the snippet column is none of lbsz's.
    for (int c = 0; c < list->listModel()->storedColumnCount(); ++c) {
        if (!StoreColumnWidth(Db(), table, list->columnWidth(c), list->columnTitle(c))) {
            platform::MessageBox(QStringLiteral("保存列宽失败!请退出重试"), QStringLiteral("错误信息"), platform::Icon::Error);
            return;
        }
    }
    platform::MessageBox(QStringLiteral("保存列宽成功!"), QStringLiteral("OK"), platform::Icon::Information);
}

void RunSortOrder(FileListPane* list)
{
    if (!RequirePermission(QStringLiteral("排序方式"), Owner(list)))
        return;
    SortOrderWindow window(list, Owner(list));
    window.exec();
}

void RunPositionWindow(FileListPane* list)
{
    if (!RequirePermission(QStringLiteral("调整位置"), Owner(list)))
        return;
    QPointer<PositionWindow>& window = OpenPositionWindow();
    if (!window) {
        window = new PositionWindow(list, Owner(list));
        // Closing must delete the window: that empties the QPointer, and the next call builds a
        // new one.
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
}

void RunFileProperties(FileListPane* list)
{
    // Tested before the permission, so a missing selection gets its own message. A null list stops
    // here too.
    if (!list || list->currentRow() < 0) {
        platform::MessageBox(QStringLiteral("没有选择文件!"), QStringLiteral("提示"));
        return;
    }
    if (!RequirePermission(QStringLiteral("文件属性"), Owner(list)))
        return;
    FilePropertiesWindow* window = FilePropertiesWindow::openWindow();
    if (!window)
        window = new FilePropertiesWindow(list, Owner(list));
    else
        window->Refresh();
    window->show();
    window->raise();
}

}  // namespace mx
