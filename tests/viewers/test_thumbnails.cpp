// Thumbnails of stored pictures: made in the background from the stored
// bytes, kept under the contents' digest in a private folder, shown in the
// picture list, the icon view and the file list's tooltip; other files and
// damaged contents give none.
#include "../files/test_record_fixture.h"
#include "viewers/ui/picture_browser_window.h"
#include "viewers/ui/picture_list_window.h"
#include "viewers/ui/thumbnails.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

using namespace mx;
using recordtest::Desk;

namespace {

QByteArray Png(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The row's thumbnail once it is made (null when none comes).
QPixmap Made(qint64 id)
{
    Thumbnails& maker = Thumbnails::instance();
    QPixmap picture = maker.ForRow(id);
    QSignalSpy spy(&maker, &Thumbnails::made);
    for (int i = 0; picture.isNull() && i < 50; ++i) {
        spy.wait(40);
        picture = maker.ForRow(id);
    }
    return picture;
}

}  // namespace

class ThumbnailsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void madeOnceAndKeptByDigest()
    {
        Desk desk;
        QVERIFY(desk.ok());
        const QByteArray wide = Png(200, 100, Qt::red);
        const qint64 a = desk.store(desk.source(QStringLiteral("wide.png"), wide));
        const qint64 twin = desk.store(desk.source(QStringLiteral("twin.bin"), wide));
        const qint64 text = desk.store(desk.source(QStringLiteral("notes.txt"), QByteArray("not a picture")));

        QVERIFY(Thumbnails::instance().ForRow(a).isNull());
        const QPixmap picture = Made(a);
        QCOMPARE(picture.size(), QSize(64, 32));
        const QString digest = desk.folder.scalar(QStringLiteral("select zy from wjzy where id=%1").arg(a));
        const QString cached = Thumbnails::CachePath(digest);
        QVERIFY(QFileInfo::exists(cached));
        QCOMPARE(QFileInfo(Thumbnails::Folder()).permissions() & 0x0077, QFileDevice::Permissions());
        // The same contents under another name and type: the same thumbnail,
        // found without being made again.
        QVERIFY(!Thumbnails::instance().ForRow(twin).isNull());
        QCOMPARE(Thumbnails::instance().CachedFileForRow(twin), cached);
        // A text file gives none, and is not tried again.
        QVERIFY(Made(text).isNull());
        QVERIFY(Thumbnails::instance().CachedFileForRow(text).isEmpty());
    }

    void damagedContentsGiveNone()
    {
        Desk desk;
        QVERIFY(desk.ok());
        const qint64 id = desk.store(desk.source(QStringLiteral("p.png"), Png(40, 40, Qt::blue)));
        QVERIFY(desk.folder.exec(QStringLiteral("update wjzy set zy='%1' where id=%2").arg(QString(64, QLatin1Char('0'))).arg(id)));
        QVERIFY(Made(id).isNull());
    }

    // The picture list shows the thumbnails of the rows in view; the icon
    // view shows the opened picture itself.
    void shownInThePictureListAndTheIconView()
    {
        Desk desk;
        QVERIFY(desk.ok());
        const qint64 a = desk.store(desk.source(QStringLiteral("a.png"), Png(30, 60, Qt::green)));
        desk.store(desk.source(QStringLiteral("b.txt"), QByteArray("b")));
        desk.loadList();
        desk.makeCurrent(a);
        desk.window->menuAction(QStringLiteral("文件"), QStringLiteral("浏览图片"))->trigger();
        QPointer<PictureBrowserWindow> browser = PictureBrowserWindow::openWindow();
        QVERIFY(browser);
        PictureListWindow* pictures = browser->OpenPictureList();
        QVERIFY(pictures);
        pictures->list()->clear();
        pictures->AppendFileListRows(desk.list());
        QTreeWidget* rows = pictures->list();
        QCOMPARE(rows->topLevelItemCount(), 2);
        QTRY_VERIFY(!rows->topLevelItem(0)->icon(0).isNull());
        QVERIFY(rows->topLevelItem(1)->icon(0).isNull());
        if (const QString dir = qEnvironmentVariable("MX_SCREENSHOT_DIR"); !dir.isEmpty()) {
            for (int i = 0; i < 6; ++i)
                desk.store(desk.source(QStringLiteral("相片%1.png").arg(i + 1), Png(160 - 20 * i, 90 + 10 * i, QColor::fromHsv(50 * i, 160, 220))));
            desk.loadList();
            rows->clear();
            pictures->resize(320, 360);
            pictures->AppendFileListRows(desk.list());
            QTRY_VERIFY(!rows->topLevelItem(rows->topLevelItemCount() - 1)->icon(0).isNull());
            QVERIFY(pictures->grab().save(dir + QStringLiteral("/picture_list_thumbnails.png")));
        }

        browser->close();
        QTRY_VERIFY(!browser);
        desk.open(a);
        const QPixmap shown = desk.icons()->item(0)->icon().pixmap(64, 64);
        QCOMPARE(shown.width() * 2, shown.height());
    }
};

QTEST_MAIN(ThumbnailsTest)
#include "test_thumbnails.moc"
