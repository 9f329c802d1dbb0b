// Test runs: sqlite (what it checks does not depend on the backend).
// Every password box shows "*" for what is typed, with no skin and under
// every shipped skin: the sign-in window, the group password window, the
// operator form and the change of one's own password.
#include "auth/ui/change_password_window.h"
#include "auth/ui/login_window.h"
#include "auth/ui/operator_admin_window.h"
#include "common/ui/workspace.h"
#include "groups/ui/group_password_window.h"
#include "groups/ui/group_tree_pane.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/skin.h"
#include "program_folder.h"

#include <QDir>
#include <QLineEdit>
#include <QtTest>

#include <memory>

using namespace mx;

// One data-driven test. Each row attaches one skin, or none, opens the four windows, types into
// their password boxes and compares what is drawn.
class PasswordMasksTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { mxtest::InstallHooks(); }
    // Runs after each row, also one that failed midway, so a skin attached for one row does not
    // carry over into the next.
    void cleanup() { platform::SkinH_Detach(); }

    void starsUnderEverySkin_data()
    {
        QTest::addColumn<QString>("skin");
        QTest::newRow("no skin") << QString();
        const QDir skins(qEnvironmentVariable("MX_TEST_SOURCE_DIR") + QStringLiteral("/resources/skins"));
        const QStringList names = skins.entryList({QStringLiteral("*.she")}, QDir::Files);
        // A wrong folder gives an empty list, and then only the "no skin" row would run and pass.
        // Requiring one known skin makes that fail.
        QVERIFY(names.contains(QStringLiteral("pixos.she")));
        for (const QString& name : names)
            QTest::newRow(qPrintable(name)) << skins.filePath(name);
    }
    void starsUnderEverySkin()
    {
        QFETCH(QString, skin);
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        QVERIFY(folder.exec(QStringLiteral("insert into wjfz(fxmid,xmmc,tpid,xztp,mm) values (0,'合同',1,2,'')")));
        // The skin goes on before the windows are built, as they are created and shown under it.
        if (!skin.isEmpty())
            QCOMPARE(platform::SkinH_AttachEx(skin, QString()), 0);
        Workspace workspace;
        GroupTreePane tree(workspace);
        tree.LoadGroupTree(QStringLiteral("wjfz"));
        // Declared after folder, workspace and tree, so the windows are destroyed first, while the
        // tree and database handed to them still exist.
        std::vector<std::unique_ptr<QWidget>> windows;
        windows.emplace_back(new LoginWindow);
        windows.emplace_back(new GroupPasswordWindow(&tree, 1));
        windows.emplace_back(new OperatorAdminWindow(folder.db(), QStringLiteral("Admin")));
        windows.emplace_back(new ChangePasswordWindow(folder.db(), QStringLiteral("Admin")));
        for (const auto& window : windows) {
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
            int boxes = 0;
            for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
                if (box->echoMode() != QLineEdit::Password)
                    continue;
                ++boxes;
                box->setText(QStringLiteral("ab1"));
                // displayText() is the masked text as drawn. Qt takes the mask character from the
                // style, so "ab1" must give three stars under each skin.
                QVERIFY2(box->displayText() == QStringLiteral("***"),
                         qPrintable(window->objectName() + QLatin1Char(' ') + box->objectName() + QStringLiteral(": ")
                                    + box->displayText()));
            }
            // Without this count a window with no password box would pass unchecked.
            QVERIFY2(boxes > 0, qPrintable(window->objectName()));
        }
    }
};

QTEST_MAIN(PasswordMasksTest)
#include "test_password_masks.moc"
