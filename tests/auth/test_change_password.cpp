// ChangePasswordWindow: the current password first, under the growing wait
// of the sign-in that lasts across openings; the new password stored in its
// hashed form; the session left as it was.
#include "common/session.h"
#include "auth/password_throttle.h"
#include "auth/ui/change_password_window.h"
#include "db/password_hash.h"
#include "platform/ui/dialogs.h"
#include "main_window_fixture.h"
#include "program_folder.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace mx;
using mx::platform::DialogHook;

namespace {

// Types into a fresh window and presses "确定"; true when it closed.
bool tryChange(mxtest::ProgramFolder& folder, const QString& current, const QString& next, const QString& confirmation)
{
    // The window is built anew for each try, so whatever slows down repeated guesses cannot be
    // kept in the window itself.
    ChangePasswordWindow w(folder.db(), QStringLiteral("张三"));
    w.show();
    w.findChild<QLineEdit*>(QStringLiteral("当前口令编辑框"))->setText(current);
    w.findChild<QLineEdit*>(QStringLiteral("编辑框2"))->setText(next);
    w.findChild<QLineEdit*>(QStringLiteral("编辑框3"))->setText(confirmation);
    // click() runs the handler before it returns, so the result can be read on the next line. The
    // message boxes go through the hooks, where the tests read their texts.
    w.findChild<QPushButton*>(QStringLiteral("按钮1"))->click();
    return w.result() == QDialog::Accepted;
}

}  // namespace

// Each test gets a fresh program folder with the operator 张三 and a clock that the test moves by
// hand. The window is driven through tryChange(), and the outcome is read from the stored row, the
// recorded dialogs and the session.
class ChangePasswordTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<mxtest::ProgramFolder> folder_;
    // The time in milliseconds that the password clock reports. Adding to it stands for waiting,
    // so no test has to sleep.
    qint64 now_ = 0;
    QString stored() { return folder_->scalar(QStringLiteral("select mm from czygl where yhm='张三'")); }

private Q_SLOTS:
    void initTestCase() { mxtest::InstallHooks(); }
    void init()
    {
        now_ = 1'700'000'000'000;
        // The lambda reads now_ at each call, so a later change of now_ takes effect at once. It
        // captures this object, which is why cleanup() replaces it.
        SetPasswordClock([this] { return now_; });
        folder_ = std::make_unique<mxtest::ProgramFolder>();
        // The session and the stored operator get the same name and rights, so changed() can check
        // afterwards that the session was left alone.
        QVERIFY(folder_->openSession(QStringLiteral("张三"), QStringLiteral("增加|"), false));
        QVERIFY(mxtest::AddOperator(*folder_, QStringLiteral("张三"), QStringLiteral("old"), QStringLiteral("增加|")));
        // Drops dialogs shown during the set-up, because the tests compare the complete list of
        // shown texts.
        DialogHook::clearShown();
    }
    void cleanup()
    {
        folder_.reset();
        SetPasswordClock({});
    }

    void windowShowsTheOperator()
    {
        ChangePasswordWindow w(folder_->db(), QStringLiteral("张三"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* name = w.findChild<QLineEdit*>(QStringLiteral("编辑框1"));
        QCOMPARE(name->text(), QStringLiteral("张三"));
        QVERIFY(name->isReadOnly());
        QCOMPARE(w.windowTitle(), QStringLiteral("修改口令"));
        // The cursor has to start in the box for the current password, since the name above it
        // cannot be edited.
        QCOMPARE(QApplication::focusWidget(), w.findChild<QLineEdit*>(QStringLiteral("当前口令编辑框")));
        for (const char* box : {"当前口令编辑框", "编辑框2", "编辑框3"})
            QCOMPARE(w.findChild<QLineEdit*>(QString::fromUtf8(box))->echoMode(), QLineEdit::Password);
    }

    void changed_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("changed");
        // The new password is "new" in all four rows. The last row gives the right current
        // password, so its refusal comes from the confirmation alone.
        QTest::newRow("current password given") << "old" << "new" << "修改成功，下次登录时生效！" << true;
        QTest::newRow("current password wrong") << "guess" << "new" << "口令错误，请重新输入！" << false;
        QTest::newRow("current password empty") << "" << "new" << "口令错误，请重新输入！" << false;
        QTest::newRow("confirmation differs") << "old" << "neu" << "两次输入的密码不同，请重新输入。" << false;
    }
    void changed()
    {
        QFETCH(QString, current);
        QFETCH(QString, confirmation);
        QFETCH(QString, message);
        QFETCH(bool, changed);
        const QString before = stored();
        QCOMPARE(tryChange(*folder_, current, QStringLiteral("new"), confirmation), changed);
        // Comparing the whole list also proves that exactly one dialog appeared.
        QCOMPARE(DialogHook::shownTexts(), QStringList{message});
        const QString after = stored();
        // Holds for refused changes as well, since the operator is stored with a hashed password
        // from the start.
        QVERIFY(IsHashedPassword(after));
        QCOMPARE(PasswordMatches(QStringLiteral("new"), after), changed);
        // Stricter than checking the password: a refused change that hashed the old password
        // afresh would fail here.
        QCOMPARE(after == before, !changed);
        // A change is logged by name, without the password.
        QCOMPARE(folder_->scalar(QStringLiteral("select nr from rz where czy='张三'")),
                 changed ? QStringLiteral("修改口令：张三") : QString());
        // A successful change writes the new password to qrmm as well as to mm.
        if (changed) {
            QCOMPARE(DialogHook::shown().last().title, QStringLiteral("OK"));
            QVERIFY(PasswordMatches(QStringLiteral("new"),
                                    folder_->scalar(QStringLiteral("select qrmm from czygl where yhm='张三'"))));
        }
        // The session keeps the operator as signed in.
        QCOMPARE(session().OperatorName, QStringLiteral("张三"));
        QCOMPARE(session().OperatorRights, QStringLiteral("增加|"));
    }

    // After three wrong guesses even the right password waits, also in a
    // window opened afresh after a restart; the right one after the wait
    // clears the count the sign-in shares.
    void guessesAreSlowedDown()
    {
        // The three guesses come from three separate windows, yet they are counted together.
        for (int i = 0; i < 3; ++i)
            QVERIFY(!tryChange(*folder_, QStringLiteral("guess%1").arg(i), QStringLiteral("x"), QStringLiteral("x")));
        QVERIFY(DialogHook::shownTexts().last().contains(QStringLiteral("请等待 2 秒后再试")));
        DialogHook::clearShown();
        // Stands for a restart: the count of wrong guesses must come back from the database.
        QVERIFY(folder_->reopen());
        // The clock has not moved since the third guess, so the message below still names the full
        // 2 seconds.
        QVERIFY(!tryChange(*folder_, QStringLiteral("old"), QStringLiteral("x"), QStringLiteral("x")));
        QCOMPARE(DialogHook::shownTexts(), QStringList{QStringLiteral("口令错误次数过多，请在 2 秒后再试。")});
        QVERIFY(PasswordMatches(QStringLiteral("old"), stored()));
        // Exactly 2000 milliseconds are enough; the wait is over when its last moment is reached.
        now_ += 2000;
        QVERIFY(tryChange(*folder_, QStringLiteral("old"), QStringLiteral("x"), QStringLiteral("x")));
        // mmcw holds the failures, and the successful change leaves no row in it.
        QCOMPARE(folder_->count(QStringLiteral("select count(*) from mmcw")), 0);
    }

    void goneOperatorIsNotReportedChanged()
    {
        // The operator vanishes while signed in. The current password then counts as wrong, and
        // the test makes sure that an update which touches no row is not announced as a success.
        QVERIFY(folder_->exec(QStringLiteral("delete from czygl where yhm='张三'")));
        QVERIFY(!tryChange(*folder_, QStringLiteral("old"), QStringLiteral("x"), QStringLiteral("x")));
        QCOMPARE(DialogHook::shownTexts(), QStringList{QStringLiteral("口令错误，请重新输入！")});
    }
};

QTEST_MAIN(ChangePasswordTest)
#include "test_change_password.moc"
