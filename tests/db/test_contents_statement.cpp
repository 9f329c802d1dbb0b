// The statements that name the contents of wj are cut into the same parts
// for both backends: the column list and the contents' place in it, the
// values or the select, the assignments and the condition, and the
// parameters of each part, with quoted names, literals that hold keywords,
// commas and parentheses, and sub-queries left whole.

#include "db/contents_statement.h"

#include <QStringList>
#include <QTest>

using mx::ContentsStatement;

namespace {

// An empty list gives an empty string, so a part that is missing still leaves its label in the
// description.
QString Parts(const ContentsStatement& s, const std::vector<ContentsStatement::Range>& parts)
{
    QStringList out;
    for (const ContentsStatement::Range& r : parts)
        out << s.text(r);
    return out.join(QLatin1Char('|'));
}

// Parameter numbers count from 0 over the whole statement, not within the part, and a part without
// parameters prints as [].
QString Numbers(const std::vector<int>& params)
{
    QStringList out;
    for (int p : params)
        out << QString::number(p);
    return QLatin1Char('[') + out.join(QLatin1Char(',')) + QLatin1Char(']');
}

// The dash keeps a column that was not found apart from one found at index 0, the first place.
QString Place(size_t k)
{
    return k == ContentsStatement::kNone ? QStringLiteral("-") : QString::number(k);
}

// The parts of the parse in one line.
QString Described(const ContentsStatement& s)
{
    using Shape = ContentsStatement::Shape;
    // Indexed by the value of the shape, so the order here must follow the order of the Shape
    // enumerators; one added in the middle shifts every name after it.
    static const char* const kShapes[] = {"none", "query", "delete", "insert values", "insert select", "update"};
    QStringList out{QString::fromLatin1(kShapes[int(s.shape)])};
    if (s.shape == Shape::InsertValues || s.shape == Shape::InsertSelect) {
        // The values still show the contents' own value in its place, but otherParams leaves its
        // parameter out: with three parameters and the contents taking the middle one, the values
        // print [0,2] and the value [1].
        out << QLatin1String("head ") + s.insertHead() << QLatin1String("columns ") + Parts(s, s.columns)
            << QLatin1String("contents ") + Place(s.contents) << QLatin1String("id ") + Place(s.id)
            << QLatin1String("values ") + Parts(s, s.values) + QLatin1Char(' ') + Numbers(s.otherParams(s.values))
            << QLatin1String("value ") + s.text(s.value) + QLatin1Char(' ') + Numbers(s.params(s.value));
    }
    // The row's insert is the statement without the contents column and its value. Its parameters
    // keep their numbers from the original statement, which say which of the given values to bind.
    if (s.shape == Shape::InsertValues) {
        const mx::ContentsStep row = s.rowInsert();
        out << QLatin1String("row ") + row.sql + QLatin1Char(' ') + Numbers(row.params);
    }
    if (s.shape == Shape::InsertSelect)
        out << QLatin1String("source ") + s.text(s.source) + QLatin1Char(' ') + Numbers(s.params(s.source));
    if (s.shape == Shape::Update) {
        // The span has to reach through the word set, which directly follows the table name,
        // wherever "or replace" has pushed that name.
        out << QLatin1String("head ") + s.t.span(0, s.table + 2) << QLatin1String("set ") + Parts(s, s.assignments)
            << QLatin1String("contents ") + Place(s.contents)
            << QLatin1String("value ") + s.text(s.value) + QLatin1Char(' ') + Numbers(s.params(s.value))
            << QLatin1String("where ") + s.text(s.where) + QLatin1Char(' ') + Numbers(s.params(s.where));
        // An update that assigns the contents alone leaves nothing to set in the row, so no row
        // part is printed and the expected text ends with the condition.
        if (s.hasRowUpdate()) {
            const mx::ContentsStep row = s.rowUpdate();
            out << QLatin1String("row ") + row.sql + QLatin1Char(' ') + Numbers(row.params);
        }
    }
    // Statements of shape none, query or delete pass all the branches above and come out as that
    // single word.
    return out.join(QLatin1String("; "));
}

}  // namespace

// Both tests work on statement text alone and open no database. Each data row holds a statement
// and the exact text expected for it, so spacing and separators count as much as the parts.
class ContentsStatementTest : public QObject {
    Q_OBJECT

private slots:
    void parse_data()
    {
        // The names and types of these columns must match the QFETCH lines of parse(); the plain
        // string literals streamed into the rows become QString.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("parts");

        // The literal holds a comma, parentheses and "from wj", yet stays one value. Places count
        // from 0, so the fifth column is contents 4.
        QTest::newRow("a stored file")
            << "insert into wj(xh,bh,mc,lj,wj) values (3,'0000000003','a, (b) from wj','',?)"
            << "insert values; head insert into wj(; columns xh|bh|mc|lj|wj; contents 4; id -;"
               " values 3|'0000000003'|'a, (b) from wj'|''|? []; value ? [0];"
               " row insert into wj(xh,bh,mc,lj) values (3,'0000000003','a, (b) from wj','') []";
        // The question mark inside the quoted literal is no parameter: the real ones are 0, 1 and
        // 2, and the contents take number 1.
        QTest::newRow("parameters around the contents")
            << "insert into wj(bh,mc,wj,lx) values (?,'it''s, ?',?,?)"
            << "insert values; head insert into wj(; columns bh|mc|wj|lx; contents 2; id -;"
               " values ?|'it''s, ?'|?|? [0,2]; value ? [1];"
               " row insert into wj(bh,mc,lx) values (?,'it''s, ?',?) [0,2]";
        // Only commas outside parentheses part the values, so the sub-query with its "in (1,2)"
        // remains one value. The id column is found through its brackets, at place 0.
        QTest::newRow("an id given, quoted names, a sub-query")
            << "insert into [wj]([id],\"bh\",[wj]) values (?,(select max(x) from t where y in (1,2)),?)"
            << "insert values; head insert into [wj](; columns [id]|\"bh\"|[wj]; contents 2; id 0;"
               " values ?|(select max(x) from t where y in (1,2))|? [0]; value ? [1];"
               " row insert into [wj]([id],\"bh\") values (?,(select max(x) from t where y in (1,2))) [0]";
        // With its only column taken out the row's insert would have an empty list, so it becomes
        // "default values"; the closing semicolon belongs to no part.
        QTest::newRow("the contents alone")
            << "insert into wj(wj) values (x'00ff');"
            << "insert values; head insert into wj(; columns wj; contents 0; id -; values x'00ff' []; value x'00ff' [];"
               " row insert into wj default values []";
        QTest::newRow("insert or replace")
            << "insert or replace into wj(id,wj) values (1,?)"
            << "insert values; head insert or replace into wj(; columns id|wj; contents 1; id 0; values 1|? [];"
               " value ? [0]; row insert or replace into wj(id) values (1) []";

        QTest::newRow("a group copied")
            << "insert into wj(bh,mc,fz,lj,wj) select 'WWW',mc,'h, from',lj,wj from wj where fz=? order by id"
            << "insert select; head insert into wj(; columns bh|mc|fz|lj|wj; contents 4; id -;"
               " values 'WWW'|mc|'h, from'|lj|wj []; value wj []; source from wj where fz=? order by id [0]";
        // Parameters are shared out by position: 0 in the first value, 1 in the sub-query that
        // yields the contents, 2 in the source.
        QTest::newRow("sub-queries in the select")
            << "insert into wj(mc,wj) select ?,(select wj from wj b where b.id=?) from wj where fz in "
               "(select xmmc from wjfz where id=?)"
            << "insert select; head insert into wj(; columns mc|wj; contents 1; id -;"
               " values ?|(select wj from wj b where b.id=?) [0]; value (select wj from wj b where b.id=?) [1];"
               " source from wj where fz in (select xmmc from wjfz where id=?) [2]";

        QTest::newRow("a file changed")
            << "update wj set bh='a,b',mc='x where y=(1)',lj='',wj=? where id=12"
            << "update; head update wj set; set bh='a,b'|mc='x where y=(1)'|lj=''|wj=?; contents 3; value ? [0];"
               " where where id=12 []; row update wj set bh='a,b',mc='x where y=(1)',lj='' where id=12 []";
        // Dropping the contents' parameter 1 leaves the row's update with 0, 2 and 3. The mention
        // of wj in the condition's sub-query stays as written.
        QTest::newRow("parameters on both sides, a sub-query in the condition")
            << "update wj set mc=?,wj=?,lj=? where id in (select id from wj where fz=? and wj is not null)"
            << "update; head update wj set; set mc=?|wj=?|lj=?; contents 1; value ? [1];"
               " where where id in (select id from wj where fz=? and wj is not null) [3];"
               " row update wj set mc=?,lj=? where id in (select id from wj where fz=? and wj is not null) [0,2,3]";
        // Without a condition its text is empty, hence the two spaces before the brackets.
        QTest::newRow("the contents of every row")
            << "update wj set wj=?"
            << "update; head update wj set; set wj=?; contents 0; value ? [0]; where  []";
        // The where inside the sub-query belongs to the value; the statement's own condition
        // begins after the closing parenthesis.
        QTest::newRow("a value read by a sub-query, quoted names")
            << "update [wj] set [wj]=(select wj from wj where id=?) where [id]=?"
            << "update; head update [wj] set; set [wj]=(select wj from wj where id=?); contents 0;"
               " value (select wj from wj where id=?) [0]; where where [id]=? [1]";
        QTest::newRow("update or replace")
            << "update or replace wj set wj=? where id=1"
            << "update; head update or replace wj set; set wj=?; contents 0; value ? [0]; where where id=1 []";

        QTest::newRow("a read") << "select wj from wj where id=5" << "query";
        QTest::newRow("a read in a with") << "with x as (select id,wj from wj) select * from x" << "query";
        // The contents are not among the columns written, only read by the select, so this counts
        // as a query and not as an insert.
        QTest::newRow("an insert that only reads the contents")
            << "insert into wj(mc) select mc from wj where wj is null" << "query";
        QTest::newRow("a delete") << "delete from wj where wj is null" << "delete";

        // From here on the statements give none: the name is only text or the table, the contents
        // are not assigned, or the insert has a form that is not cut, such as several rows or no
        // column list.
        QTest::newRow("the name in a literal") << "update wj set mc='wj' where id=1" << "none";
        QTest::newRow("the table alone") << "select count(*) from wj where id=5" << "none";
        QTest::newRow("another table") << "update wjfz set wj=? where id=1" << "none";
        QTest::newRow("the contents only in the condition") << "update wj set ylcs=ylcs+1 where wj is null" << "none";
        QTest::newRow("several rows") << "insert into wj(mc,wj) values ('a',?),('b',?)" << "none";
        QTest::newRow("fewer values than columns") << "insert into wj(mc,wj) values (?)" << "none";
        QTest::newRow("no column list") << "insert into wj values (1,?)" << "none";
        // Without the contents no column would remain to select for the row, whereas the values
        // form above can fall back on default values.
        QTest::newRow("a copy of the contents alone") << "insert into wj(wj) select wj from wj" << "none";
    }

    void parse()
    {
        QFETCH(QString, sql);
        QFETCH(QString, parts);
        QCOMPARE(Described(ContentsStatement(sql)), parts);
    }

    // The contents table is joined to every wj that rows are read from, after
    // its alias; a mention of the column is found where it is no table, alias
    // or qualified name.
    void joined_data()
    {
        // The second column is the statement with the join alone, the third the same with each
        // mention of the column found replaced by a marker.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("joined");
        QTest::addColumn<QString>("columns");

        QTest::newRow("a read")
            << "select count(*) from wj where wj is null and id=5"
            << "select count(*) from wj left join wjnr using(id) where wj is null and id=5"
            << "select count(*) from wj left join wjnr using(id) where <wj> is null and id=5";
        // The join goes after the alias; placed between wj and a, it would cut the alias from its
        // table.
        QTest::newRow("an alias")
            << "select mc||length(wj) from wj a where a.id=1"
            << "select mc||length(wj) from wj a left join wjnr using(id) where a.id=1"
            << "select mc||length(<wj>) from wj a left join wjnr using(id) where a.id=1";
        // The qualified w.wj is left alone, so both expected texts are equal, and the new join
        // comes before the one already there.
        QTest::newRow("an alias with as, a qualified name, another join")
            << "select w.mc,length(w.wj) from wj as w left join wjfz on wjfz.xmmc=w.fz"
            << "select w.mc,length(w.wj) from wj as w left join wjnr using(id) left join wjfz on wjfz.xmmc=w.fz"
            << "select w.mc,length(w.wj) from wj as w left join wjnr using(id) left join wjfz on wjfz.xmmc=w.fz";
        // The sub-query reads wj too and gets a join of its own, while the alias after as and the
        // literal stay untouched.
        QTest::newRow("a literal and a sub-query")
            << "select mc as wj from wj where mc='from wj' and id in (select id from wj where wj is not null)"
            << "select mc as wj from wj left join wjnr using(id) where mc='from wj' and id in (select id from wj left "
               "join wjnr using(id) where wj is not null)"
            << "select mc as wj from wj left join wjnr using(id) where mc='from wj' and id in (select id from wj left "
               "join wjnr using(id) where <wj> is not null)";
        QTest::newRow("quoted names")
            << "select [wj] from [wj] where \"wj\" is null"
            << "select [wj] from [wj] left join wjnr using(id) where \"wj\" is null"
            << "select <wj> from [wj] left join wjnr using(id) where <wj> is null";
    }

    void joined()
    {
        QFETCH(QString, sql);
        QFETCH(QString, joined);
        QFETCH(QString, columns);
        const mx::sqlite::Tokens t(sql);
        QCOMPARE(mx::WithContentsJoined(t, 0, t.size()), joined);
        // The function supplies the text put in for each mention; its argument is not used here.
        // The marker occurs in none of the input statements, so it shows exactly which mentions
        // were found.
        QCOMPARE(mx::WithContentsJoined(t, 0, t.size(), [](int) { return QStringLiteral("<wj>"); }), columns);
    }
};

// The class is declared in this source file, so the moc output must be included after it. Qt Test
// runs the private slots and takes each one ending in _data as the rows of the test it is named
// after.
QTEST_MAIN(ContentsStatementTest)
#include "test_contents_statement.moc"
