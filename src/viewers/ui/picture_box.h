#pragma once
// The picture box of the picture browser: draws its picture centred, scaled
// down to fit its area with the aspect ratio kept (never enlarged), and
// reports double clicks.

#include <QImage>
#include <QWidget>

namespace mx {

class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    void SetPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }
    // Where the picture is drawn inside the box.
    QRect PictureRect() const;

Q_SIGNALS:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QImage picture_;
};

}  // namespace mx
