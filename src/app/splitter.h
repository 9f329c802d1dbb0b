#pragma once
// A splitter bar of the main window: a thin bar the operator may drag (only
// the horizontal one is draggable). It reports the new top while dragging.

#include <QFrame>

namespace mx {

class Splitter : public QFrame {
    Q_OBJECT
public:
    Splitter(Qt::Orientation orientation, bool draggable, QWidget* parent);

Q_SIGNALS:
    void moved(int oldTop, int newTop);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool draggable_;
    bool dragging_ = false;
    int grabOffset_ = 0;
};

}  // namespace mx
