// The main window's shell: placement in both display modes, the splitter,
// the toolbar labels, the menus, the status bar and the small windows.
#include "app/about_window.h"
#include "app/application.h"
#include "app/main_window.h"
#include "common/session.h"
#include "common/ui/no_permission_window.h"
#include "main_window_fixture.h"
#include "platform/ini_file.h"
#include "platform/ui/dialogs.h"
#include "program_folder.h"
#include "window_captions.h"

#include <QAbstractItemView>
#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QtTest>

using namespace mx;

namespace {

// The panes that the display modes and the splitter place. Banner, toolbar labels, progress bar
// and status bar are not among them; the tests look those up by name.
const char* const kPanes[] = {"树型框1", "左竖分隔条", "外形框1", "横分隔条", "右竖分隔条",
                              "图标超级列表框", "图标图片框", "外形框2", "文件超级列表框", "编辑框1", "选择框1"};

// Takes a snapshot of all pane positions, each relative to its parent, so that two layouts can be
// compared with a single ==. A name that is not found is stored as an empty QRect.
QMap<QString, QRect> geometries(MainWindow& w)
{
    QMap<QString, QRect> out;
    for (const char* name : kPanes) {
        auto* widget = w.findChild<QWidget*>(QString::fromUtf8(name));
        out.insert(QString::fromUtf8(name), widget ? widget->geometry() : QRect());
    }
    return out;
}

// Separators become "-", so comparing one list checks the entries, their order and their grouping.
QStringList entries(QMenu* m)
{
    QStringList out;
    for (QAction* a : m->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

// A window on a session signed in on the folder (without the start-up
// sequence) in the display mode, shown at 1280 x 1000; null on failure.
std::unique_ptr<MainWindow> shownWindow(mxtest::ProgramFolder& folder, int mode)
{
    if (!folder.openSession())
        return nullptr;
    // Set after the session is opened and before the window is built, so the first layout already
    // follows the wanted mode.
    session().DisplayMode = mode;
    auto w = std::make_unique<MainWindow>();
    w->resize(1280, 1000);
    w->show();
    // Positions are meaningful only once the window is on screen and its resize has been handled.
    if (!QTest::qWaitForWindowExposed(w.get()))
        return nullptr;
    return w;
}

// Object name and visible text of each label, from left to right. bannerAndToolbarLabels()
// measures the gap from one to the next, so the order matters.
const char* const kToolbar[][2] = {{"增加透明标签", "增加"}, {"删除透明标签", "删除"}, {"修改透明标签", "修改"},
                                  {"保存透明标签", "保存"}, {"取消透明标签", "取消"}, {"搜索透明标签", "搜索"},
                                  {"设置透明标签", "设置"}, {"关于透明标签", "关于"}, {"退出透明标签", "退出"}};

// A release of the button on the widget, as the window system delivers it:
// an unhandled release travels on to the parent.
void release(QWidget* w, Qt::MouseButton button)
{
    // No button remains in the pressed state after the release, hence NoButton as the second
    // button value. sendEvent() delivers at once, so callers can check the effect on the next
    // line.
    const QPoint at = w->rect().center();
    QMouseEvent e(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}


}  // namespace

// Each test that needs a program folder declares it before the window, so the window is destroyed
// first, while its database and files exist. The session is shared by the whole process, so tests
// that depend on a display mode set it or start from a fresh sign-in.
class MainWindowShellTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Installed once for the whole class and not per test, so a test that compares the exact list
    // of dialogs has to clear the record first.
    void initTestCase() { mxtest::InstallHooks(); }

    void windowsCarryTheProgramIcon()
    {
        mxtest::ProgramFolder folder;
        SetApplicationIdentity();
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("moxia"));
        // Images of different pixel formats do not compare as equal, so all three are brought to
        // one format and only their pixels count.
        const QImage icon = QImage(QStringLiteral(":/icons/moxia.png")).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(icon.size(), QSize(256, 256));
        auto window = shownWindow(folder, 1);
        QVERIFY(window);
        // Asking for 256 pixels, the picture's own size, avoids scaling, which would change
        // pixels.
        QCOMPARE(window->windowIcon().pixmap(256).toImage().convertToFormat(icon.format()), icon);
        // The launcher entry's icon in the program folder is the same picture.
        const QString dist = QFileInfo(qEnvironmentVariable("MX_PREPARE_EXE")).absolutePath();
        QCOMPARE(QImage(dist + QStringLiteral("/moxia.png")).convertToFormat(icon.format()), icon);
    }

    void switchingModesReturnsEveryPane()
    {
        mxtest::ProgramFolder folder;
        auto window = shownWindow(folder, 1);
        QVERIFY(window);
        MainWindow& w = *window;
        // The mode is applied once more explicitly, so that the reference positions come from a
        // layout of the finished window.
        session().DisplayMode = 1;
        w.ApplyDisplayMode();
        const auto mode1 = geometries(w);
        w.menuAction(QStringLiteral("界面"), QStringLiteral("显示模式二"))->trigger();
        const auto mode2 = geometries(w);
        // Without a difference between the modes the loop below would prove nothing.
        QVERIFY(mode1 != mode2);
        // Each round has to give exactly the first positions. A pane that is moved relative to its
        // last place, and not computed anew, would drift away.
        for (int i = 0; i < 3; ++i) {
            w.menuAction(QStringLiteral("界面"), QStringLiteral("显示模式一"))->trigger();
            QCOMPARE(geometries(w), mode1);
            // The two entries exclude each other: choosing one has to clear the mark of the other.
            QVERIFY(w.menuAction(QStringLiteral("界面"), QStringLiteral("显示模式一"))->isChecked());
            QVERIFY(!w.menuAction(QStringLiteral("界面"), QStringLiteral("显示模式二"))->isChecked());
            w.menuAction(QStringLiteral("界面"), QStringLiteral("显示模式二"))->trigger();
            QCOMPARE(geometries(w), mode2);
        }
    }

    void modeOnePlacement()
    {
        mxtest::ProgramFolder folder;
        auto window = shownWindow(folder, 1);
        QVERIFY(window);
        MainWindow& w = *window;
        const auto g = geometries(w);
        const int W = w.centralWidget()->width();
        // The record panel takes 640 pixels and the tree half of the rest: at a width of 1280 that
        // is (1280 - 640) / 2 = 320. The tree starts at 74, just below the banner and its strip,
        // which end at 72.
        QCOMPARE(g["树型框1"], QRect(0, 74, (W - 640) / 2, 232));
        // QRect::right() is the last pixel inside the rectangle, so a neighbour that touches it
        // starts one further on. The same holds for bottom().
        QCOMPARE(g["外形框1"].left(), g["左竖分隔条"].right() + 1);
        QCOMPARE(g["图标超级列表框"].right(), W - 1);
        QCOMPARE(g["文件超级列表框"].width(), W);
        QCOMPARE(g["外形框2"].top(), g["横分隔条"].bottom() + 1);
        // The box starts 40 pixels in from the list's lower right corner. With the last pixel at
        // (1279, 305) that is (1240, 266).
        QCOMPARE(g["图标图片框"].topLeft(), g["图标超级列表框"].bottomRight() + QPoint(1 - 40, 1 - 40));
        // The toolbar labels are right-aligned: 退出 8 pixels from the edge, 12 between labels.
        auto* quit = w.findChild<QWidget*>(QStringLiteral("退出透明标签"));
        auto* about = w.findChild<QWidget*>(QStringLiteral("关于透明标签"));
        // At a width of 1280 the label 退出 starts at 1280 - 32 - 8 = 1240, and 关于 at 1240 - 44 =
        // 1196.
        QCOMPARE(quit->x(), W - 32 - 8);
        QCOMPARE(about->x(), quit->x() - 32 - 12);
        auto* progress = w.findChild<QWidget*>(QStringLiteral("进度条1"));
        auto* status = w.findChild<QWidget*>(QStringLiteral("状态条1"));
        // The progress bar lies directly on top of the status bar over the full width.
        QCOMPARE(progress->geometry(), QRect(0, status->y() - 8, W, 8));
    }

    void extremeSizesKeepPanesAtZeroOrAbove_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QSize>("size");
        // Narrower than the 640 pixels of the record panel: the tree's share would be (300 - 640)
        // / 2 = -170 if it were not limited.
        QTest::newRow("mode 1 narrow") << 1 << QSize(300, 200);
        QTest::newRow("mode 2 narrow") << 2 << QSize(300, 200);
        // Lower than the 74 pixels above the panes, so heights are at risk as well as widths.
        QTest::newRow("mode 1 tiny") << 1 << QSize(50, 50);
        QTest::newRow("mode 2 wide") << 2 << QSize(2400, 1100);
    }
    void extremeSizesKeepPanesAtZeroOrAbove()
    {
        QFETCH(int, mode);
        QFETCH(QSize, size);
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        session().DisplayMode = mode;
        // Built here and not by shownWindow(), which would first give the window its usual 1280 x
        // 1000.
        MainWindow w;
        w.show();
        w.resize(size);
        // Lets the pending resize arrive; the explicit call after it then lays out the panes for
        // the final size.
        QTest::qWait(10);
        w.ApplyDisplayMode();
        for (const QRect& r : geometries(w)) {
            QVERIFY(r.width() >= 0);
            QVERIFY(r.height() >= 0);
        }
    }

    void splitterMoves_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("mode 1") << 1;
        QTest::newRow("mode 2") << 2;
    }
    void splitterMoves()
    {
        QFETCH(int, mode);
        mxtest::ProgramFolder folder;
        auto window = shownWindow(folder, mode);
        QVERIFY(window);
        MainWindow& w = *window;
        const auto before = geometries(w);
        // In mode 2 this is 74 + 232 = 306.
        const int old = before["横分隔条"].top();
        // Above the tree's top + 40: ignored.
        w.SplitterMoved(old, before["树型框1"].top() + 39);
        QCOMPARE(geometries(w), before);
        // The arguments are the old and the new top of the bar, and the difference, here 50, is
        // what the panes above gain and the file list loses.
        w.SplitterMoved(old, old + 50);
        const auto after = geometries(w);
        QCOMPARE(after["横分隔条"].top(), old + 50);
        QCOMPARE(after["外形框1"].height(), before["外形框1"].height() + 50);
        QCOMPARE(after["文件超级列表框"].height(), before["文件超级列表框"].height() - 50);
        // The bar is 5 pixels high, and the pane below it follows without a gap.
        QCOMPARE(after["外形框2"].top(), old + 50 + 5);
        QCOMPARE(after["图标超级列表框"].height(), after["外形框1"].height());
        // In mode 1 the tree stands beside the record panel and grows with it. In mode 2 it
        // reaches down to the status bar, so the splitter does not affect it.
        QCOMPARE(after["树型框1"].height(), mode == 1 ? after["外形框1"].height() : before["树型框1"].height());
        // After a move the box stands 8 pixels from the left edge of its list, no longer in the
        // lower right corner where mode 1 first puts it.
        QCOMPARE(after["图标图片框"].left(), after["图标超级列表框"].left() + 8);
        // The file list ends where the status bar begins, before and after.
        auto* status = w.findChild<QWidget*>(QStringLiteral("状态条1"));
        // The status bar keeps the lowest 20 pixels of the central widget, whatever the splitter
        // does.
        QCOMPARE(status->geometry(), QRect(0, w.centralWidget()->height() - 20, w.centralWidget()->width(), 20));
        QCOMPARE(before["文件超级列表框"].bottom() + 1, status->y());
        QCOMPARE(after["文件超级列表框"].bottom() + 1, status->y());
        if (mode == 2)
            QCOMPARE(after["树型框1"].bottom() + 1, status->y());
        // Far down: the file list stops at nothing.
        w.SplitterMoved(old + 50, old + 5000);
        QCOMPARE(geometries(w)["文件超级列表框"].height(), 0);
    }

    void menusHoldEveryEntryInOrder()
    {
        mxtest::ProgramFolder folder;
        // The menus are complete once the constructor has run; neither a session nor a visible
        // window is needed.
        MainWindow w;
        QCOMPARE(entries(w.menu(QStringLiteral("设置"))),
                 QStringList({"全局参数", "-", "权限管理", "修改口令", "-", "系统日志", "-", "智能换肤"}));
        QCOMPARE(entries(w.menu(QStringLiteral("界面"))),
                 QStringList({"显示模式一", "显示模式二", "-", "全局参数", "-", "如何开始?"}));
        QCOMPARE(entries(w.menu(QStringLiteral("图标菜单"))), QStringList({"打开", "另存为..."}));
        QCOMPARE(entries(w.menu(QStringLiteral("树"))),
                 QStringList({"当前分组中增加文件", "-", "增加分组", "修改分组", "删除分组", "-", "批量导入", "批量导出", "-",
                              "浏览图片", "播放媒体", "-", "分组上移", "分组下移", "-", "全部展开", "全部收缩", "-",
                              "设置密码"}));
        QCOMPARE(entries(w.menu(QStringLiteral("文件"))),
                 QStringList({"打开", "另存为...", "删除文件", "批量修改", "调整文件所属分组", "导出列表到Excel文件", "-",
                              "浏览图片", "播放媒体", "-", "选择显示", "保存列宽", "-", "排序方式", "调整位置", "-",
                              "文件属性"}));
        // There is no visible menu bar. The menus open from the toolbar labels, the banner and the
        // panes, so they are looked up by title.
        QVERIFY(w.menuWidget() == nullptr || !w.menuWidget()->isVisible());
        // Entries whose feature is not built yet stay visible.
        for (const char* title : {"树", "文件", "设置", "图标菜单", "界面"}) {
            for (QAction* a : w.menu(QString::fromUtf8(title))->actions())
                QVERIFY2(a->isVisible() && a->isEnabled(), qPrintable(a->text()));
        }
    }

    void startUpShowsWelcomeClockAndTitle()
    {
        mxtest::ProgramFolder folder;
        // Unlike shownWindow(), this runs the start-up sequence with its sign-in, which fills the
        // title, the greeting and the clock.
        auto w = mxtest::StartMainWindow(folder);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("墨匣文件管理系统（单机版）"));
        QCOMPARE(w->StatusPart(0), QStringLiteral(" 欢迎回来 Admin"));
        // The clock part may be empty until the timer's first tick a second later, so the check
        // waits.
        QTRY_VERIFY_WITH_TIMEOUT(w->StatusPart(1).startsWith(QStringLiteral(" 今天是 ")), 3000);
        QCOMPARE(w->findChild<QLabel*>(QStringLiteral("透明标签1"))->text(), QStringLiteral("墨匣文件管理系统"));
        QCOMPARE(w->findChild<QWidget*>(QStringLiteral("增加透明标签"))->toolTip(), QStringLiteral("增加一个文件"));
    }

    void modeTwoPlacement()
    {
        mxtest::ProgramFolder folder;
        auto window = shownWindow(folder, 2);
        QVERIFY(window);
        MainWindow& w = *window;
        const auto g = geometries(w);
        const int W = w.centralWidget()->width();
        const int H = w.centralWidget()->height();
        // With W = 1280 and H = 1000 the tree is 320 wide and 1000 - 74 - 20 = 906 high, down to
        // the status bar.
        const int tree = (W - 640) / 2;
        QCOMPARE(g["树型框1"], QRect(0, 74, tree, H - 74 - 20));
        QCOMPARE(g["左竖分隔条"], QRect(tree, 74, 5, H - 74 - 20));
        QCOMPARE(g["外形框1"], QRect(tree + 5, 74, 640, 232));
        // The splitter starts at the tree's edge, so it also covers the column of the left bar. It
        // takes the pixels from 306 to 310.
        QCOMPARE(g["横分隔条"], QRect(tree, 74 + 232, W - tree, 5));
        QCOMPARE(g["右竖分隔条"], QRect(tree + 5 + 640, 74, 5, 232));
        // 650 is the left bar, the panel and the right bar: 5 + 640 + 5. At a tree width of 320
        // the list starts at 970 and is 310 wide.
        QCOMPARE(g["图标超级列表框"], QRect(tree + 650, 74, W - tree - 650, 232));
        // 237 is the panel's 232 plus the 5 of the splitter, so this pane starts at 311 and the
        // file list 24 lower, at 335.
        QCOMPARE(g["外形框2"], QRect(tree + 5, 74 + 237, W - tree - 5, 24));
        QCOMPARE(g["文件超级列表框"].topLeft(), QPoint(tree + 5, 74 + 237 + 24));
        QCOMPARE(g["文件超级列表框"].width(), W - tree - 5);
    }

    // Mode 1 gives the record panel its designed height again after the
    // splitter moved; the remark box follows it.
    void remarkBoxFollowsThePanel_data()
    {
        // dragIn is the mode in which the splitter is moved, thenMode the one in force when the
        // window is resized afterwards.
        QTest::addColumn<int>("dragIn");
        QTest::addColumn<int>("thenMode");
        QTest::newRow("resize in mode 1") << 1 << 1;
        QTest::newRow("mode 2 to mode 1") << 2 << 1;
        QTest::newRow("mode 2 kept") << 2 << 2;
    }
    void remarkBoxFollowsThePanel()
    {
        QFETCH(int, dragIn);
        QFETCH(int, thenMode);
        mxtest::ProgramFolder folder;
        auto window = shownWindow(folder, dragIn);
        QVERIFY(window);
        MainWindow& w = *window;
        const int old = geometries(w)["横分隔条"].top();
        w.SplitterMoved(old, old + 100);
        // Only the session value changes here; the resize on the next line has to make the window
        // lay itself out by it.
        session().DisplayMode = thenMode;
        // The width has to differ from the 1280 of shownWindow(), or no resize would happen.
        w.resize(1300, 1000);
        QTRY_COMPARE(w.centralWidget()->width(), 1300);
        auto* panel = w.findChild<QWidget*>(QStringLiteral("外形框1"));
        auto* remark = panel->findChild<QWidget*>(QStringLiteral("备注编辑框"));
        // The move made the panel 232 + 100 = 332 high. Mode 1 goes back to 232, mode 2 keeps the
        // moved height.
        QCOMPARE(panel->height(), thenMode == 1 ? 232 : 332);
        // The remark box ends 8 pixels above the panel's lower edge: at 224 or at 324.
        QCOMPARE(remark->geometry().bottom() + 1, panel->height() - 8);
    }

    void bannerAndToolbarLabels()
    {
        mxtest::ProgramFolder folder;
        auto w = mxtest::StartMainWindow(folder);
        QVERIFY(w);
        const int W = w->centralWidget()->width();
        auto* banner = w->findChild<QLabel*>(QStringLiteral("图片框1"));
        auto* strip = w->findChild<QLabel*>(QStringLiteral("图片框2"));
        QCOMPARE(banner->geometry(), QRect(0, 0, W, 56));
        QCOMPARE(strip->geometry(), QRect(0, 56, W, 16));
        QCOMPARE(w->findChild<QLabel*>(QStringLiteral("透明标签1"))->parentWidget(), banner);
        // Marks that there is no label to the left yet; real positions are not negative.
        int previousLeft = -1;
        for (const auto& l : kToolbar) {
            auto* label = w->findChild<QLabel*>(QString::fromUtf8(l[0]));
            QVERIFY2(label, l[0]);
            QCOMPARE(label->text(), QString::fromUtf8(l[1]));
            QCOMPARE(label->parentWidget(), banner);
            QCOMPARE(label->size(), QSize(32, 24));
            // Each label stands 44 pixels to the right of the one before it.
            if (previousLeft >= 0)
                QCOMPARE(label->x(), previousLeft + 32 + 12);
            previousLeft = label->x();
            // The record panel's view state disables 保存 and 取消.
            const bool viewStateOff = qstrcmp(l[1], "保存") == 0 || qstrcmp(l[1], "取消") == 0;
            QCOMPARE(label->isEnabled(), !viewStateOff);
        }
        // After the loop this is the position of 退出, the last label. With nine labels at a width
        // of 1280, the first one starts at 1240 - 8 * 44 = 888.
        QCOMPARE(previousLeft, W - 32 - 8);
    }

    void bannerTakesColourOrPicture_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QColor>("expected");
        // bjys is a 0xBBGGRR value, as the colour picker of the settings gives it.
        QTest::newRow("plain colour") << 1 << QColor(0x12, 0x34, 0x56);
        QTest::newRow("picture") << 2 << QColor(Qt::red);
        // Of the three kinds tried, only 1 means a colour.
        QTest::newRow("other kind is a picture") << 0 << QColor(Qt::red);
    }
    void bannerTakesColourOrPicture()
    {
        QFETCH(int, kind);
        QFETCH(QColor, expected);
        mxtest::ProgramFolder folder;
        QImage picture(8, 8, QImage::Format_RGB32);
        // One solid colour, so the expected pixel does not depend on how the banner scales or
        // places the picture. PNG keeps it exact.
        picture.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        QVERIFY(picture.save(&buffer, "PNG"));
        // Written before the window starts, because the banner is set up during the start. The
        // colour goes into the statement as a decimal number, 5649426, and the picture's bytes are
        // bound.
        QVERIFY(folder.db().ExecuteSql(
            QStringLiteral("update zcbj set wz='档案室',bjfs=%1,bjys=%2,bjtp=? where id=1").arg(kind).arg(0x563412),
            {bytes}));
        auto w = mxtest::StartMainWindow(folder);
        QVERIFY(w);
        QCOMPARE(w->findChild<QLabel*>(QStringLiteral("透明标签1"))->text(), QStringLiteral("档案室"));
        auto* banner = w->findChild<QLabel*>(QStringLiteral("图片框1"));
        // For kind 1 the stored picture is there too but must not be used.
        QCOMPARE(banner->pixmap().isNull(), kind == 1);
        QCOMPARE(banner->grab().toImage().pixelColor(3, 3), expected);
    }

    void statusBarPartsAndClock()
    {
        mxtest::ProgramFolder folder;
        auto w = mxtest::StartMainWindow(folder);
        QVERIFY(w);
        QStatusBar* status = w->statusBarUnit();
        QList<QLabel*> parts;
        // The parts are labels named after the bar, numbered from 0.
        for (int i = 0; i < 4; ++i)
            parts << status->findChild<QLabel*>(QStringLiteral("状态条1_%1").arg(i));
        QCOMPARE(parts[0]->width(), 150);
        QCOMPARE(parts[1]->width(), 220);
        QCOMPARE(parts[2]->width(), 200);
        QVERIFY(parts[3]->x() > parts[2]->x());
        // The first three parts have fixed widths. The fourth takes what is left, up to 8 pixels
        // from the right edge.
        QVERIFY(parts[3]->geometry().right() >= status->width() - 8);
        QVERIFY(!w->StatusPart(3).isEmpty());
        auto* clock = w->findChild<QTimer*>(QStringLiteral("时钟1"));
        QVERIFY(clock->isActive());
        QCOMPARE(clock->interval(), 1000);
        // Anchored at both ends, so the leading space counts and nothing may follow the seconds.
        const QRegularExpression shape(QStringLiteral("^ 今天是 \\d{4}-\\d\\d-\\d\\d 星期[日一二三四五六] \\d\\d:\\d\\d:\\d\\d$"));
        QVERIFY2(shape.match(w->StatusPart(1)).hasMatch(), qPrintable(w->StatusPart(1)));
        // Emptying the part shows that the timer writes it again, not just the start-up. At one
        // tick a second, 2.5 seconds leave room for two.
        w->SetStatusPart(1, QString());
        QTRY_VERIFY_WITH_TIMEOUT(shape.match(w->StatusPart(1)).hasMatch(), 2500);
        auto* progress = w->findChild<QProgressBar*>(QStringLiteral("进度条1"));
        QCOMPARE(progress->geometry(), QRect(0, status->y() - 8, w->centralWidget()->width(), 8));
    }

    // A right button released on the banner or its text pops up "界面" once;
    // the toolbar labels on the banner are not the banner.
    void rightButtonOnBanner_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<int>("popups");
        QTest::newRow("banner") << QStringLiteral("图片框1") << 1;
        QTest::newRow("banner text") << QStringLiteral("透明标签1") << 1;
        // The label is a child of the banner, so an unhandled release would reach the banner. It
        // still must not open the menu.
        QTest::newRow("toolbar label") << QStringLiteral("删除透明标签") << 0;
        QTest::newRow("settings label") << QStringLiteral("设置透明标签") << 0;
    }
    void rightButtonOnBanner()
    {
        QFETCH(QString, unit);
        QFETCH(int, popups);
        mxtest::ProgramFolder folder;
        auto window = shownWindow(folder, 1);
        QVERIFY(window);
        MainWindow& w = *window;
        QMenu* face = w.menu(QStringLiteral("界面"));
        // The spies have to exist before the release, since the signal comes while the event is
        // being delivered.
        QSignalSpy shown(face, &QMenu::aboutToShow);
        QSignalSpy settingsShown(w.menu(QStringLiteral("设置")), &QMenu::aboutToShow);
        release(w.findChild<QWidget*>(unit), Qt::RightButton);
        QCOMPARE(shown.count(), popups);
        QCOMPARE(settingsShown.count(), 0);
        // A menu left open would stay above the window after the checks; hiding one that never
        // opened does nothing.
        face->hide();
    }

    void leftButtonOnToolbarLabels()
    {
        mxtest::ProgramFolder folder;
        auto window = shownWindow(folder, 1);
        QVERIFY(window);
        MainWindow& w = *window;
        // 设置: its menu at the mouse.
        QMenu* settings = w.menu(QStringLiteral("设置"));
        QSignalSpy settingsShown(settings, &QMenu::aboutToShow);
        QSignalSpy faceShown(w.menu(QStringLiteral("界面")), &QMenu::aboutToShow);
        // A release is enough for the label to act; no press is sent before it.
        release(w.findChild<QWidget*>(QStringLiteral("设置透明标签")), Qt::LeftButton);
        QCOMPARE(settingsShown.count(), 1);
        QCOMPARE(faceShown.count(), 0);
        settings->hide();
        // 关于: AboutWindow, modal.
        QString title;
        QSize size;
        bool modal = false;
        // Prepared before the release, which returns only after the modal window is closed. The
        // values are copied out because the window may no longer exist afterwards.
        mxtest::WhenModal([&](QWidget* about) {
            title = about->windowTitle();
            size = about->size();
            modal = about->isModal();
            about->close();
        });
        release(w.findChild<QWidget*>(QStringLiteral("关于透明标签")), Qt::LeftButton);
        QCOMPARE(title, QStringLiteral("关于"));
        QCOMPARE(size, QSize(402, 269));
        QVERIFY(modal);
        // 退出: the question; Cancel keeps the window.
        platform::DialogHook::clearShown();
        platform::DialogHook::queueAnswer(platform::AnswerCancel);
        release(w.findChild<QWidget*>(QStringLiteral("退出透明标签")), Qt::LeftButton);
        QCOMPARE(platform::DialogHook::shownTexts(), QStringList{QStringLiteral("确定退出本系统吗？")});
        QVERIFY(w.isVisible());
    }

    void aboutWindowShowsNameAndSlogan()
    {
        AboutWindow about;
        QCOMPARE(about.windowTitle(), QStringLiteral("关于"));
        // Equal minimum and maximum sizes fix the window at 402 x 269.
        QCOMPARE(about.minimumSize(), QSize(402, 269));
        QCOMPARE(about.maximumSize(), QSize(402, 269));
        QCOMPARE(about.findChild<QLabel*>(QStringLiteral("标签4"))->text(), QStringLiteral("墨匣文件管理系统 v4.7 单机版"));
        auto* slogan = about.findChild<QPlainTextEdit*>(QStringLiteral("编辑框1"));
        QVERIFY(slogan->isReadOnly());
        // The slogan is only a part of the text, so the rest may differ.
        QVERIFY(slogan->toPlainText().contains(QStringLiteral("机关企事业信息化首选，文件资源管理更科学、更规范、更安全！")));
        QCOMPARE(mxtest::UnnamedFields(&about), QStringList());
        // A button closes it, and Esc does.
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        auto* close = about.findChild<QPushButton*>(QStringLiteral("关闭按钮"));
        QVERIFY(close);
        // mapTo() gives the button's place in window coordinates even when it sits in an inner
        // widget. The whole button has to be inside, since the window cannot be enlarged.
        QVERIFY(about.rect().contains(QRect(close->mapTo(&about, QPoint(0, 0)), close->size())));
        close->click();
        QVERIFY(!about.isVisible());
        QCOMPARE(about.result(), int(QDialog::Accepted));
    }

    void gettingStartedFromMenu()
    {
        mxtest::ProgramFolder folder;
        auto w = mxtest::StartMainWindow(folder);
        QVERIFY(w);
        w->menuAction(QStringLiteral("界面"), QStringLiteral("如何开始?"))->trigger();
        // The window is not modal: trigger() returns while it is still open, so it can be found
        // and used directly, without WhenModal.
        auto* help = w->findChild<QDialog*>(QStringLiteral("GettingStartedWindow"));
        QVERIFY(help);
        QVERIFY(help->isVisible());
        QVERIFY(!help->isModal());
        QCOMPARE(help->windowTitle(), QStringLiteral("如何开始？"));
        // The fixture chose "do not show again".
        auto* box = help->findChild<QCheckBox*>(QStringLiteral("选择框1"));
        QVERIFY(box->isChecked());
        QCOMPARE(box->text(), QStringLiteral("我知道了，下次登录系统不要再弹出"));
        QCOMPARE(help->focusWidget(), help->findChild<QPushButton*>(QStringLiteral("确定按钮")));
        box->setChecked(false);
        help->findChild<QPushButton*>(QStringLiteral("确定按钮"))->click();
        // Clearing the box is stored as "0" when the window is closed by its button; the value is
        // read back from the configuration.
        QCOMPARE(platform::ReadConfig(QStringLiteral("xd"), QStringLiteral("qd")), QStringLiteral("0"));
        // A hidden window would still be found as a child, so this waits until it is really
        // deleted, which may happen only in the event loop.
        QTRY_VERIFY(!w->findChild<QDialog*>(QStringLiteral("GettingStartedWindow")));
    }

    // The display-mode entries last for the session only.
    void displayModeEntriesAreNotStored()
    {
        mxtest::ProgramFolder folder;
        auto w = mxtest::StartMainWindow(folder);
        QVERIFY(w);
        QCOMPARE(session().DisplayMode, 1);
        QVERIFY(w->menuAction(QStringLiteral("界面"), QStringLiteral("显示模式一"))->isChecked());
        QVERIFY(!w->menuAction(QStringLiteral("界面"), QStringLiteral("显示模式二"))->isChecked());
        w->menuAction(QStringLiteral("界面"), QStringLiteral("显示模式二"))->trigger();
        QCOMPARE(session().DisplayMode, 2);
        // The session is in mode 2 by now, while the stored setting keeps 1.
        QCOMPARE(folder.scalar(QStringLiteral("select ms from zcbj where id=1")), QStringLiteral("1"));
        // Choosing the checked entry again keeps it checked.
        w->menuAction(QStringLiteral("界面"), QStringLiteral("显示模式二"))->trigger();
        QVERIFY(w->menuAction(QStringLiteral("界面"), QStringLiteral("显示模式二"))->isChecked());
        QVERIFY(!w->menuAction(QStringLiteral("界面"), QStringLiteral("显示模式一"))->isChecked());
    }

    void dragSplitterWithTheMouse()
    {
        mxtest::ProgramFolder folder;
        auto window = shownWindow(folder, 1);
        QVERIFY(window);
        MainWindow& w = *window;
        auto* bar = w.findChild<QWidget*>(QStringLiteral("横分隔条"));
        const int old = bar->y();
        // A point inside the bar, which is only 5 pixels high.
        const QPoint grab(20, 2);
        QMouseEvent press(QEvent::MouseButtonPress, grab, bar->mapToGlobal(grab), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(bar, &press);
        const QPoint to = grab + QPoint(0, 60);
        // A move is caused by no button, but the left one is still held, so it appears only in the
        // pressed state.
        QMouseEvent move(QEvent::MouseMove, to, bar->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
        QMouseEvent up(QEvent::MouseButtonRelease, to, bar->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
        QApplication::sendEvent(bar, &up);
        // The bar follows the pointer by the same 60 pixels, so the point where it was taken stays
        // under the mouse.
        QCOMPARE(bar->y(), old + 60);
        QCOMPARE(geometries(w)["树型框1"].height(), 232 + 60);
        // The vertical bars are not dragged.
        auto* left = w.findChild<QWidget*>(QStringLiteral("左竖分隔条"));
        const QRect before = left->geometry();
        // sendEvent() does not check where the pointer is, so the same three events can be given
        // to another widget.
        QApplication::sendEvent(left, &press);
        QApplication::sendEvent(left, &move);
        QApplication::sendEvent(left, &up);
        QCOMPARE(left->geometry(), before);
    }

    void fieldsHaveCaptions()
    {
        mxtest::ProgramFolder folder;
        auto w = mxtest::StartMainWindow(folder);
        QVERIFY(w);
        QCOMPARE(mxtest::UnnamedFields(w.get()), QStringList());
    }

    void noPermissionWindowClosesItself()
    {
        NoPermissionWindow window;
        QCOMPARE(window.windowTitle(), QStringLiteral(" 墨匣文件管理系统"));
        // QElapsedTimer normally uses a monotonic clock, so a change of the system time does not
        // affect the measurement.
        QElapsedTimer clock;
        clock.start();
        // Nothing in the test closes the window, so returning from exec() already shows that it
        // closed itself. The lower limit below checks that it stayed long enough to be read.
        window.exec();
        QVERIFY(clock.elapsed() >= 900);
        QVERIFY(!window.isVisible());
    }
};

QTEST_MAIN(MainWindowShellTest)
#include "test_main_window_shell.moc"
