#pragma once
// What the panes and windows of the main window work with: the other panes,
// the context menus with their entries, the toolbar labels, the status bar
// parts, and the hooks through which windows built later take part.
// MainWindow fills it in while it builds itself and hands it to each pane;
// the wiring (app/wiring.cpp) sets the hooks.

#include <QList>
#include <QString>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QMimeData;
class QProgressBar;
class QWidget;

namespace mx {

namespace platform {
class ClickLabel;
}
class FileListPane;
class GroupTreePane;
class IconViewPane;
class QuickFilterBar;
class RecordPanel;

// The parts other windows play in the panes' event flow. Each stays empty
// until the wiring registers the window that fills it.
struct WorkspaceHooks {
    // Opens GroupPickerWindow modally in mode "选择" for the panel's 分组编辑框;
    // while unset the record panel's group buttons do nothing.
    std::function<void(RecordPanel* panel)> pickGroupForPanel;
    // Opens FieldRenameWindow "字段改名" modally over parent.
    std::function<void(QWidget* parent)> openFieldRename;
    // True while SearchWindow is open: a selection of the group tree then does nothing.
    std::function<bool()> searchWindowOpen;
    // Runs while PictureBrowserWindow is open, at a selection of the group tree
    // (its question about keeping the picture list, and the release of its play button).
    std::function<void()> pictureBrowserStep;
    // True while MediaPlayerWindow is open: a choice in the group picker then
    // searches the group's media files.
    std::function<bool()> mediaPlayerOpen;
    // Searches the media files of the groups whose path holds the text.
    std::function<void(const QString& groupPath)> mediaSearch;
    // The data of the file list's rows (by id) dragged out of the list:
    // onto a group of the tree, or to the desktop as files. Null: no drag.
    std::function<QMimeData*(const QList<qint64>& ids)> dragRows;
};

struct Workspace {
    QWidget* window = nullptr;  // the main window: the owner of the windows it opens
    GroupTreePane* groupTree = nullptr;
    RecordPanel* recordPanel = nullptr;
    IconViewPane* iconView = nullptr;
    QuickFilterBar* quickFilter = nullptr;
    FileListPane* fileList = nullptr;
    QProgressBar* progressBar = nullptr;
    QList<QMenu*> menus;                     // "树", "文件", "设置", "图标菜单", "界面"
    QList<platform::ClickLabel*> toolbar;    // 增加透明标签 ... 退出透明标签
    QList<QLabel*> statusParts;              // 状态条1's four parts
    WorkspaceHooks hooks;

    // The menu of that title, and one of its entries by text (null when none).
    QMenu* menu(const QString& title) const;
    QAction* menuAction(const QString& menuTitle, const QString& entry) const;
    // A toolbar label by its objectName (null when none).
    platform::ClickLabel* toolbarLabel(const QString& name) const;
    void SetStatusPart(int index, const QString& text) const;
    QString StatusPart(int index) const;
};

}  // namespace mx
