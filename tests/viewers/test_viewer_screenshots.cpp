// Test runs: sqlite (Qt 6.4's GStreamer backend now and then hangs while loading a track).
// Renders the picture browser showing a picture and the media player with a
// playlist. With MX_SCREENSHOT_DIR set, the pictures are saved there (docs/screenshots/).
#include "app/main_window.h"
#include "common/session.h"
#include "groups/ui/group_tree_pane.h"
#include "files/ui/file_list_pane.h"
#include "media_samples.h"
#include "platform/ui/media_device.h"
#include "viewers/ui/media_player_window.h"
#include "viewers/ui/picture_box.h"
#include "viewers/ui/picture_browser_window.h"
#include "main_window_fixture.h"
#include "platform/ini_file.h"
#include "platform/ui/skin.h"
#include "program_folder.h"
#include "stored_rows.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QPainterPath>
#include <QtTest>

using namespace mx;

namespace {

// A landscape of a few shapes, as a PNG.
QByteArray landscape()
{
    // QImage leaves new pixels unset; the sky, filled over the whole rectangle, gives each of them
    // a value before the shapes are drawn.
    QImage image(640, 420, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 420);
    sky.setColorAt(0, QColor(96, 150, 214));
    sky.setColorAt(1, QColor(236, 214, 170));
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 236, 150));
    p.drawEllipse(QPoint(480, 110), 46, 46);
    // left and right are the heights of the ridge at the two edges, and c1 and c2 bend the curve
    // between them. The first hill runs from (0,300) to (640,220), then down and along the bottom
    // edge at 420, so the area below the ridge is filled.
    auto hill = [&p](int left, QPoint c1, QPoint c2, int right, QColor colour) {
        QPainterPath path;
        path.moveTo(0, left);
        path.cubicTo(c1, c2, QPoint(640, right));
        path.lineTo(640, 420);
        path.lineTo(0, 420);
        p.setBrush(colour);
        p.drawPath(path);
    };
    // The order matters: the second, darker hill is painted over the first and so looks nearer.
    hill(300, {160, 170}, {300, 330}, 220, QColor(92, 128, 104));
    hill(360, {220, 290}, {420, 400}, 330, QColor(58, 96, 70));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The window is grabbed even when no folder is set, so a plain run still checks that it renders. A
// failing QVERIFY returns from this helper only: the test is marked as failed, but its caller goes
// on.
void save(QWidget* window, const QString& name)
{
    const QString dir = qEnvironmentVariable("MX_SCREENSHOT_DIR");
    const QPixmap shot = window->grab();
    QVERIFY(!shot.isNull());
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        QVERIFY(shot.save(dir + QLatin1Char('/') + name));
    }
}

}  // namespace

class ViewerScreenshotsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { mxtest::InstallHooks(); }

    void viewers()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        // The group is added before the main window starts, so that it is there when the tree is
        // filled and can be clicked as node 1.
        QVERIFY(folder.exec(QStringLiteral("insert into wjfz(fxmid,xmmc,tpid,xztp,mm) values (0,'宣传资料',1,2,'')")));
        struct Sample {
            const char* mc;
            const char* lx;
            QByteArray bytes;
        };
        const QList<Sample> samples = {{"厂区全景", "png", landscape()},
                                       {"年会开场曲", "wav", mxtest::WavBytes(1200, 440)},
                                       {"产品介绍配音", "wav", mxtest::WavBytes(1200, 660)},
                                       {"客户访谈录音", "wav", mxtest::WavBytes(1200, 550)}};
        for (int i = 0; i < samples.size(); ++i) {
            const Sample& f = samples[i];
            // For the first sample i is 0, which gives xh 1, bh 0000000001 and day 01. The day has
            // one digit after a fixed 0, so the list can hold at most nine samples.
            QVERIFY(mxtest::InsertWithContents(
                folder.db(),
                QStringLiteral("insert into wj(xh,bh,mc,fz,lx,dx,dxsz,scr,scsj) values (%1,'%2',?,'宣传资料',?,?,%3,"
                               "'Admin','2024-06-0%1 10:00:00')")
                    .arg(i + 1)
                    .arg(i + 1, 10, 10, QLatin1Char('0'))
                    .arg(f.bytes.size()),
                {QString::fromUtf8(f.mc), QString::fromUtf8(f.lx),
                 QStringLiteral("%1KB").arg(double(f.bytes.size()) / 1024.0, 0, 'f', 1)},
                f.bytes));
        }
        auto w = mxtest::StartMainWindow(folder);
        QVERIFY(w);
        GroupTreePane* tree = w->groupTree();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->NodeRect(1).center());
        QTest::qWait(50);
        FileListPane* list = w->fileList();
        QCOMPARE(list->rowCountNow(), 4);
        int picture = -1;
        for (int row = 0; row < 4; ++row) {
            // The menu action works on the current row, so the row is selected before it is
            // triggered. Each sound is sent to the player; the picture's row is only remembered,
            // for the browser later.
            list->setCurrentRow(row);
            if (list->cellText(row, 2).contains(QStringLiteral("全景")) || list->cellText(row, 1).contains(QStringLiteral("全景"))) {
                picture = row;
                continue;
            }
            w->menuAction(QStringLiteral("文件"), QStringLiteral("播放媒体"))->trigger();
        }
        QVERIFY(picture >= 0);
        MediaPlayerWindow* player = MediaPlayerWindow::openWindow();
        QVERIFY(player);
        player->resize(260, 300);
        // A position above zero shows that a track is really running. The tick is then called
        // directly, so that the window takes up that position before it is grabbed.
        QTRY_VERIFY(player->device()->Position() > 0);
        player->PositionTick();
        QTest::qWait(50);
        save(player, QStringLiteral("media_player.png"));

        list->setCurrentRow(picture);
        w->menuAction(QStringLiteral("文件"), QStringLiteral("浏览图片"))->trigger();
        PictureBrowserWindow* browser = PictureBrowserWindow::openWindow();
        QVERIFY(browser);
        QVERIFY(QTest::qWaitForWindowExposed(browser));
        QVERIFY(!browser->pictureBox()->picture().isNull());
        QTest::qWait(50);
        save(browser, QStringLiteral("picture_browser.png"));
        // Both windows are deleted by hand while the main window and the database still exist; w
        // and folder are destroyed only when the function ends.
        delete player;
        delete browser;
    }
};

QTEST_MAIN(ViewerScreenshotsTest)
#include "test_viewer_screenshots.moc"
