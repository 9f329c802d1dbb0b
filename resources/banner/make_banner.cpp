// Draws the default banner picture (1024 x 56 JPEG) of the main window:
// a deep blue gradient with soft diagonal bands and a row of small squares
// like the spines of filed folders between the caption and the toolbar.
//
// Build and run from this folder:
//   g++ -std=c++20 -fPIC make_banner.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/make_banner
//   QT_QPA_PLATFORM=offscreen /tmp/make_banner default_banner.jpg
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const int w = 1024, h = 56;
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, w, h);
    sky.setColorAt(0.0, QColor(0x12, 0x2f, 0x5c));
    sky.setColorAt(0.55, QColor(0x1f, 0x4e, 0x8c));
    sky.setColorAt(1.0, QColor(0x2b, 0x6c, 0xb0));
    p.fillRect(image.rect(), sky);

    // Soft diagonal bands.
    for (int i = 0; i < 9; ++i) {
        QPainterPath band;
        const double x = 380 + i * 70;
        band.moveTo(x, h);
        band.lineTo(x + 40, 0);
        band.lineTo(x + 70, 0);
        band.lineTo(x + 30, h);
        band.closeSubpath();
        p.fillPath(band, QColor(255, 255, 255, 10 + i * 2));
    }

    // Spines of filed folders.
    const QColor spines[] = {QColor(0xe8, 0xc5, 0x6a), QColor(0xd9, 0x8c, 0x5f), QColor(0x8f, 0xc1, 0x9e),
                             QColor(0xa9, 0xc6, 0xe8), QColor(0xf0, 0xe6, 0xd2)};
    int x = 440;
    for (int i = 0; i < 14; ++i) {
        const int sw = 8 + (i * 7) % 5;
        const int sh = 30 + (i * 11) % 14;
        QColor c = spines[i % 5];
        c.setAlpha(200);
        p.fillRect(QRect(x, h - 6 - sh, sw, sh), c);
        p.fillRect(QRect(x + 2, h - 6 - sh + 5, sw - 4, 3), QColor(255, 255, 255, 120));
        x += sw + 3;
    }
    p.fillRect(QRect(430, h - 6, 200, 2), QColor(255, 255, 255, 90));

    // A thin light line along the bottom edge.
    p.fillRect(QRect(0, h - 2, w, 2), QColor(255, 255, 255, 60));
    p.end();
    return image.save(QString::fromLocal8Bit(argc > 1 ? argv[1] : "default_banner.jpg"), "JPG", 90) ? 0 : 1;
}
