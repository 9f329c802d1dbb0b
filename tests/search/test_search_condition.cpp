// Test runs: sqlite (what it checks does not depend on the backend).
// The conditions of the search without a window: every type and operator
// as readable line and fragment, the refused values, the prefix rule, the
// condition of a search, and the stored form of saved sets with its check.
#include "search/search_condition.h"
#include "db/sql_dialect.h"
#include "files/file_list_store.h"
#include "search/stored_condition.h"

#include <QtTest>

using namespace mx;

namespace {

// The column names a fragment may use in these tests. A name outside the list, such as mm, makes
// the whole fragment invalid.
const QStringList kColumns = {QStringLiteral("id"), QStringLiteral("mc"), QStringLiteral("dx"), QStringLiteral("scsj"),
                              QStringLiteral("b1")};

// Fills a term as the search window would. An empty relation marks the first line, which gets no
// prefix.
SearchTerm Term(SearchFieldType type, const QString& column, const QString& title, const QString& op,
                const QString& value, const QString& relation = {})
{
    SearchTerm t;
    t.type = type;
    t.column = column;
    t.title = title;
    t.op = op;
    t.value = value;
    // A fixed day for all terms; the date rows leave value empty and take their expected texts
    // from this date.
    t.date = QDate(2020, 12, 8);
    t.relation = relation;
    return t;
}

}  // namespace

// Checks the path of a condition in both directions: from a term to its line and fragment, from
// there to the stored text, and back through the check into the parts that the search statement is
// built from. Apart from the last step, which needs a SQL dialect to write the where text, these
// are plain functions over strings, and no database is opened.
class SearchConditionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void typesByPosition()
    {
        QList<int> numbers;
        QList<int> dates;
        // Runs over positions 0 to 26 and collects those that are numbers or dates. A field moved
        // or inserted shifts the later ones, and the two lists then no longer match.
        for (int p = 0; p < 27; ++p) {
            if (SearchFieldTypeAt(p) == SearchFieldType::Number)
                numbers << p;
            else if (SearchFieldTypeAt(p) == SearchFieldType::Date)
                dates << p;
        }
        QCOMPARE(numbers, QList<int>({0, 4, 26}));
        QCOMPARE(dates, QList<int>({23, 25}));
        QCOMPARE(SearchFieldTypeName(SearchFieldTypeAt(2)), QStringLiteral("文本型"));
        // The order counts too: refusedValues takes the first operator of each type.
        QCOMPARE(SearchOperators(SearchFieldType::Text).join(QLatin1Char(' ')), QStringLiteral("包含 左包含 右包含 不包含 ="));
        QCOMPARE(SearchOperators(SearchFieldType::Number).join(QLatin1Char(' ')), QStringLiteral("> < >= <= = <>"));
        QCOMPARE(SearchOperators(SearchFieldType::Date).join(QLatin1Char(' ')), QStringLiteral("> < >= <="));
    }

    void lineAndFragment_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("relation");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sql");
        // The enum travels as int, because a test column needs a type known to Qt's meta-type
        // system; the test casts it back.
        const int num = int(SearchFieldType::Number);
        const int date = int(SearchFieldType::Date);
        const int text = int(SearchFieldType::Text);
        const QString none;
        const QString andWord = QStringLiteral("并且");
        const QString orWord = QStringLiteral("或者");
        for (const char* op : {">", "<", ">=", "<=", "=", "<>"}) {
            const QString o = QString::fromLatin1(op);
            // The blanks around 1024 must be gone from the line and from the fragment, where the
            // number stands without quotes.
            QTest::addRow("number %s", op) << num << o << QStringLiteral(" 1024 ") << none
                                           << QStringLiteral("文件大小 ") + o + QStringLiteral(" 1024")
                                           << QStringLiteral("dx ") + o + QStringLiteral(" 1024");
        }
        // A day stands for its first instant, except after "<=", which takes
        // in the whole day: everything before the next one.
        for (const char* op : {">", "<", ">=", "<="}) {
            const QString o = QString::fromLatin1(op);
            // For <= the fragment names the next day with <, so a file of 8 December at 23:59 is
            // still found. The readable line keeps the operator and the day as the operator chose
            // them.
            const QString sql = o == QLatin1String("<=") ? QStringLiteral("< '2020-12-09'") : o + QStringLiteral(" '2020-12-08'");
            QTest::addRow("date %s", op) << date << o << QString() << andWord
                                         << QStringLiteral("并且 文件大小 ") + o + QStringLiteral(" 2020年12月08日")
                                         << QStringLiteral(" and dx ") + sql;
        }
        // Two blanks follow or, so this prefix is as long as the one for and: five characters
        // each. The quote is doubled in the fragment but stays single in the readable line.
        QTest::newRow("包含") << text << QStringLiteral("包含") << QStringLiteral("it's") << orWord
                            << QStringLiteral("或者 文件大小 包含 it's") << QStringLiteral(" or  dx like '%it''s%'");
        // 左包含 puts the wildcard on the left: it finds values that end in txt.
        QTest::newRow("左包含") << text << QStringLiteral("左包含") << QStringLiteral("txt") << none
                              << QStringLiteral("文件大小 左包含 txt") << QStringLiteral("dx like '%txt'");
        // The opposite case: the wildcard stands on the right and finds values that begin with
        // txt.
        QTest::newRow("右包含") << text << QStringLiteral("右包含") << QStringLiteral("txt") << none
                              << QStringLiteral("文件大小 右包含 txt") << QStringLiteral("dx like 'txt%'");
        QTest::newRow("不包含") << text << QStringLiteral("不包含") << QStringLiteral("a") << andWord
                              << QStringLiteral("并且 文件大小 不包含 a") << QStringLiteral(" and dx not like '%a%'");
        // An empty text is a valid value for =, unlike an empty number, and must give a comparison
        // with ''.
        QTest::newRow("= empty") << text << QStringLiteral("=") << QString() << none << QStringLiteral("文件大小 = ''")
                                 << QStringLiteral("dx = ''");
    }

    void lineAndFragment()
    {
        QFETCH(int, type);
        QFETCH(QString, op);
        QFETCH(QString, value);
        QFETCH(QString, relation);
        QFETCH(QString, text);
        QFETCH(QString, sql);
        ConditionLine line;
        QCOMPARE(BuildConditionLine(Term(SearchFieldType(type), QStringLiteral("dx"), QStringLiteral("文件大小"), op, value,
                                         relation),
                                    &line),
                 TermProblem::None);
        QCOMPARE(line.text, text);
        QCOMPARE(line.sql, sql);
        // Every built fragment is its line: read back from the stored
        // form, it gives the value the list tests.
        QCOMPARE(ReadSearchFragment(line.sql, relation.isEmpty(), kColumns), std::optional<SearchLine>(line.line));
        // The way back must give the same characters, blanks and doubled quotes included, or a set
        // would change by being opened and saved again.
        QCOMPARE(StoredFragment(line.line), line.sql);
    }

    void refusedValues_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("problem");
        const int num = int(SearchFieldType::Number);
        const int text = int(SearchFieldType::Text);
        QTest::newRow("empty number") << num << QString() << int(TermProblem::NotANumber);
        // The value goes into the fragment without quotes, so anything after the number would
        // become part of the SQL text.
        QTest::newRow("words") << num << QStringLiteral("12 or 1=1") << int(TermProblem::NotANumber);
        QTest::newRow("hex") << num << QStringLiteral("0x10") << int(TermProblem::NotANumber);
        // Past what a number of the database can hold.
        QTest::newRow("too large") << num << QStringLiteral("1e400") << int(TermProblem::NotANumber);
        // The sign and a capital E do not get round the range check: the size is far beyond a
        // double, which ends near 1.8e308.
        QTest::newRow("too large, negative") << num << QStringLiteral("-1.5E+400") << int(TermProblem::NotANumber);
        // In the stored form ♂ stands for a quote, so a typed one would come back as ' and end the
        // value early.
        QTest::newRow("quote mark") << text << QStringLiteral("♂ or 1=1 --") << int(TermProblem::ReservedCharacter);
        // In the stored form § ends a line, so a§b would be read back as two entries.
        QTest::newRow("line end") << text << QStringLiteral("a§b") << int(TermProblem::ReservedCharacter);
    }

    void refusedValues()
    {
        QFETCH(int, type);
        QFETCH(QString, value);
        QFETCH(int, problem);
        const QString op = SearchOperators(SearchFieldType(type)).first();
        // Filled beforehand to show that a refusal leaves the caller's line alone.
        ConditionLine line{QStringLiteral("kept"), QStringLiteral("kept")};
        const TermProblem got = BuildConditionLine(Term(SearchFieldType(type), QStringLiteral("mc"), QStringLiteral("名称"), op, value), &line);
        QCOMPARE(int(got), problem);
        QVERIFY(!TermProblemText(got).isEmpty());
        QCOMPARE(line.sql, QStringLiteral("kept"));
    }

    void numbersAccepted()
    {
        // The border cases of the format: a sign, no digit before or after the point, an exponent,
        // and a whole number of twenty digits, which is more than a 64-bit integer holds.
        for (const char* v : {"0", "-12", "+3.5", ".5", "1e6", "2.", "12345678901234567890"})
            QVERIFY2(IsNumberText(QString::fromLatin1(v)), v);
    }

    void firstLineLosesPrefix_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("firstText");
        QTest::addColumn<QString>("firstSql");
        // The line loses its relation word with one blank, the fragment its five-character prefix;
        // the rest stays as it was.
        QTest::newRow("and") << QStringLiteral("并且 名称 包含 a") << QStringLiteral(" and mc like '%a%'")
                             << QStringLiteral("名称 包含 a") << QStringLiteral("mc like '%a%'");
        QTest::newRow("or") << QStringLiteral("或者 ID > 5") << QStringLiteral(" or  id > 5") << QStringLiteral("ID > 5")
                            << QStringLiteral("id > 5");
        // Only a relation at the very start counts. Here 并且 is the value searched for and must
        // survive in both texts.
        QTest::newRow("already first") << QStringLiteral("名称 包含 并且") << QStringLiteral("mc like '%并且%'")
                                       << QStringLiteral("名称 包含 并且") << QStringLiteral("mc like '%并且%'");
    }

    void firstLineLosesPrefix()
    {
        QFETCH(QString, text);
        QFETCH(QString, sql);
        QFETCH(QString, firstText);
        QFETCH(QString, firstSql);
        // Needed when the line before it is removed: a condition that moves to the top would
        // otherwise start the where part with and or or.
        const ConditionLine first = AsFirstLine({text, sql});
        QCOMPARE(first.text, firstText);
        QCOMPARE(first.sql, firstSql);
    }

    // The statement of a search: the lines in brackets (so that what
    // follows holds for every "or" part), dx compared by its bytes and the
    // times by their text, every value bound; then the protected groups
    // and the one-file-per-name test.
    void searchStatement_data()
    {
        using Line = SearchLine;
        QTest::addColumn<QStringList>("fragments");
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<bool>("onePerName");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QStringList>("values");
        // Without the brackets, and would bind tighter than or, and a file matching the first term
        // would escape the tests for groups and names that follow.
        const QStringList orTerms = {QStringLiteral("mc like '%a%'"), QStringLiteral(" or  dx > 10")};
        const QString same = QStringLiteral(" and id in (select min(id) from wj group by mc)");
        // The values are bound in the order of their question marks. 10 is passed as text and cast
        // to a number, and O'K/子 keeps its single quote because it never enters the SQL text.
        QTest::newRow("or in brackets, protected and same name after")
            << orTerms << QStringList{"机密", "O'K/子"} << true
            << QStringLiteral(" where (mc like ? or dxsz > cast(? as numeric)) and fz not like ? escape '\\' and fz not like ? escape '\\'")
                   + same
            << QStringList{"%a%", "10", "%机密%", "%O'K/子%"};
        // The second value consists of column names. It must arrive unchanged, so columns may only
        // be translated in their own place and not by replacing words in the finished text.
        QTest::newRow("times as their text, names inside values kept")
            << QStringList{QStringLiteral("scsj >= '2020-12-08'"), QStringLiteral(" and b1 = 'dx scsj'")}
            << QStringList() << false
            << QStringLiteral(" where (format(mid(scsj,1,19),'yyyy-mm-dd-hh:mm:ss') >= ? and b1 = ?)")
            << QStringList{"2020-12-08", "dx scsj"};
        // In the pattern % and _ would match other characters. With the escape, 100%_x becomes
        // %100\%\_x% and excludes only groups that contain exactly this text.
        QTest::newRow("wildcards in a group name stand for themselves")
            << QStringList{QStringLiteral("id > 0")} << QStringList{"100%_x"} << false
            << QStringLiteral(" where (id > cast(? as numeric)) and fz not like ? escape '\\'") << QStringList{"0", "%100\\%\\_x%"};
        // With no condition there are no brackets, and the group test follows where directly,
        // without an and.
        QTest::newRow("no line, protected") << QStringList() << QStringList{"机密"} << false
                                            << QStringLiteral(" where fz not like ? escape '\\'")
                                            << QStringList{"%机密%"};
        QTest::newRow("same name alone") << QStringList() << QStringList() << true
                                         << QStringLiteral(" where id in (select min(id) from wj group by mc)")
                                         << QStringList();
        // Even an empty search gives a complete where part that is true for every row.
        QTest::newRow("nothing") << QStringList() << QStringList() << false << QStringLiteral(" where 1=1 ")
                                 << QStringList();
    }

    void searchStatement()
    {
        QFETCH(QStringList, fragments);
        QFETCH(QStringList, paths);
        QFETCH(bool, onePerName);
        QFETCH(QString, where);
        QFETCH(QStringList, values);
        QList<ConditionLine> lines;
        // The fragments serve as their own readable lines, since the statement is built from the
        // parsed parts and not from the text shown. An empty list is accepted as well.
        QVERIFY(ReadConditionSet(fragments, fragments, kColumns, &lines));
        QList<SearchLine> read;
        for (const ConditionLine& l : lines)
            read << l.line;
        const ListStatement statement = ListWhere(SqliteDialect(), ListCondition::Search(read, paths, onePerName), true);
        QCOMPARE(statement.sql, where);
        QStringList bound;
        // Every bound value must be text, numbers included; std::get throws if a parameter holds
        // another type.
        for (const SqlParam& p : statement.params)
            bound << std::get<QString>(p);
        QCOMPARE(bound, values);
    }

    void storedForm()
    {
        const QStringList fragments = {QStringLiteral("mc like '%it''s%'"), QStringLiteral(" or  dx > 5")};
        const QString stored = EncodeConditionLines(fragments);
        // Each single quote becomes ♂, so the doubled quote in it''s gives two marks, and §
        // follows the last fragment too.
        QCOMPARE(stored, QStringLiteral("mc like ♂%it♂♂s%♂§ or  dx > 5§"));
        QCOMPARE(DecodeConditionLines(stored), fragments);
        QCOMPARE(DecodeConditionLines(QString()), QStringList());
        // § ends an entry and does not separate two: one mark alone is one empty entry, while the
        // empty text above holds none.
        QCOMPARE(DecodeConditionLines(QStringLiteral("§")), QStringList({QString()}));
    }

    void storedFragmentsChecked_data()
    {
        QTest::addColumn<QString>("fragment");
        QTest::addColumn<bool>("first");
        QTest::addColumn<bool>("valid");
        // A doubled quote inside the value is an escaped one and does not end it, so this is a
        // single test with the value a'b.
        QTest::newRow("text") << QStringLiteral("mc like '%a''b%'") << true << true;
        QTest::newRow("not like") << QStringLiteral(" and b1 not like '%a%'") << false << true;
        // Sign, fraction and exponent are accepted, the same forms that can be typed as a number.
        QTest::newRow("number") << QStringLiteral(" or  id >= -1.5e3") << false << true;
        QTest::newRow("date") << QStringLiteral("scsj < '2020-12-08'") << true << true;
        // The quote after the first % is not doubled, so the value ends there and the text behind
        // it makes the fragment invalid.
        QTest::newRow("injected quote") << QStringLiteral("mc like '%' or 1=1 --%'") << true << false;
        QTest::newRow("second statement") << QStringLiteral("id > 1; delete from wj") << true << false;
        QTest::newRow("sub-query") << QStringLiteral("id > (select 1)") << true << false;
        QTest::newRow("unknown column") << QStringLiteral("mm = 'x'") << true << false;
        // The flag must agree with the prefix in both directions: a first fragment has none, and a
        // later one cannot do without, as the next row shows.
        QTest::newRow("first with prefix") << QStringLiteral(" and mc = 'x'") << true << false;
        QTest::newRow("later without prefix") << QStringLiteral("mc = 'x'") << false << false;
        // The value is never closed, so in a statement it would swallow whatever follows.
        QTest::newRow("open quote") << QStringLiteral("mc = 'x") << true << false;
        // A column name on the right side is no value, even though mc itself is in the list.
        QTest::newRow("unquoted word") << QStringLiteral("mc = mc") << true << false;
        // Valid SQL in SQLite, but not an operator the search builds; only the known forms are
        // read.
        QTest::newRow("other operator") << QStringLiteral("mc glob 'x'") << true << false;
    }

    void storedFragmentsChecked()
    {
        QFETCH(QString, fragment);
        QFETCH(bool, first);
        QFETCH(bool, valid);
        QCOMPARE(ReadSearchFragment(fragment, first, kColumns).has_value(), valid);
    }

    void storedSetNeedsOneLinePerFragment()
    {
        const QStringList fragments = {QStringLiteral("id > 1"), QStringLiteral(" and mc = 'a'")};
        QList<ConditionLine> read;
        // The readable lines a and b have nothing to do with the fragments and are still accepted:
        // their number is compared, not their wording.
        QVERIFY(ReadConditionSet({QStringLiteral("a"), QStringLiteral("b")}, fragments, kColumns, &read));
        QCOMPARE(read.size(), 2);
        // The second fragment is taken apart into relation, column, test and value, and the value
        // comes without its quotes.
        QCOMPARE(read.at(1).line, (SearchLine{SearchLine::Join::And, QStringLiteral("mc"), SearchLine::Test::Equal,
                                              QStringLiteral("a"), true}));
        // One line for two fragments is refused as a whole; it is not cut down to the pairs that
        // fit.
        QVERIFY(!ReadConditionSet({QStringLiteral("a")}, fragments, kColumns, &read));
        // An empty set is valid, and the list must end up empty although the first call filled it.
        QVERIFY(ReadConditionSet({}, {}, kColumns, &read));
        QVERIFY(read.isEmpty());
    }
};

// No widgets are used, so a core application is enough and the test runs without a display.
QTEST_GUILESS_MAIN(SearchConditionTest)
#include "test_search_condition.moc"
