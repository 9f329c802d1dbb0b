// The "设置" entries of the administration and the second sign-in that
// OperatorAdminWindow offers after a change: not modal, the signed-in
// operator selected, the session replaced on success, the program left on
// cancel.
#include "app/main_window.h"
#include "common/session.h"
#include "auth/ui/login_window.h"
#include "auth/ui/operator_admin_window.h"
#include "platform/ui/dialogs.h"
#include "main_window_fixture.h"
#include "program_folder.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace mx;
using mx::platform::DialogHook;

namespace {

// Follows the second sign-in, offered after a change in the operator administration, to both of
// its ends. Signing in replaces the session and leaves the main window open; cancelling closes the
// main window and leaves the session as it was. changeAndSignInAgain works the administration
// window from a modal callback, then shownLogin finds the visible LoginWindow among the top-level
// widgets. A further test opens two menu entries as an operator without rights.
LoginWindow* shownLogin()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Hidden windows are passed over, so a sign-in window that is closed but not yet deleted
        // is not taken for the new one.
        if (auto* login = qobject_cast<LoginWindow*>(w); login && login->isVisible())
            return login;
    }
    return nullptr;
}

// 设置 → 权限管理, change 张三's description and accept the re-login.
LoginWindow* changeAndSignInAgain(MainWindow& w)
{
    // Registered before the menu action is triggered, because the administration window is worked
    // while that call is still running.
    mxtest::WhenModal([](QWidget* modal) {
        auto* admin = qobject_cast<OperatorAdminWindow*>(modal);
        if (!admin)
            return;
        auto* list = admin->findChild<QListWidget*>(QStringLiteral("超级列表框1"));
        list->findItems(QStringLiteral("张三"), Qt::MatchExactly).first()->setSelected(true);
        admin->toolButton(2)->trigger();
        // Both answers must be waiting before the last button is triggered. They are used in
        // order: Ok for the first dialog, then Yes to accept signing in again.
        DialogHook::queueAnswer(platform::AnswerOk);
        DialogHook::queueAnswer(platform::AnswerYes);
        admin->toolButton(5)->trigger();
    });
    w.menuAction(QStringLiteral("设置"), QStringLiteral("权限管理"))->trigger();
    return shownLogin();
}

}  // namespace

class ReloginTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { mxtest::InstallHooks(); }

    void signInAgainReplacesTheSession()
    {
        mxtest::ProgramFolder folder;
        auto w = mxtest::StartMainWindow(folder);
        QVERIFY(w);
        // 张三 has to exist before the helper runs, since it takes the first match in the operator
        // list without checking that there is one.
        QVERIFY(mxtest::AddOperator(folder, QStringLiteral("张三"), QStringLiteral("zs"), QStringLiteral("增加|")));
        LoginWindow* login = changeAndSignInAgain(*w);
        QVERIFY(login);
        QVERIFY(!login->isModal());
        QCOMPARE(login->parentWidget(), w.get());
        auto* names = login->findChild<QComboBox*>(QStringLiteral("组合框1"));
        auto* password = login->findChild<QLineEdit*>(QStringLiteral("密码编辑框"));
        QCOMPARE(names->currentText(), QStringLiteral("Admin"));
        // The name is already chosen, so typing should go to the password. focusWidget reports the
        // window's own focus child even when the window is not the active one.
        QCOMPARE(login->focusWidget(), password);
        QVERIFY(w->isVisible());

        // Turns null when the window is deleted. After the click the plain login pointer may
        // dangle, so the later check uses this guard and waits for the deletion.
        QPointer<LoginWindow> guard(login);
        names->setCurrentIndex(names->findText(QStringLiteral("张三")));
        password->setText(QStringLiteral("zs"));
        login->findChild<QPushButton*>(QStringLiteral("登录按钮"))->click();
        QCOMPARE(session().OperatorName, QStringLiteral("张三"));
        QCOMPARE(session().OperatorRights, QStringLiteral("增加|"));
        QVERIFY(!session().AllRights);
        // The greeting in the status bar stays that of the first sign-in, although the session now
        // belongs to 张三.
        QCOMPARE(w->StatusPart(0), QStringLiteral(" 欢迎回来 Admin"));
        QTRY_VERIFY(!guard);
        QVERIFY(w->isVisible());
    }

    void cancellingTheSecondSignInEndsTheProgram()
    {
        mxtest::ProgramFolder folder;
        auto w = mxtest::StartMainWindow(folder);
        QVERIFY(w);
        QVERIFY(mxtest::AddOperator(folder, QStringLiteral("张三"), QStringLiteral("zs"), QStringLiteral("增加|")));
        LoginWindow* login = changeAndSignInAgain(*w);
        QVERIFY(login);
        // Drops the two dialogs answered during the change, so the empty list below speaks for the
        // cancel alone.
        DialogHook::clearShown();
        login->findChild<QPushButton*>(QStringLiteral("取消按钮"))->click();
        QVERIFY(!w->isVisible());
        QCOMPARE(DialogHook::shownTexts(), QStringList());  // no "确定退出本系统吗？"
        // Cancelling must not leave a half-replaced session behind.
        QCOMPARE(session().OperatorName, QStringLiteral("Admin"));
    }

    // "修改口令" and "智能换肤" ask for no permission.
    void entriesWithoutPermission_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("window");
        QTest::newRow("修改口令") << "修改口令" << "ChangePasswordWindow";
        QTest::newRow("智能换肤") << "智能换肤" << "SkinWindow";
    }
    void entriesWithoutPermission()
    {
        QFETCH(QString, entry);
        QFETCH(QString, window);
        mxtest::ProgramFolder folder;
        folder.openSession();
        // An empty rights text gives the operator no permission at all, so an entry that asked for
        // one would show NoPermissionWindow instead of its own window.
        QVERIFY(mxtest::AddOperator(folder, QStringLiteral("张三"), QStringLiteral("zs"), QString()));
        auto w = mxtest::StartMainWindow(folder, QStringLiteral("张三"), QStringLiteral("zs"));
        QVERIFY(w);
        QString shown, name;
        mxtest::WhenModal([&shown, &name](QWidget* modal) {
            shown = modal->objectName();
            // A window without this edit box leaves name empty, which is why the name is compared
            // for ChangePasswordWindow only.
            if (auto* box = modal->findChild<QLineEdit*>(QStringLiteral("编辑框1")))
                name = box->text();
            modal->close();
        });
        w->menuAction(QStringLiteral("设置"), entry)->trigger();
        // Compared without waiting: the window must have been opened, recorded and closed before
        // trigger returns.
        QCOMPARE(shown, window);
        if (window == QLatin1String("ChangePasswordWindow"))
            QCOMPARE(name, QStringLiteral("张三"));
    }
};

QTEST_MAIN(ReloginTest)
#include "test_relogin.moc"
