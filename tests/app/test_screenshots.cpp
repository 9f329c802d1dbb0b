// Renders the signed-in main window in both display modes at 1280 x 1024.
// With MX_SCREENSHOT_DIR set, the pictures are saved there (docs/screenshots/).
#include "admin/ui/global_parameters_window.h"
#include "app/global_parameters_entry.h"
#include "app/main_window.h"
#include "common/session.h"
#include "groups/ui/group_tree_pane.h"
#include "main_window_fixture.h"
#include "platform/ini_file.h"
#include "platform/ui/skin.h"
#include "program_folder.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QtTest>

using namespace mx;

class ScreenshotsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { mxtest::InstallHooks(); }

    void bothModes()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        QVERIFY(folder.exec(QStringLiteral("insert into wjfz(fxmid,xmmc,tpid,xztp,mm) values (0,'人事档案',1,2,'')")));
        QVERIFY(folder.exec(QStringLiteral("insert into wjfz(fxmid,xmmc,tpid,xztp,mm) values (1,'2024',1,2,'')")));
        QVERIFY(folder.exec(QStringLiteral("insert into wjfz(fxmid,xmmc,tpid,xztp,mm) values (0,'合同',1,2,'')")));
        QVERIFY(folder.exec(QStringLiteral("insert into wjfz(fxmid,xmmc,tpid,xztp,mm) values (0,'财务报表',3,3,'x')")));
        const char* const names[] = {"年度工作总结", "采购合同（草案）", "会议纪要", "员工花名册", "项目进度表"};
        const char* const types[] = {"docx", "pdf", "txt", "xlsx", "xlsx"};
        for (int i = 0; i < 5; ++i) {
            QVERIFY(folder.db().ExecuteSql(
                QStringLiteral("insert into wj(xh,bh,mc,fz,lx,dx,dxsz,scr,scsj,wj) values (%1,'%2',?,'人事档案',?,'%3KB',%4,"
                               "'Admin','2024-05-0%1 09:30:00',?)")
                    .arg(i + 1)
                    .arg(i + 1, 10, 10, QLatin1Char('0'))
                    .arg(12 * (i + 1))
                    .arg(12 * 1024 * (i + 1)),
                {QString::fromUtf8(names[i]), QString::fromUtf8(types[i]), QByteArray("x")}));
        }
        QVERIFY(folder.exec(QStringLiteral("update lbsz set btm='密级' where bh=6")));
        QVERIFY(folder.exec(QStringLiteral("update lbsz set btm='责任人' where bh=7")));
        // The default skin, as the program folder ships it.
        platform::WriteConfig(QStringLiteral("HF"), QStringLiteral("hf"),
                              qEnvironmentVariable("MX_TEST_SOURCE_DIR") + QStringLiteral("/resources/skins/pixos.she"));
        auto w = mxtest::StartMainWindow(folder);
        QVERIFY(w);
        w->resize(1280, 1024);
        QTest::qWait(50);
        // A mouse click on the first group lists its files.
        GroupTreePane* tree = w->groupTree();
        const QRect node = tree->NodeRect(1);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, node.center());
        QTest::qWait(50);
        const QString dir = qEnvironmentVariable("MX_SCREENSHOT_DIR");
        for (int mode : {1, 2}) {
            w->menuAction(QStringLiteral("界面"), mode == 1 ? QStringLiteral("显示模式一") : QStringLiteral("显示模式二"))
                ->trigger();
            QTest::qWait(50);
            const QPixmap shot = w->grab();
            QVERIFY(!shot.isNull());
            if (!dir.isEmpty()) {
                QDir().mkpath(dir);
                QVERIFY(shot.save(dir + QStringLiteral("/main_window_mode%1.png").arg(mode)));
            }
        }
        platform::SkinH_Detach();
    }

    void globalParameters()
    {
        mxtest::ProgramFolder folder;
        platform::WriteConfig(QStringLiteral("HF"), QStringLiteral("hf"),
                              qEnvironmentVariable("MX_TEST_SOURCE_DIR") + QStringLiteral("/resources/skins/pixos.she"));
        auto w = mxtest::StartMainWindow(folder);
        QVERIFY(w);
        GlobalParametersWindow window(&w->workspace(), w.get());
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
        window.hide();
        QTest::qWait(50);
        const QPixmap banner = w->grab(QRect(0, 0, 1280, 56));
        QVERIFY(!banner.isNull());
        if (!dir.isEmpty())
            QVERIFY(banner.save(dir + QStringLiteral("/default_banner.png")));
        platform::SkinH_Detach();
    }
};

QTEST_MAIN(ScreenshotsTest)
#include "test_screenshots.moc"
