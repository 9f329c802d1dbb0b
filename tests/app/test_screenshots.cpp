// Renders the signed-in main window in both display modes and under each
// shipped skin at 1280 x 1024, and OperatorAdminWindow expanded.
// With MX_SCREENSHOT_DIR set, the pictures are saved there (docs/screenshots/).
#include "admin/ui/global_parameters_window.h"
#include "app/global_parameters_entry.h"
#include "app/main_window.h"
#include "auth/ui/operator_admin_window.h"
#include "common/session.h"
#include "groups/ui/group_tree_pane.h"
#include "platform/ini_file.h"
#include "platform/ui/skin.h"
#include "main_window_fixture.h"
#include "program_folder.h"
#include "stored_rows.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QtTest>

using namespace mx;

namespace {

// With an empty name this gives the skins folder itself with its trailing slash, which
// eachShippedSkin_data() relies on to list it. MX_TEST_SOURCE_DIR has to point at the source tree,
// as nothing here stands in for it.
QString shippedSkin(const QString& name)
{
    return qEnvironmentVariable("MX_TEST_SOURCE_DIR") + QStringLiteral("/resources/skins/") + name;
}

// A few groups and files, two titled custom fields, and the skin to attach.
bool fillArchive(mxtest::ProgramFolder& folder, const QString& skin)
{
    // Each step runs while all before it succeeded, so the first failure skips the remaining
    // statements and comes back as false.
    bool ok = folder.openSession();
    ok = ok && folder.exec(QStringLiteral("insert into wjfz(fxmid,xmmc,tpid,xztp,mm) values (0,'人事档案',1,2,'')"));
    ok = ok && folder.exec(QStringLiteral("insert into wjfz(fxmid,xmmc,tpid,xztp,mm) values (1,'2024',1,2,'')"));
    ok = ok && folder.exec(QStringLiteral("insert into wjfz(fxmid,xmmc,tpid,xztp,mm) values (0,'合同',1,2,'')"));
    ok = ok && folder.exec(QStringLiteral("insert into wjfz(fxmid,xmmc,tpid,xztp,mm) values (0,'财务报表',3,3,'x')"));
    const char* const names[] = {"年度工作总结", "采购合同（草案）", "会议纪要", "员工花名册", "项目进度表"};
    const char* const types[] = {"docx", "pdf", "txt", "xlsx", "xlsx"};
    for (int i = 0; i < 5; ++i) {
        // For i = 2 the row gets xh 3, bh '0000000003', '36KB', 36864 and the day 2024-05-03. The
        // marker %1 fills both xh and the day, whose fixed leading 0 allows for one digit. Name
        // and type are bound to the two question marks. The contents are one byte whatever size
        // the row states.
        ok = ok && mxtest::InsertWithContents(
            folder.db(),
            QStringLiteral("insert into wj(xh,bh,mc,fz,lx,dx,dxsz,scr,scsj) values (%1,'%2',?,'人事档案',?,'%3KB',%4,"
                           "'Admin','2024-05-0%1 09:30:00')")
                .arg(i + 1)
                .arg(i + 1, 10, 10, QLatin1Char('0'))
                .arg(12 * (i + 1))
                .arg(12 * 1024 * (i + 1)),
            {QString::fromUtf8(names[i]), QString::fromUtf8(types[i])}, QByteArray("x"));
    }
    ok = ok && folder.exec(QStringLiteral("update lbsz set btm='密级' where bh=6"));
    ok = ok && folder.exec(QStringLiteral("update lbsz set btm='责任人' where bh=7"));
    // Written even when a statement above failed, and before startListing() makes the window, so
    // the skin is already configured when the program starts.
    platform::WriteConfig(QStringLiteral("HF"), QStringLiteral("hf"), skin);
    return ok;
}

// The signed-in main window with the first group's files listed.
std::unique_ptr<MainWindow> startListing(mxtest::ProgramFolder& folder)
{
    // A null window is handed on to the caller, which checks it with QVERIFY before using it.
    auto w = mxtest::StartMainWindow(folder);
    if (!w)
        return w;
    // The size is set before the click and the wait lets the event loop lay the window out, so
    // that NodeRect(1) below gives the node's final place.
    w->resize(1280, 1024);
    QTest::qWait(50);
    GroupTreePane* tree = w->groupTree();
    // The click goes to the viewport because that is the widget that receives a scroll area's
    // mouse events. A real click, not a call on the tree, makes the list load as it does for a
    // user.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->NodeRect(1).center());
    QTest::qWait(50);
    return w;
}

// Without MX_SCREENSHOT_DIR the window is still rendered and an empty picture still fails, but
// nothing is written. With it, the folder is made if needed and a picture that cannot be written
// gives false.
bool save(QWidget* window, const QString& file)
{
    const QPixmap shot = window->grab();
    if (shot.isNull())
        return false;
    const QString dir = qEnvironmentVariable("MX_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return true;
    QDir().mkpath(dir);
    return shot.save(dir + QLatin1Char('/') + file);
}

}  // namespace

// The pictures are compared with nothing: a test fails when a window does not start, renders to
// nothing or cannot be saved. How the windows look is left to whoever opens the files.
class ScreenshotsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { mxtest::InstallHooks(); }

    void bothModes()
    {
        // Declared before the window in each test, so it is destroyed after it and the folder
        // outlives the program that works in it.
        mxtest::ProgramFolder folder;
        // The default skin, as the program folder ships it.
        QVERIFY(fillArchive(folder, shippedSkin(QStringLiteral("pixos.she"))));
        auto w = startListing(folder);
        QVERIFY(w);
        // Both pictures come from the same running window, so the second also shows a change of
        // mode with the list already filled. The mode goes into the name: main_window_mode1.png
        // and main_window_mode2.png.
        for (int mode : {1, 2}) {
            w->menuAction(QStringLiteral("界面"), mode == 1 ? QStringLiteral("显示模式一") : QStringLiteral("显示模式二"))
                ->trigger();
            QTest::qWait(50);
            QVERIFY(save(w.get(), QStringLiteral("main_window_mode%1.png").arg(mode)));
        }
        platform::SkinH_Detach();
    }

    void globalParameters()
    {
        mxtest::ProgramFolder folder;
        // No sample groups or files are stored here, so the skin that fillArchive() would have set
        // is written directly.
        platform::WriteConfig(QStringLiteral("HF"), QStringLiteral("hf"),
                              qEnvironmentVariable("MX_TEST_SOURCE_DIR") + QStringLiteral("/resources/skins/pixos.she"));
        auto w = mxtest::StartMainWindow(folder);
        QVERIFY(w);
        GlobalParametersWindow window(&w->workspace(), w.get());
        // Connected before anything is clicked, because the clicks below are checked by their
        // effect on the main window.
        ConnectGlobalParameters(window, *w);
        window.show();
        QTest::qWait(50);
        const QPixmap shot = window.grab();
        QVERIFY(!shot.isNull());
        const QString dir = qEnvironmentVariable("MX_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            QVERIFY(shot.save(dir + QStringLiteral("/global_parameters.png")));
        }
        // The banner with the default picture built into the program.
        window.findChild<QAbstractButton*>(QStringLiteral("背景图片单选框"))->click();
        window.findChild<QAbstractButton*>(QStringLiteral("置默认图片超级按钮"))->click();
        // The grab below is of the main window, w, and not of the parameters window: its top 56
        // pixel rows, where the banner is. The wait lets it repaint first.
        window.hide();
        QTest::qWait(50);
        const QPixmap banner = w->grab(QRect(0, 0, 1280, 56));
        QVERIFY(!banner.isNull());
        if (!dir.isEmpty())
            QVERIFY(banner.save(dir + QStringLiteral("/default_banner.png")));
        platform::SkinH_Detach();
    }

    void eachShippedSkin_data()
    {
        QTest::addColumn<QString>("skin");
        const QDir skins(shippedSkin(QString()));
        // Listed at run time, so a skin added to the folder is tested without a change here. The
        // file name is also the row's name and tells which skin failed.
        for (const QString& name : skins.entryList({QStringLiteral("*.she")}, QDir::Files))
            QTest::newRow(qPrintable(name)) << name;
    }
    void eachShippedSkin()
    {
        QFETCH(QString, skin);
        mxtest::ProgramFolder folder;
        QVERIFY(fillArchive(folder, shippedSkin(skin)));
        auto w = startListing(folder);
        QVERIFY(w);
        // The base name ends at the first dot: pixos.she gives main_window_skin_pixos.png.
        QVERIFY(save(w.get(), QStringLiteral("main_window_skin_%1.png").arg(QFileInfo(skin).baseName())));
        platform::SkinH_Detach();
    }

    void operatorAdminExpanded()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(fillArchive(folder, shippedSkin(QStringLiteral("pixos.she"))));
        QVERIFY(mxtest::AddOperator(folder, QStringLiteral("张三"), QStringLiteral("p"),
                                    QStringLiteral("增加|修改|打开文件|文件另存|浏览图片|")));
        QVERIFY(mxtest::AddOperator(folder, QStringLiteral("李四"), QStringLiteral("p"), QStringLiteral("打开文件|")));
        // One operator is 停用 and the other is not, so the picture shows both states, each with a
        // remark.
        QVERIFY(folder.exec(QStringLiteral("update czygl set zt='停用',ms='已调离' where yhm='李四'")));
        QVERIFY(folder.exec(QStringLiteral("update czygl set ms='档案室' where yhm='张三'")));
        auto w = startListing(folder);
        QVERIFY(w);
        // It has w as its parent but lives on the stack. Being declared after w, it is destroyed
        // first and has left its parent by the time w deletes its children.
        OperatorAdminWindow admin(folder.db(), QStringLiteral("Admin"), w.get());
        admin.show();
        QVERIFY(QTest::qWaitForWindowExposed(&admin));
        auto* list = admin.findChild<QListWidget*>(QStringLiteral("超级列表框1"));
        // The row must exist, since first() may not be called on an empty list; AddOperator()
        // above has stored 张三. It is selected before the tool button is triggered, so the button
        // has an operator to work on.
        list->findItems(QStringLiteral("张三"), Qt::MatchExactly).first()->setSelected(true);
        admin.toolButton(2)->trigger();
        QTest::qWait(50);
        // Checked before the picture is taken, so that a window that did not expand fails here and
        // is not saved.
        QCOMPARE(admin.height(), OperatorAdminWindow::kExpandedHeight);
        QVERIFY(save(&admin, QStringLiteral("operator_admin_window.png")));
        platform::SkinH_Detach();
    }
};
QTEST_MAIN(ScreenshotsTest)
#include "test_screenshots.moc"
