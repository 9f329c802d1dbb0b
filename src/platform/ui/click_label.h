#pragma once
// A transparent toolbar label that reacts to the release of a mouse button.

#include <QLabel>
#include <QMouseEvent>

namespace mx::platform {

class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

Q_SIGNALS:
    void released(Qt::MouseButton button, const QPoint& globalPos);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (isEnabled() && rect().contains(event->position().toPoint()))
            Q_EMIT released(event->button(), event->globalPosition().toPoint());
        QLabel::mouseReleaseEvent(event);
    }
};

}  // namespace mx::platform
