// OperatorAdminWindow: the idle and editing states, adding and changing
// operators with their stored passwords, the rules that keep one holder of
// "权限管理", deleting, and the offered re-login.
#include "common/session.h"
#include "auth/ui/operator_admin_window.h"
#include "db/password_hash.h"
#include "platform/ui/dialogs.h"
#include "main_window_fixture.h"
#include "program_folder.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QApplication>
#include <QtTest>

using namespace mx;
using mx::platform::DialogHook;

namespace {

// Bundles a program folder with the window under test and gives short ways to work its controls.
// Members are destroyed in reverse order, so the window goes first, while the database it was
// given still exists; folder must stay declared before window.
struct Desk {
    mxtest::ProgramFolder folder;
    std::unique_ptr<OperatorAdminWindow> window;

    Desk()
    {
        folder.openSession();
        // Forgets dialogs from the set-up, so a test can compare the full list of texts.
        DialogHook::clearShown();
    }
    // Builds the window on what the database holds at this moment. Operators a test wants to see
    // in the list must be added before this call, and the helpers below need the window it
    // creates.
    OperatorAdminWindow& open(const QString& signedIn = QStringLiteral("Admin"))
    {
        window = std::make_unique<OperatorAdminWindow>(folder.db(), signedIn);
        window->show();
        return *window;
    }
    // Finds a control by type and object name inside the window. A wrong name or type gives null,
    // so the helpers below rely on the names being right.
    template <class T> T* unit(const char* name) { return window->findChild<T*>(QString::fromUtf8(name)); }
    QListWidget* list() { return unit<QListWidget>("超级列表框1"); }
    QListWidgetItem* rightItem(const QString& name)
    {
        // An exact match is needed because a right is looked up by its full name; value(0) gives
        // null when there is none.
        return unit<QListWidget>("选择列表框1")->findItems(name, Qt::MatchExactly).value(0);
    }
    // The positions used here are 1 for 增加, 2 for 修改, 3 for 删除, 5 for 保存 and 6 for 放弃. trigger()
    // runs the handler, with its dialogs, before it returns.
    void press(int index) { window->toolButton(index)->trigger(); }
    void select(const QString& name)
    {
        // Cleared first, so a name that is not in the list leaves nothing selected instead of the
        // former choice.
        list()->clearSelection();
        if (QListWidgetItem* item = list()->findItems(name, Qt::MatchExactly).value(0))
            item->setSelected(true);
    }
    // Types into the open form and ticks the given rights. It does not untick others, so in 修改 the
    // rights already loaded stay: an operator with 增加 who is filled with 删除 ends up with both.
    void fill(const QString& name, const QString& password, const QString& confirmation, const QStringList& rights)
    {
        unit<QLineEdit>("用户名编辑框")->setText(name);
        unit<QLineEdit>("密码编辑框")->setText(password);
        unit<QLineEdit>("确认密码编辑框")->setText(confirmation);
        for (const QString& r : rights)
            rightItem(r)->setCheckState(Qt::Checked);
    }
    QStringList enabledButtons()
    {
        QStringList out;
        // Position 4 is left out of the check. The texts are trimmed, so padding in a caption does
        // not matter to the comparison.
        for (int i : {1, 2, 3, 5, 6}) {
            if (window->toolButton(i)->isEnabled())
                out << window->toolButton(i)->text().trimmed();
        }
        return out;
    }
    // Reads one column of one operator. The name goes into the statement as it is, so a caller
    // must double a quote in it, as in 王''五.
    QString row(const QString& columns, const QString& name)
    {
        return folder.scalar(QStringLiteral("select %1 from czygl where yhm='%2'").arg(columns, name));
    }
};

}  // namespace

// Each test builds its own Desk and therefore its own database, so no state passes from one test
// to the next except through the session, which the Desk opens anew.
class OperatorAdminTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { mxtest::InstallHooks(); }

    void idleAndEditingStates()
    {
        Desk d;
        QVERIFY(mxtest::AddOperator(d.folder, QStringLiteral("李四"), QStringLiteral("p"), QStringLiteral("增加|")));
        // A blocked operator is still listed here, unlike in the sign-in window, and he gives the
        // icon comparison its second state.
        QVERIFY(d.folder.exec(QStringLiteral("update czygl set zt='停用' where yhm='李四'")));
        OperatorAdminWindow& w = d.open();
        // Without the form the window is 242 pixels high; opening the form raises it to 454 and
        // leaves the width at 737.
        QCOMPARE(w.size(), QSize(737, 242));
        QCOMPARE(w.windowTitle(), QStringLiteral("操作员管理"));
        QVERIFY(!d.unit<QGroupBox>("分组框1")->isVisible());
        QCOMPARE(d.unit<QStatusBar>("状态条1")->currentMessage(), QStringLiteral(" 共有 2 个操作员。"));
        QCOMPARE(d.list()->count(), 2);
        QCOMPARE(d.list()->item(1)->text(), QStringLiteral("李四"));
        // Icons cannot be compared directly, so both are drawn at the same size and compared as
        // images. The blocked operator must look different from Admin.
        QVERIFY(d.list()->item(0)->icon().pixmap(32).toImage() != d.list()->item(1)->icon().pixmap(32).toImage());
        // With nothing selected there is nobody to change or delete, so 增加 is the one button left.
        QCOMPARE(d.enabledButtons(), QStringList{QStringLiteral("增加")});
        d.select(QStringLiteral("李四"));
        QCOMPARE(d.enabledButtons(), (QStringList{"增加", "修改", "删除"}));

        d.press(1);
        // The tag tells the state of the window: 增加 or 修改 while the form is open, empty when it is
        // idle. Several tests below read it to see whether a save went through.
        QCOMPARE(w.tag(), QStringLiteral("增加"));
        QCOMPARE(w.size(), QSize(737, 454));
        QVERIFY(d.unit<QGroupBox>("分组框1")->isVisible());
        // The list is locked while the form is open, so the operator being edited cannot be
        // swapped underneath it.
        QVERIFY(!d.list()->isEnabled());
        QCOMPARE(d.enabledButtons(), (QStringList{"保存", "放弃"}));
        QCOMPARE(d.unit<QComboBox>("状态组合框")->currentText(), QStringLiteral("可用"));
        QCOMPARE(d.unit<QListWidget>("选择列表框1")->count(), 22);
        d.press(6);  // 放弃
        QCOMPARE(w.tag(), QString());
        QCOMPARE(w.height(), 242);
        QVERIFY(d.list()->isEnabled());

        // 修改 loads the operator without his password.
        d.select(QStringLiteral("李四"));
        // The signal is sent directly in place of a double click on the row, and must open the
        // form just as 修改 does.
        emit d.list()->itemDoubleClicked(d.list()->selectedItems().first());
        QCOMPARE(w.tag(), QStringLiteral("修改"));
        QCOMPARE(d.unit<QLineEdit>("用户名编辑框")->text(), QStringLiteral("李四"));
        // The box stays empty because the stored value is a hash. Saving it empty keeps the old
        // password, as changingKeepsOrReplacesThePassword() shows.
        QCOMPARE(d.unit<QLineEdit>("密码编辑框")->text(), QString());
        QCOMPARE(d.unit<QComboBox>("状态组合框")->currentText(), QStringLiteral("停用"));
        QCOMPARE(d.rightItem(QStringLiteral("增加"))->checkState(), Qt::Checked);
        // A right the operator lacks must be unticked, so ticks from an earlier form cannot slip
        // in.
        QCOMPARE(d.rightItem(QStringLiteral("删除"))->checkState(), Qt::Unchecked);
    }

    // The form is worked by the keyboard: Tab goes down its boxes, leaves
    // 描述 and reaches the rights; Space ticks one.
    void theFormByKeyboard()
    {
        Desk d;
        OperatorAdminWindow& w = d.open();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // focusWidget() needs an active window, so the test activates it and does not leave that
        // to the window system.
        QApplication::setActiveWindow(&w);
        d.press(1);  // 增加
        // Runs the pending events, so the form just opened can take the focus.
        QTest::qWait(0);
        QWidget* name = d.unit<QWidget>("用户名编辑框");
        name->setFocus();
        QStringList seen;
        for (int i = 0; i < 6; ++i) {
            // The name is noted before Tab is pressed, so the six entries are the six stops
            // themselves, beginning with the first box.
            seen << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(seen, (QStringList{"用户名编辑框", "密码编辑框", "确认密码编辑框", "状态组合框", "描述编辑框", "选择列表框1"}));
        // A plain text box normally takes Tab as a character. The empty text proves that the key
        // moved the focus instead.
        QCOMPARE(d.unit<QPlainTextEdit>("描述编辑框")->toPlainText(), QString());
    }

    void addingStoresHashedPasswordsAndRightsInListOrder()
    {
        Desk d;
        d.open();
        d.press(1);
        // The name holds a quote to test the statements that store it. The rights are ticked in
        // another order than the list's, and the stored text below must still begin with 增加.
        d.fill(QStringLiteral("王'五"), QStringLiteral("s3cret"), QStringLiteral("s3cret"),
               {QStringLiteral("文件属性"), QStringLiteral("增加"), QStringLiteral("批量修改")});
        d.unit<QPlainTextEdit>("描述编辑框")->setPlainText(QStringLiteral("档案室"));
        d.press(5);
        QCOMPARE(DialogHook::shownTexts(), QStringList{QStringLiteral("添加成功!             ")});
        QCOMPARE(DialogHook::shown().last().title, QStringLiteral("墨匣文件管理系统"));
        // The rights are stored as names, each followed by a bar, in the order of the list and not
        // of the ticking.
        QCOMPARE(d.row("qx", "王''五"), QStringLiteral("增加|批量修改|文件属性|"));
        QCOMPARE(d.row("ms", "王''五"), QStringLiteral("档案室"));
        QCOMPARE(d.row("zt", "王''五"), QStringLiteral("可用"));
        const QString mm = d.row("mm", "王''五");
        QVERIFY(IsHashedPassword(mm));
        QVERIFY(PasswordMatches(QStringLiteral("s3cret"), mm));
        // The second password column is hashed as well, so the password is not left in clear text
        // there.
        QVERIFY(IsHashedPassword(d.row("qrmm", "王''五")));
        // A successful save returns the window to the idle state and refreshes the list and the
        // count.
        QCOMPARE(d.window->tag(), QString());
        QCOMPARE(d.list()->count(), 2);
        QCOMPARE(d.unit<QStatusBar>("状态条1")->currentMessage(), QStringLiteral(" 共有 2 个操作员。"));
    }

    void refusedNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        // An empty message in a row below means that the name holds a forbidden part;
        // refusedNames() then checks just the beginning of the text.
        const QString taken = QStringLiteral("用户名重复,已经存在'Admin',请重新输入!");
        QTest::newRow("empty") << "" << "用户名不能为空!";
        QTest::newRow("taken") << "Admin" << taken;
        QTest::newRow("parent folder") << "../x" << "";
        QTest::newRow("slash") << "a/b" << "";
        QTest::newRow("backslash") << "a\\b" << "";
        QTest::newRow("two dots") << "a..b" << "";
        QTest::newRow("leading dot") << ".hidden" << "";
        QTest::newRow("control character") << "ab\tc" << "";
        // Built from pieces because the name must contain the zero character in its middle and
        // keep what follows it.
        QTest::newRow("nul") << QString(QStringLiteral("ab") + QChar(0) + QStringLiteral("c")) << "";
        QTest::newRow("passwords differ") << "新人" << "两次输入的密码不同，请重新输入。";
    }
    void refusedNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        Desk d;
        d.open();
        d.press(1);
        // Just 新人 gets a confirmation that differs. The other rows use equal passwords, so their
        // refusal comes from the name alone.
        d.fill(name, QStringLiteral("a"), name == QStringLiteral("新人") ? QStringLiteral("b") : QStringLiteral("a"), {});
        d.press(5);
        // One dialog and no more: the first broken rule ends the saving.
        QCOMPARE(DialogHook::shownTexts().size(), 1);
        if (message.isEmpty())
            QVERIFY(DialogHook::shownTexts().first().startsWith(QStringLiteral("登录名称不能含有")));
        else
            QCOMPARE(DialogHook::shownTexts().first(), message);
        // Admin is still the one operator, so nothing was stored.
        QCOMPARE(d.folder.count(QStringLiteral("select count(*) from czygl")), 1);
        // The form stays open after a refusal, so the input can be corrected.
        QCOMPARE(d.window->tag(), QStringLiteral("增加"));
    }

    // Names are compared as typed: surrounding spaces make another name.
    void surroundingSpacesMakeAnotherName()
    {
        Desk d;
        d.open();
        d.press(1);
        // Neither the check for a taken name nor the storing may trim the spaces; otherwise this
        // would meet the existing Admin.
        d.fill(QStringLiteral(" Admin "), QStringLiteral("x"), QStringLiteral("x"), {});
        d.press(5);
        QCOMPARE(DialogHook::shownTexts(), QStringList{QStringLiteral("添加成功!             ")});
        QCOMPARE(d.folder.count(QStringLiteral("select count(*) from czygl where yhm=' Admin '")), 1);
        QCOMPARE(d.folder.count(QStringLiteral("select count(*) from czygl where yhm='Admin'")), 1);
    }

    void changingKeepsOrReplacesThePassword_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("valid");
        // Here "typed" goes into both password boxes, and "valid" is the password that must work
        // afterwards. Empty boxes leave old-pass in force.
        QTest::newRow("both boxes empty") << "" << "old-pass";
        QTest::newRow("new password") << "new-pass" << "new-pass";
    }
    void changingKeepsOrReplacesThePassword()
    {
        QFETCH(QString, typed);
        QFETCH(QString, valid);
        Desk d;
        QVERIFY(mxtest::AddOperator(d.folder, QStringLiteral("李四"), QStringLiteral("old-pass"), QStringLiteral("增加|")));
        d.open();
        d.select(QStringLiteral("李四"));
        d.press(2);
        // The operator is renamed in the same step, so the checks below look for the new name.
        // This proves that the password survives a rename.
        d.fill(QStringLiteral("李四四"), typed, typed, {QStringLiteral("删除")});
        // Index 1 is 停用, as the stored state below confirms.
        d.unit<QComboBox>("状态组合框")->setCurrentIndex(1);
        // Answers are used in the order of the dialogs: the first closes the success message, the
        // second replies to the re-login question. They must be queued before the button is
        // pressed, because the dialogs come up inside that call.
        DialogHook::queueAnswer(platform::AnswerOk);
        DialogHook::queueAnswer(platform::AnswerNo);  // no re-login now
        d.press(5);
        QCOMPARE(DialogHook::shownTexts(),
                 (QStringList{QStringLiteral("修改成功!  下次登录后生效。     "), QStringLiteral("您现在就重新登录吗 ?")}));
        QCOMPARE(d.row("qx", "李四四"), QStringLiteral("增加|删除|"));
        QCOMPARE(d.row("zt", "李四四"), QStringLiteral("停用"));
        QVERIFY(PasswordMatches(valid, d.row("mm", "李四四")));
        QVERIFY(PasswordMatches(valid, d.row("qrmm", "李四四")));
        QCOMPARE(d.window->tag(), QString());
        QVERIFY(!d.window->reloginChosen());
        // Answering no leaves the window open for further work.
        QVERIFY(d.window->isVisible());
    }

    // Adding, changing and deleting an operator each write a log line with
    // the name, state and rights, never a password.
    void changesAreLoggedWithoutPasswords()
    {
        Desk d;
        d.open();
        d.press(1);
        // The passwords are easy to recognise, so one that got into a log line would break the
        // comparison at the end.
        d.fill(QStringLiteral("王五"), QStringLiteral("first-secret"), QStringLiteral("first-secret"), {QStringLiteral("增加")});
        d.press(5);
        d.select(QStringLiteral("王五"));
        d.press(2);
        // Renames the operator and changes his password in one step. 增加 stays ticked from before,
        // which is why the expected line names both rights.
        d.fill(QStringLiteral("王六"), QStringLiteral("second-secret"), QStringLiteral("second-secret"), {QStringLiteral("删除")});
        DialogHook::queueAnswer(platform::AnswerOk);
        DialogHook::queueAnswer(platform::AnswerNo);
        d.press(5);
        d.select(QStringLiteral("王六"));
        DialogHook::queueAnswer(platform::AnswerYes);
        d.press(3);
        QStringList lines;
        mx::DocumentDatabase& db = d.folder.db();
        // Ordered by id, so the lines come back in the order they were written.
        const int h = db.OpenTable(QStringLiteral("select nr,czy from rz order by id"));
        for (db.MoveFirst(h); h && !db.IsEOF(h); db.MoveNext(h)) {
            // Columns count from 1 in the order of the select: nr is 1 and czy is 2.
            lines << db.ReadText(h, 1);
            QCOMPARE(db.ReadText(h, 2), QStringLiteral("Admin"));
        }
        // The table is closed before the comparison, because a failing QCOMPARE would leave the
        // function and skip it.
        db.CloseTable(h);
        QCOMPARE(lines, (QStringList{QStringLiteral("增加操作员：王五，状态：可用，权限：增加|"),
                                     QStringLiteral("修改操作员：王六（原名：王五），状态：可用，权限：增加|删除|，密码已更改"),
                                     QStringLiteral("删除操作员：王六")}));
    }

    void reloginOfferedAfterAChange()
    {
        Desk d;
        d.open();
        d.select(QStringLiteral("Admin"));
        d.press(2);
        DialogHook::queueAnswer(platform::AnswerOk);
        DialogHook::queueAnswer(platform::AnswerYes);
        // Admin is saved without any edit, and the re-login is offered all the same.
        d.press(5);
        QVERIFY(d.window->reloginChosen());
        // Answering yes closes the window; reloginChosen() then tells the caller what was picked.
        QVERIFY(!d.window->isVisible());
        QVERIFY(PasswordMatches(QString::fromUtf8(mxtest::kAdminPassword), d.row("mm", "Admin")));
    }

    // The only holder of "权限管理" keeps it, also while a new operator is
    // being added; a second holder may give it up.
    void lastAdministratorKeepsTheRight_data()
    {
        QTest::addColumn<bool>("secondHolder");
        QTest::addColumn<bool>("adding");
        QTest::addColumn<bool>("undone");
        // "undone" means that the tick comes back by itself and a message appears.
        QTest::newRow("the only holder") << false << false << true;
        QTest::newRow("adding beside the only holder") << false << true << true;
        QTest::newRow("one of two holders") << true << false << false;
    }
    void lastAdministratorKeepsTheRight()
    {
        QFETCH(bool, secondHolder);
        QFETCH(bool, adding);
        QFETCH(bool, undone);
        Desk d;
        // Added before the window opens, so the window knows of the second holder.
        if (secondHolder)
            QVERIFY(mxtest::AddOperator(d.folder, QStringLiteral("副管理"), QStringLiteral("p"), QStringLiteral("权限管理|")));
        d.open();
        if (adding) {
            d.press(1);
            // Ticking the right raises no message; the rule applies to taking it away.
            d.rightItem(QStringLiteral("权限管理"))->setCheckState(Qt::Checked);
            QCOMPARE(DialogHook::shownTexts(), QStringList());
        } else {
            d.select(QStringLiteral("Admin"));
            d.press(2);
        }
        // The window reacts to the change of the tick itself, before anything is saved. With Admin
        // as the one stored holder the tick returns, even on the form for a new operator.
        d.rightItem(QStringLiteral("权限管理"))->setCheckState(Qt::Unchecked);
        QCOMPARE(d.rightItem(QStringLiteral("权限管理"))->checkState(), undone ? Qt::Checked : Qt::Unchecked);
        QCOMPARE(DialogHook::shownTexts(), undone ? QStringList{QStringLiteral("至少要保留一个具有【权限管理】的用户!")}
                                                  : QStringList());
    }

    void deleting_data()
    {
        QTest::addColumn<QString>("signedIn");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("deleted");
        // An answer of 0 means that no question is expected. 副管理 is refused although Admin holds
        // the right too, so holding 权限管理 is enough to block the deletion.
        QTest::newRow("a holder of 权限管理") << "Admin" << "副管理" << 0 << QStringList{"禁止删除最后的一个管理员!"} << false;
        // Signed in, he gave "权限管理" away to another holder meanwhile.
        QTest::newRow("the operator signed in") << "李'四" << "李'四" << 0 << QStringList{"不能删除当前登录的操作员!"} << false;
        QTest::newRow("answered no") << "Admin" << "李'四" << int(platform::AnswerNo) << QStringList{"确定删除[李'四]吗？"} << false;
        QTest::newRow("answered yes") << "Admin" << "李'四" << int(platform::AnswerYes) << QStringList{"确定删除[李'四]吗？"} << true;
    }
    void deleting()
    {
        QFETCH(QString, signedIn);
        QFETCH(QString, name);
        QFETCH(int, answer);
        QFETCH(QStringList, messages);
        QFETCH(bool, deleted);
        Desk d;
        // With Admin there are three operators, two of them holding 权限管理. The quote in the other
        // name tests the statement that deletes.
        QVERIFY(mxtest::AddOperator(d.folder, QStringLiteral("副管理"), QStringLiteral("p"), QStringLiteral("增加|权限管理|")));
        QVERIFY(mxtest::AddOperator(d.folder, QStringLiteral("李'四"), QStringLiteral("p"), QStringLiteral("增加|")));
        d.open(signedIn);
        d.select(name);
        // Queued just when a question will come, so that no unused answer is left for a later
        // dialog.
        if (answer)
            DialogHook::queueAnswer(answer);
        d.press(3);
        QCOMPARE(DialogHook::shownTexts(), messages);
        QString quoted = name;
        // The quote is doubled for the statement alone; the list is searched with the name as it
        // is shown.
        quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
        QCOMPARE(d.folder.count(QStringLiteral("select count(*) from czygl where yhm='%1'").arg(quoted)), deleted ? 0 : 1);
        // The list must agree with the table in both outcomes: the row goes after a deletion and
        // stays after a refusal.
        QCOMPARE(d.list()->findItems(name, Qt::MatchExactly).size(), deleted ? 0 : 1);
        if (deleted) {
            // The deleted operator was the selected one, so nothing is selected now and 修改 is off.
            // Three operators less one gives the 2 in the status bar.
            QVERIFY(!d.window->toolButton(2)->isEnabled());
            QCOMPARE(d.unit<QStatusBar>("状态条1")->currentMessage(), QStringLiteral(" 共有 2 个操作员。"));
        }
    }
};

QTEST_MAIN(OperatorAdminTest)
#include "test_operator_admin.moc"
