#pragma once
// The main window's group tree `树型框1`: selecting a group refills the file
// list, a closed group asks for its password, and the pop-up menu "树"
// enables its entries by the selected node. The wiring connects the entries.

#include "files/list_condition.h"
#include "platform/ui/tree_box.h"

#include <QPoint>

#include <optional>

class QAction;


namespace mx {

struct Workspace;

class GroupTreePane : public platform::TreeBox {
    Q_OBJECT
public:
    // The tree works with the record panel, the status bar and the hooks of
    // the workspace (the search window's and the picture browser's part in a
    // selection).
    explicit GroupTreePane(Workspace& workspace, QWidget* parent = nullptr);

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
    // 设置密码: GroupPasswordWindow for the selected group.
    void 设置密码_triggered();

Q_SIGNALS:
    // The list is to show the files of the condition, as the list
    // condition (the wiring shows it with ShowList).
    void listConditionChosen(const ListCondition& condition);
    // Files or folders of the desktop were dropped on the node.
    void pathsDropped(int node, const QStringList& paths);
    // Rows of the file list were dragged onto the node.
    void rowsDropped(int node);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QAction* treeEntry(const char* text) const;
    void enableEntry(const char* text, bool enabled) const;

    Workspace& workspace_;
    // While the root shows its reading text (the one pass of pending
    // messages of its selection), a menu request waits for the list.
    bool readingRoot_ = false;
    std::optional<QPoint> menuAfterReading_;
};

}  // namespace mx
