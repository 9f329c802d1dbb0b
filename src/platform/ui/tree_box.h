#pragma once
// A tree box whose nodes are addressed by their position in a depth-first
// pre-order walk (the first top-level node is 0, then its first child, that
// child's first child, ..., a whole subtree before the next sibling). Each
// node carries a text, an image, a selected image (shown while the node is
// selected) and an integer value. The selection is reported with its cause;
// an expansion can be refused.

#include <QHash>
#include <QIcon>
#include <QList>
#include <QPersistentModelIndex>
#include <QTreeWidget>
#include <functional>
#include <vector>

namespace mx::platform {

// The five pictures of the image list, by index.
enum TreeImage : int {
    LayersImage = 0,      // stacked layers
    FolderImage = 1,      // closed folder
    OpenFolderImage = 2,  // open folder
    PadlockImage = 3,     // padlock
    LockedLetterImage = 4 // letter with a padlock
};

// The image list: five 16x16 pictures drawn at first use.
const QList<QIcon>& TreeImages();

class TreeBox : public QTreeWidget {
    Q_OBJECT
public:
    enum class SelectionCause { Other, Keyboard, Mouse };
    Q_ENUM(SelectionCause)

    explicit TreeBox(QWidget* parent = nullptr);
    ~TreeBox() override;

    // Adds a node as the last child of parent (-1 = top level); returns the
    // new node's index, or -1 when the parent does not exist.
    int AddNode(int parent, const QString& text, int image, int selectedImage, qint64 value);
    // Deletes the node with its whole subtree. When the selection is in that
    // subtree, nothing is selected afterwards.
    void DeleteNode(int index);
    // Removes every node (no selection is reported meanwhile).
    void ClearNodes();
    int Count() const;

    QString Text(int index) const;
    void SetText(int index, const QString& text);
    int Image(int index) const;
    void SetImage(int index, int image);
    int SelectedImage(int index) const;
    void SetSelectedImage(int index, int image);
    qint64 Value(int index) const;
    void SetValue(int index, qint64 value);

    int Parent(int index) const;  // -1 for a top-level node or an index out of range
    int Level(int index) const;   // 0 for a top-level node, -1 out of range
    bool HasChildren(int index) const;
    // The index of the last node of the subtree of index (index itself when it has no children).
    int SubtreeEnd(int index) const;

    void Expand(int index);
    void Collapse(int index);
    bool IsExpanded(int index) const;
    void SetBold(int index, bool bold);
    bool IsBold(int index) const;

    // The selected node, -1 for none. Setting it reports a selection of cause Other.
    int Selected() const;
    void SetSelected(int index);

    // The image shown for the node now: its selected image while it is selected.
    int ShownImage(int index) const;

    // The node under a point of the viewport, -1 for none.
    int NodeAt(const QPoint& viewportPos) const;
    // The node's rectangle in viewport coordinates (empty when hidden).
    QRect NodeRect(int index) const;

    QTreeWidgetItem* ItemAt(int index) const;
    int IndexOf(const QTreeWidgetItem* item) const;

    // Asked before a node expands, by the operator or by Expand(); returning
    // false keeps the node collapsed. Unset: every expansion is allowed.
    void SetWillExpand(std::function<bool(int index)> willExpand) { willExpand_ = std::move(willExpand); }

Q_SIGNALS:
    // The selected node changed (-1: nothing selected).
    void selectionChangedBy(int index, mx::platform::TreeBox::SelectionCause cause);
    // The operator clicked the node that was already selected.
    void selectedNodeClicked(int index);
    void nodeDoubleClicked(int index);
    // The right mouse button was released over the box (node under it, or
    // -1), or the keyboard's menu key was pressed (the selected node).
    void menuRequested(int index, const QPoint& globalPos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void ensureOrder() const;
    void invalidateOrder() { orderValid_ = false; }
    void refreshIcon(QTreeWidgetItem* item) const;
    void onSelectionChanged();
    void onItemExpanded(QTreeWidgetItem* item);

    // The pre-order list and the position of each item in it, rebuilt on
    // demand after a change of shape.
    mutable std::vector<QTreeWidgetItem*> order_;
    mutable QHash<const QTreeWidgetItem*, int> position_;
    mutable bool orderValid_ = true;

    std::function<bool(int)> willExpand_;
    SelectionCause cause_ = SelectionCause::Other;
    QPersistentModelIndex shownSelected_;  // the item showing its selected image
    QPersistentModelIndex reported_;       // the selection reported last (invalid: none)
    bool quiet_ = false;                   // no reports while the nodes are replaced
    bool refusing_ = false;                // collapsing a refused expansion
};

}  // namespace mx::platform
