// The image list of the tree boxes: five 16x16 pictures drawn at first use.

#include "platform/ui/tree_box.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace mx::platform {

namespace {

// Every picture starts here. A new QPixmap has undefined content, so the fill is what keeps the
// parts no painter touches see-through.
QPixmap blank()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QPixmap drawLayers()
{
    QPixmap pixmap = blank();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fills[] = {QColor(0x2f, 0x6f, 0xc0), QColor(0x4a, 0x8f, 0xe0), QColor(0x7d, 0xb4, 0xf2)};
    for (int layer = 0; layer < 3; ++layer) {
        // The middles of the three diamonds lie at 9.5, 6 and 2.5. The lowest is drawn first, so
        // each later, lighter one covers part of the one beneath.
        const qreal top = 9.5 - layer * 3.5;
        QPainterPath path;
        path.moveTo(8, top - 3);
        path.lineTo(15, top);
        path.lineTo(8, top + 3);
        path.lineTo(1, top);
        path.closeSubpath();
        p.setPen(QPen(QColor(0x1a, 0x3c, 0x70), 0.8));
        p.setBrush(fills[layer]);
        p.drawPath(path);
    }
    return pixmap;
}

// Leaves its brown pen set on p; drawClosedFolder outlines the folder's front with it.
void drawFolderBack(QPainter& p)
{
    p.setPen(QPen(QColor(0x9a, 0x6b, 0x10), 1));
    p.setBrush(QColor(0xe8, 0xb8, 0x3a));
    QPainterPath back;
    back.moveTo(1.5, 3.5);
    back.lineTo(6, 3.5);
    back.lineTo(7.5, 5);
    back.lineTo(14.5, 5);
    back.lineTo(14.5, 13.5);
    back.lineTo(1.5, 13.5);
    back.closeSubpath();
    p.drawPath(back);
}

QPixmap drawClosedFolder()
{
    QPixmap pixmap = blank();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    drawFolderBack(p);
    p.setBrush(QColor(0xf6, 0xd0, 0x5a));
    p.drawRect(QRectF(1.5, 6.5, 13, 7));
    return pixmap;
}

QPixmap drawOpenFolder()
{
    QPixmap pixmap = blank();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    drawFolderBack(p);
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(0x90, 0x90, 0x90), 0.8));
    p.drawRect(QRectF(3.5, 4.5, 9, 6));
    // The sheet needed a grey pen, so the brown one is set again. The flap starts at 7.5 and hides
    // the sheet's lower part, which reaches down to 10.5.
    p.setPen(QPen(QColor(0x9a, 0x6b, 0x10), 1));
    p.setBrush(QColor(0xf8, 0xdc, 0x78));
    QPainterPath flap;
    flap.moveTo(3.5, 7.5);
    flap.lineTo(15.5, 7.5);
    flap.lineTo(13, 13.5);
    flap.lineTo(1.5, 13.5);
    flap.closeSubpath();
    p.drawPath(flap);
    return pixmap;
}

// All sizes follow the body's width w. The shackle rises 0.55 w above body, so the caller must
// leave that room: a body 10 wide with its top at 7.5 has its arc begin at 2.
void drawPadlock(QPainter& p, const QRectF& body)
{
    const qreal w = body.width();
    QPen shackle(QColor(0x60, 0x60, 0x68), qMax<qreal>(1.2, w / 6));
    p.setPen(shackle);
    p.setBrush(Qt::NoBrush);
    const QRectF arc(body.left() + w * 0.2, body.top() - w * 0.55, w * 0.6, w * 0.95);
    // Angles count in sixteenths of a degree from three o'clock, counter-clockwise, so this is the
    // upper half.
    p.drawArc(arc, 0, 180 * 16);
    // The half circle ends 0.075 w above the body; these two lines close the gap, and the body
    // drawn next covers their ends.
    p.drawLine(QPointF(arc.left(), arc.center().y()), QPointF(arc.left(), body.top()));
    p.drawLine(QPointF(arc.right(), arc.center().y()), QPointF(arc.right(), body.top()));
    p.setPen(QPen(QColor(0x8a, 0x60, 0x00), 0.8));
    p.setBrush(QColor(0xf0, 0xb4, 0x20));
    p.drawRoundedRect(body, 1, 1);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x50, 0x38, 0x00));
    p.drawEllipse(QPointF(body.center().x(), body.center().y() - 0.3), w / 9 + 0.4, w / 9 + 0.4);
}

QPixmap drawLock()
{
    QPixmap pixmap = blank();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    drawPadlock(p, QRectF(3, 7.5, 10, 7.5));
    return pixmap;
}

QPixmap drawLockedLetter()
{
    QPixmap pixmap = blank();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x60, 0x60, 0x60), 0.8));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(0.5, 2.5, 12, 9));
    p.drawLine(QPointF(0.5, 2.5), QPointF(6.5, 7.5));
    p.drawLine(QPointF(12.5, 2.5), QPointF(6.5, 7.5));
    // Drawn last, so that the padlock lies over the letter's lower right corner.
    drawPadlock(p, QRectF(9, 10, 6.5, 5.5));
    return pixmap;
}

}  // namespace

const QList<QIcon>& TreeImages()
{
    // The order must match TreeImage, whose values index this list. The first call needs a running
    // QGuiApplication, because pixmaps cannot be made without one.
    static const QList<QIcon> images = {QIcon(drawLayers()), QIcon(drawClosedFolder()), QIcon(drawOpenFolder()),
                                        QIcon(drawLock()), QIcon(drawLockedLetter())};
    return images;
}

}  // namespace mx::platform
