/*
 * A thin bar that turns a left-button drag into moved signals and leaves the actual move to the
 * receiver.
 */
#include "app/splitter.h"

#include <QMouseEvent>

namespace mx {

Splitter::Splitter(Qt::Orientation orientation, bool draggable, QWidget* parent)
    : QFrame(parent), draggable_(draggable)
{
    if (orientation == Qt::Horizontal) {
        resize(100, 5);
        if (draggable)
            setCursor(Qt::SplitVCursor);
    } else {
        resize(5, 100);
    }
    setFrameShape(QFrame::NoFrame);
}

void Splitter::mousePressEvent(QMouseEvent* event)
{
    if (draggable_ && event->button() == Qt::LeftButton) {
        dragging_ = true;
        grabOffset_ = event->position().toPoint().y();
    }
    QFrame::mousePressEvent(event);
}

void Splitter::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging_) {
        // Measured in the parent's coordinates, since the bar itself may move under the pointer:
        // grabbed at 2, with the pointer at 120 in the parent, the new top is 118.
        const int newTop = mapToParent(event->position().toPoint()).y() - grabOffset_;
        if (newTop != y())
            Q_EMIT moved(y(), newTop);
    }
    QFrame::mouseMoveEvent(event);
}

void Splitter::mouseReleaseEvent(QMouseEvent* event)
{
    // The release of any button ends the drag.
    dragging_ = false;
    QFrame::mouseReleaseEvent(event);
}

}  // namespace mx
