// Sign-in: the offered names, the remembered name, wrong and legacy
// passwords, the rights of each sign-in and the growing wait.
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
QStringList names(LoginWindow& w)
{
    auto* box = w.findChild<QComboBox*>(QStringLiteral("组合框1"));
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}
void signIn(LoginWindow& w, const QString& name, const QString& password)
{
    auto* box = w.findChild<QComboBox*>(QStringLiteral("组合框1"));
    box->setCurrentIndex(box->findText(name));
    w.findChild<QLineEdit*>(QStringLiteral("密码编辑框"))->setText(password);
    w.findChild<QPushButton*>(QStringLiteral("登录按钮"))->click();
}
}  // namespace

class LoginTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { mxtest::InstallHooks(); }
    void init()
    {
        platform::DialogHook::clearShown();
        folder_ = std::make_unique<mxtest::ProgramFolder>();
        QVERIFY(folder_->openSession());
        session().OperatorName.clear();
        session().OperatorRights.clear();
        session().AllRights = false;
        QVERIFY(folder_->db().ExecuteSql(
            QStringLiteral("insert into czygl(yhm,mm,qrmm,zt,ms,qx) values (?,?,?,'可用','',?)"),
            {QStringLiteral("张三"), HashPassword(QStringLiteral("zs-1")), QString(), QStringLiteral("增加|批量修改|")}));
        QVERIFY(folder_->exec(QStringLiteral("insert into czygl(yhm,mm,zt,qx) values ('老王','plain''pw','可用','删除|')")));
        QVERIFY(folder_->exec(QStringLiteral("insert into czygl(yhm,mm,zt,qx) values ('停用者','x','停用','删除|')")));
    }
    void cleanup() { folder_.reset(); }

    void blockedOperatorNotOffered()
    {
        LoginWindow w;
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
            QVERIFY2(b.top() < f.center().y() && f.center().y() < b.bottom() && b.right() < f.left(), pair[0]);
            button->click();
            QVERIFY(field->hasFocus());
        }
    }

    void rememberedNameSelected_data()
    {
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<QString>("selected");
        QTest::newRow("existing") << "张三" << "张三";
        QTest::newRow("blocked") << "停用者" << "";
        QTest::newRow("gone") << "nobody" << "";
        QTest::newRow("case differs") << "admin" << "";
    }
    void rememberedNameSelected()
    {
        QFETCH(QString, remembered);
        QFETCH(QString, selected);
        platform::WriteConfig(QStringLiteral("dl"), QStringLiteral("yh"), remembered);
        LoginWindow w;
        QCOMPARE(w.findChild<QComboBox*>(QStringLiteral("组合框1"))->currentText(), selected);
    }

    void noNameSelectedAsksForOne()
    {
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
        QCOMPARE(platform::ReadConfig(QStringLiteral("dl"), QStringLiteral("yh")), QStringLiteral("张三"));
    }

    void legacyPlainPasswordAccepted()
    {
        LoginWindow w;
        signIn(w, QStringLiteral("老王"), QStringLiteral("plain'pw"));
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(session().OperatorName, QStringLiteral("老王"));
    }

    void rightsRecomputedAtEverySignIn()
    {
        {
            LoginWindow w;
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
        QVERIFY(folder_->exec(QStringLiteral("delete * from czygl where yhm='老王'")));
        signIn(w, QStringLiteral("老王"), QStringLiteral("plain'pw"));
        QVERIFY(w.result() != QDialog::Accepted);
        QVERIFY(session().OperatorName.isEmpty());
    }

    void repeatedFailuresMakeTheNextTryWait()
    {
        LoginWindow w;
        for (int i = 0; i < 3; ++i)
            signIn(w, QStringLiteral("张三"), QStringLiteral("bad"));
        QCOMPARE(w.failedAttempts(), 3);
        QVERIFY(platform::DialogHook::shown().last().text.contains(QStringLiteral("秒")));
        // Even the right password waits until the delay is over.
        signIn(w, QStringLiteral("张三"), QStringLiteral("zs-1"));
        QVERIFY(w.result() != QDialog::Accepted);
        QVERIFY(platform::DialogHook::shown().last().text.contains(QStringLiteral("后再试")));
    }

    void cancelAndCloseBoxEndTheProgram()
    {
        {
            LoginWindow w;
            w.show();
            w.findChild<QPushButton*>(QStringLiteral("取消按钮"))->click();
            QVERIFY(w.endProgram());
            QVERIFY(w.result() != QDialog::Accepted);
        }
        LoginWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.close();
        QVERIFY(w.endProgram());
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
        password->setFocus();
        QTest::keyClick(password, Qt::Key_Return);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(session().OperatorName, QStringLiteral("张三"));
    }

    void loginDelayGrows_data()
    {
        QTest::addColumn<int>("failures");
        QTest::addColumn<int>("seconds");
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
        QCOMPARE(LoginDelaySeconds(failures), seconds);
    }

private:
    std::unique_ptr<mxtest::ProgramFolder> folder_;
};

QTEST_MAIN(LoginTest)
#include "test_login.moc"
