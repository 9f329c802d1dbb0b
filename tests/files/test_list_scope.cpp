// The groups a list condition can show, read from the conditions that the
// tree, batch import, the quick filter and the search give: a change of a
// file in a group left out must never be taken for one that the list shows,
// and whatever the reading does not understand covers every group.
#include "files/list_scope.h"
#include "files/quick_filter_condition.h"
#include "groups/group_store.h"
#include "search/search_statement.h"

#include <QtTest>

using namespace mx;

// Each data row gives one condition, built by the real condition functions or written by hand,
// with groups its scope must cover and groups it must leave out. covers() builds a single
// ListGroupScope from the condition and puts both lists to it. Rows with an empty leftOut are
// those where no limit may be concluded; there an unrelated group among the shown ones carries the
// check. Covering too much is acceptable, leaving out a group the list shows is not.
class ListScopeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void covers_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("leftOut");

        const QString secret = QStringLiteral("合同/机密");
        // A sub-group is told by the slash: 合同/子 belongs to 合同, while 合同2 merely begins alike and
        // 合 is just its beginning.
        QTest::newRow("group and its sub-groups")
            << GroupListCondition(QStringLiteral("合同"), {})
            << QStringList{"合同", "合同/子", "合同/子/孙"} << QStringList{"人事", "", "x合同", "合同2", "合"};
        // Closing 合同/机密 also closes what lies below it, but not its neighbour 合同/机密2.
        QTest::newRow("closed sub-group left out")
            << GroupListCondition(QStringLiteral("合同"), {secret})
            << QStringList{"合同", "合同/机密2", "合同/公开"} << QStringList{"合同/机密", "合同/机密/子", "人事", "合同机密"};
        // Read as wildcards, % would let in "it's 5x_a" and _ would let in "it's 5%ya"; both must
        // count as plain characters.
        QTest::newRow("wildcards and quotes in the name")
            << GroupListCondition(QStringLiteral("it's 5%_a"), {})
            << QStringList{"it's 5%_a", "it's 5%_a/子"} << QStringList{"it's 5x_a", "it's 5%ya", "its", "it's 5%_ab"};
        QTest::newRow("one group (batch import)")
            << QStringLiteral(" where fz='合同'") << QStringList{"合同"} << QStringList{"合同/子", "合同2"};
        QTest::newRow("root") << QString() << QStringList{"合同", "", "机密"} << QStringList{};
        // The test on mc says nothing about groups, so just the protected path limits the scope.
        // It is matched from the top: 合同/机密 stays covered.
        QTest::newRow("quick filter, protected left out")
            << QuickFilterCondition(QStringLiteral("mc"), QStringLiteral("ab'c"), {QStringLiteral("机密")})
            << QStringList{"人事", "机密2", "合同/机密"} << QStringList{"机密", "机密/子"};
        // The term may stand anywhere in the name and in either case, hence xabcx and ABC.
        QTest::newRow("quick filter on the group")
            << QuickFilterCondition(QStringLiteral("fz"), QStringLiteral("abc"), {})
            << QStringList{"xabcx", "ABC", "abc/子"} << QStringList{"人事", "ab"};
        // With a typed wildcard no limit is drawn from the term, so even 人事 is covered.
        QTest::newRow("quick filter on the group, a wildcard typed")
            << QuickFilterCondition(QStringLiteral("fz"), QStringLiteral("a_c"), {})
            << QStringList{"abc", "人事"} << QStringList{};
        SearchOptions leaveOut;
        leaveOut.excludeProtected = true;
        leaveOut.protectedPaths = {QStringLiteral("机密")};
        // The "or" opens the list to every group, yet the exclusion must still hold for the whole
        // of it. Here 公开机密, which just ends in the protected name, is left out too.
        QTest::newRow("search with or, protected left out")
            << SearchListCondition({QStringLiteral("mc like '%a%'"), QStringLiteral(" or  fz = '人事'")}, leaveOut)
            << QStringList{"合同", "人事", "公开"} << QStringList{"机密", "公开机密", "机密/子"};
        QTest::newRow("search without terms, protected left out")
            << SearchListCondition({}, leaveOut) << QStringList{"合同"} << QStringList{"机密/子"};
        SearchOptions onePerName = leaveOut;
        onePerName.oneFilePerName = true;
        // The options still exclude 机密, but the scope must cover it all the same.
        QTest::newRow("one file per name reads every group")
            << SearchListCondition({QStringLiteral("mc like '%a%'")}, onePerName)
            << QStringList{"合同", "机密", "机密/子"} << QStringList{};
        // An "or" of two group tests is a limit when both name the same group; here a and b/
        // differ, so even c is covered.
        QTest::newRow("group and sub-groups, another pattern below")
            << QStringLiteral("where fz='a' or fz like 'b/%'") << QStringList{"a", "b/c", "c"} << QStringList{};
        QTest::newRow("group and sub-groups, more after")
            << QStringLiteral("where fz='a' or fz like 'a/%' or mc='x'") << QStringList{"a", "b"} << QStringList{};
        QTest::newRow("or at the top") << QStringLiteral("where fz='a' or fz='b'") << QStringList{"a", "b", "c"}
                                       << QStringList{};
        // The "and" inside "between 1 and 5" must not be taken for a joint between tests. Equality
        // heeds case, so A is out.
        QTest::newRow("and in brackets") << QStringLiteral("where (fz='a' and mc='x') and xh between 1 and 5")
                                         << QStringList{"a"} << QStringList{"b", "A"};
        // The bracket limits nothing, but the test joined to it by "and" still rules out b.
        QTest::newRow("or in brackets") << QStringLiteral("where (fz='a' or mc='x') and fz<>'b'")
                                        << QStringList{"a", "c"} << QStringList{"b"};
        // Overlooking the "not" would turn the answer round: b is what this condition lists.
        QTest::newRow("not before the test") << QStringLiteral("where not fz='a'") << QStringList{"a", "b"}
                                             << QStringList{};
        QTest::newRow("open quote") << QStringLiteral("where fz='a") << QStringList{"a", "b"} << QStringList{};
        // In standard SQL double quotes enclose a column name, not a text, so this is no test
        // against the text a.
        QTest::newRow("double quotes") << QStringLiteral("where fz=\"a\"") << QStringList{"a", "b"}
                                       << QStringList{};
        // Databases differ on whether a bare backslash escapes in a pattern, so it may mean ab or
        // a\b.
        QTest::newRow("backslash without escape")
            << QStringLiteral("where fz like 'a\\b%'") << QStringList{"ab", "a\\b", "c"} << QStringList{};
        // The pattern goes on after the literal: joined it is a%b, not a%.
        QTest::newRow("more after the pattern")
            << QStringLiteral("where fz like 'a%' || 'b'") << QStringList{"a", "c"} << QStringList{};
    }

    void covers()
    {
        QFETCH(QString, condition);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, leftOut);
        const ListGroupScope scope(condition);
        for (const QString& group : shown)
            QVERIFY2(scope.covers(group), qPrintable(group));
        for (const QString& group : leftOut)
            QVERIFY2(!scope.covers(group), qPrintable(group));
    }
};

QTEST_MAIN(ListScopeTest)
#include "test_list_scope.moc"
