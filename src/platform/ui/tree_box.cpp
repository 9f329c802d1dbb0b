// The tree box addressed by pre-order node index.

#include "platform/ui/tree_box.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace mx::platform {

namespace {

// These values sit in column 0 beside the text, so they move and vanish with their item and need
// no table kept by index.
constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kSelectedImageRole = Qt::UserRole + 2;
constexpr int kValueRole = Qt::UserRole + 3;

// Sets the cause of the selection changes made while it lives.
class CauseScope {
public:
    // The earlier cause is put back at the end of the scope, so scopes can nest: SetSelected
    // called during a mouse event reports Other, and the rest of the event is Mouse again.
    CauseScope(TreeBox::SelectionCause* slot, TreeBox::SelectionCause cause) : slot_(slot), saved_(*slot)
    {
        *slot_ = cause;
    }
    ~CauseScope() { *slot_ = saved_; }
    CauseScope(const CauseScope&) = delete;
    CauseScope& operator=(const CauseScope&) = delete;

private:
    TreeBox::SelectionCause* slot_;
    TreeBox::SelectionCause saved_;
};

}  // namespace

TreeBox::TreeBox(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setIconSize(QSize(16, 16));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformRowHeights(true);
    setAnimated(false);
    connect(this, &QTreeWidget::itemSelectionChanged, this, &TreeBox::onSelectionChanged);
    connect(this, &QTreeWidget::itemExpanded, this, &TreeBox::onItemExpanded);
    // Any change of shape makes the pre-order list stale.
    connect(model(), &QAbstractItemModel::rowsInserted, this, [this] { invalidateOrder(); });
    connect(model(), &QAbstractItemModel::rowsRemoved, this, [this] { invalidateOrder(); });
    connect(model(), &QAbstractItemModel::rowsMoved, this, [this] { invalidateOrder(); });
    connect(model(), &QAbstractItemModel::modelReset, this, [this] { invalidateOrder(); });
    connect(model(), &QAbstractItemModel::layoutChanged, this, [this] { invalidateOrder(); });
}

TreeBox::~TreeBox()
{
    // The base class empties the model after this part is gone.
    disconnect(model(), nullptr, this, nullptr);
    disconnect(this, &QTreeWidget::itemSelectionChanged, this, &TreeBox::onSelectionChanged);
    disconnect(this, &QTreeWidget::itemExpanded, this, &TreeBox::onItemExpanded);
}

// Rebuilds order_ (index to item) and position_ (item to index) together in one walk. Children are
// pushed last first so that the first is popped first: with A holding a1 and a2, followed by B,
// the indexes are A 0, a1 1, a2 2, B 3.
void TreeBox::ensureOrder() const
{
    if (orderValid_)
        return;
    order_.clear();
    position_.clear();
    std::vector<QTreeWidgetItem*> stack;
    for (int i = topLevelItemCount() - 1; i >= 0; --i)
        stack.push_back(topLevelItem(i));
    while (!stack.empty()) {
        QTreeWidgetItem* item = stack.back();
        stack.pop_back();
        position_.insert(item, int(order_.size()));
        order_.push_back(item);
        for (int i = item->childCount() - 1; i >= 0; --i)
            stack.push_back(item->child(i));
    }
    orderValid_ = true;
}

QTreeWidgetItem* TreeBox::ItemAt(int index) const
{
    ensureOrder();
    if (index < 0 || index >= int(order_.size()))
        return nullptr;
    return order_[size_t(index)];
}

// A null item gives -1, which callers use directly: the parent of a top-level node, empty space
// under the mouse and an empty selection all become -1.
int TreeBox::IndexOf(const QTreeWidgetItem* item) const
{
    if (!item)
        return -1;
    ensureOrder();
    return position_.value(item, -1);
}

int TreeBox::Count() const
{
    ensureOrder();
    return int(order_.size());
}

// Follows the last child down to the deepest level, which gives the last index of the subtree. A
// leaf gives its own index, an index out of range -1.
int TreeBox::SubtreeEnd(int index) const
{
    const QTreeWidgetItem* item = ItemAt(index);
    if (!item)
        return -1;
    while (item->childCount() > 0)
        item = item->child(item->childCount() - 1);
    return IndexOf(item);
}

// Any negative parent makes a top-level node, while a parent past the end returns -1 and adds
// nothing. With A 0, a1 1 and B 2, adding under A gives index 2 and B becomes 3, so indexes a
// caller holds from before may be out of date.
int TreeBox::AddNode(int parent, const QString& text, int image, int selectedImage, qint64 value)
{
    QTreeWidgetItem* parentItem = nullptr;
    int newIndex = 0;
    if (parent >= 0) {
        parentItem = ItemAt(parent);
        if (!parentItem)
            return -1;
        newIndex = SubtreeEnd(parent) + 1;
    } else {
        newIndex = Count();
    }
    auto* item = new QTreeWidgetItem;
    item->setText(0, text);
    item->setData(0, kImageRole, image);
    item->setData(0, kSelectedImageRole, selectedImage);
    item->setData(0, kValueRole, value);
    refreshIcon(item);
    // Adding at the end of the walk (as loading in node order always does)
    // keeps the pre-order list; anything else rebuilds it when next needed.
    const bool atEnd = orderValid_ && newIndex == int(order_.size());
    if (parentItem)
        parentItem->addChild(item);
    else
        addTopLevelItem(item);
    // The rowsInserted signal has just declared the list stale, yet no earlier index has moved.
    // Appending the item and marking the list valid again saves a whole walk for each node while a
    // tree is loaded.
    if (atEnd) {
        position_.insert(item, newIndex);
        order_.push_back(item);
        orderValid_ = true;
    } else {
        invalidateOrder();
    }
    return newIndex;
}

void TreeBox::DeleteNode(int index)
{
    QTreeWidgetItem* item = ItemAt(index);
    if (!item)
        return;
    // A selection inside the subtree goes with it. Left to the view, the
    // selection would move on to a neighbour (possibly a node that asks for
    // a password) as if it had been chosen.
    const QTreeWidgetItem* current = currentItem();
    // The walk starts at the current item itself, so it covers both deleting that node and
    // deleting one above it.
    for (const QTreeWidgetItem* p = current; p; p = p->parent()) {
        if (p == item) {
            SetSelected(-1);
            break;
        }
    }
    // Deleting the item takes its children along and sends signals on the way. Invalidating again
    // afterwards drops a list that a handler may have rebuilt meanwhile with pointers to items now
    // gone.
    invalidateOrder();
    delete item;
    invalidateOrder();
}

void TreeBox::ClearNodes()
{
    // While quiet_ is set, onSelectionChanged returns before it emits, so emptying the tree is not
    // reported as a change of selection.
    quiet_ = true;
    clear();
    quiet_ = false;
    invalidateOrder();
    shownSelected_ = QPersistentModelIndex();
    // With reported_ reset, the next node selected counts as new, and clearing an already empty
    // selection stays silent.
    reported_ = QPersistentModelIndex();
}

QString TreeBox::Text(int index) const
{
    const QTreeWidgetItem* item = ItemAt(index);
    return item ? item->text(0) : QString();
}

void TreeBox::SetText(int index, const QString& text)
{
    if (QTreeWidgetItem* item = ItemAt(index))
        item->setText(0, text);
}

int TreeBox::Image(int index) const
{
    const QTreeWidgetItem* item = ItemAt(index);
    return item ? item->data(0, kImageRole).toInt() : -1;
}

void TreeBox::SetImage(int index, int image)
{
    if (QTreeWidgetItem* item = ItemAt(index)) {
        item->setData(0, kImageRole, image);
        // The icon is a stored copy of the picture chosen, so a new number shows only after this
        // call.
        refreshIcon(item);
    }
}

int TreeBox::SelectedImage(int index) const
{
    const QTreeWidgetItem* item = ItemAt(index);
    return item ? item->data(0, kSelectedImageRole).toInt() : -1;
}

void TreeBox::SetSelectedImage(int index, int image)
{
    if (QTreeWidgetItem* item = ItemAt(index)) {
        item->setData(0, kSelectedImageRole, image);
        refreshIcon(item);
    }
}

qint64 TreeBox::Value(int index) const
{
    const QTreeWidgetItem* item = ItemAt(index);
    // A missing node also gives 0, so the result alone does not tell it from a node whose value is
    // 0.
    return item ? item->data(0, kValueRole).toLongLong() : 0;
}

void TreeBox::SetValue(int index, qint64 value)
{
    if (QTreeWidgetItem* item = ItemAt(index))
        item->setData(0, kValueRole, value);
}

int TreeBox::Parent(int index) const
{
    const QTreeWidgetItem* item = ItemAt(index);
    return item ? IndexOf(item->parent()) : -1;
}

int TreeBox::Level(int index) const
{
    const QTreeWidgetItem* item = ItemAt(index);
    if (!item)
        return -1;
    int level = 0;
    for (const QTreeWidgetItem* p = item->parent(); p; p = p->parent())
        ++level;
    return level;
}

bool TreeBox::HasChildren(int index) const
{
    const QTreeWidgetItem* item = ItemAt(index);
    return item && item->childCount() > 0;
}

void TreeBox::Expand(int index)
{
    // Expanding from code also passes through onItemExpanded, so the node can be closed again at
    // once; IsExpanded tells what came of it.
    if (QTreeWidgetItem* item = ItemAt(index))
        item->setExpanded(true);
}

void TreeBox::Collapse(int index)
{
    if (QTreeWidgetItem* item = ItemAt(index))
        item->setExpanded(false);
}

bool TreeBox::IsExpanded(int index) const
{
    const QTreeWidgetItem* item = ItemAt(index);
    return item && item->isExpanded();
}

void TreeBox::SetBold(int index, bool bold)
{
    if (QTreeWidgetItem* item = ItemAt(index)) {
        // Starts from the item's present font so that its other attributes are kept.
        QFont f = item->font(0);
        f.setBold(bold);
        item->setFont(0, f);
    }
}

bool TreeBox::IsBold(int index) const
{
    const QTreeWidgetItem* item = ItemAt(index);
    return item && item->font(0).bold();
}

int TreeBox::Selected() const
{
    const QList<QTreeWidgetItem*> items = selectedItems();
    return items.isEmpty() ? -1 : IndexOf(items.first());
}

void TreeBox::SetSelected(int index)
{
    // A change made from code is reported as Other, even when it happens inside a mouse or key
    // handler.
    CauseScope scope(&cause_, SelectionCause::Other);
    if (QTreeWidgetItem* item = ItemAt(index)) {
        setCurrentItem(item);
        item->setSelected(true);
    } else {
        // The current item is separate from the selection. Left in place, it would still be where
        // the arrow keys start, and DeleteNode relies on it being gone so that the view does not
        // pick a neighbour.
        clearSelection();
        setCurrentItem(nullptr);
    }
}

int TreeBox::ShownImage(int index) const
{
    const QTreeWidgetItem* item = ItemAt(index);
    if (!item)
        return -1;
    return item->isSelected() ? item->data(0, kSelectedImageRole).toInt() : item->data(0, kImageRole).toInt();
}

int TreeBox::NodeAt(const QPoint& viewportPos) const
{
    return IndexOf(itemAt(viewportPos));
}

QRect TreeBox::NodeRect(int index) const
{
    const QTreeWidgetItem* item = ItemAt(index);
    return item ? visualItemRect(item) : QRect();
}

// Picks the image by the item's selected state, as ShownImage does. A number outside TreeImages,
// such as -1, gives an empty icon.
void TreeBox::refreshIcon(QTreeWidgetItem* item) const
{
    const int image = item->data(0, item->isSelected() ? kSelectedImageRole : kImageRole).toInt();
    const QList<QIcon>& images = TreeImages();
    item->setIcon(0, image >= 0 && image < images.size() ? images[image] : QIcon());
}

// Keeps two records: shownSelected_ is the node whose icon was last drawn as selected, reported_
// the one last told to listeners. Icons are brought up to date even when quiet_ holds the report
// back.
void TreeBox::onSelectionChanged()
{
    const QList<QTreeWidgetItem*> items = selectedItems();
    QTreeWidgetItem* selected = items.isEmpty() ? nullptr : items.first();
    // A persistent index turns invalid when its node is removed, so a deleted node is skipped
    // here.
    if (shownSelected_.isValid()) {
        if (QTreeWidgetItem* old = itemFromIndex(shownSelected_))
            refreshIcon(old);
    }
    shownSelected_ = selected ? QPersistentModelIndex(indexFromItem(selected)) : QPersistentModelIndex();
    if (selected)
        refreshIcon(selected);
    if (quiet_)
        return;
    const QPersistentModelIndex now = selected ? QPersistentModelIndex(indexFromItem(selected)) : QPersistentModelIndex();
    // The view can signal again with the same node selected; listeners hear of each real change
    // once.
    if (now == reported_)
        return;
    reported_ = now;
    // The cause is the one set by the CauseScope alive at this moment, and the index is -1 when
    // nothing is selected.
    Q_EMIT selectionChangedBy(IndexOf(selected), cause_);
}

// The signal comes after the node has opened, so a refusal by willExpand_ is carried out by
// closing it again. refusing_ keeps this handler from asking once more while that happens.
void TreeBox::onItemExpanded(QTreeWidgetItem* item)
{
    if (refusing_ || !willExpand_)
        return;
    if (willExpand_(IndexOf(item)))
        return;
    refusing_ = true;
    item->setExpanded(false);
    refusing_ = false;
}

void TreeBox::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    QTreeWidgetItem* item = itemAt(pos);
    if (event->button() == Qt::RightButton) {
        // The right button selects the node under it first, as a selection
        // that is neither by keyboard nor by mouse.
        if (item && !item->isSelected())
            SetSelected(IndexOf(item));
        // The base class does not see a right press, so it cannot change the selection a second
        // time; the menu itself waits for the release.
        event->accept();
        return;
    }
    // Has to be read before the base class handles the press, because afterwards a node clicked
    // for the first time is selected too. itemAt matches the whole row, so the rectangle test
    // leaves out the indent with the expand arrow.
    const bool onSelected = event->button() == Qt::LeftButton && item && item->isSelected()
                            && visualItemRect(item).contains(pos);
    {
        CauseScope scope(&cause_, SelectionCause::Mouse);
        QTreeWidget::mousePressEvent(event);
    }
    // Handlers run during the press may have removed the node. The pointer is compared with a
    // fresh lookup first, and the item is used only if it is still there.
    if (onSelected && item == itemAt(pos) && item->isSelected())
        Q_EMIT selectedNodeClicked(IndexOf(item));
}

void TreeBox::mouseMoveEvent(QMouseEvent* event)
{
    // A move with a button held selects nothing: only the press does, so
    // dragging across the nodes neither refills the list nor asks at every
    // closed group on the way.
    if (event->buttons() != Qt::NoButton) {
        event->accept();
        return;
    }
    CauseScope scope(&cause_, SelectionCause::Mouse);
    QTreeWidget::mouseMoveEvent(event);
}

void TreeBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        const QPoint pos = event->position().toPoint();
        event->accept();
        // The node is the one under the pointer at release, or -1 over empty space, so listeners
        // must accept a menu request without a node.
        Q_EMIT menuRequested(NodeAt(pos), viewport()->mapToGlobal(pos));
        return;
    }
    CauseScope scope(&cause_, SelectionCause::Mouse);
    QTreeWidget::mouseReleaseEvent(event);
}

void TreeBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    QTreeWidgetItem* item = itemAt(pos);
    {
        CauseScope scope(&cause_, SelectionCause::Mouse);
        QTreeWidget::mouseDoubleClickEvent(event);
    }
    // The same fresh lookup as for a press: the base class may have opened or closed the node,
    // which can move rows under the pointer.
    if (event->button() == Qt::LeftButton && item && item == itemAt(pos) && visualItemRect(item).contains(pos))
        Q_EMIT nodeDoubleClicked(IndexOf(item));
}

void TreeBox::keyPressEvent(QKeyEvent* event)
{
    // Covers whatever selection the base class makes from the key, whether by arrows or by typing
    // the start of a text.
    CauseScope scope(&cause_, SelectionCause::Keyboard);
    QTreeWidget::keyPressEvent(event);
}

void TreeBox::contextMenuEvent(QContextMenuEvent* event)
{
    // The mouse's menu request is answered on the button's release.
    if (event->reason() != QContextMenuEvent::Keyboard) {
        event->ignore();
        return;
    }
    const int node = Selected();
    const QRect r = NodeRect(node);
    // With nothing selected, or the node not laid out, the rectangle is invalid and the menu opens
    // at the top left corner of the viewport.
    const QPoint at = r.isValid() ? r.center() : QPoint(0, 0);
    event->accept();
    Q_EMIT menuRequested(node, viewport()->mapToGlobal(at));
}

}  // namespace mx::platform
