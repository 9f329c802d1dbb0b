// Group passwords: the stored form, the gate, GroupPasswordWindow and the
// tree menu's 设置密码.
#include "group_fixture.h"

#include "app/main_window.h"
#include "auth/password_throttle.h"
#include "common/session.h"
#include "common/ui/workspace.h"
#include "db/password_hash.h"
#include "groups/group_password.h"
#include "groups/group_store.h"
#include "groups/ui/group_password_gate.h"
#include "groups/ui/group_password_window.h"
#include "groups/ui/group_tree.h"
#include "groups/ui/group_tree_pane.h"
#include "platform/ui/dialogs.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include "list_condition_print.h"

using namespace mx;
using Hook = mx::platform::DialogHook;

namespace {

// Opened without administrator status, so this operator is asked for group passwords; an
// administrator is not.
const QString kOperator = QStringLiteral("张三");
// 设置密码 is the right that the menu entry of the same name asks for; the last test leaves it out to
// be refused.
const QString kOperatorRights = QStringLiteral("设置密码|文件分组|");

// Node indices of the sample groups.
constexpr int kContracts = 1;  // 合同, unprotected
// Lies inside 合同, so it can still be closed when its parent has been opened. In wjfz as filled
// here, a group's id is its node number plus one: this one is row 3.
constexpr int kYear = 2;       // 合同/2020, "p2020"
// The one sample password that is checked in the table as plain text; it stands for values stored
// before digests were used.
constexpr int kStaff = 5;      // 人事, clear-text "renshi"
constexpr int kArchive = 7;    // 档案, "dangan"

// Counts the password prompts. They need a count of their own because shownTexts leaves them out:
// a cancelled prompt gives an empty list there.
int inputsShown()
{
    int n = 0;
    for (const platform::ShownBox& box : Hook::shown())
        n += box.kind == QLatin1String("input");
    return n;
}

// Reads the password from the database by the row id that the node carries, so a test sees what
// was saved and not what the tree box remembers.
QString storedOf(const platform::TreeBox& tree, int node)
{
    QString mm;
    ReadGroupPassword(Db(), tree.Value(node), &mm);
    return mm;
}

// Joins the normal and the selected image of a row: "3/3" is a closed group, "1/2" an ordinary
// one.
QString imagesOf(mxtest::ProgramFolder& folder, qint64 id)
{
    return folder.scalar(QStringLiteral("select tpid || '/' || xztp from wjfz where id=%1").arg(id));
}

}  // namespace

// The tests with a tree keep one order: open the session, fill the groups, then load the tree,
// which reads the table. Each has its own program folder, so passwords and counted failures do not
// pass from one test to the next.
class GroupPasswordTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test function and each data row, so a prompt meets the hooks and does not
    // wait for a user.
    void init() { mxtest::InstallHooks(); }

    // Checks the stored form alone, without a database or a window: a digest for new passwords, an
    // empty text for none, and older plain values that still match.
    void storedForm()
    {
        const QString form = GroupPasswordForm(QStringLiteral("秘密'1"));
        QVERIFY(IsHashedPassword(form));
        QVERIFY(form.startsWith(QLatin1String("$argon2id$")));
        QVERIFY(!form.contains(QStringLiteral("秘密")));
        QVERIFY(GroupPasswordMatches(QStringLiteral("秘密'1"), form));
        QVERIFY(!GroupPasswordMatches(QStringLiteral("秘密'2"), form));
        QVERIFY(!GroupPasswordMatches(QString(), form));
        // A second digest of the same password has its own salt.
        QVERIFY(GroupPasswordForm(QStringLiteral("秘密'1")) != form);
        // No password is stored as an empty text, not as the digest of one. That is how a group
        // without a password is told from a protected one.
        QCOMPARE(GroupPasswordForm(QString()), QString());
        // Empty stored: only the empty text.
        QVERIFY(GroupPasswordMatches(QString(), QString()));
        QVERIFY(!GroupPasswordMatches(QStringLiteral("x"), QString()));
        // An older clear-text value, matched exactly.
        QVERIFY(GroupPasswordMatches(QStringLiteral("renshi"), QStringLiteral("renshi")));
        // Plain values are compared with regard to case, as a digest is by its nature.
        QVERIFY(!GroupPasswordMatches(QStringLiteral("Renshi"), QStringLiteral("renshi")));
    }

    // For a protected group, runs the gate with each kind of answer. The messages column leaves
    // out the prompt itself, which the test counts separately.
    void gate_data()
    {
        QTest::addColumn<bool>("administrator");
        QTest::addColumn<int>("node");
        QTest::addColumn<QString>("answer");  // null: cancelled
        QTest::addColumn<bool>("opened");
        QTest::addColumn<QStringList>("messages");
        const QStringList none;
        const QStringList wrong{QStringLiteral("密码错误! 访问被拒绝.")};
        // The answer is not used in this row: for an administrator nothing is queued and no prompt
        // may appear.
        QTest::newRow("administrator, not asked") << true << kArchive << QString() << true << none;
        QTest::newRow("cancel") << false << kArchive << QString() << false << none;
        // p2020 is the right password of another group, so this also shows that the gate compares
        // with this group's value only.
        QTest::newRow("wrong") << false << kArchive << QStringLiteral("p2020") << false << wrong;
        // This literal is empty but not null, so it is queued as an entered answer and counts as
        // wrong. The null QString of the cancel row closes the prompt without a message.
        QTest::newRow("empty") << false << kArchive << QStringLiteral("") << false << wrong;
        QTest::newRow("right") << false << kArchive << QStringLiteral("dangan") << true << none;
        QTest::newRow("clear-text, right") << false << kStaff << QStringLiteral("renshi") << true << none;
        QTest::newRow("clear-text, other case") << false << kStaff << QStringLiteral("RENSHI") << false << wrong;
    }

    // Calls the gate directly and checks its return value, the prompt, the messages and the
    // images, and that the stored password is untouched.
    void gate()
    {
        QFETCH(bool, administrator);
        QFETCH(int, node);
        QFETCH(QString, answer);
        QFETCH(bool, opened);
        QFETCH(QStringList, messages);
        mxtest::ProgramFolder folder;
        QVERIFY(administrator ? folder.openSession() : folder.openSession(kOperator, kOperatorRights, false));
        QVERIFY(grouptest::FillGroups(folder, grouptest::SampleGroups()));
        Workspace workspace;
        GroupTreePane tree(workspace);
        tree.LoadGroupTree(QStringLiteral("wjfz"));
        const QSignalSpy selections(&tree, &platform::TreeBox::selectionChangedBy);
        // Selecting a protected node can itself ask for the password. With the signals blocked,
        // the gate call below is the first to ask, and the count of one prompt holds.
        tree.blockSignals(true);
        tree.SetSelected(node);
        tree.blockSignals(false);
        // The answer is queued beforehand because the gate shows its prompt and reads the answer
        // within one call.
        if (!administrator) {
            if (answer.isNull())
                Hook::queueInputCancel();
            else
                Hook::queueInput(answer);
        }
        QCOMPARE(GroupPasswordGate(&tree, node, storedOf(tree, node)), opened);
        QCOMPARE(inputsShown(), administrator ? 0 : 1);
        if (!administrator) {
            QCOMPARE(Hook::shown().first().text, QStringLiteral("访问: ") + tree.Text(node) + QStringLiteral(" 需要密码:"));
            QCOMPARE(Hook::shown().first().title, QStringLiteral("请输入访问密码"));
        }
        QCOMPARE(Hook::shownTexts(), messages);
        // Prompts and messages are in the same list, so the kind is checked first; title and icon
        // are compared for messages only.
        for (const platform::ShownBox& box : Hook::shown()) {
            if (box.kind == QLatin1String("message")) {
                QCOMPARE(box.title, QStringLiteral("提示"));
                QCOMPARE(box.icon, platform::Icon::Information);
            }
        }
        // The selected image tells whether the group is open. The normal image stays the lock even
        // after the right password, since the group is still protected.
        QCOMPARE(tree.SelectedImage(node), opened ? OpenGroupImage : LockImage);
        QCOMPARE(tree.Image(node), LockImage);
        // Nothing is written.
        QCOMPARE(folder.scalar(QStringLiteral("select mm from wjfz where id=%1").arg(node + 1)), storedOf(tree, node));
    }

    // Wrong passwords make the next try of that group wait, also after a
    // restart and for the old password of GroupPasswordWindow; other groups
    // are not held up, and the right password after the wait clears the count.
    void gateWaitsAfterWrongPasswords()
    {
        // Milliseconds: adding 2000 further down ends a wait of 2 seconds. The start value matters
        // only as a fixed point.
        qint64 now = 1'700'000'000'000;
        // The clock reads the local variable by reference, so changing now moves the time without
        // any real waiting. It has to be put back before the variable goes out of scope.
        SetPasswordClock([&now] { return now; });
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession(kOperator, kOperatorRights, false));
        QVERIFY(grouptest::FillGroups(folder, grouptest::SampleGroups()));
        Workspace workspace;
        GroupTreePane tree(workspace);
        // One try at the gate. Loading the tree again closes a group that an earlier try opened,
        // and clearing the messages makes the checks afterwards refer to this try only. A null
        // answer queues nothing, for tries that must end before the prompt.
        auto gate = [&](int node, const QString& answer) {
            tree.LoadGroupTree(QStringLiteral("wjfz"));
            tree.blockSignals(true);
            tree.SetSelected(node);
            tree.blockSignals(false);
            Hook::clearShown();
            if (!answer.isNull())
                Hook::queueInput(answer);
            return GroupPasswordGate(&tree, node, storedOf(tree, node));
        };
        const QString waitText = QStringLiteral("口令错误次数过多，请在 2 秒后再试。");
        // Three wrong answers while the clock stands still; the next try is then told to wait 2
        // seconds.
        for (int i = 0; i < 3; ++i)
            QVERIFY(!gate(kArchive, QStringLiteral("guess")));
        // Stands for a restart: the failures are kept in the table mmcw, so they are still counted
        // after the folder has been opened again.
        QVERIFY(folder.reopen());
        // Refused before the prompt appears, hence no input shown and only the text about the
        // wait.
        QVERIFY(!gate(kArchive, QString()));
        QCOMPARE(inputsShown(), 0);
        QCOMPARE(Hook::shownTexts(), QStringList{waitText});
        QCOMPARE(tree.SelectedImage(kArchive), LockImage);
        // 人事 opens at the same moment, because failures are counted for each group by itself.
        QVERIFY(gate(kStaff, QStringLiteral("renshi")));
        {
            // The window shares the group's wait with the gate. Even the right old password is
            // refused now, and the stored one stays; otherwise the window could be used for
            // guessing without a wait.
            GroupPasswordWindow w(&tree, kArchive);
            w.oldPasswordBox()->setText(QStringLiteral("dangan"));
            w.newPasswordBox()->setText(QStringLiteral("neu"));
            Hook::clearShown();
            w.确定按钮_clicked();
            QCOMPARE(Hook::shownTexts(), QStringList{waitText});
            QCOMPARE(w.result(), int(QDialog::Rejected));
            QVERIFY(GroupPasswordMatches(QStringLiteral("dangan"), storedOf(tree, kArchive)));
        }
        // Exactly the 2 seconds of the message, so the try is allowed at the very end of the wait
        // and not only after it.
        now += 2000;
        QVERIFY(gate(kArchive, QStringLiteral("dangan")));
        // The right password removes the group's failures; with no other group failing, the table
        // is empty.
        QCOMPARE(folder.count(QStringLiteral("select count(*) from mmcw")), 0);
        // An empty function takes away the test's clock, which refers to a variable that is about
        // to go.
        SetPasswordClock({});
    }

    // Follows an unprotected group through the window: the digest is stored, the images turn to
    // the lock, and the next selection asks for the new password.
    void settingAPasswordClosesTheNode()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession(kOperator, kOperatorRights, false));
        QVERIFY(grouptest::FillGroups(folder, grouptest::SampleGroups()));
        Workspace workspace;
        GroupTreePane tree(workspace);
        tree.LoadGroupTree(QStringLiteral("wjfz"));
        // No signals need blocking here: the group has no password yet, so selecting it asks
        // nothing.
        tree.SetSelected(kContracts);
        QCOMPARE(inputsShown(), 0);
        GroupPasswordWindow w(&tree, kContracts);
        QVERIFY(w.loaded());
        QCOMPARE(w.windowTitle(), QStringLiteral("设置分组密码"));
        QCOMPARE(w.nameBox()->text(), QStringLiteral("合同"));
        QVERIFY(w.nameBox()->isReadOnly());
        QCOMPARE(w.oldPasswordBox()->echoMode(), QLineEdit::Password);
        QCOMPARE(w.newPasswordBox()->echoMode(), QLineEdit::Password);
        // The quote and the Chinese characters have to reach the database unchanged. The old
        // password box stays empty, which is right for a group without a password.
        w.newPasswordBox()->setText(QStringLiteral("新'密码"));
        Hook::queueAnswer(platform::AnswerYes);
        w.确定按钮_clicked();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(Hook::shownTexts(), (QStringList{QStringLiteral("确定修改分组密码吗 ?"), QStringLiteral("密码修改成功!")}));
        QCOMPARE(Hook::shown().at(0).buttons, platform::Buttons::YesNo);
        QCOMPARE(Hook::shown().at(0).icon, platform::Icon::Question);
        const QString stored = storedOf(tree, kContracts);
        QVERIFY(IsHashedPassword(stored));
        QVERIFY(GroupPasswordMatches(QStringLiteral("新'密码"), stored));
        // Row 2 is node 1. The lock is stored in both image columns, so the group also comes up
        // closed when the tree is loaded again.
        QCOMPARE(imagesOf(folder, 2), QStringLiteral("3/3"));
        // Closed at once, also for the one who set it.
        QCOMPARE(tree.Image(kContracts), LockImage);
        QCOMPARE(tree.SelectedImage(kContracts), LockImage);
        Hook::clearShown();
        Hook::queueInput(QStringLiteral("新'密码"));
        QSignalSpy chosen(&tree, &GroupTreePane::listConditionChosen);
        // The node is still the selected one, so the steps that follow a mouse selection are
        // called directly.
        tree.SelectionSteps(kContracts, platform::TreeBox::SelectionCause::Mouse);
        QCOMPARE(inputsShown(), 1);
        QCOMPARE(tree.SelectedImage(kContracts), OpenGroupImage);
        // Its sub-group 2020 is still closed: its files stay out.
        QCOMPARE(chosen.size(), 1);
        // The condition names the chosen group and, as its second part, the paths to leave out:
        // 合同/2020 has its own password and was not opened.
        QCOMPARE(chosen.first().first().value<ListCondition>(),
                 ListCondition::Group(QStringLiteral("合同"), {QStringLiteral("合同/2020")}));
    }

    // The reverse way: the right old password with an empty new one removes the protection, and
    // the images go back to those of an ordinary group.
    void removingThePasswordReopensTheNode()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession(kOperator, kOperatorRights, false));
        auto groups = grouptest::SampleGroups();
        // With 2020 or 人事 still closed, the root's condition would have to leave them out and
        // could not be the plain All expected at the end.
        groups[kYear].password.clear();
        groups[kStaff].password.clear();
        QVERIFY(grouptest::FillGroups(folder, groups));  // 档案 is the only protected group
        Workspace workspace;
        GroupTreePane tree(workspace);
        tree.LoadGroupTree(QStringLiteral("wjfz"));
        // Keeps the selection from asking for the password, so that the window is the only place
        // where it is entered.
        tree.blockSignals(true);
        tree.SetSelected(kArchive);
        tree.blockSignals(false);
        GroupPasswordWindow w(&tree, kArchive);
        w.oldPasswordBox()->setText(QStringLiteral("dangan"));
        Hook::queueAnswer(platform::AnswerYes);
        w.确定按钮_clicked();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(storedOf(tree, kArchive), QString());
        // Row 8 is node 7. The stored images must change along with the password, or the next load
        // would show a lock on an open group.
        QCOMPARE(imagesOf(folder, 8), QStringLiteral("1/2"));
        QCOMPARE(tree.Image(kArchive), GroupImage);
        QCOMPARE(tree.SelectedImage(kArchive), OpenGroupImage);
        // An ordinary folder again; the root lists everything again.
        Hook::clearShown();
        QSignalSpy chosen(&tree, &GroupTreePane::listConditionChosen);
        // The first call selects the group itself, the second the root; that makes two conditions,
        // and the last one is the root's.
        tree.SelectionSteps(kArchive, platform::TreeBox::SelectionCause::Mouse);
        tree.SelectionSteps(0, platform::TreeBox::SelectionCause::Mouse);
        QVERIFY(Hook::shown().isEmpty());
        QCOMPARE(chosen.size(), 2);
        QCOMPARE(chosen.last().first().value<ListCondition>(), ListCondition::All());
    }

    // Old passwords that must be refused, for digests, plain values and groups without a password.
    void wrongOldPassword_data()
    {
        QTest::addColumn<int>("node");
        QTest::addColumn<QString>("old");
        QTest::newRow("protected, wrong") << kArchive << QStringLiteral("p2020");
        QTest::newRow("protected, empty") << kArchive << QString();
        QTest::newRow("clear-text, other case") << kStaff << QStringLiteral("Renshi");
        // For a group without a password only an empty old password is right, so any text typed
        // here is an error.
        QTest::newRow("unprotected, not empty") << kContracts << QStringLiteral("x");
    }

    // No answer is queued, because the old password is checked before the question whether to
    // change it; the single message proves that order.
    void wrongOldPassword()
    {
        QFETCH(int, node);
        QFETCH(QString, old);
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession(kOperator, kOperatorRights, false));
        QVERIFY(grouptest::FillGroups(folder, grouptest::SampleGroups()));
        const QStringList table = grouptest::GroupTable(folder);
        Workspace workspace;
        GroupTreePane tree(workspace);
        tree.LoadGroupTree(QStringLiteral("wjfz"));
        GroupPasswordWindow w(&tree, node);
        w.oldPasswordBox()->setText(old);
        w.newPasswordBox()->setText(QStringLiteral("neu"));
        w.确定按钮_clicked();
        QCOMPARE(Hook::shownTexts(), QStringList{QStringLiteral("旧密码不对!")});
        QCOMPARE(Hook::shown().first().icon, platform::Icon::Information);
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QCOMPARE(grouptest::GroupTable(folder), table);
    }

    // openSession without arguments gives an administrator. The old password box is left empty
    // although 档案 is protected, and the change still goes through after the question.
    void administratorNeedsNoOldPassword()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        QVERIFY(grouptest::FillGroups(folder, grouptest::SampleGroups()));
        Workspace workspace;
        GroupTreePane tree(workspace);
        tree.LoadGroupTree(QStringLiteral("wjfz"));
        GroupPasswordWindow w(&tree, kArchive);
        w.newPasswordBox()->setText(QStringLiteral("neu"));
        Hook::queueAnswer(platform::AnswerYes);
        w.确定按钮_clicked();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(GroupPasswordMatches(QStringLiteral("neu"), storedOf(tree, kArchive)));
    }

    // The table is recorded before the window is used, so a write made ahead of the question would
    // be found.
    void answeringNoChangesNothing()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession(kOperator, kOperatorRights, false));
        QVERIFY(grouptest::FillGroups(folder, grouptest::SampleGroups()));
        const QStringList table = grouptest::GroupTable(folder);
        Workspace workspace;
        GroupTreePane tree(workspace);
        tree.LoadGroupTree(QStringLiteral("wjfz"));
        GroupPasswordWindow w(&tree, kContracts);
        w.newPasswordBox()->setText(QStringLiteral("neu"));
        Hook::queueAnswer(platform::AnswerNo);
        w.确定按钮_clicked();
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QCOMPARE(grouptest::GroupTable(folder), table);
        // The images may change only with the password, so the group must still look unprotected.
        QCOMPARE(tree.Image(kContracts), GroupImage);
    }

    // Sets the same text again. The password stays the same for the user, but the stored value
    // turns from plain text into a digest.
    void clearTextPasswordIsReplacedByTheDigest()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession(kOperator, kOperatorRights, false));
        QVERIFY(grouptest::FillGroups(folder, grouptest::SampleGroups()));
        // Row 6 is node 5. Shows first that the sample really holds plain text, without which the
        // test would prove nothing.
        QCOMPARE(folder.scalar(QStringLiteral("select mm from wjfz where id=6")), QStringLiteral("renshi"));
        Workspace workspace;
        GroupTreePane tree(workspace);
        tree.LoadGroupTree(QStringLiteral("wjfz"));
        GroupPasswordWindow w(&tree, kStaff);
        w.oldPasswordBox()->setText(QStringLiteral("renshi"));
        w.newPasswordBox()->setText(QStringLiteral("renshi"));
        Hook::queueAnswer(platform::AnswerYes);
        w.确定按钮_clicked();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        const QString stored = folder.scalar(QStringLiteral("select mm from wjfz where id=6"));
        QVERIFY(IsHashedPassword(stored));
        QVERIFY(GroupPasswordMatches(QStringLiteral("renshi"), stored));
    }

    // A write that fails after the yes must change neither the table nor the images in the tree.
    void failedUpdateKeepsEverything()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession(kOperator, kOperatorRights, false));
        QVERIFY(grouptest::FillGroups(folder, grouptest::SampleGroups()));
        const QStringList table = grouptest::GroupTable(folder);
        Workspace workspace;
        GroupTreePane tree(workspace);
        tree.LoadGroupTree(QStringLiteral("wjfz"));
        GroupPasswordWindow w(&tree, kContracts);
        w.newPasswordBox()->setText(QStringLiteral("neu"));
        // Makes SQLite refuse writes on this connection while reads go on, so the window can check
        // the old password and fails only when saving. It is set after the groups are filled, and
        // turned off again once the button has been handled.
        QVERIFY(folder.exec(QStringLiteral("pragma query_only=1")));
        Hook::queueAnswer(platform::AnswerYes);
        w.确定按钮_clicked();
        QVERIFY(folder.exec(QStringLiteral("pragma query_only=0")));
        // The question comes first: the failure is met only after the yes.
        QCOMPARE(Hook::shownTexts(), (QStringList{QStringLiteral("确定修改分组密码吗 ?"), QStringLiteral("密码修改失败! ")}));
        QCOMPARE(Hook::shown().last().title, QStringLiteral("提示"));
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QCOMPARE(grouptest::GroupTable(folder), table);
        // The tree must not run ahead of the database: a lock shown here would stand for a
        // password that was never stored.
        QCOMPARE(tree.Image(kContracts), GroupImage);
        QCOMPARE(tree.SelectedImage(kContracts), OpenGroupImage);
    }

    // Runs the whole way from the menu entry through the modal window to the stored digest and the
    // lock in the tree.
    void menuEntryOpensTheWindow()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession(kOperator, kOperatorRights, false));
        QVERIFY(grouptest::FillGroups(folder, grouptest::SampleGroups()));
        MainWindow window;
        GroupTreePane* tree = window.groupTree();
        tree->LoadGroupTree(QStringLiteral("wjfz"));
        tree->SetSelected(kContracts);
        QString title;
        // Set before the trigger, which does not return while the window is open. The answer is
        // queued ahead of the click, since the click brings up the question at once.
        mxtest::WhenModal([&](QWidget* modal) {
            title = modal->windowTitle();
            modal->findChild<QLineEdit*>(QStringLiteral("编辑框2"))->setText(QStringLiteral("neu"));
            Hook::queueAnswer(platform::AnswerYes);
            modal->findChild<QPushButton*>(QStringLiteral("确定按钮"))->click();
        });
        window.menuAction(QStringLiteral("树"), QStringLiteral("设置密码"))->trigger();
        QCOMPARE(title, QStringLiteral("设置分组密码"));
        QVERIFY(GroupPasswordMatches(QStringLiteral("neu"), storedOf(*tree, kContracts)));
        QCOMPARE(tree->SelectedImage(kContracts), LockImage);
    }

    // With 文件分组 alone the entry must lead to the refusal, so the right to edit groups does not
    // include setting their passwords.
    void menuEntryNeedsThePermission()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession(kOperator, QStringLiteral("文件分组|"), false));
        QVERIFY(grouptest::FillGroups(folder, grouptest::SampleGroups()));
        const QStringList table = grouptest::GroupTable(folder);
        MainWindow window;
        GroupTreePane* tree = window.groupTree();
        tree->LoadGroupTree(QStringLiteral("wjfz"));
        tree->SetSelected(kContracts);
        QString shown;
        // Only the window's object name is noted; if the password window came up, the name would
        // differ.
        mxtest::WhenModal([&](QWidget* modal) { shown = modal->objectName(); });
        window.menuAction(QStringLiteral("树"), QStringLiteral("设置密码"))->trigger();
        // NoPermissionWindow closes itself; no password window followed it.
        QCOMPARE(shown, QStringLiteral("NoPermissionWindow"));
        QCOMPARE(grouptest::GroupTable(folder), table);
        // Looks among the main window's children for a password window that was created but not
        // shown as the modal one.
        QVERIFY(!window.findChild<GroupPasswordWindow*>());
    }
};

// Supplies main for this test program; the moc include below is needed because the Q_OBJECT class
// is declared in this source file.
QTEST_MAIN(GroupPasswordTest)
#include "test_group_passwords.moc"
