// The statement text kept in the archive in the Jet forms, translated for
// SQLite and PostgreSQL (and refused outside its forms), and the dialects'
// fragments run on the backend of the test run.

#include "db/jet_sql.h"
#include "db/sql_dialect.h"
#include "db/password_hash.h"
#include "db_fixture.h"

#include <QTest>

using mx::testing::TempDatabase;

// Checks the translator in two ways: as plain text for both dialects, with no database involved,
// and by running translated statements on a TempDatabase. Qt Test calls a slot whose name ends in
// _data first, then runs the slot of the same name once per row, so the columns added there must
// match the QFETCH lines in name and type. The text checks call TranslateStoredText; the running
// ones go through TranslateStored or OpenStoredTable of the open database. Each running test makes
// its own TempDatabase, so none depends on rows that another left.
class DialectTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this slot once before the other tests, so the setting already holds when the
    // first TempDatabase is made.
    void initTestCase() { mx::UseFastPasswordHashing(true); }

    // The stored forms, on each backend, and what is refused.
    void stored_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("sqlite");    // empty: refused
        QTest::addColumn<QString>("postgres");
        auto row = [](const char* name, const QString& stored, const QString& sqlite, const QString& pg) {
            QTest::newRow(name) << stored << sqlite << pg;
        };
        // Text with nothing to translate must come back character for character in both dialects,
        // so odd spacing such as '张三'order by or a doubled blank has to survive.
        auto same = [&row](const char* name, const QString& sql) { row(name, sql, sql, sql); };
        // Both expectations stay empty. stored() reads an empty SQLite text as a refusal and
        // demands the same of PostgreSQL.
        auto refused = [&row](const char* name, const QString& sql) { row(name, sql, QString(), QString()); };

        same("group and owner", QStringLiteral(" where (fz='人事' or fz>'人事/') and scr='张三'order by xh asc"));
        same("numbers, booleans, in", QStringLiteral("where dxsz between 6 and 20 and id in (select min(id) from wj group by mc) and true"));
        // The hashes, the word top, the semicolon and the dashes all stand inside one quoted
        // value, where '' is a single quote. A scan that lost track at the doubled quote would
        // take them for a date, a refused word or a comment.
        same("a quote, a hash and a word in a value", QStringLiteral("where mc='it''s #x# top; --'"));
        same("content index", QStringLiteral("where wj.id in (select s.rowid from nrwbsy s join nrwb t on t.id = s.rowid "
                                             "where nrwbsy match '\"ab\"' and instr(t.wb, 'ab') > 0)"));
        same("a list statement", QStringLiteral("select  id,bh,mc,b15 from wj  where 1=1 order by mc desc,bh asc"));
        same("bound values", QStringLiteral("select count(*),sum(dxsz) from wj where mc = ?"));
        // PostgreSQL's like minds case and takes the backslash as its escape character by default.
        // So like becomes ilike, and escape '' switches the default off, which lets a\b match a
        // real backslash as it does on SQLite.
        row("like", QStringLiteral("where (mc like '%a\\b%' or  fz not like '人事/%')"),
            QStringLiteral("where (mc like '%a\\b%' or  fz not like '人事/%')"),
            QStringLiteral("where (mc ilike '%a\\b%' escape '' or  fz not ilike '人事/%' escape '')"));
        // The text names its own escape character here, so only the operator changes; a second
        // escape clause would be a syntax error.
        row("like with its escape character", QStringLiteral("where fz like '人事\\_%' escape '\\' and mc<>''"),
            QStringLiteral("where fz like '人事\\_%' escape '\\' and mc<>''"),
            QStringLiteral("where fz ilike '人事\\_%' escape '\\' and mc<>''"));
        // The meaning of mm depends on its place: after yyyy it is the month (MM), after hh the
        // minutes (MI). Separators are quoted in the PostgreSQL pattern so that they are copied as
        // they stand.
        row("format and mid", QStringLiteral("where (format(mid(scsj,1,19),'yyyy-mm-dd-hh:mm:ss') < '2020-12-09')"),
            QStringLiteral("where (format(mid(scsj,1,19),'yyyy-mm-dd-hh:mm:ss') < '2020-12-09')"),
            QStringLiteral("where (mx_format(mx_mid(scsj,1,19),'YYYY\"-\"MM\"-\"DD\"-\"HH24\":\"MI\":\"SS') < '2020-12-09')"));
        // Stamps are compared as text, so the operator decides the form of a bare date. The short
        // '2021-03-05' sorts before '2021-03-05 00:00:00', so >= takes in midnight; <= needs the
        // long form, or midnight of the 6th would fall out. In the slash form with the year last,
        // 3/5/2021, the month comes first.
        row("date literals", QStringLiteral("where scsj >= #2021-3-5# and xgsj <= #2021/3/6# and scsj = #3/5/2021 8:05#"),
            QStringLiteral("where scsj >= '2021-03-05' and xgsj <= '2021-03-06 00:00:00' and scsj = '2021-03-05 08:05:00'"),
            QStringLiteral("where scsj >= '2021-03-05' and xgsj <= '2021-03-06 00:00:00' and scsj = '2021-03-05 08:05:00'"));
        // Between is treated as >= and <= together: the lower end stays short, the upper end gets
        // midnight.
        row("between dates", QStringLiteral("where scsj between #2021-03-01# and #2021-3-31#"),
            QStringLiteral("where scsj between '2021-03-01' and '2021-03-31 00:00:00'"),
            QStringLiteral("where scsj between '2021-03-01' and '2021-03-31 00:00:00'"));

        // From here on the text must be refused for both dialects, even where an engine would run
        // it, as with limit, lower() or a double-quoted name.
        refused("top", QStringLiteral("select top 1 id from wj"));
        refused("limit", QStringLiteral("where 1=1 limit 1"));
        refused("a second statement", QStringLiteral("where 1=1; delete from wj"));
        refused("a comment", QStringLiteral("where scr='李四' --"));
        refused("an open comment", QStringLiteral("where scr='李四' /*"));
        // The table czygl must stay out of reach both through a subselect, as here, and through a
        // union, as in the next row.
        refused("another table", QStringLiteral("where id in (select id from czygl)"));
        refused("union", QStringLiteral("where 1=1 union select mm from czygl"));
        refused("delete", QStringLiteral("delete * from wj"));
        refused("bracketed name", QStringLiteral("where [mc]='a'"));
        refused("double-quoted name", QStringLiteral("where \"mc\"='a'"));
        refused("an unknown function", QStringLiteral("where lower(mc)='a'"));
        refused("like of an expression", QStringLiteral("where mc like '%'||bz"));
        refused("an unclosed value", QStringLiteral("where mc like 'oops"));
        // The value has the shape of a date but is not in the calendar. It is refused, not rolled
        // over into March.
        refused("a hash that is no date", QStringLiteral("where scsj=#2021-02-30#"));
    }

    void stored()
    {
        QFETCH(QString, stored);
        QFETCH(QString, sqlite);
        QFETCH(QString, postgres);
        QString out;
        QString refusal;
        // The expected result is itself a condition: true when the row has an SQLite text, false
        // when that is empty. One line thus serves accepted and refused rows.
        QCOMPARE(mx::TranslateStoredText(stored, mx::SqliteDialect(), &out, &refusal), !sqlite.isEmpty());
        if (sqlite.isEmpty()) {
            QVERIFY(refusal.contains(QLatin1String("not accepted")));
            QVERIFY(!mx::TranslateStoredText(stored, mx::PostgresDialect(), &out, &refusal));
            return;
        }
        QCOMPARE(out, sqlite);
        QVERIFY(mx::TranslateStoredText(stored, mx::PostgresDialect(), &out, &refusal));
        QCOMPARE(out, postgres);
    }

    // A refused text reaches no engine: the seam says why.
    void refusedTextIsNotRun()
    {
        // Prepared is asked for because the last statement reads wj, which this test does not
        // create.
        TempDatabase t(QStringLiteral("pw"), TempDatabase::Prepared);
        QCOMPARE(t.db.OpenStoredTable(QStringLiteral("select top 1 id from wj")), 0);
        QVERIFY2(t.db.LastError().contains(QLatin1String("top")), qPrintable(t.db.LastError()));
        // Running two like conditions shows that the engine accepts the rewritten operator, which
        // the text comparison in stored() cannot show.
        const int h = t.db.OpenStoredTable(QStringLiteral("select count(*) from wj where mc like 'A%' or fz like '%'"));
        QVERIFY2(h != 0, qPrintable(t.db.LastError()));
        t.db.CloseTable(h);
    }

    void format_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("expected");
        QTest::newRow("date and time") << "format('2021-03-05 08:09:10','yyyy-mm-dd-hh:mm:ss')" << "2021-03-05-08:09:10";
        QTest::newRow("date") << "format('2021-03-05','yyyy-mm-dd')" << "2021-03-05";
        QTest::newRow("unpadded date") << "format('2021-3-5','yyyy-mm-dd')" << "2021-03-05";
        QTest::newRow("date of a time stamp") << "format(mid('2021-03-05 08:09:10',1,10),'yyyy-mm-dd')" << "2021-03-05";
        QTest::newRow("upper case pattern") << "format('2021-03-05','YYYY-MM-DD')" << "2021-03-05";
        QTest::newRow("chinese pattern") << "format('2021-03-05 08:09:10','yyyy年mm月dd日')" << "2021年03月05日";
        QTest::newRow("minutes with n") << "format('2021-03-05 08:09:10','hh:nn:ss')" << "08:09:10";
        // A date without a time counts as midnight, so the time parts come out as zeros.
        QTest::newRow("time of a date") << "format('2021-03-05','yyyy-mm-dd hh:mm:ss')" << "2021-03-05 00:00:00";
        // Single letters give parts without a leading zero and yy the last two digits of the year.
        // The first m follows nothing and is the month 3; the second follows h and is the minute
        // 9.
        QTest::newRow("short parts") << "format('2021-03-05 08:09:10','m/d/yy h:m')" << "3/5/21 8:9";
        QTest::newRow("quoted text in pattern") << "format('2021-03-05','\"y\"yyyy')" << "y2021";
        // A value that is no date comes back unchanged instead of failing, and so does the
        // impossible 30 February in the next row.
        QTest::newRow("no date") << "format('hello','yyyy-mm-dd')" << "hello";
        QTest::newRow("impossible date") << "format('2021-02-30','yyyy-mm-dd')" << "2021-02-30";
        QTest::newRow("empty text") << "format('','yyyy-mm-dd')" << "";
        QTest::newRow("null") << "format(null,'yyyy-mm-dd')" << "";
        // Positions count characters from 1, not bytes: the third and fourth characters are 人 and
        // 民, though each takes three bytes in UTF-8.
        QTest::newRow("mid chinese") << "mid('中华人民共和国',3,2)" << "人民";
        QTest::newRow("mid to the end") << "mid('中华人民',2)" << "华人民";
        QTest::newRow("mid past the end") << "mid('abc',5)" << "";
        QTest::newRow("mid longer than text") << "mid('abc',2,10)" << "bc";
        QTest::newRow("mid nothing") << "mid('abc',1,0)" << "";
        QTest::newRow("mid of a number") << "mid(12345,2,2)" << "23";
        QTest::newRow("mid of null") << "mid(null,1,2)" << "";
    }

    void format()
    {
        QFETCH(QString, expression);
        QFETCH(QString, expected);
        TempDatabase t;
        QString sql;
        // The database translates for its own backend, so the result can go straight to scalar().
        // The select in front turns the bare expression into a whole statement.
        QVERIFY2(t.db.TranslateStored(QStringLiteral("select ") + expression, &sql), qPrintable(t.db.LastError()));
        QCOMPARE(t.scalar(sql).toString(), expected);
    }

    // Positions start at 1, so a start of 0 has to fail at the open, with handle 0 and a message,
    // and not return a shifted text.
    void midRefusesStartBelowOne()
    {
        TempDatabase t;
        QCOMPARE(t.db.OpenStoredTable(QStringLiteral("select mid('abc',0,1)")), 0);
        QVERIFY(!t.db.LastError().isEmpty());
    }

    // Entries of a day range are deleted with every entry of both end days,
    // as the log clean-up asks; the bare time stamp stops at midnight of the
    // last day, as Jet compares date-times.
    void dayRangeDeletion_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QStringList>("left");
        // Cutting the stamp to its day makes '2021-03-02 23:59:59' into '2021-03-02', which sorts
        // below the upper bound '2021-03-02 00:00:00'. The whole last day is therefore deleted.
        QTest::newRow("formatted day") << "format(mid(scsj,1,10),'yyyy-mm-dd') between #2021-03-01# and #2021-03-02#"
                                       << QStringList{"2021-02-28 23:59:59", "2021-03-03 00:00:00"};
        // Uncut, only the stamp at 00:00:00 of the last day equals the upper bound and goes;
        // 12:00:00 sorts above it and stays.
        QTest::newRow("time stamp") << "scsj between #2021-03-01# and #2021-03-02#"
                                    << QStringList{"2021-02-28 23:59:59", "2021-03-02 12:00:00",
                                                   "2021-03-02 23:59:59", "2021-03-03 00:00:00"};
        // Without padding, '2021-3-1' would sort after every '2021-03-…' text, because 3 comes
        // after 0, and nothing would be deleted.
        QTest::newRow("unpadded literal") << "format(mid(scsj,1,10),'yyyy-mm-dd') between #2021-3-1# and #2021-3-2#"
                                          << QStringList{"2021-02-28 23:59:59", "2021-03-03 00:00:00"};
    }

    void dayRangeDeletion()
    {
        QFETCH(QString, condition);
        QFETCH(QStringList, left);
        TempDatabase t;
        t.exec(t.ddl(QStringLiteral("create table wj(id integer primary key autoincrement, scsj text)")));
        // The stamps lie one second apart on both sides of the range, at the start of 1 March and
        // the end of 2 March, so a bound that is off shows in the rows left.
        const QStringList stamps{"2021-02-28 23:59:59", "2021-03-01 00:00:00", "2021-03-01 10:00:00",
                                 "2021-03-02 00:00:00", "2021-03-02 12:00:00", "2021-03-02 23:59:59",
                                 "2021-03-03 00:00:00"};
        for (const QString& s : stamps)
            t.exec(QStringLiteral("insert into wj(scsj) values (?)"), {s});
        QString where;
        QVERIFY2(t.db.TranslateStored(condition, &where), qPrintable(t.db.LastError()));
        // Only the condition is translated; the delete is put in front afterwards, since a delete
        // is not accepted as stored text.
        QVERIFY2(t.db.ExecuteSql(QStringLiteral("delete from wj where ") + where), qPrintable(t.db.LastError()));
        QStringList rest;
        const int h = t.db.OpenTable(QStringLiteral("select scsj from wj order by id"));
        QVERIFY(h != 0);
        for (t.db.MoveFirst(h); !t.db.IsEOF(h); t.db.MoveNext(h))
            rest << t.db.ReadText(h, 1);
        t.db.CloseTable(h);
        QCOMPARE(rest, left);
    }

    void counterResetNumbersFromOne()
    {
        TempDatabase t;
        t.exec(t.ddl(QStringLiteral("create table wjfz(id integer primary key autoincrement, fxmid integer, xmmc text, "
                                    "tpid integer, xztp integer, mm text)")));
        for (int k = 0; k < 3; ++k)
            t.exec(QStringLiteral("insert into wjfz(fxmid,xmmc,tpid,xztp,mm) values (-1,'g',1,2,'')"));
        t.exec(QStringLiteral("delete from wjfz"));
        // Deleting rows does not set the counter back: after three inserts the next id would be 4.
        // With the reset the two new rows get 1 and 2.
        QVERIFY2(t.db.ExecuteSql(t.db.Dialect().CounterReset(QStringLiteral("wjfz"))),
                 qPrintable(t.db.LastError()));
        t.exec(QStringLiteral("insert into wjfz(fxmid,xmmc,tpid,xztp,mm) values (-1,'文件服务器',0,0,'')"));
        t.exec(QStringLiteral("insert into wjfz(fxmid,xmmc,tpid,xztp,mm) values (0,'人事',1,2,'')"));
        QCOMPARE(t.scalar(QStringLiteral("select min(id) from wjfz")).toLongLong(), 1);
        QCOMPARE(t.scalar(QStringLiteral("select id from wjfz order by id desc")).toLongLong(), 2);
    }

    void jetShapesRun()
    {
        TempDatabase t;
        t.exec(t.ddl(QStringLiteral("create table lbsz(id integer primary key autoincrement, bm text, bh integer, zdm text, "
                                    "btm text, xs boolean, wz integer, lk integer, px integer)")));
        t.exec(QStringLiteral("insert into lbsz(bm,bh,zdm,btm,xs,wz,lk,px) values ('wj',6,'b1','甲',true,1,80,0)"));
        t.exec(QStringLiteral("insert into lbsz(bm,bh,zdm,btm,xs,wz,lk,px) values ('wj',7,'b2','备用字段',false,2,80,0)"));
        t.exec(QStringLiteral("insert into lbsz(bm,bh,zdm,btm,xs,wz,lk,px) values ('wj',8,'b3','',false,3,80,0)"));
        // The scalar is the first column of the first row. Only b1 has xs true, and the missing
        // blank before order by must not trouble the engine.
        QCOMPARE(t.scalar(QStringLiteral("select zdm,btm,lk from lbsz where xs=true and bm='wj'order by wz")).toString(),
                 QStringLiteral("b1"));
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from lbsz where bh between 6 and 20 and bm='wj'")).toLongLong(), 3);
        QCOMPARE(t.scalar(QStringLiteral("select count(id) from lbsz where bm='wj' and btm<>'备用字段' and btm<>''"))
                     .toLongLong(),
                 1);
        t.exec(QStringLiteral("update lbsz set xs=true,wz=5 where bh=7 and bm='wj'"));
        QCOMPARE(t.scalar(QStringLiteral("select xs from lbsz where bh=7")), QVariant(true));
        // The pattern has a capital B while the values are b1 to b3, so a count of 3 proves that
        // the fragment ignores case. The blank before zdm separates it from where.
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from lbsz where") + t.db.Dialect().Like(QStringLiteral(" zdm"), QStringLiteral("'B%'")))
                     .toLongLong(),
                 3);
        // The aggregate takes its rows in the order of the inner select, so that order by bh is
        // what gives b1|b2|b3.
        QCOMPARE(t.scalar(QStringLiteral("select ") + t.db.Dialect().StringAggregate(QStringLiteral("zdm"), QStringLiteral("'|'"))
                          + QStringLiteral(" from (select zdm from lbsz order by bh) as z"))
                     .toString(),
                 QStringLiteral("b1|b2|b3"));
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from lbsz where id in (select min(id) from lbsz group by bm)"))
                     .toLongLong(),
                 1);
    }
};

// Builds a main() around a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(DialectTest)
#include "test_dialect.moc"
