/*
 * Paints one image in the middle of a dark widget and tells its owner of left double clicks.
 * SetPicture stores the image and asks for a repaint; paintEvent then gets the place from
 * PictureRect, which works it out anew each time, so a resize needs no extra step. A null image
 * leaves just the background.
 */
#include "viewers/ui/picture_box.h"

#include <QMouseEvent>
#include <QPainter>

namespace mx {

PictureBox::PictureBox(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(40, 40, 40));
    setPalette(p);
}

void PictureBox::SetPicture(const QImage& picture)
{
    picture_ = picture;
    update();
}

QRect PictureBox::PictureRect() const
{
    if (picture_.isNull() || width() <= 0 || height() <= 0)
        return {};
    QSize size = picture_.size();
    // A picture of 800 x 400 in a box of 400 x 400 becomes 400 x 200 at (0, 100).
    if (size.width() > width() || size.height() > height())
        size.scale(this->size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void PictureBox::paintEvent(QPaintEvent*)
{
    const QRect target = PictureRect();
    if (target.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, picture_);
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
    QWidget::mouseDoubleClickEvent(event);
}

}  // namespace mx
