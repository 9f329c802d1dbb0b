// Test runs: sqlite (what it checks does not depend on the backend).
// Renders the slide show, the media player, the record panel in 修改 and
// 全局参数 under the default and the dark skin, on a screen of 1280 x 1024
// and (in a second run of this program) of 1024 x 768, and checks that no
// toolbar hides a button and no button of the record panel leaves its row.
// With MX_SCREENSHOT_DIR set, the pictures are saved there (docs/screenshots/).
#include "admin/ui/global_parameters_window.h"
#include "app/global_parameters_entry.h"
#include "app/main_window.h"
#include "files/ui/file_list_pane.h"
#include "groups/ui/group_tree_pane.h"
#include "main_window_fixture.h"
#include "media_samples.h"
#include "platform/ini_file.h"
#include "platform/ui/media_device.h"
#include "platform/ui/skin.h"
#include "program_folder.h"
#include "stored_rows.h"
#include "viewers/ui/media_player_window.h"
#include "viewers/ui/picture_box.h"
#include "viewers/ui/picture_browser_window.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

using namespace mx;

namespace {

// Paints the one picture of the fixture in memory and returns it as PNG bytes, so the test needs
// no picture file on disk. fill() stores these bytes as the contents of the first record.
QByteArray picture()
{
    QImage image(640, 420, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, 420);
    sky.setColorAt(0, QColor(96, 150, 214));
    sky.setColorAt(1, QColor(236, 214, 170));
    p.fillRect(image.rect(), sky);
    p.setBrush(QColor(58, 96, 70));
    p.setPen(Qt::NoPen);
    // The ellipse has its centre at y 520 and a vertical radius of 220, so its top lies at y 300
    // and the last 120 rows of the 420 show a hill. At the bottom edge it is wider than the
    // picture.
    p.drawEllipse(QPoint(320, 520), 420, 220);
    // Ends the painting before the image is encoded, so that save() reads finished pixels.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer writes straight into bytes, which is declared before it and therefore outlives
    // it.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Gives the screen size as text, such as "1024x768". It goes into the file names in save(), so the
// second run of the program does not overwrite the pictures of the first.
QString screenName()
{
    const QSize s = QGuiApplication::primaryScreen()->size();
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

// Grabs the window even when no folder is set, so a window that cannot be rendered fails the test
// in ordinary runs too. QVERIFY leaves just this helper when it fails; the failure is recorded and
// the caller goes on.
void save(QWidget* window, const QString& what, const QString& skin)
{
    const QPixmap shot = window->grab();
    QVERIFY(!shot.isNull());
    const QString dir = qEnvironmentVariable("MX_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    // One arg() call fills the four places at once, so a percent sign inside the folder's path is
    // not taken for a place. A result is slide_show_pixos_1280x1024.png.
    QVERIFY(shot.save(QStringLiteral("%1/%2_%3_%4.png").arg(dir, what, skin, screenName())));
}

// Every action of the toolbar has its button shown, none behind "»".
void allButtonsShown(QToolBar* bar)
{
    for (QAction* a : bar->actions()) {
        // A button that found no room on the bar is not visible, and an action without a widget
        // gives null; both fail here with the bar's name and the action's text.
        QWidget* button = bar->widgetForAction(a);
        QVERIFY2(button && button->isVisible(), qPrintable(bar->objectName() + QLatin1Char(' ') + a->text()));
        // The button's geometry is relative to the bar, so it is compared with rect(), which
        // starts at 0,0, and not with the bar's own geometry.
        QVERIFY2(bar->rect().contains(button->geometry()), qPrintable(bar->objectName() + QLatin1Char(' ') + a->text()));
    }
}

// Opens the session and stores one group with four files. The ok chain skips each later statement
// once one has failed, so the single QVERIFY of the caller covers the whole set-up.
bool fill(mxtest::ProgramFolder& folder)
{
    bool ok = folder.openSession();
    ok = ok && folder.exec(QStringLiteral("insert into wjfz(fxmid,xmmc,tpid,xztp,mm) values (0,'宣传资料',1,2,'')"));
    ok = ok && folder.exec(QStringLiteral("update lbsz set btm='密级' where bh=6"));
    // The order matters: index 0 is the picture, the other three are sounds, and the loop below
    // chooses the contents by index.
    const QList<QPair<const char*, const char*>> files = {
        {"厂区全景", "png"}, {"年会开场曲", "wav"}, {"产品介绍配音", "wav"}, {"客户访谈录音", "wav"}};
    for (int i = 0; i < files.size(); ++i) {
        // The second argument for the three sounds is 550, 660 and 770, as i runs from 1 to 3.
        const QByteArray bytes = i == 0 ? picture() : mxtest::WavBytes(1500, 440 + 110 * i);
        // The six bound values fill xh, bh, mc, lx, dx and dxsz in that order; the rest are
        // literals, with fz naming the group inserted above. bh is padded to ten digits, so the
        // first file gets 0000000001. dx is whole kilobytes, rounded down, while dxsz keeps the
        // exact byte count.
        ok = ok && mxtest::InsertWithContents(
            folder.db(),
            QStringLiteral("insert into wj(xh,bh,mc,fz,lx,dx,dxsz,scr,scsj,b1) values (?,?,?,'宣传资料',?,?,?,"
                           "'Admin','2024-06-03 10:00:00','内部')"),
            {QString::number(i + 1), QStringLiteral("%1").arg(i + 1, 10, 10, QLatin1Char('0')),
             QString::fromUtf8(files[i].first), QString::fromUtf8(files[i].second),
             QStringLiteral("%1KB").arg(bytes.size() / 1024), QString::number(bytes.size())},
            bytes);
    }
    return ok;
}

}  // namespace

// One test function runs once for each skin and opens the windows one after the other from the
// same main window. Each window is closed before the next one opens, and the selected row of the
// file list carries over between the steps, so the steps cannot be reordered freely.
class WindowScreenshotsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { mxtest::InstallHooks(); }
    // Takes the skin off after each row, so the second row does not begin under the skin of the
    // first.
    void cleanup() { platform::SkinH_Detach(); }

    void windows_data()
    {
        QTest::addColumn<QString>("skin");
        // The value is the skin file's name without its ending; windows() builds the path from it,
        // and save() puts it into the picture's name.
        QTest::newRow("default") << QStringLiteral("pixos");
        QTest::newRow("dark") << QStringLiteral("dusk");
    }
    void windows()
    {
        QFETCH(QString, skin);
        mxtest::ProgramFolder folder;
        QVERIFY(fill(folder));
        // Written before the main window starts, so that the start finds the skin in the settings.
        // The path is built on MX_TEST_SOURCE_DIR, which must point to the source tree.
        platform::WriteConfig(QStringLiteral("HF"), QStringLiteral("hf"),
                              qEnvironmentVariable("MX_TEST_SOURCE_DIR") + QStringLiteral("/resources/skins/") + skin
                                  + QStringLiteral(".she"));
        auto w = mxtest::StartMainWindow(folder);
        QVERIFY(w);
        // The window takes the whole available screen, so the layout is checked at the size the
        // screen really offers.
        w->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        QTest::qWait(50);
        GroupTreePane* tree = w->groupTree();
        // Mouse events of a scrolling view go to its viewport, so the click is sent there and not
        // to the tree itself.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->NodeRect(1).center());
        QTest::qWait(50);
        FileListPane* list = w->fileList();
        // The loops below visit rows 0 to 3 and rely on this count.
        QCOMPARE(list->rowCountNow(), 4);

        // The record panel in 修改, its buttons within their rows.
        list->setCurrentRow(0);
        QTest::mouseClick(w->findChild<QWidget*>(QStringLiteral("修改透明标签")), Qt::LeftButton);
        QTest::qWait(50);
        QWidget* name = w->findChild<QWidget*>(QStringLiteral("名称编辑框"));
        QVERIFY(name);
        QWidget* panel = name->parentWidget();
        QList<QRect> shownButtons;
        // Direct children share the panel as parent, so their geometries are in the same
        // coordinates and can be compared.
        for (QPushButton* b : panel->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!b->isVisible())
                continue;
            // A button taller than 21 pixels would reach beyond its row. The loop after it
            // compares the button with those visited earlier, so each pair of shown buttons is
            // compared once.
            QVERIFY2(b->height() <= 21, qPrintable(b->objectName() + QStringLiteral(" %1").arg(b->height())));
            for (const QRect& other : shownButtons)
                QVERIFY2(!other.intersects(b->geometry()), qPrintable(b->objectName()));
            shownButtons << b->geometry();
        }
        // Without two shown buttons the overlap check above would have passed with nothing to
        // compare.
        QVERIFY(shownButtons.size() >= 2);
        save(w.get(), QStringLiteral("record_panel_edit"), skin);
        // Leaves 修改 before the other windows are opened from the same list.
        QTest::mouseClick(w->findChild<QWidget*>(QStringLiteral("取消透明标签")), Qt::LeftButton);

        // 全局参数, its maintenance buttons apart.
        {
            // Lives in its own block, so it is destroyed before the player opens.
            GlobalParametersWindow window(&w->workspace(), w.get());
            ConnectGlobalParameters(window, *w);
            window.show();
            QTest::qWait(50);
            // Starts as a null rectangle, which intersects nothing, so the first button passes.
            // After that each button is compared with the one before it in the list.
            QRect above;
            for (const char* b : {"压缩按钮", "备份按钮", "恢复按钮", "重建按钮", "阅览量清零按钮"}) {
                const QRect r = window.findChild<QPushButton*>(QString::fromUtf8(b))->geometry();
                QVERIFY2(!r.intersects(above), b);
                above = r;
            }
            save(&window, QStringLiteral("global_parameters"), skin);
        }

        // The player with three entries.
        for (int row = 0; row < 4; ++row) {
            // Looks for the picture's name in columns 1 and 2 and skips that row, so the three
            // sounds are played.
            if (list->cellText(row, 2).contains(QStringLiteral("全景")) || list->cellText(row, 1).contains(QStringLiteral("全景")))
                continue;
            list->setCurrentRow(row);
            w->menuAction(QStringLiteral("文件"), QStringLiteral("播放媒体"))->trigger();
        }
        MediaPlayerWindow* player = MediaPlayerWindow::openWindow();
        QVERIFY(player);
        QVERIFY(QTest::qWaitForWindowExposed(player));
        // Playback starts asynchronously, so the test waits up to 30 seconds for the position to
        // leave zero before it takes the picture.
        QTRY_VERIFY_WITH_TIMEOUT(player->device()->Position() > 0, 30000);
        player->PositionTick();
        QTest::qWait(50);
        save(player, QStringLiteral("media_player"), skin);
        allButtonsShown(player->findChild<QToolBar*>(QStringLiteral("控制工具条")));
        QHeaderView* header = player->playlist()->header();
        // A first column narrower than its size hint would cut off its caption.
        QVERIFY(header->sectionSize(0) >= header->sectionSizeHint(0));
        delete player;

        // The slide show.
        for (int row = 0; row < 4; ++row) {
            // The reverse of the loop for the player: here the picture's row is the one selected.
            if (list->cellText(row, 2).contains(QStringLiteral("全景")) || list->cellText(row, 1).contains(QStringLiteral("全景")))
                list->setCurrentRow(row);
        }
        w->menuAction(QStringLiteral("文件"), QStringLiteral("浏览图片"))->trigger();
        PictureBrowserWindow* browser = PictureBrowserWindow::openWindow();
        QVERIFY(browser);
        QVERIFY(QTest::qWaitForWindowExposed(browser));
        // setChecked() switches the action on directly, without a click on its button.
        browser->findChild<QAction*>(QStringLiteral("自动播放"))->setChecked(true);
        QTest::qWait(50);
        save(browser, QStringLiteral("slide_show"), skin);
        QVERIFY(browser->findChild<QLabel*>(QStringLiteral("标签1"))->isVisible());
        for (const char* bar : {"图片工具条", "播放工具条", "媒体工具条"})
            allButtonsShown(browser->findChild<QToolBar*>(QString::fromUtf8(bar)));
        // Shows that the stored PNG bytes came back as a picture, which a grab of an empty frame
        // would not prove.
        QVERIFY(!browser->pictureBox()->picture().isNull());
        browser->findChild<QAction*>(QStringLiteral("自动播放"))->setChecked(false);
        delete browser;
    }
};

// Runs the tests on an offscreen screen of the size MX_SCREEN names
// (1280x1024 unless set), then once more on a 1024 x 768 screen.
int main(int argc, char** argv)
{
    // MX_SCREEN does two jobs: it gives the screen size, and its presence marks a run that must
    // not start another one.
    const QByteArray asked = qgetenv("MX_SCREEN");
    // "1024x768" splits into width 1024 and height 768, which go into the JSON below as plain
    // digits.
    const QList<QByteArray> size = (asked.isEmpty() ? QByteArray("1280x1024") : asked).split('x');
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    {
        // The block closes the file, so its contents are on disk before QApplication reads them.
        QFile f(config);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write("{\"screens\":[{\"name\":\"OffscreenScreen\",\"x\":0,\"y\":0,\"width\":" + size.value(0)
                + ",\"height\":" + size.value(1) + ",\"logicalDpi\":96,\"logicalBaseDpi\":96,\"dpr\":1}]}");
    }
    // Must be set before QApplication is constructed, since the platform plugin is chosen there.
    // The temporary folder stays until main() returns, and the file with it.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    int code = 0;
    {
        // The screen is fixed when the application starts, so the second size needs a process of
        // its own. The block ends this application before that process is started.
        QApplication app(argc, argv);
        WindowScreenshotsTest test;
        code = QTest::qExec(&test, argc, argv);
    }
    // A failed first run ends here with its code. The second process has MX_SCREEN set, so it also
    // ends here and no third one is started.
    if (code != 0 || !asked.isEmpty())
        return code;
    QProcess second;
    // The copied environment still holds QT_QPA_PLATFORM of this run; the second process replaces
    // it with its own before it creates its application.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MX_SCREEN"), QStringLiteral("1024x768"));
    second.setProcessEnvironment(env);
    // Lets the second run's results appear in the output of this one.
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    QStringList args;
    // Starts at 1 because argv[0] is the program; the rest is handed on, so a choice of tests
    // applies to both runs.
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    second.start(QString::fromLocal8Bit(argv[0]), args);
    // waitForFinished() works without an event loop, which is gone by now. A process that fails to
    // start or needs more than 280 seconds counts as failed.
    if (!second.waitForFinished(280000))
        return 1;
    // The exit code means nothing after a crash, so a crash is turned into 1.
    return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : 1;
}

#include "test_window_screenshots.moc"
