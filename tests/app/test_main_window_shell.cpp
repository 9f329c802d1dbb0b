// The main window's shell: placement in both display modes, the splitter,
// the toolbar labels, the menus, the status bar and the small windows.
#include "app/main_window.h"
#include "app/session.h"
#include "common/no_permission_window.h"
#include "main_window_fixture.h"
#include "platform/dialogs.h"
#include "program_folder.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QtTest>

using namespace mx;

namespace {

const char* const kPanes[] = {"树型框1", "左竖分隔条", "外形框1", "横分隔条", "右竖分隔条",
                              "图标超级列表框", "图标图片框", "外形框2", "文件超级列表框", "编辑框1", "选择框1"};

QMap<QString, QRect> geometries(MainWindow& w)
{
    QMap<QString, QRect> out;
    for (const char* name : kPanes) {
        auto* widget = w.findChild<QWidget*>(QString::fromUtf8(name));
        out.insert(QString::fromUtf8(name), widget ? widget->geometry() : QRect());
    }
    return out;
}

QStringList entries(QMenu* m)
{
    QStringList out;
    for (QAction* a : m->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

}  // namespace

class MainWindowShellTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { mxtest::InstallHooks(); }

    void switchingModesReturnsEveryPane()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        MainWindow w;
        w.resize(1280, 1000);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        session().DisplayMode = 1;
        w.ApplyDisplayMode();
        const auto mode1 = geometries(w);
        w.menuAction(QStringLiteral("界面"), QStringLiteral("显示模式二"))->trigger();
        const auto mode2 = geometries(w);
        QVERIFY(mode1 != mode2);
        for (int i = 0; i < 3; ++i) {
            w.menuAction(QStringLiteral("界面"), QStringLiteral("显示模式一"))->trigger();
            QCOMPARE(geometries(w), mode1);
            QVERIFY(w.menuAction(QStringLiteral("界面"), QStringLiteral("显示模式一"))->isChecked());
            QVERIFY(!w.menuAction(QStringLiteral("界面"), QStringLiteral("显示模式二"))->isChecked());
            w.menuAction(QStringLiteral("界面"), QStringLiteral("显示模式二"))->trigger();
            QCOMPARE(geometries(w), mode2);
        }
    }

    void modeOnePlacement()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        session().DisplayMode = 1;
        MainWindow w;
        w.resize(1280, 1000);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const auto g = geometries(w);
        const int W = w.centralWidget()->width();
        QCOMPARE(g["树型框1"], QRect(0, 74, (W - 640) / 2, 232));
        QCOMPARE(g["外形框1"].left(), g["左竖分隔条"].right() + 1);
        QCOMPARE(g["图标超级列表框"].right(), W - 1);
        QCOMPARE(g["文件超级列表框"].width(), W);
        QCOMPARE(g["外形框2"].top(), g["横分隔条"].bottom() + 1);
        QCOMPARE(g["图标图片框"].topLeft(), g["图标超级列表框"].bottomRight() + QPoint(1 - 40, 1 - 40));
        // The toolbar labels are right-aligned: 退出 8 pixels from the edge, 12 between labels.
        auto* quit = w.findChild<QWidget*>(QStringLiteral("退出透明标签"));
        auto* about = w.findChild<QWidget*>(QStringLiteral("关于透明标签"));
        QCOMPARE(quit->x(), W - 32 - 8);
        QCOMPARE(about->x(), quit->x() - 32 - 12);
        auto* progress = w.findChild<QWidget*>(QStringLiteral("进度条1"));
        auto* status = w.findChild<QWidget*>(QStringLiteral("状态条1"));
        QCOMPARE(progress->geometry(), QRect(0, status->y() - 8, W, 8));
    }

    void extremeSizesKeepPanesAtZeroOrAbove_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QSize>("size");
        QTest::newRow("mode 1 narrow") << 1 << QSize(300, 200);
        QTest::newRow("mode 2 narrow") << 2 << QSize(300, 200);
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
        MainWindow w;
        w.show();
        w.resize(size);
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
        QVERIFY(folder.openSession());
        session().DisplayMode = mode;
        MainWindow w;
        w.resize(1280, 1000);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const auto before = geometries(w);
        const int old = before["横分隔条"].top();
        // Above the tree's top + 40: ignored.
        w.SplitterMoved(old, before["树型框1"].top() + 39);
        QCOMPARE(geometries(w), before);
        w.SplitterMoved(old, old + 50);
        const auto after = geometries(w);
        QCOMPARE(after["横分隔条"].top(), old + 50);
        QCOMPARE(after["外形框1"].height(), before["外形框1"].height() + 50);
        QCOMPARE(after["文件超级列表框"].height(), before["文件超级列表框"].height() - 50);
        QCOMPARE(after["外形框2"].top(), old + 50 + 5);
        QCOMPARE(after["图标超级列表框"].height(), after["外形框1"].height());
        QCOMPARE(after["树型框1"].height(), mode == 1 ? after["外形框1"].height() : before["树型框1"].height());
        QCOMPARE(after["图标图片框"].left(), after["图标超级列表框"].left() + 8);
        // Far down: the file list stops at nothing.
        w.SplitterMoved(old + 50, old + 5000);
        QCOMPARE(geometries(w)["文件超级列表框"].height(), 0);
    }

    void menusHoldEveryEntryInOrder()
    {
        mxtest::ProgramFolder folder;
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
        QVERIFY(w.menuWidget() == nullptr || !w.menuWidget()->isVisible());
    }

    void startUpShowsWelcomeClockAndTitle()
    {
        mxtest::ProgramFolder folder;
        auto w = mxtest::StartMainWindow(folder);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("墨匣文件管理系统（单机版）"));
        QCOMPARE(w->StatusPart(0), QStringLiteral(" 欢迎回来 Admin"));
        QTRY_VERIFY_WITH_TIMEOUT(w->StatusPart(1).startsWith(QStringLiteral(" 今天是 ")), 3000);
        QCOMPARE(w->findChild<QLabel*>(QStringLiteral("透明标签1"))->text(), QStringLiteral("墨匣文件管理系统"));
        QCOMPARE(w->findChild<QWidget*>(QStringLiteral("增加透明标签"))->toolTip(), QStringLiteral("增加一个文件"));
    }

    void noPermissionWindowClosesItself()
    {
        NoPermissionWindow window;
        QCOMPARE(window.windowTitle(), QStringLiteral(" 墨匣文件管理系统"));
        QElapsedTimer clock;
        clock.start();
        window.exec();
        QVERIFY(clock.elapsed() >= 900);
        QVERIFY(!window.isVisible());
    }
};

QTEST_MAIN(MainWindowShellTest)
#include "test_main_window_shell.moc"
