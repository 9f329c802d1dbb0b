// Adding, renaming and deleting groups from the menu "树": the tree box,
// the rewritten table wjfz (ids 1 ... n in node order), the files moved by
// a rename, and the messages shown.
#include "group_screen.h"

#include "groups/ui/add_group_window.h"
#include "groups/ui/group_tree.h"
#include "platform/ui/dialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "list_condition_print.h"

using namespace mx;
using grouptest::GroupScreen;
using Hook = mx::platform::DialogHook;

namespace {

// The eight paths include two traps. 合同 begins 合同书 without being its parent, so a match on the
// bare beginning would take in the wrong files; and the quote in O'Brien has to survive the SQL.
// 合同书/附件 is a path in the file table only: 合同书 is a leaf of the sample tree.
const QStringList kFilePaths = {QStringLiteral("合同"),     QStringLiteral("合同/2020"),   QStringLiteral("合同/2020/一月"),
                                QStringLiteral("合同书"),   QStringLiteral("合同书/附件"), QStringLiteral("人事"),
                                QStringLiteral("人事/O'Brien"), QStringLiteral("档案")};

// One file per path, named "f:" + path.
void addSampleFiles(GroupScreen& s, const QStringList& paths = kFilePaths)
{
    // A failing QVERIFY leaves this helper only; the calling test is marked as failed but runs on.
    // A path may be listed twice, which gives two files of the same name.
    for (const QString& path : paths)
        QVERIFY(s.addFile(QStringLiteral("f:") + path, path) > 0);
}

// Ids rise with each entry, so the descending order puts the newest log text in the first row.
QString lastLog(GroupScreen& s)
{
    return s.folder.scalar(QStringLiteral("select nr from rz order by id desc"));
}

}  // namespace

// Each test opens a GroupScreen of its own, so nothing carries over between rows. Node numbers
// refer to the sample tree unless a test passes its own groups: 0 文件服务器, 1 合同, 2 2020, 3 一月, 4
// 合同书, 5 人事, 6 O'Brien, 7 档案. A slot ending in _data supplies the rows for the slot of the same
// name.
class GroupEditingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls this before each test function and again before each data row, so the dialog
    // hooks are in place before a screen opens.
    void init() { mxtest::InstallHooks(); }

    // --- adding ---------------------------------------------------------------

    void addPutsTheGroupLastAmongItsSiblings_data()
    {
        // The parent is given by its node number; expectedNode is the place in node order where
        // the new group must land, right behind the parent's present subtree.
        QTest::addColumn<int>("parent");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("expectedNode");
        QTest::addColumn<QString>("expectedPath");
        // 合同 covers nodes 1 to 3, so the new group becomes 4 and 合同书 with everything behind it
        // moves up by one. The root covers 0 to 7, which gives 8. The leaf 合同书 at 4 gives 5.
        QTest::newRow("under a group with sub-groups") << 1 << QStringLiteral("新组") << 4 << QStringLiteral("合同/新组");
        QTest::newRow("under the root") << 0 << QStringLiteral("新组") << 8 << QStringLiteral("新组");
        QTest::newRow("under a leaf") << 4 << QStringLiteral("附件'二") << 5 << QStringLiteral("合同书/附件'二");
    }

    // Drives the window's button slot directly, without running the window modally, then checks
    // that the tree, the selection, the file list, the table and the passwords agree about the new
    // group.
    void addPutsTheGroupLastAmongItsSiblings()
    {
        QFETCH(int, parent);
        QFETCH(QString, name);
        QFETCH(int, expectedNode);
        QFETCH(QString, expectedPath);
        GroupScreen s;
        QVERIFY(s.open());
        addSampleFiles(s);
        // Taken by group name before the add: the rewrite gives later groups new ids, and a
        // password must follow its group, not its id.
        QMap<QString, QString> passwords = s.passwords();
        s.tree->SetSelected(parent);
        // The mode text is also the beginning of the title and the caption: 增加 gives 增加分组. The
        // window takes the parent from the tree's selection, so the selection has to be made
        // first.
        AddGroupWindow w(s.tree, QStringLiteral("增加"), s.window.get());
        QCOMPARE(w.windowTitle(), QStringLiteral("增加分组"));
        QCOMPARE(w.captionLabel()->text(), QStringLiteral("增加分组"));
        w.nameBox()->setText(name);
        w.确定按钮_clicked();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(s.tree->Text(expectedNode), name);
        QCOMPARE(s.tree->Parent(expectedNode), parent);
        QCOMPARE(s.tree->Image(expectedNode), GroupImage);
        QCOMPARE(s.tree->SelectedImage(expectedNode), OpenGroupImage);
        QVERIFY(!s.tree->HasChildren(expectedNode));
        // If the new node directly follows its parent it is the only child, as with parent 4 and
        // node 5, and there are no siblings to be last among. SubtreeEnd is the last node inside
        // the subtree, not the one behind it.
        if (parent + 1 < expectedNode)
            QCOMPARE(s.tree->SubtreeEnd(parent), expectedNode);  // last among the siblings
        QCOMPARE(s.tree->Selected(), expectedNode);
        QVERIFY(s.tree->IsExpanded(parent));
        // TreeLastItem is the highest node number, not the number of nodes: the sample's 0 to 7
        // become 0 to 8.
        QCOMPARE(session().TreeLastItem, 8);
        // The new group's own list is shown: empty.
        QCOMPARE(mxtest::ShownCondition(), ListCondition::Group(expectedPath));
        QCOMPARE(s.list->rowCountNow(), 0);
        // An empty text means that wjfz and the tree agree; otherwise the failing comparison
        // prints the difference.
        QCOMPARE(s.tableMismatch(), QString());
        // The new group starts without a password, and the other entries must be the same as
        // before the add.
        passwords.insert(name, QString());
        QCOMPARE(s.passwords(), passwords);
        QVERIFY(Hook::shown().isEmpty());
    }

    // The same command by way of the menu, for an operator who is no administrator but holds the
    // right 文件分组.
    void addThroughTheMenu()
    {
        GroupScreen s;
        // The rights are one string in which each entry ends with "|"; the false makes this
        // session an ordinary operator's.
        QVERIFY(s.open(QStringLiteral("张三"), QStringLiteral("文件分组|"), false));
        s.tree->SetSelected(4);
        QString title;
        // The handler has to be set before the menu entry is triggered, because the trigger
        // returns only when the modal window has closed.
        mxtest::WhenModal([&](QWidget* w) {
            title = w->windowTitle();
            // The controls are looked up by object name, so renaming them in the window breaks
            // this test at run time, not when it is built.
            w->findChild<QLineEdit*>(QStringLiteral("编辑框1"))->setText(QStringLiteral("附件"));
            w->findChild<QPushButton*>(QStringLiteral("确定按钮"))->click();
        });
        s.trigger("树", "增加分组");
        QCOMPARE(title, QStringLiteral("增加分组"));
        QCOMPARE(s.tree->Text(5), QStringLiteral("附件"));
        QCOMPARE(s.tree->Selected(), 5);
        QCOMPARE(s.tableMismatch(), QString());
        // Two adds in a row keep the ids running.
        mxtest::WhenModal([&](QWidget* w) {
            w->findChild<QLineEdit*>(QStringLiteral("编辑框1"))->setText(QStringLiteral("附件二"));
            w->findChild<QPushButton*>(QStringLiteral("确定按钮"))->click();
        });
        // The first add left its new group selected, so the second goes below it: 附件二 becomes node
        // 6 with parent 5, not a sibling of 附件.
        s.trigger("树", "增加分组");
        QCOMPARE(s.tree->Text(6), QStringLiteral("附件二"));
        QCOMPARE(s.tree->Parent(6), 5);
        QCOMPARE(s.tableMismatch(), QString());
    }

    // Rows for both modes of the window, run with 合同 selected. The message tells which rule
    // refused the name.
    void badNamesAreRefused_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        const QString empty = QStringLiteral("分组名不能为空!");
        const QString slash = QStringLiteral("分组名不能包含字符 \"/\"，请重新输入!");
        QTest::newRow("add, empty") << QStringLiteral("增加") << QString() << empty;
        QTest::newRow("add, slash") << QStringLiteral("增加") << QStringLiteral("甲/乙") << slash;
        QTest::newRow("rename, empty") << QStringLiteral("修改") << QString() << empty;
        QTest::newRow("rename, slash") << QStringLiteral("修改") << QStringLiteral("合同/2021") << slash;
        // A NUL would cut the stored name short; a line break makes a path no one can type.
        const QString control = QStringLiteral("分组名不能包含控制字符，请重新输入!");
        QTest::newRow("add, NUL") << QStringLiteral("增加") << (QStringLiteral("甲") + QChar(0) + QStringLiteral("乙")) << control;
        QTest::newRow("rename, line break") << QStringLiteral("修改") << QStringLiteral("合同\n2021") << control;
        // One parent holds one group of a name.
        const QString taken = QStringLiteral("分组名已存在，请重新输入!");
        // The two modes look for a clash in different places. An add compares with the children of
        // the selected 合同, where 2020 is taken; a rename compares with the groups beside it, where
        // 合同书 is taken.
        QTest::newRow("add, a sub-group's name") << QStringLiteral("增加") << QStringLiteral("2020") << taken;
        QTest::newRow("rename, a sibling's name") << QStringLiteral("修改") << QStringLiteral("合同书") << taken;
    }

    // A refused name must leave the tree, the table and the files as they were, so all three are
    // recorded before the window is used.
    void badNamesAreRefused()
    {
        QFETCH(QString, mode);
        QFETCH(QString, name);
        QFETCH(QString, message);
        GroupScreen s;
        QVERIFY(s.open());
        addSampleFiles(s);
        s.tree->SetSelected(1);
        const QStringList table = grouptest::GroupTable(s.folder);
        const QStringList shape = s.shape();
        const QMap<QString, QString> files = s.groupsOfFiles();
        AddGroupWindow w(s.tree, mode, s.window.get());
        w.nameBox()->setText(name);
        w.确定按钮_clicked();
        // The whole list of messages is compared, so a second message would fail the row as well.
        QCOMPARE(Hook::shownTexts(), QStringList{message});
        QCOMPARE(Hook::shown().first().title, QStringLiteral("提示"));
        // The window is never run here, and a QDialog starts with the result Rejected; the check
        // shows that the button did not accept it.
        QVERIFY(w.result() != QDialog::Accepted);
        QCOMPARE(s.shape(), shape);
        QCOMPARE(grouptest::GroupTable(s.folder), table);
        QCOMPARE(s.groupsOfFiles(), files);
    }

    // --- renaming -------------------------------------------------------------

    void renameMovesTheFilesOfTheGroupAndItsSubGroups_data()
    {
        // shownName is what the name box must offer at first. The paths are full ones from the
        // first level down, as the message and the log print them.
        QTest::addColumn<int>("node");
        QTest::addColumn<QString>("shownName");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("oldPath");
        QTest::addColumn<QString>("newPath");
        QTest::addColumn<QStringList>("moved");  // "file path>new fz"
        // Three files move, those at 合同, 合同/2020 and 合同/2020/一月. 合同书 and 合同书/附件 begin with the
        // same characters but have no "/" after 合同, so they stay.
        QTest::newRow("合同 to 协议, not 合同书")
            << 1 << QStringLiteral("合同") << QStringLiteral("协议") << QStringLiteral("合同") << QStringLiteral("协议")
            << QStringList{QStringLiteral("合同>协议"), QStringLiteral("合同/2020>协议/2020"),
                           QStringLiteral("合同/2020/一月>协议/2020/一月")};
        // The parent's part of the path stays: only the last part of 合同/2020 changes, and the
        // group's password must move on to the name 2021.
        QTest::newRow("a protected sub-group")
            << 2 << QStringLiteral("2020") << QStringLiteral("2021") << QStringLiteral("合同/2020")
            << QStringLiteral("合同/2021")
            << QStringList{QStringLiteral("合同/2020>合同/2021"), QStringLiteral("合同/2020/一月>合同/2021/一月")};
        QTest::newRow("quotes in both names")
            << 6 << QStringLiteral("O'Brien") << QStringLiteral("O'Neil") << QStringLiteral("人事/O'Brien")
            << QStringLiteral("人事/O'Neil") << QStringList{QStringLiteral("人事/O'Brien>人事/O'Neil")};
        QTest::newRow("合同书 to 合同2, 合同 keeps its files")
            << 4 << QStringLiteral("合同书") << QStringLiteral("合同2") << QStringLiteral("合同书") << QStringLiteral("合同2")
            << QStringList{QStringLiteral("合同书>合同2"), QStringLiteral("合同书/附件>合同2/附件")};
        // A group is not its own sibling, so keeping the name is not refused as taken. No file
        // changes its path, yet the message and the log entry still come.
        QTest::newRow("the same name") << 7 << QStringLiteral("档案") << QStringLiteral("档案") << QStringLiteral("档案")
                                       << QStringLiteral("档案") << QStringList{};
    }

    // Works out the expected files and passwords from the state before the rename, then compares
    // them with the database, the tree, the message and the log.
    void renameMovesTheFilesOfTheGroupAndItsSubGroups()
    {
        QFETCH(int, node);
        QFETCH(QString, shownName);
        QFETCH(QString, name);
        QFETCH(QString, oldPath);
        QFETCH(QString, newPath);
        QFETCH(QStringList, moved);
        GroupScreen s;
        QVERIFY(s.open());
        addSampleFiles(s);
        // A file whose group merely begins like a sub-group's path keeps it.
        QVERIFY(s.addFile(QStringLiteral("f:") + oldPath + QStringLiteral("X/甲"), oldPath + QStringLiteral("X/甲")) > 0);
        s.tree->SetSelected(node);
        // The window renames the selected group, so the test must first be sure that a protected
        // group such as 2020 could be selected.
        QCOMPARE(s.tree->Selected(), node);
        // Starts from the real state and overwrites only the listed moves. A file that moves
        // without being listed therefore fails the comparison too.
        QMap<QString, QString> expectedFiles = s.groupsOfFiles();
        // An entry is split at ">", which occurs in no path here: "合同/2020>协议/2020" sets the file
        // "f:合同/2020" to the group 协议/2020. File names keep the old path; only the group changes.
        for (const QString& m : moved)
            expectedFiles[QStringLiteral("f:") + m.section(QLatin1Char('>'), 0, 0)] = m.section(QLatin1Char('>'), 1);
        QMap<QString, QString> passwords = s.passwords();
        // take removes the old name's entry before insert adds the new one, so the row with the
        // same name ends up unchanged.
        passwords.insert(name, passwords.take(shownName));
        Hook::clearShown();

        AddGroupWindow w(s.tree, QStringLiteral("修改"), s.window.get());
        QCOMPARE(w.windowTitle(), QStringLiteral("修改分组"));
        QCOMPARE(w.captionLabel()->text(), QStringLiteral("修改分组"));
        QCOMPARE(w.nameBox()->text(), shownName);
        w.nameBox()->setText(name);
        w.确定按钮_clicked();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // Message and log share the part after the first colon but not the beginning; both give
        // full paths, not the bare names.
        const QString done = QStringLiteral("批量调整完成! 原分组: ") + oldPath + QStringLiteral(" 新分组: ") + newPath;
        QCOMPARE(Hook::shownTexts(), QStringList{done});
        QCOMPARE(Hook::shown().first().title, QStringLiteral("OK"));
        QCOMPARE(Hook::shown().first().icon, platform::Icon::Information);
        QCOMPARE(lastLog(s), QStringLiteral("修改文件：批量调整分组，原分组: ") + oldPath + QStringLiteral(" 新分组: ") + newPath);
        QCOMPARE(s.groupsOfFiles(), expectedFiles);
        QCOMPARE(s.tree->Text(node), name);
        // The path is built from the tree, so this checks the parents as well as the new text.
        QCOMPARE(NodePath(s.tree, node), newPath);
        QCOMPARE(s.tableMismatch(), QString());
        QCOMPARE(s.passwords(), passwords);
    }

    // Each row plants an SQLite trigger that refuses one step of the rename. raise(abort) undoes
    // only the statement that failed and leaves an open transaction open, so the earlier steps
    // come back only if the rename rolls back itself.
    void renameFailureChangesNothing_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("message");
        const QString moveFailed = QStringLiteral("批量调整失败!");
        QTest::newRow("every update refused")
            << QStringLiteral("create trigger no_move before update on wj begin select raise(abort,'refused'); end")
            << moveFailed;
        // The group's own files move first; the sub-groups' refusal takes them back.
        QTest::newRow("sub-groups refused") << QStringLiteral(
            "create trigger no_move before update on wj when new.fz like '协议/%' "
            "begin select raise(abort,'refused'); end") << moveFailed;
        // The files have moved when the tree's rewrite fails: they go back.
        QTest::newRow("tree rewrite refused")
            << QStringLiteral("create trigger no_tree before insert on wjfz begin select raise(abort,'refused'); end")
            << QStringLiteral("保存失败!");
    }

    // Renames 合同 to 协议 against the planted trigger and expects one message and no trace in the
    // tree, the tables or the log.
    void renameFailureChangesNothing()
    {
        QFETCH(QString, trigger);
        QFETCH(QString, message);
        GroupScreen s;
        QVERIFY(s.open());
        addSampleFiles(s);
        s.tree->SetSelected(1);
        // The trigger is created after the screen and the sample files are set up, so that it
        // meets the rename and not the filling of the tables.
        QVERIFY(s.folder.exec(trigger));
        const QStringList table = grouptest::GroupTable(s.folder);
        const QMap<QString, QString> files = s.groupsOfFiles();
        // The log is counted because an entry about a move that was taken back would be wrong.
        const qint64 logs = s.folder.count(QStringLiteral("select count(*) from rz"));
        Hook::clearShown();
        AddGroupWindow w(s.tree, QStringLiteral("修改"), s.window.get());
        w.nameBox()->setText(QStringLiteral("协议"));
        w.确定按钮_clicked();
        QCOMPARE(Hook::shownTexts(), QStringList{message});
        if (message == QStringLiteral("批量调整失败!"))
            QCOMPARE(Hook::shown().first().icon, platform::Icon::Error);
        QCOMPARE(Hook::shown().first().title, QStringLiteral("提示"));
        QVERIFY(w.result() != QDialog::Accepted);
        // The tree box is no part of the database transaction, so its text needs a check of its
        // own.
        QCOMPARE(s.tree->Text(1), QStringLiteral("合同"));
        QCOMPARE(grouptest::GroupTable(s.folder), table);
        QCOMPARE(s.groupsOfFiles(), files);
        QCOMPARE(s.folder.count(QStringLiteral("select count(*) from rz")), logs);
    }

    // --- deleting -------------------------------------------------------------

    void deleteOnlyAnEmptyGroup_data()
    {
        // files names the groups that get one file each. shapeAfter lists "text<parent's text" in
        // node order, with nothing after "<" for the root; refused rows leave it empty because
        // their tree must not change.
        QTest::addColumn<int>("node");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QStringList>("shapeAfter");
        const QStringList none;
        // The file lies two levels below 合同, so looking at the group itself or its direct children
        // would not be enough to refuse.
        QTest::newRow("a sub-group holds a file") << 1 << QStringList{QStringLiteral("合同/2020/一月")} << true << none;
        QTest::newRow("the group holds a file") << 4 << QStringList{QStringLiteral("合同书")} << true << none;
        QTest::newRow("only a sibling of the same beginning holds a file")
            << 1 << QStringList{QStringLiteral("合同书/附件")} << false
            << QStringList{QStringLiteral("文件服务器<"), QStringLiteral("合同书<文件服务器"), QStringLiteral("人事<文件服务器"),
                           QStringLiteral("O'Brien<人事"), QStringLiteral("档案<文件服务器")};
        QTest::newRow("all sub-groups empty")
            << 1 << QStringList{QStringLiteral("人事"), QStringLiteral("档案")} << false
            << QStringList{QStringLiteral("文件服务器<"), QStringLiteral("合同书<文件服务器"), QStringLiteral("人事<文件服务器"),
                           QStringLiteral("O'Brien<人事"), QStringLiteral("档案<文件服务器")};
        // A file in the parent 人事 does not keep its sub-group O'Brien from being deleted. Only one
        // node goes here, while deleting 合同 takes three.
        QTest::newRow("a leaf with a quote")
            << 6 << QStringList{QStringLiteral("人事")} << false
            << QStringList{QStringLiteral("文件服务器<"), QStringLiteral("合同<文件服务器"), QStringLiteral("2020<合同"),
                           QStringLiteral("一月<2020"), QStringLiteral("合同书<文件服务器"), QStringLiteral("人事<文件服务器"),
                           QStringLiteral("档案<文件服务器")};
    }

    // Answers the question with yes and follows both outcomes: the refusal that changes nothing,
    // and the deletion that takes the whole subtree with it.
    void deleteOnlyAnEmptyGroup()
    {
        QFETCH(int, node);
        QFETCH(QStringList, files);
        QFETCH(bool, refused);
        QFETCH(QStringList, shapeAfter);
        GroupScreen s;
        // Not an administrator: no closed group may be opened on the way.
        QVERIFY(s.open(QStringLiteral("张三"), QStringLiteral("文件分组|"), false));
        addSampleFiles(s, files);
        s.tree->SetSelected(node);
        // Read before the deletion, since afterwards the same number belongs to another group or
        // to none.
        const QString path = NodePath(s.tree, node);
        const QStringList table = grouptest::GroupTable(s.folder);
        const QStringList shape = s.shape();
        QMap<QString, QString> passwords = s.passwords();
        Hook::clearShown();
        // The answer has to be waiting before the trigger, which shows the question and goes on at
        // once.
        Hook::queueAnswer(platform::AnswerYes);
        s.trigger("树", "删除分组");
        const QString ask = QStringLiteral("确认删除 '") + path + QStringLiteral("' 分组吗?");
        QCOMPARE(Hook::shown().first().text, ask);
        QCOMPARE(Hook::shown().first().icon, platform::Icon::Question);
        QCOMPARE(Hook::shown().first().buttons, platform::Buttons::YesNo);
        if (refused) {
            // The files are looked at only after the yes, so a refused deletion shows two messages
            // in this order.
            QCOMPARE(Hook::shownTexts(), (QStringList{ask, QStringLiteral("该分组目录下已经有文件存在, 禁止删除 ")}));
            QCOMPARE(Hook::shown().last().icon, platform::Icon::Warning);
            QCOMPARE(s.shape(), shape);
            QCOMPARE(grouptest::GroupTable(s.folder), table);
            QCOMPARE(session().TreeLastItem, 7);
            return;
        }
        // Nothing else is asked: the selection went with the group.
        QCOMPARE(Hook::shown().size(), 1);
        QCOMPARE(s.tree->Selected(), -1);
        QCOMPARE(s.shape(), shapeAfter);
        // The highest node number again: five groups left give 4, seven give 6.
        QCOMPARE(session().TreeLastItem, int(shapeAfter.size()) - 1);
        QCOMPARE(s.tableMismatch(), QString());
        // The groups left keep their passwords.
        QMap<QString, QString> kept;
        // The part before "<" is the group's name: "O'Brien<人事" looks up O'Brien. Deleted groups
        // are left out, so a password that outlived its group would show.
        for (const QString& node : shapeAfter)
            kept.insert(node.section(QLatin1Char('<'), 0, 0), passwords.value(node.section(QLatin1Char('<'), 0, 0)));
        QCOMPARE(s.passwords(), kept);
        // Protected groups came through closed: nothing was asked on the way.
        for (int i = 1; i < s.tree->Count(); ++i) {
            // A protected group has the lock as its selected image as long as it is closed; any
            // other image would mean that it was opened during the deletion.
            if (!s.passwords().value(s.tree->Text(i)).isEmpty())
                QCOMPARE(s.tree->SelectedImage(i), LockImage);
        }
    }

    // A "_" or "%" in a name is no wildcard: 50% lists its own files, not
    // those of 500, and a_b is empty, whatever axb holds.
    void wildcardNamesListAndDeleteByTheirOwnFiles()
    {
        GroupScreen s;
        // Each entry is the parent's node number, the name and the password, with -1 for the
        // root's parent. That makes 50% node 1, 500 node 2, a_b node 3 and axb node 4.
        const std::vector<grouptest::Group> groups{{-1, QStringLiteral("文件服务器"), {}},
                                                   {0, QStringLiteral("50%"), {}},
                                                   {0, QStringLiteral("500"), {}},
                                                   {0, QStringLiteral("a_b"), {}},
                                                   {0, QStringLiteral("axb"), {}}};
        QVERIFY(s.open(QStringLiteral("张三"), QStringLiteral("文件分组|"), false, groups));
        // As a LIKE pattern, 50% would also match both files of 500 and list three rows, not one;
        // a_b would match axb and block the deletion below.
        addSampleFiles(s, {QStringLiteral("50%"), QStringLiteral("500"), QStringLiteral("500"), QStringLiteral("axb")});
        s.tree->SetSelected(1);
        QCOMPARE(s.list->rowCountNow(), 1);
        QCOMPARE(s.list->model()->index(0, 0).data().toString(), QStringLiteral("f:50%"));
        s.tree->SetSelected(3);
        QCOMPARE(s.list->rowCountNow(), 0);
        Hook::clearShown();
        Hook::queueAnswer(platform::AnswerYes);
        s.trigger("树", "删除分组");
        QCOMPARE(Hook::shownTexts(), QStringList{QStringLiteral("确认删除 'a_b' 分组吗?")});
        QCOMPARE(s.shape(), (QStringList{QStringLiteral("文件服务器<"), QStringLiteral("50%<文件服务器"),
                                         QStringLiteral("500<文件服务器"), QStringLiteral("axb<文件服务器")}));
        QCOMPARE(s.tableMismatch(), QString());
        // Deleting a group removes no row from the file table: the four files added above are
        // still there.
        QCOMPARE(s.folder.count(QStringLiteral("select count(id) from wj")), 4);
    }

    // The answer no must end the command before anything is touched, in the tree as in the table.
    void deleteAnsweredNoKeepsTheGroup()
    {
        GroupScreen s;
        QVERIFY(s.open());
        s.tree->SetSelected(4);
        const QStringList table = grouptest::GroupTable(s.folder);
        Hook::queueAnswer(platform::AnswerNo);
        s.trigger("树", "删除分组");
        QCOMPARE(Hook::shownTexts(), QStringList{QStringLiteral("确认删除 '合同书' 分组吗?")});
        QCOMPARE(s.tree->Count(), 8);
        QCOMPARE(grouptest::GroupTable(s.folder), table);
    }

    // --- permissions ----------------------------------------------------------

    void commandsNeedTheGroupPermission_data()
    {
        QTest::addColumn<QString>("entry");
        // The plain char text serves twice: as the row's name, which newRow takes in that form,
        // and as UTF-8 for the menu text.
        for (const char* e : {"增加分组", "修改分组", "删除分组", "分组上移", "分组下移"})
            QTest::newRow(e) << QString::fromUtf8(e);
    }

    // The operator holds 增加 and 修改, words that also occur in the menu entries, but not 文件分组; the
    // first two must not stand in for it.
    void commandsNeedTheGroupPermission()
    {
        QFETCH(QString, entry);
        GroupScreen s;
        // The last argument spaces the ids 10 apart. A rewrite would number them from 1, so it
        // would show in the table even if the order stayed the same.
        QVERIFY(s.open(QStringLiteral("张三"), QStringLiteral("增加|修改|"), false, grouptest::SampleGroups(), 10));
        s.tree->SetSelected(4);
        const QStringList table = grouptest::GroupTable(s.folder);
        const QStringList shape = s.shape();
        QString refusal;
        // Notes which window came up and closes it, so that the trigger below can return.
        mxtest::WhenModal([&](QWidget* w) {
            refusal = w->objectName();
            w->close();
        });
        s.window->menuAction(QStringLiteral("树"), entry)->trigger();
        QCOMPARE(refusal, QStringLiteral("NoPermissionWindow"));
        QVERIFY(Hook::shown().isEmpty());
        QCOMPARE(s.shape(), shape);
        QCOMPARE(grouptest::GroupTable(s.folder), table);
    }
};

// Supplies main for this test program. The moc file is included after it because the class with
// Q_OBJECT is declared in a source file, not in a header.
QTEST_MAIN(GroupEditingTest)
#include "test_group_editing.moc"
