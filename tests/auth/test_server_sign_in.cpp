// Test runs: sqlite (makes its own server archive).
// The sign-in window on a server archive whose operators are roles of the
// server: the start-up connection is the gate's, which offers the enabled
// names; a wrong password is refused by the server with the window's own
// message and count; the right one turns the session into the operator's
// role, with the rights of czygl; a password set in the operator windows
// is the one the server then takes. Needs the server of the test run.
#include "auth/operator_store.h"
#include "auth/ui/login_window.h"
#include "backend_choice.h"
#include "common/session.h"
#include "db/document_database.h"
#include "db/password_hash.h"
#include "db/postgres/pg_access.h"
#include "db/postgres/pg_roles.h"
#include "db/schema.h"
#include "db/server_sign_in.h"
#include "platform/ui/dialogs.h"
#include "program_folder.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace mx;

namespace {

void signIn(LoginWindow& w, const QString& name, const QString& password)
{
    auto* box = w.findChild<QComboBox*>(QStringLiteral("组合框1"));
    box->setCurrentIndex(box->findText(name));
    w.findChild<QLineEdit*>(QStringLiteral("密码编辑框"))->setText(password);
    w.findChild<QPushButton*>(QStringLiteral("登录按钮"))->click();
}

QStringList names(LoginWindow& w)
{
    auto* box = w.findChild<QComboBox*>(QStringLiteral("组合框1"));
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

}  // namespace

class ServerSignInTest : public QObject {
    Q_OBJECT

    std::unique_ptr<mxtest::ServerDatabase> server_;
    std::unique_ptr<mxtest::ProgramFolder> folder_;  // for Config.ini
    DocumentDatabase db_;

private Q_SLOTS:
    void initTestCase()
    {
        mxtest::InstallHooks();
        UseFastPasswordHashing(true);
        folder_ = std::make_unique<mxtest::ProgramFolder>(false);
        server_ = std::make_unique<mxtest::ServerDatabase>();
        PrepareOptions options;
        options.databasePath = server_->address();
        options.databasePassword = qEnvironmentVariable("PGPASSWORD");
        options.adminPassword = QStringLiteral("管理口令");
        QString error;
        QVERIFY2(PrepareDatabase(options, &error), qPrintable(error));
        // The installer's session (the test run's superuser) makes the roles
        // and the operators through the operator store.
        DocumentDatabase installer;
        QCOMPARE(installer.NewOpenDatabase(server_->address(), qEnvironmentVariable("PGPASSWORD")), 1);
        QVERIFY2(postgres::InstallArchiveRoles(PostgresHandle(installer), &error), qPrintable(error));
        QVERIFY(ChangeOperatorPassword(installer, QStringLiteral("Admin"), QStringLiteral("管理口令")));
        QVERIFY(InsertOperator(installer, {QStringLiteral("张三"), QStringLiteral("可用"), QString(), QStringLiteral("增加|打开文件|")},
                               QStringLiteral("zs-1"), QStringLiteral("zs-1")));
        QVERIFY(InsertOperator(installer, {QStringLiteral("停用者"), QStringLiteral("停用"), QString(), QStringLiteral("删除|")},
                               QStringLiteral("x-1"), QStringLiteral("x-1")));
    }
    void init()
    {
        platform::DialogHook::clearShown();
        session().OperatorName.clear();
        session().OperatorRights.clear();
        session().AllRights = false;
        QVERIFY(OpenServerGate(db_, server_->address()));
        session().db = &db_;
        QVERIFY(SignsInOnServer(db_));
    }
    void cleanup()
    {
        session().db = nullptr;
        db_.CloseDatabase();
    }
    void cleanupTestCase() { server_.reset(); }

    void gateOffersTheEnabledNames()
    {
        LoginWindow w;
        QCOMPARE(names(w), (QStringList{QStringLiteral("Admin"), QStringLiteral("张三")}));
    }

    void wrongPasswordRefusedByTheServer()
    {
        LoginWindow w;
        signIn(w, QStringLiteral("张三"), QStringLiteral("wrong"));
        QCOMPARE(platform::DialogHook::shownTexts(), QStringList{QStringLiteral("口令错误，请重新输入！")});
        QVERIFY(session().OperatorName.isEmpty());
        QVERIFY(w.result() != QDialog::Accepted);
        QCOMPARE(postgres::SessionRole(PostgresHandle(db_)), postgres::GateRole(postgres::ArchiveRoleOf(server_->address())));
    }

    void signInBecomesTheOperatorsRole()
    {
        LoginWindow w;
        signIn(w, QStringLiteral("张三"), QStringLiteral("zs-1"));
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(session().OperatorRights, QStringLiteral("增加|打开文件|"));
        QVERIFY(postgres::SessionRole(PostgresHandle(db_)).startsWith(postgres::ArchiveRoleOf(server_->address()) + QStringLiteral("_op")));
        // The server now guards the session: 张三 cannot read Admin's row.
        const int h = db_.OpenTable(QStringLiteral("select count(*) from czygl"));
        QVERIFY(h);
        db_.MoveFirst(h);
        QCOMPARE(db_.ReadInt(h, 1), 1);
        db_.CloseTable(h);
        // Changing one's own password changes the server's.
        QVERIFY(ChangeOperatorPassword(db_, QStringLiteral("张三"), QStringLiteral("zs-2")));
        QVERIFY(!ChangeOperatorPassword(db_, QStringLiteral("Admin"), QStringLiteral("zs-2")));
        db_.CloseDatabase();
        QVERIFY(OpenServerGate(db_, server_->address()));
        QCOMPARE(SignInOnServer(db_, QStringLiteral("张三"), QStringLiteral("zs-1")), ServerSignIn::Refused);
        QCOMPARE(SignInOnServer(db_, QStringLiteral("张三"), QStringLiteral("zs-2")), ServerSignIn::SignedIn);
    }

    // Signing in again from an operator's session (which sees its own row
    // only) offers every enabled name and changes the session's role.
    void signInAgainAsAnotherOperator()
    {
        QCOMPARE(SignInOnServer(db_, QStringLiteral("张三"), QStringLiteral("zs-2")), ServerSignIn::SignedIn);
        LoginWindow w;
        QCOMPARE(names(w), (QStringList{QStringLiteral("Admin"), QStringLiteral("张三")}));
        signIn(w, QStringLiteral("Admin"), QStringLiteral("管理口令"));
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(session().OperatorName, QStringLiteral("Admin"));
    }

    void adminSignsInWithAllRights()
    {
        LoginWindow w;
        signIn(w, QStringLiteral("Admin"), QStringLiteral("管理口令"));
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(session().AllRights);
        QCOMPARE(SignInOnServer(db_, QStringLiteral("停用者"), QStringLiteral("x-1")), ServerSignIn::Refused);
    }
};

QTEST_MAIN(ServerSignInTest)
#include "test_server_sign_in.moc"
