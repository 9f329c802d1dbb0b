// Sign-in: the offered names, the remembered name, wrong and legacy
// passwords, the rights of each sign-in and the growing wait, which an
// operator keeps across restarts.
#include "auth/password_throttle.h"
#include "auth/ui/login_window.h"
#include "common/session.h"
#include "db/password_hash.h"
#include "platform/ini_file.h"
#include "platform/ui/dialogs.h"
#include "program_folder.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace mx;

namespace {
// Reads the names from the box in the order shown, so a test can compare both the choice and the
// order.
QStringList names(LoginWindow& w)
{
    auto* box = w.findChild<QComboBox*>(QStringLiteral("组合框1"));
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}
// Works the window as a user would and returns after the click has been handled. A name that is
// not in the box gives index -1, which leaves nothing selected. The helper reports no outcome;
// callers read result(), the session or the dialogs.
void signIn(LoginWindow& w, const QString& name, const QString& password)
{
    auto* box = w.findChild<QComboBox*>(QStringLiteral("组合框1"));
    box->setCurrentIndex(box->findText(name));
    w.findChild<QLineEdit*>(QStringLiteral("密码编辑框"))->setText(password);
    w.findChild<QPushButton*>(QStringLiteral("登录按钮"))->click();
}
}  // namespace

// Each test starts with nobody signed in, three added operators and a clock moved by hand. The
// windows are driven through signIn(), while the count of wrong passwords lives in the database,
// so it outlasts a window and a reopened folder.
class LoginTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { mxtest::InstallHooks(); }
    void init()
    {
        now_ = 1'700'000'000'000;
        // Set before a window exists, so that the first sign-in already reads the test's time.
        SetPasswordClock([this] { return now_; });
        platform::DialogHook::clearShown();
        folder_ = std::make_unique<mxtest::ProgramFolder>();
        QVERIFY(folder_->openSession());
        // openSession() leaves an operator signed in. Emptying the session means that a name found
        // there later was put there by the sign-in under test.
        session().OperatorName.clear();
        session().OperatorRights.clear();
        session().AllRights = false;
        // The three operators cover the cases: 张三 has a hashed password, 老王 below a clear-text
        // one, and 停用者 is blocked.
        QVERIFY(folder_->db().ExecuteSql(
            QStringLiteral("insert into czygl(yhm,mm,qrmm,zt,ms,qx) values (?,?,?,'可用','',?)"),
            {QStringLiteral("张三"), HashPassword(QStringLiteral("zs-1")), QString(), QStringLiteral("增加|批量修改|")}));
        // The doubled quote is SQL for a single one, so the stored password is plain'pw. It also
        // shows that a quote in a password does no harm at sign-in.
        QVERIFY(folder_->exec(QStringLiteral("insert into czygl(yhm,mm,zt,qx) values ('老王','plain''pw','可用','删除|')")));
        QVERIFY(folder_->exec(QStringLiteral("insert into czygl(yhm,mm,zt,qx) values ('停用者','x','停用','删除|')")));
    }
    void cleanup()
    {
        folder_.reset();
        SetPasswordClock({});
    }

    void blockedOperatorNotOffered()
    {
        LoginWindow w;
        // Admin comes from the program folder and not from init(). 停用者 is missing because his
        // state is 停用.
        QCOMPARE(names(w), (QStringList{QStringLiteral("Admin"), QStringLiteral("张三"), QStringLiteral("老王")}));
    }

    // The password shows as "*"; a picture button stands beside each field.
    void passwordStarsAndPictureButtons()
    {
        LoginWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* password = w.findChild<QLineEdit*>(QStringLiteral("密码编辑框"));
        password->setText(QStringLiteral("口令abc"));
        // displayText() is what the box draws, so two Chinese characters and three letters give
        // five stars, one for each character.
        QCOMPARE(password->displayText(), QStringLiteral("*****"));
        const char* const pairs[][2] = {{"图形按钮1", "组合框1"}, {"图形按钮2", "密码编辑框"}};
        for (const auto& pair : pairs) {
            auto* button = w.findChild<QAbstractButton*>(QString::fromUtf8(pair[0]));
            auto* field = w.findChild<QWidget*>(QString::fromUtf8(pair[1]));
            QVERIFY2(button && button->isVisible(), pair[0]);
            QVERIFY(!button->icon().isNull());
            // On the field's row, left of it.
            const QRect b = button->geometry();
            const QRect f = field->geometry();
            // The middle of the field must lie between the button's top and bottom, so the two may
            // differ in height and still count as one row.
            QVERIFY2(b.top() < f.center().y() && f.center().y() < b.bottom() && b.right() < f.left(), pair[0]);
            // A click on the picture is expected to move the focus to the field beside it.
            button->click();
            QVERIFY(field->hasFocus());
        }
        // The captions keep off their boxes, and the buttons off each other.
        const char* const captions[][2] = {{"标签1", "组合框1"}, {"标签3", "密码编辑框"}, {"登录按钮", "取消按钮"}};
        for (const auto& pair : captions) {
            const QWidget* left = w.findChild<QWidget*>(QString::fromUtf8(pair[0]));
            const QWidget* right = w.findChild<QWidget*>(QString::fromUtf8(pair[1]));
            QVERIFY2(left && right, pair[0]);
            // right() is the last pixel inside the rectangle, so the test asks for at least three
            // free pixels: a left part ending at 50 needs its neighbour to start at 54 or later.
            QVERIFY2(left->geometry().right() + 4 <= right->geometry().left(), pair[0]);
        }
    }

    void rememberedNameSelected_data()
    {
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<QString>("selected");
        // An empty second value means that no name is selected. The last row shows that the
        // comparison respects case, because the box offers Admin and not admin.
        QTest::newRow("existing") << "张三" << "张三";
        QTest::newRow("blocked") << "停用者" << "";
        QTest::newRow("gone") << "nobody" << "";
        QTest::newRow("case differs") << "admin" << "";
    }
    void rememberedNameSelected()
    {
        QFETCH(QString, remembered);
        QFETCH(QString, selected);
        // Written before the window is constructed, because the window picks its name from the
        // settings at that point.
        platform::WriteConfig(QStringLiteral("dl"), QStringLiteral("yh"), remembered);
        LoginWindow w;
        QCOMPARE(w.findChild<QComboBox*>(QStringLiteral("组合框1"))->currentText(), selected);
    }

    void noNameSelectedAsksForOne()
    {
        // A remembered name that no longer exists leaves the box without a choice although it
        // offers names, which is the state this test needs.
        platform::WriteConfig(QStringLiteral("dl"), QStringLiteral("yh"), QStringLiteral("nobody"));
        LoginWindow w;
        w.findChild<QPushButton*>(QStringLiteral("登录按钮"))->click();
        QCOMPARE(platform::DialogHook::shownTexts(), QStringList{QStringLiteral("请选择用户名进行登录。")});
        QCOMPARE(platform::DialogHook::shown().first().title, QStringLiteral("提示信息"));
        QVERIFY(session().OperatorName.isEmpty());
    }

    void wrongPasswordEmptiesTheBox()
    {
        LoginWindow w;
        signIn(w, QStringLiteral("张三"), QStringLiteral("wrong"));
        QCOMPARE(platform::DialogHook::shown().size(), 1);
        // The wrong entry is removed, so the next try starts from an empty box. The session must
        // stay empty too.
        QVERIFY(w.findChild<QLineEdit*>(QStringLiteral("密码编辑框"))->text().isEmpty());
        QVERIFY(session().OperatorName.isEmpty());
        QVERIFY(w.result() != QDialog::Accepted);
    }

    void signInSetsRightsAndRemembersName()
    {
        LoginWindow w;
        signIn(w, QStringLiteral("张三"), QStringLiteral("zs-1"));
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(session().OperatorName, QStringLiteral("张三"));
        QCOMPARE(session().OperatorRights, QStringLiteral("增加|批量修改|"));
        QVERIFY(!session().AllRights);
        // The name goes back into the same setting that rememberedNameSelected() fills by hand,
        // which closes the circle for the next start.
        QCOMPARE(platform::ReadConfig(QStringLiteral("dl"), QStringLiteral("yh")), QStringLiteral("张三"));
    }

    // A clear-text password of an older database still signs in, and is
    // stored hashed from then on; a wrong one changes nothing.
    void legacyPlainPasswordUpgradedAtSignIn()
    {
        const QString stored = QStringLiteral("select mm from czygl where yhm='老王'");
        {
            LoginWindow w;
            // "plain" is the beginning of the stored password, so this also proves that a partial
            // match is refused.
            signIn(w, QStringLiteral("老王"), QStringLiteral("plain"));
            QVERIFY(w.result() != QDialog::Accepted);
            // The failed try must not hash the stored text, or the right password could be lost
            // with it.
            QCOMPARE(folder_->scalar(stored), QStringLiteral("plain'pw"));
            // The same window is used again, so a failed try leaves it ready for the next.
            signIn(w, QStringLiteral("老王"), QStringLiteral("plain'pw"));
            QCOMPARE(w.result(), int(QDialog::Accepted));
            QCOMPARE(session().OperatorName, QStringLiteral("老王"));
        }
        const QString mm = folder_->scalar(stored);
        QVERIFY(IsHashedPassword(mm));
        QVERIFY(PasswordMatches(QStringLiteral("plain'pw"), mm));
        // Both columns receive the identical string, not two separate hashes of the same password.
        QCOMPARE(folder_->scalar(QStringLiteral("select qrmm from czygl where yhm='老王'")), mm);
        session().OperatorName.clear();
        // The second sign-in takes the path for hashed passwords.
        LoginWindow again;
        signIn(again, QStringLiteral("老王"), QStringLiteral("plain'pw"));
        QCOMPARE(again.result(), int(QDialog::Accepted));
        // An already hashed password is left as it was; hashing it again would make the column
        // differ.
        QCOMPARE(folder_->scalar(stored), mm);
    }

    void rightsRecomputedAtEverySignIn()
    {
        {
            LoginWindow w;
            // Admin signs in first so that the session holds all rights. The following sign-in
            // must replace them, and the test would fail if rights were merely added.
            signIn(w, QStringLiteral("Admin"), QString::fromUtf8(mxtest::kAdminPassword));
            QVERIFY(session().AllRights);
        }
        LoginWindow again;
        signIn(again, QStringLiteral("老王"), QStringLiteral("plain'pw"));
        QVERIFY(!session().AllRights);
        QCOMPARE(session().OperatorRights, QStringLiteral("删除|"));
    }

    void removedOperatorCountsAsWrongPassword()
    {
        LoginWindow w;
        // Deleted after the window has filled its box, so the name can still be chosen although
        // its row is gone.
        QVERIFY(folder_->exec(QStringLiteral("delete from czygl where yhm='老王'")));
        signIn(w, QStringLiteral("老王"), QStringLiteral("plain'pw"));
        QVERIFY(w.result() != QDialog::Accepted);
        QVERIFY(session().OperatorName.isEmpty());
    }

    // Three wrong passwords make even the right one wait; the wait is the
    // operator's own, and the sign-in after it clears the count.
    void repeatedFailuresMakeTheNextTryWait()
    {
        LoginWindow w;
        // Three failures are the first number that brings a wait; loginDelayGrows() has the table.
        for (int i = 0; i < 3; ++i)
            signIn(w, QStringLiteral("张三"), QStringLiteral("bad"));
        QCOMPARE(platform::DialogHook::shownTexts().last(),
                 QStringLiteral("口令错误，请重新输入！\n已连续错误 3 次，请等待 2 秒后再试。"));
        // One of the two seconds has passed, so the right password is refused and the message
        // names 1 second.
        now_ += 1000;
        signIn(w, QStringLiteral("张三"), QStringLiteral("zs-1"));
        QVERIFY(w.result() != QDialog::Accepted);
        QCOMPARE(platform::DialogHook::shownTexts().last(), QStringLiteral("口令错误次数过多，请在 1 秒后再试。"));
        QCOMPARE(platform::DialogHook::shown().last().icon, platform::Icon::Warning);
        {
            // Admin signs in at once while 张三 still waits, which shows that the failures are
            // counted by operator.
            LoginWindow other;
            signIn(other, QStringLiteral("Admin"), QString::fromUtf8(mxtest::kAdminPassword));
            QCOMPARE(other.result(), int(QDialog::Accepted));
        }
        // Now 2000 milliseconds have passed since the third failure. The try refused in between
        // did not start the wait again, or this sign-in would be refused too.
        now_ += 1000;
        signIn(w, QStringLiteral("张三"), QStringLiteral("zs-1"));
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // The successful sign-in leaves no failure row behind.
        QCOMPARE(folder_->count(QStringLiteral("select count(*) from mmcw")), 0);
        // Counting starts again: one wrong password sets no wait.
        LoginWindow next;
        // With the old count kept, this would be the fourth failure and the message would name a
        // wait of 4 seconds.
        signIn(next, QStringLiteral("张三"), QStringLiteral("bad"));
        QCOMPARE(platform::DialogHook::shownTexts().last(), QStringLiteral("口令错误，请重新输入！"));
    }

    // A restart neither ends the wait nor starts the count again.
    void waitHoldsAcrossARestart()
    {
        {
            LoginWindow w;
            for (int i = 0; i < 3; ++i)
                signIn(w, QStringLiteral("张三"), QStringLiteral("bad"));
            // The third failure set 2 seconds. They pass here, so the next wrong password is
            // really checked and counts as the fourth, with a wait of 4 seconds.
            now_ += 2000;
            signIn(w, QStringLiteral("张三"), QStringLiteral("bad"));
            QVERIFY(platform::DialogHook::shownTexts().last().endsWith(QStringLiteral("请等待 4 秒后再试。")));
        }
        QVERIFY(folder_->reopen());
        // One of the 4 seconds has passed since the fourth failure, so 3 are left after the
        // restart.
        now_ += 1000;
        LoginWindow w;
        signIn(w, QStringLiteral("张三"), QStringLiteral("zs-1"));
        QCOMPARE(platform::DialogHook::shownTexts().last(), QStringLiteral("口令错误次数过多，请在 3 秒后再试。"));
        // Brings the time to the full 4 seconds. The message below speaks of the fifth failure and
        // 8 seconds, so the try refused during the wait was not counted.
        now_ += 3000;
        signIn(w, QStringLiteral("张三"), QStringLiteral("bad"));
        QCOMPARE(platform::DialogHook::shownTexts().last(),
                 QStringLiteral("口令错误，请重新输入！\n已连续错误 5 次，请等待 8 秒后再试。"));
        // A clock set back a day waits no longer than the count's own wait.
        now_ -= 24 * 3600 * 1000LL;
        // The clock now stands a day before the last failure. A plain difference would give a wait
        // of 86408 seconds; the expected message names 8, the wait that belongs to five failures.
        QVERIFY(folder_->reopen());
        // The window from before the reopening is used again, so it must work with the reopened
        // database.
        signIn(w, QStringLiteral("张三"), QStringLiteral("zs-1"));
        QCOMPARE(platform::DialogHook::shownTexts().last(), QStringLiteral("口令错误次数过多，请在 8 秒后再试。"));
        QVERIFY(w.result() != QDialog::Accepted);
    }

    void cancelAndCloseBoxEndTheProgram()
    {
        {
            // The first way out is the cancel button, and the block destroys that window before
            // the second way is tried.
            LoginWindow w;
            w.show();
            w.findChild<QPushButton*>(QStringLiteral("取消按钮"))->click();
            QVERIFY(w.endProgram());
            QVERIFY(w.result() != QDialog::Accepted);
        }
        LoginWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Closing the window by its box must set the same mark as the button.
        w.close();
        QVERIFY(w.endProgram());
        // Leaving the program from here also closes the database.
        QVERIFY(!folder_->db().IsOpen());
    }

    void enterInThePasswordBoxSignsIn()
    {
        LoginWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* box = w.findChild<QComboBox*>(QStringLiteral("组合框1"));
        box->setCurrentIndex(box->findText(QStringLiteral("张三")));
        auto* password = w.findChild<QLineEdit*>(QStringLiteral("密码编辑框"));
        password->setText(QStringLiteral("zs-1"));
        // The key is sent to the password box itself, so the test covers Return in that field and
        // not a click on the button.
        password->setFocus();
        QTest::keyClick(password, Qt::Key_Return);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(session().OperatorName, QStringLiteral("张三"));
    }

    void loginDelayGrows_data()
    {
        QTest::addColumn<int>("failures");
        QTest::addColumn<int>("seconds");
        // The wait begins with the third failure at 2 seconds and doubles: 4 failures give 4
        // seconds and 6 give 16, that is 2 to the power of failures minus 2. For 50 failures the
        // result is held at 60 seconds.
        QTest::newRow("2") << 2 << 0;
        QTest::newRow("3") << 3 << 2;
        QTest::newRow("4") << 4 << 4;
        QTest::newRow("6") << 6 << 16;
        QTest::newRow("many") << 50 << 60;
    }
    void loginDelayGrows()
    {
        QFETCH(int, failures);
        QFETCH(int, seconds);
        // The function is checked with plain numbers, without a window or the clock; the tests
        // above check the same steps through the messages.
        QCOMPARE(LoginDelaySeconds(failures), seconds);
    }

private:
    std::unique_ptr<mxtest::ProgramFolder> folder_;
    // Milliseconds reported by the password clock. Moving it forward replaces real waiting, and
    // moving it back imitates a changed system clock.
    qint64 now_ = 0;
};

QTEST_MAIN(LoginTest)
#include "test_login.moc"
