// Loading and rewriting wjfz, and the path texts of the groups.
#include "viewers/viewer_store.h"
#include "group_fixture.h"

#include "common/session.h"
#include "common/sql_text.h"
#include "common/ui/workspace.h"
#include "groups/group_password.h"
#include "groups/group_store.h"
#include "groups/ui/group_password_gate.h"
#include "groups/ui/group_tree.h"
#include "groups/ui/group_tree_pane.h"
#include "platform/ui/dialogs.h"

#include <QtTest>
#include "list_condition_print.h"

using namespace mx;
using grouptest::GroupTable;
using Hook = mx::platform::DialogHook;

namespace {

// One tree's nodes as parallel lists in node order, so that two whole trees compare with a single
// ==. Bold, expansion and selection are not part of it, so a comparison of shapes says nothing
// about them.
struct Shape {
    QStringList texts;
    QList<int> parents;
    QList<qint64> values;
    QList<int> images;
    QList<int> selectedImages;
    bool operator==(const Shape&) const = default;
};

// Entry i of each list belongs to node i; a parent is given as a node index, with -1 for the root.
Shape shapeOf(const platform::TreeBox& t)
{
    Shape s;
    for (int i = 0; i < t.Count(); ++i) {
        s.texts << t.Text(i);
        s.parents << t.Parent(i);
        s.values << t.Value(i);
        s.images << t.Image(i);
        s.selectedImages << t.SelectedImage(i);
    }
    return s;
}

// The stored password of each node, by node index.
QStringList storedPasswords(const platform::TreeBox& t)
{
    // The passwords come from the table, looked up by each node's value, so the result means
    // something only while the values match the row ids, as after a load or a successful save.
    QStringList out;
    for (int i = 0; i < t.Count(); ++i) {
        QString mm;
        // The result of the read is not checked: each node still adds one entry, which keeps the
        // list in step with the node indices.
        ReadGroupPassword(Db(), t.Value(i), &mm);
        out << mm;
    }
    return out;
}

}  // namespace

// Each test opens its own program folder and session and fills its own tables, so the tests can
// run alone or in any order. The folder is declared first and so destroyed last, after the panes
// that work on its database.
class GroupTreeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row.
    void init() { mxtest::InstallHooks(); }

    void loadsInNodeOrder()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        QVERIFY(grouptest::FillGroups(folder, grouptest::SampleGroups()));
        Workspace workspace;
        GroupTreePane tree(workspace);
        // The load returns the index of the last node, not the number of nodes: eight sample
        // groups give 7. The session's TreeLastItem gets the same number.
        QCOMPARE(tree.LoadGroupTree(QStringLiteral("wjfz")), 7);
        QCOMPARE(session().TreeLastItem, 7);
        const Shape s = shapeOf(tree);
        QCOMPARE(s.texts, (QStringList{"文件服务器", "合同", "2020", "一月", "合同书", "人事", "O'Brien", "档案"}));
        // Parents are node indices, not ids. 一月 at index 3 has parent 2, which is 2020, and
        // O'Brien at 6 has parent 5, which is 人事.
        QCOMPARE(s.parents, (QList<int>{-1, 0, 1, 2, 0, 0, 5, 0}));
        // The ids start at 1 in node order, so node i has the value i + 1. Several tests below
        // rely on this to get from a node to its row.
        QCOMPARE(s.values, (QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8}));
        // Protected groups come in closed whatever their stored images say.
        QCOMPARE(s.images, (QList<int>{0, 1, 3, 1, 1, 3, 1, 3}));
        QCOMPARE(s.selectedImages, (QList<int>{0, 2, 3, 2, 2, 3, 2, 3}));
        QVERIFY(tree.IsBold(0));
        QVERIFY(tree.IsExpanded(0));
        // Just the root is opened by the load; 合同 has children and stays collapsed.
        QVERIFY(!tree.IsExpanded(1));
        QCOMPARE(tree.Selected(), -1);
    }

    void protectionFollowsThePasswordNotTheImages()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        QVERIFY(grouptest::FillGroups(folder, grouptest::SampleGroups()));
        // Images that disagree with mm.
        QVERIFY(folder.exec(QStringLiteral("update wjfz set tpid=1,xztp=2 where id=3")));
        // Row id 3 is node 2, protected but stored with open images; row id 2 is node 1,
        // unprotected but stored with closed ones. Both directions of disagreement are needed to
        // show that the password decides.
        QVERIFY(folder.exec(QStringLiteral("update wjfz set tpid=3,xztp=3 where id=2")));
        Workspace workspace;
        GroupTreePane tree(workspace);
        tree.LoadGroupTree(QStringLiteral("wjfz"));
        QCOMPARE(tree.Image(2), LockImage);
        QCOMPARE(tree.SelectedImage(2), LockImage);
        QCOMPARE(tree.Image(1), 3);  // as stored: not protected, only drawn so
    }

    void rewritesKeepEverything()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        QVERIFY(grouptest::FillGroups(folder, grouptest::SampleGroups()));
        // Taken before the first load, so every round is measured against the rows as they were
        // filled in and not against an earlier rewrite.
        const QStringList table = GroupTable(folder);
        Workspace workspace;
        GroupTreePane tree(workspace);
        tree.LoadGroupTree(QStringLiteral("wjfz"));
        const Shape loaded = shapeOf(tree);
        const QStringList passwords = storedPasswords(tree);
        // A single save could pass although it leaves the tree's values or the passwords in a
        // state that spoils the next one. Later rounds save the same tree again on top of what the
        // previous round wrote.
        for (int round = 0; round < 4; ++round) {
            QVERIFY(tree.SaveGroupTree());
            QCOMPARE(GroupTable(folder), table);
            Workspace workspace;
            // A fresh pane in its own workspace sees only what the table holds, while the outer
            // tree goes on unreloaded to the next round.
            GroupTreePane again(workspace);
            again.LoadGroupTree(QStringLiteral("wjfz"));
            QCOMPARE(shapeOf(again), loaded);
            QCOMPARE(storedPasswords(again), passwords);
        }
        // A failed save reports itself in a dialog, so an empty list confirms that the four saves
        // ran quietly.
        QVERIFY(Hook::shown().isEmpty());
    }

    void rootIsStoredByItsFixedName()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        QVERIFY(grouptest::FillGroups(folder, grouptest::SampleGroups()));
        Workspace workspace;
        GroupTreePane tree(workspace);
        tree.LoadGroupTree(QStringLiteral("wjfz"));
        // The root shows a passing text (its reading text) while a rewrite runs.
        tree.SetText(0, QStringLiteral("文件服务器(正在读取列表……)"));
        // The counterpart to the root: an ordinary node is stored under the text it shows at the
        // time of the save.
        tree.SetText(1, QStringLiteral("合同二"));
        QVERIFY(tree.SaveGroupTree());
        QCOMPARE(folder.scalar(QStringLiteral("select xmmc from wjfz where id=1")), QStringLiteral("文件服务器"));
        QCOMPARE(folder.scalar(QStringLiteral("select xmmc from wjfz where id=2")), QStringLiteral("合同二"));
    }

    void addInTheMiddleThenRenameKeepsEveryPassword()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession(QStringLiteral("张三"), QStringLiteral("文件分组|"), false));
        QVERIFY(grouptest::FillGroups(folder, grouptest::SampleGroups()));
        Workspace workspace;
        GroupTreePane tree(workspace);
        tree.LoadGroupTree(QStringLiteral("wjfz"));
        // A new last child of 合同 goes in at index 4, in front of 合同书.
        const qint64 value = LargestGroupId(Db()) + 1;
        // The sample ids run from 1 to 8, so the value is 9. It collides with no existing row,
        // which matters until the save renumbers the nodes.
        QCOMPARE(tree.AddNode(1, QStringLiteral("新分组"), 1, 2, value), 4);
        // The adding code keeps the session's last index in step with the tree: 7 becomes 8, now
        // the index of 档案. NodePath gives an empty path for a node above that index.
        ++session().TreeLastItem;
        // The save renumbers in node order. The new node goes from 9 to 5, and the four nodes
        // behind it move up by one, 人事 from 6 to 7 for example. Each password has to move along
        // with its node.
        QVERIFY(tree.SaveGroupTree());
        QCOMPARE(tree.Value(8), qint64(9));  // 档案, renumbered from 8 to 9
        tree.SetText(8, QStringLiteral("档案室"));
        // This second save works from the renumbered values. If 档案 still held 8, it would point to
        // the row that is now O'Brien's, which has no password.
        QVERIFY(tree.SaveGroupTree());
        QCOMPARE(folder.scalar(QStringLiteral("select xmmc from wjfz where id=9")), QStringLiteral("档案室"));

        // Node indices after the insertion: 2020 lies in front of it and stays at 2, 人事 moves from
        // 5 to 6 and 档案 from 7 to 8.
        const struct {
            int node;
            QString password;
        } protectedGroups[] = {{2, QStringLiteral("p2020")}, {6, QStringLiteral("renshi")}, {8, QStringLiteral("dangan")}};
        QCOMPARE(tree.Text(6), QStringLiteral("人事"));
        for (const auto& g : protectedGroups) {
            tree.SetSelected(g.node);
            QString stored;
            QVERIFY(ReadGroupPassword(Db(), tree.Value(g.node), &stored));
            // An empty stored password would mean that the group lost its protection in a rewrite,
            // so this is ruled out before the gate is tried.
            QVERIFY2(!stored.isEmpty(), qPrintable(tree.Text(g.node)));
            // The other two passwords are tried first and must be refused. Trying the right one
            // alone would not tell a working check from a gate that lets everything through. One
            // answer is queued for each call of the gate.
            for (const auto& other : protectedGroups) {
                if (other.node == g.node)
                    continue;
                Hook::queueInput(other.password);
                QVERIFY(!GroupPasswordGate(&tree, g.node, stored));
            }
            Hook::queueInput(g.password);
            QVERIFY2(GroupPasswordGate(&tree, g.node, stored), qPrintable(tree.Text(g.node)));
        }
        // The unprotected rows stayed unprotected, the new one too.
        QCOMPARE(folder.count(QStringLiteral("select count(id) from wjfz where mm<>''")), 3);
        QCOMPARE(folder.scalar(QStringLiteral("select mm from wjfz where id=5")), QString());
    }

    void failedClearLeavesTheTable()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        QVERIFY(grouptest::FillGroups(folder, grouptest::SampleGroups()));
        const QStringList table = GroupTable(folder);
        Workspace workspace;
        GroupTreePane tree(workspace);
        tree.LoadGroupTree(QStringLiteral("wjfz"));
        // A new last child of 合同 at index 4, with the value the editing gives it.
        QCOMPARE(tree.AddNode(1, QStringLiteral("新"), 1, 2, 9), 4);
        tree.SetText(1, QStringLiteral("协议"));
        // SQLite refuses writes on this connection while query_only is on, yet reading still
        // works. The save therefore fails at its first write, the clearing of the table.
        QVERIFY(folder.exec(QStringLiteral("pragma query_only=1")));
        QVERIFY(!tree.SaveGroupTree());
        // Writing has to be allowed again before the second save further down, which must succeed.
        QVERIFY(folder.exec(QStringLiteral("pragma query_only=0")));
        QCOMPARE(GroupTable(folder), table);
        QCOMPARE(Hook::shown().size(), 1);
        const platform::ShownBox box = Hook::shown().first();
        QCOMPARE(box.title, QStringLiteral("信息："));
        // The phrase itself has four characters, so the length check demands that the box says
        // more than the bare phrase.
        QVERIFY2(box.text.startsWith(QStringLiteral("清空失败")) && box.text.size() > 4, qPrintable(box.text));
        // The failed save must close its transaction itself; one left open would still be pending
        // when the next save starts.
        QVERIFY(!session().db->InTransaction());
        // The tree keeps the change and its values (not renumbered).
        QCOMPARE(tree.Text(1), QStringLiteral("协议"));
        // The table still has its old ids, so the values must stay as they were too. Renumbering
        // them after a failure would make 合同书 point to row 6, which is still that of 人事.
        QCOMPARE(tree.Value(4), qint64(9));
        QCOMPARE(tree.Value(5), qint64(5));
        // The next rewrite succeeds, carries the change and renumbers.
        QVERIFY(tree.SaveGroupTree());
        // The same tree is saved without a reload, so both the rename and the added node must have
        // survived the failure in memory.
        QCOMPARE(folder.scalar(QStringLiteral("select xmmc from wjfz where id=2")), QStringLiteral("协议"));
        QCOMPARE(folder.scalar(QStringLiteral("select xmmc from wjfz where id=5")), QStringLiteral("新"));
        // Eight sample rows and the added one.
        QCOMPARE(folder.count(QStringLiteral("select count(id) from wjfz")), 9);
        // Now the values follow the node order again: the new node goes from 9 to 5 and 合同书 from 5
        // to 6.
        QCOMPARE(tree.Value(4), qint64(5));
        QCOMPARE(tree.Value(5), qint64(6));
        // 2020 kept its password, 新 has none.
        QVERIFY(GroupPasswordMatches(QStringLiteral("p2020"), folder.scalar(QStringLiteral("select mm from wjfz where id=3"))));
        // Before the save, id 5 was the row of 合同书; the new group takes the id and must not pick
        // up anything as its password.
        QCOMPARE(folder.scalar(QStringLiteral("select mm from wjfz where id=5")), QString());
    }

    void failedInsertRollsBack()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        QVERIFY(grouptest::FillGroups(folder, grouptest::SampleGroups()));
        // The trigger refuses a single name, so the clearing gets through and the failure comes in
        // the middle of the rewrite. In SQLite, raise(abort) undoes only the refused statement and
        // leaves the transaction open, so the old rows come back only if the save rolls back.
        QVERIFY(folder.exec(QStringLiteral("create trigger refuse_bad before insert on wjfz when new.xmmc='坏' "
                                           "begin select raise(abort, 'refused'); end")));
        const QStringList table = GroupTable(folder);
        Workspace workspace;
        GroupTreePane tree(workspace);
        tree.LoadGroupTree(QStringLiteral("wjfz"));
        // 档案, the last node, gets the name that the trigger refuses.
        tree.SetText(7, QStringLiteral("坏"));
        QVERIFY(!tree.SaveGroupTree());
        QCOMPARE(GroupTable(folder), table);
        // A refused insert has its own text and title, different from those of a failed clear.
        QCOMPARE(Hook::shownTexts(), QStringList{QStringLiteral("保存失败!")});
        QCOMPARE(Hook::shown().first().title, QStringLiteral("提示"));
        QVERIFY(!session().db->InTransaction());
    }

    void quotesNeverChangeAStatement()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        auto groups = grouptest::SampleGroups();
        // Under O'Brien, in node order before 档案.
        groups.insert(groups.begin() + 7, {6, QStringLiteral("x'); delete from wj; --"), QStringLiteral("it's")});
        // The inserted group becomes node 7 with id 8 and pushes 档案 to id 9. Its name would end a
        // string literal and add a delete if pasted into a statement unescaped, and its password
        // contains a quote as well.
        QVERIFY(grouptest::FillGroups(folder, groups));
        QVERIFY(grouptest::AddFiles(folder, {QStringLiteral("人事/O'Brien"), QStringLiteral("人事/O'Brien/x'); delete from wj; --"),
                                             QStringLiteral("人事")}));
        Workspace workspace;
        GroupTreePane tree(workspace);
        tree.LoadGroupTree(QStringLiteral("wjfz"));
        QVERIFY(tree.SaveGroupTree());
        // The second rewrite starts from the name and password that the first one wrote, so an
        // escape stored as part of the text, such as a doubled quote, would show up in the checks
        // below.
        QVERIFY(tree.SaveGroupTree());
        // All three files are still there, so the delete inside the name was kept as text.
        QCOMPARE(folder.count(QStringLiteral("select count(id) from wj")), 3);
        QCOMPARE(folder.scalar(QStringLiteral("select xmmc from wjfz where id=8")), QStringLiteral("x'); delete from wj; --"));
        QCOMPARE(NodePath(&tree, 7), QStringLiteral("人事/O'Brien/x'); delete from wj; --"));
        const ListCondition condition = ListCondition::Group(NodePath(&tree, 6));
        QCOMPARE(condition, ListCondition::Group(QStringLiteral("人事/O'Brien")));
        // Two of the three files match: the one in O'Brien and the one in its sub-group. The file
        // of the parent 人事 does not count.
        QCOMPARE(mxtest::CountOf(folder.db(), condition), 2);
        QCOMPARE(mxtest::CountOf(folder.db(), ListCondition::Group(NodePath(&tree, 7))), 1);
        QCOMPARE(folder.count(QStringLiteral("select count(id) from wj")), 3);
        // Its password came across the rewrites too.
        QString stored;
        // Id 8 is the row of node 7, the group with the quotes.
        QVERIFY(ReadGroupPassword(Db(), 8, &stored));
        QVERIFY(GroupPasswordMatches(QStringLiteral("it's"), stored));
    }

    void paths_data()
    {
        QTest::addColumn<int>("node");
        // The test writes this into the session's TreeLastItem, so a row can set a limit that
        // differs from the tree's real last index, which is 7.
        QTest::addColumn<int>("lastItem");
        QTest::addColumn<QString>("path");
        // The root has no path of its own, and its name does not appear in the paths of the other
        // nodes.
        QTest::newRow("root") << 0 << 7 << QString();
        QTest::newRow("first level") << 1 << 7 << QStringLiteral("合同");
        QTest::newRow("second level") << 2 << 7 << QStringLiteral("合同/2020");
        QTest::newRow("third level") << 3 << 7 << QStringLiteral("合同/2020/一月");
        QTest::newRow("quote") << 6 << 7 << QStringLiteral("人事/O'Brien");
        QTest::newRow("last") << 7 << 7 << QStringLiteral("档案");
        // The node exists, but it lies above the session's last index and so counts as having no
        // path.
        QTest::newRow("above TreeLastItem") << 7 << 6 << QString();
        QTest::newRow("none") << -1 << 7 << QString();
        // With a limit of 20, index 12 passes the session's check, so it is the tree's own size
        // that must rule it out.
        QTest::newRow("out of range") << 12 << 20 << QString();
    }

    void paths()
    {
        QFETCH(int, node);
        QFETCH(int, lastItem);
        QFETCH(QString, path);
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        QVERIFY(grouptest::FillGroups(folder, grouptest::SampleGroups()));
        Workspace workspace;
        GroupTreePane tree(workspace);
        tree.LoadGroupTree(QStringLiteral("wjfz"));
        // Set after the load, because loading puts 7 there.
        session().TreeLastItem = lastItem;
        QCOMPARE(NodePath(&tree, node), path);
        // The same node is then asked for through the selection, which must give the same path,
        // also for the indices that name no node.
        tree.SetSelected(node);
        QCOMPARE(SelectedGroupPath(&tree), path);
    }

    // A group takes its own files and its sub-groups', never a sibling's
    // whose name begins with its name.
    void subGroupRule()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        QVERIFY(grouptest::FillGroups(folder, grouptest::SampleGroups()));
        QVERIFY(grouptest::AddFiles(folder, {QStringLiteral("合同"), QStringLiteral("合同/2020"), QStringLiteral("合同/2020/一月"),
                                             QStringLiteral("合同书"), QStringLiteral("合同书/附件"), QStringLiteral("人事"),
                                             QStringLiteral("档案"), QStringLiteral("合同/2020x")}));
        const auto count = [&](const QString& path) {
            return mxtest::CountOf(folder.db(), ListCondition::Group(path));
        };
        // 合同 itself, 合同/2020, 合同/2020/一月 and 合同/2020x.
        QCOMPARE(count(QStringLiteral("合同")), 4);  // not 合同书 nor its sub-group
        // 合同/2020x begins with the same text but is a sibling: a sub-group must continue with a
        // slash.
        QCOMPARE(count(QStringLiteral("合同/2020")), 2);
        QCOMPARE(count(QStringLiteral("合同书")), 2);
        // Six of the files begin with 合, yet there is no group of that name.
        QCOMPARE(count(QStringLiteral("合")), 0);
        QCOMPARE(count(QStringLiteral("人事")), 1);
        // The count used by the delete check has to follow the same rule as the list condition.
        QCOMPARE(GroupFileCount(Db(), QStringLiteral("合")), 0);
    }

    // "%", "_" and the escape character in a name stand for themselves in
    // the list condition, the delete check's count and the media search's
    // condition.
    void wildcardsInANameStandForThemselves_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("within");     // files of the group and its sub-groups
        QTest::addColumn<int>("containing"); // files whose fz contains path
        // The group and its sub-group. Read as a wildcard, the percent sign would let 500 in as
        // well and make it 3.
        QTest::newRow("percent") << QStringLiteral("50%") << 2 << 2;
        QTest::newRow("a leading part is no group") << QStringLiteral("5") << 0 << 3;
        // As a wildcard it would be contained in all eleven files; taken literally it is in 50%
        // and 50%/上.
        QTest::newRow("a lone percent") << QStringLiteral("%") << 0 << 2;
        // As a wildcard, the underscore would also match axb and the names with a backslash.
        QTest::newRow("underscore") << QStringLiteral("a_b") << 2 << 2;
        QTest::newRow("a lone underscore") << QStringLiteral("_") << 0 << 3;
        // The file named a\bc contains the path but is neither the group nor below it, hence 1 and
        // 2.
        QTest::newRow("backslash") << QStringLiteral("a\\b") << 1 << 2;
        QTest::newRow("quote and underscore") << QStringLiteral("O'Brien_1") << 1 << 1;
    }

    void wildcardsInANameStandForThemselves()
    {
        QFETCH(QString, path);
        QFETCH(int, within);
        QFETCH(int, containing);
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        // Next to each name with a special character stands one that it would match only as a
        // wildcard, such as 500 for 50% and O'Brienx1 for O'Brien_1. No groups are filled in,
        // since the counts work from the path text alone.
        QVERIFY(grouptest::AddFiles(folder, {QStringLiteral("50%"), QStringLiteral("50%/上"), QStringLiteral("500"),
                                             QStringLiteral("a_b"), QStringLiteral("a_b/c"), QStringLiteral("axb"),
                                             QStringLiteral("a\\b"), QStringLiteral("a\\bc"), QStringLiteral("ab"),
                                             QStringLiteral("O'Brien_1"), QStringLiteral("O'Brienx1")}));
        const QString all = QStringLiteral("select count(id) from wj");
        QCOMPARE(mxtest::CountOf(folder.db(), ListCondition::Group(path)), qint64(within));
        // This must agree with the list condition, while the next count looks for the path
        // anywhere in fz and so may be larger.
        QCOMPARE(GroupFileCount(Db(), path), qint64(within));
        QCOMPARE(CountFiles(Db(), path), qint64(containing));
        QCOMPARE(folder.count(all), qint64(11));
    }
};

QTEST_MAIN(GroupTreeTest)
#include "test_group_tree.moc"
