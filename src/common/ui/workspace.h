#pragma once
// The parts of the main window that its panes and windows work with: the
// panes, the context menus with their entries, and the status bar parts.
// MainWindow fills it in while it builds itself.

#include <QList>
#include <QString>

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QWidget;

namespace mx {

class FileListPane;
class GroupTreePane;
class IconViewPane;
class QuickFilterBar;
class RecordPanel;

struct Workspace {
    QWidget* window = nullptr;  // the main window: the owner of the windows it opens
    GroupTreePane* groupTree = nullptr;
    RecordPanel* recordPanel = nullptr;
    IconViewPane* iconView = nullptr;
    QuickFilterBar* quickFilter = nullptr;
    FileListPane* fileList = nullptr;
    QProgressBar* progressBar = nullptr;
    QList<QMenu*> menus;         // "树", "文件", "设置", "图标菜单", "界面"
    QList<QLabel*> statusParts;  // 状态条1's four parts

    // The menu of that title, and one of its entries by text (null when none).
    QMenu* menu(const QString& title) const;
    QAction* menuAction(const QString& menuTitle, const QString& entry) const;
    void SetStatusPart(int index, const QString& text) const;
    QString StatusPart(int index) const;
};

// The workspace of the main window while it lives (null otherwise).
Workspace* ActiveWorkspace();
void SetActiveWorkspace(Workspace* workspace);
// Its main window, the owner of the windows the commands open (null without one).
QWidget* ActiveMainWindow();

}  // namespace mx
