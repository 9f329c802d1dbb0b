// The list condition as a value: which groups a change can reach (Affects)
// and which files its bound statement lists, on the backend under test.
// A change of a file in a group the value calls unaffected must never be
// one whose file the statement lists.
#include "files/file_list_store.h"
#include "files/list_condition.h"
#include "list_condition_print.h"
#include "list_fixture.h"

#include <QSet>
#include <QtTest>

using namespace mx;
using Line = SearchLine;

// Holds the two answers of a ListCondition against each other: Affects judges a group by the value
// alone, while ListWhere turns the same value into a statement that is run on a real table. Each
// data row names groups on both sides; the test stores one file in each and compares the groups
// that come back, then the count. The later tests cover how numbers are compared and how the
// owner's limit travels with the value. The declaration lets QVariant carry the condition, which
// the data table needs.
Q_DECLARE_METATYPE(mx::ListCondition)

class ListConditionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void affectsAndLists_data()
    {
        QTest::addColumn<ListCondition>("condition");
        QTest::addColumn<QStringList>("affected");
        QTest::addColumn<QStringList>("unaffected");
        QTest::addColumn<QStringList>("listed");  // empty: the affected ones

        const QStringList none;
        // A group covers its own name and names that go on with a slash. 合同2 merely begins with
        // the same text and 合 is only a part of it, so both stay out.
        QTest::newRow("group and its sub-groups")
            << ListCondition::Group("合同") << QStringList{"合同", "合同/子", "合同/子/孙"}
            << QStringList{"人事", "", "x合同", "合同2", "合"} << none;
        // A closed group takes its sub-groups out with it, by the same slash rule: 合同/机密/子 goes,
        // 合同/机密2 stays.
        QTest::newRow("closed sub-group left out")
            << ListCondition::Group("合同", {"合同/机密"}) << QStringList{"合同", "合同/机密2", "合同/公开"}
            << QStringList{"合同/机密", "合同/机密/子", "人事", "合同机密"} << none;
        // The name is matched letter for letter. As wildcards, % would let in "it's 5x_a\" and _
        // would let in "it's 5%ya\".
        QTest::newRow("wildcards, backslash and quotes in the name")
            << ListCondition::Group("it's 5%_a\\") << QStringList{"it's 5%_a\\", "it's 5%_a\\/子"}
            << QStringList{"it's 5x_a\\", "it's 5%ya\\", "its", "it's 5%_a\\b", "it's 5%_a"} << none;
        QTest::newRow("one group (batch import)")
            << ListCondition::OneGroup("合同") << QStringList{"合同"} << QStringList{"合同/子", "合同2"} << none;
        QTest::newRow("root") << ListCondition::All() << QStringList{"合同", "", "机密"} << none << none;
        // The filter is on mc, so it rules out no group itself. The protected name is a whole path
        // from the root, which is why 合同/机密 is still listed.
        QTest::newRow("quick filter, protected left out")
            << ListCondition::QuickFilter("mc", "ab'c", {"机密"}) << QStringList{"人事", "机密2", "合同/机密"}
            << QStringList{"机密", "机密/子"} << none;
        QTest::newRow("quick filter on the group, either case")
            << ListCondition::QuickFilter("fz", "abc") << QStringList{"xabcx", "ABC", "abc/子"}
            << QStringList{"人事", "ab"} << none;
        // Unlike in a group's name, a typed _ works as a wildcard here: it stands for exactly one
        // character, so aXc matches and ac does not.
        QTest::newRow("quick filter on the group, a wildcard typed")
            << ListCondition::QuickFilter("fz", "a_c") << QStringList{"abc", "aXc"} << QStringList{"人事", "ac"}
            << none;
        QTest::newRow("quick filter within a group (mx_tool list)")
            << ListCondition::QuickFilter("mc", "ab'c").within("合同").leaving({"合同/机密"})
            << QStringList{"合同", "合同/子"} << QStringList{"人事", "合同/机密/x", "合同书"} << none;
        // Affects cannot know a file's name, so the line on mc may hold in any group that is not
        // left out. The stored name has no zzz, so only 人事 is listed. In a search, names that
        // contain the protected text are left out too, such as 公开机密.
        QTest::newRow("search with or, protected left out")
            << ListCondition::Search({Line{Line::Join::First, "mc", Line::Test::Like, "%zzz%"},
                                      Line{Line::Join::Or, "fz", Line::Test::Equal, "人事", true}},
                                     {"机密"})
            << QStringList{"合同", "人事", "公开"} << QStringList{"机密", "公开机密", "机密/子"}
            << QStringList{"人事"};
        // Read as (fz=甲 and mc like %zzz%) or fz like 乙%. A file in 甲 could match under another
        // name, so 甲 is affected but not listed. Were the or taken first, 乙 would not be listed.
        QTest::newRow("search: and before or")
            << ListCondition::Search({Line{Line::Join::First, "fz", Line::Test::Equal, "甲", true},
                                      Line{Line::Join::And, "mc", Line::Test::Like, "%zzz%"},
                                      Line{Line::Join::Or, "fz", Line::Test::Like, "乙%"}})
            << QStringList{"甲", "乙", "乙/子"} << QStringList{"丙", "甲/子"} << QStringList{"乙", "乙/子"};
        QTest::newRow("search: not like on the group")
            << ListCondition::Search({Line{Line::Join::First, "fz", Line::Test::NotLike, "%机%"}})
            << QStringList{"合同"} << QStringList{"机密", "x机"} << none;
        QTest::newRow("search without lines, protected left out")
            << ListCondition::Search({}, {"机密"}) << QStringList{"合同"} << QStringList{"机密/子", "x机密"} << none;
        // Which file stands for a name depends on the files of that name in other groups, so a
        // change in a protected group counts as well, though its own files are not listed.
        QTest::newRow("one file per name reads every group")
            << ListCondition::Search({Line{Line::Join::First, "mc", Line::Test::Like, "%a%"}}, {"机密"}, true)
            << QStringList{"合同", "机密", "机密/子"} << none << QStringList{"合同"};
    }

    void affectsAndLists()
    {
        QFETCH(ListCondition, condition);
        QFETCH(QStringList, affected);
        QFETCH(QStringList, unaffected);
        QFETCH(QStringList, listed);
        for (const QString& group : affected)
            QVERIFY2(condition.Affects(group), qPrintable(group));
        for (const QString& group : unaffected)
            QVERIFY2(!condition.Affects(group), qPrintable(group));

        // One file in each group, named to pass every test but the group's.
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        int n = 0;
        for (const QString& group : affected + unaffected) {
            ++n;
            // The files differ in number and group but share one name. It holds "a" and "ab'c" but
            // not "zzz", so a %zzz% line never lists a file here.
            QVERIFY(folder.db().ExecuteSql(QStringLiteral("insert into wj(xh,bh,mc,fz,scr) values (?,?,?,?,?)"),
                                           {QString::number(n), QString::number(n), QStringLiteral("a ab'c"), group,
                                            QStringLiteral("Admin")}));
        }
        const ListStatement where = ListWhere(folder.db().Dialect(), condition, false);
        const int h = folder.db().OpenTable(QStringLiteral("select fz from wj") + where.sql, where.params);
        QVERIFY2(h != 0, qPrintable(folder.db().LastError()));
        QSet<QString> rows;
        for (folder.db().MoveFirst(h); !folder.db().IsEOF(h); folder.db().MoveNext(h))
            rows.insert(folder.db().ReadText(h, 1));
        folder.db().CloseTable(h);
        // A row names its listed groups only where Affects reaches further than the statement.
        const QStringList expected = listed.isEmpty() ? affected : listed;
        QCOMPARE(rows, QSet<QString>(expected.begin(), expected.end()));
        for (const QString& group : unaffected)
            QVERIFY2(!rows.contains(group), qPrintable(group));
        // The counts read the same statement.
        QCOMPARE(mxtest::CountOf(folder.db(), condition), qint64(expected.size()));
    }

    // A number of a search line reads as a number whatever its form, on
    // every backend, against the size in bytes and the ids.
    void numbersOfASearch_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("test");
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("rows");
        QTest::newRow("size above a fraction") << "dx" << int(Line::Test::Greater) << "1.5" << 2;
        // 2e1 is 20, so only the file of 20 bytes counts. Compared as texts, "20" would come
        // before "2e1" and neither file would.
        QTest::newRow("size with an exponent") << "dx" << int(Line::Test::AtLeast) << "2e1" << 1;
        QTest::newRow("id equal, signed") << "id" << int(Line::Test::Equal) << "+1" << 1;
        // Ids 1 and 2 are both below 2.5; cut to 2, the number would leave only id 1.
        QTest::newRow("id below a fraction") << "id" << int(Line::Test::Less) << "2.5" << 2;
    }
    void numbersOfASearch()
    {
        QFETCH(QString, column);
        QFETCH(int, test);
        QFETCH(QString, number);
        QFETCH(int, rows);
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        QVERIFY(listtest::AddFile(folder, {1, "0000000001", "甲", "人事", 10}));
        QVERIFY(listtest::AddFile(folder, {2, "0000000002", "乙", "人事", 20}));
        // The test travels through the data table as an int and is turned back into the enum here.
        const ListCondition c = ListCondition::Search({Line{Line::Join::First, column, Line::Test(test), number}});
        QCOMPARE(mxtest::CountOf(folder.db(), c), qint64(rows));
    }

    // The owner's limit goes with the value: rows of the operator's own
    // files only, the counts of every owner's.
    void limitsTravelWithTheValue()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        QVERIFY(listtest::AddFile(folder, {1, "0000000001", "甲", "人事", 10, "O'Neil"}));
        QVERIFY(listtest::AddFile(folder, {2, "0000000002", "乙", "人事", 20, "李四"}));
        const ListCondition mine = ListCondition::Group("人事").withLimits({"O'Neil", false});
        // The limits are part of equality, so a limited list is not taken for the same list
        // without limits.
        QVERIFY(!(mine == ListCondition::Group("人事")));
        const ListStatement rows = FullListStatement(folder.db(), "wj", "mc", mine, QString());
        const int h = folder.db().OpenTable(rows.sql, rows.params);
        QVERIFY(h);
        QStringList names;
        // Columns count from 1. Only mc was asked for, yet the name is read as column 2, since the
        // full statement puts another column before it.
        for (folder.db().MoveFirst(h); !folder.db().IsEOF(h); folder.db().MoveNext(h))
            names << folder.db().ReadText(h, 2);
        folder.db().CloseTable(h);
        QCOMPARE(names, QStringList{"甲"});
        QCOMPARE(mxtest::CountOf(folder.db(), mine), 2);
        // With true as the last argument the count keeps to the owner's limit: 1 of the 2 files in
        // the group.
        QCOMPARE(ReadFileCounts(folder.db(), mine, true)->count, 1);
    }
};

QTEST_MAIN(ListConditionTest)
#include "test_list_condition.moc"
