#pragma once
// The main window's group tree `树型框1`: selecting a group refills the file
// list, a closed group asks for its password, and the pop-up menu "树"
// enables its entries by the selected node.

#include "platform/ui/tree_box.h"

#include <functional>

namespace mx {

// Windows of other subsystems that take part in a selection of the tree.
// Each stays empty until its window is built; the window fills it in.
struct GroupSelectionHooks {
    // True while SearchWindow is open: a selection then does nothing.
    std::function<bool()> searchWindowOpen;
    // Runs while PictureBrowserWindow is open (its question about keeping
    // the picture list, and the release of its play button).
    std::function<void()> pictureBrowserStep;
};
GroupSelectionHooks& groupSelectionHooks();

class GroupTreePane : public platform::TreeBox {
    Q_OBJECT
public:
    explicit GroupTreePane(QWidget* parent = nullptr);

    // Empties the tree and loads it from the table; returns the last node
    // index (also kept in TreeLastItem).
    int LoadGroupTree(const QString& table);
    // Rewrites wjfz from this tree.
    bool SaveGroupTree();
    QString SelectedGroupPath() const;

    // The steps of a selection of node (the selected node) by the cause.
    void SelectionSteps(int node, SelectionCause cause);

    // Enables the entries of the menu "树" for the selected node.
    void PrepareTreeMenu();
    // PrepareTreeMenu, then the menu at the position.
    void ShowTreeMenu(const QPoint& globalPos);
    // Connects the entries of the menu "树" handled by the group tree (once;
    // the pane has to sit in the main window and the menu has to exist):
    // 设置密码 and the group commands. With them go the group picker of the
    // record panel's group buttons and the batch entries of the menu "文件".
    void ConnectMenuEntries();

    // 设置密码: GroupPasswordWindow for the selected group.
    void 设置密码_triggered();

private:
    // This pane sits in the main window (whose menu "树" it serves).
    bool isMainTree() const;

    bool menuConnected_ = false;
};

}  // namespace mx
