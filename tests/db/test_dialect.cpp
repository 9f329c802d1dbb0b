// The Jet statement forms the windows build, translated for SQLite and
// PostgreSQL and run on the backend of the test run.

#include "db/postgres/pg_dialect.h"
#include "db/sqlite/sqlite_dialect.h"
#include "db/password_hash.h"
#include "db_fixture.h"

#include <QTest>

using mx::testing::TempDatabase;

class DialectTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { mx::UseFastPasswordHashing(true); }

    void translate_data()
    {
        QTest::addColumn<QString>("jet");
        QTest::addColumn<QString>("sqlite");
        auto row = [](const char* name, const QString& jet, const QString& sqlite) {
            QTest::newRow(name) << jet << sqlite;
        };
        auto same = [](const char* name, const QString& sql) { QTest::newRow(name) << sql << sql; };

        row("delete star", QStringLiteral("delete * from wj where id=5"), QStringLiteral("delete from wj where id=5"));
        row("delete star any case and spacing", QStringLiteral("DELETE   *\tFROM  wjfz"), QStringLiteral("delete from  wjfz"));
        row("delete star no spaces", QStringLiteral("delete*from rz"), QStringLiteral("delete from rz"));
        same("plain delete", QStringLiteral("delete from wj where id=5"));
        same("delete star inside a value", QStringLiteral("update wj set mc='delete * from wj' where id=1"));
        same("word ending in delete", QStringLiteral("select undelete * from t"));
        same("escaped quotes and hashes in a value",
             QStringLiteral("insert into rz(nr) values ('it''s #2021-03-05# ''delete * from'' 100%_')"));
        same("like wildcards", QStringLiteral("select id from wj where mc like '%a_b%' and xs=true"));
        same("booleans", QStringLiteral("update lbsz set xs=false,wz=3 where bh=6 and bm='wj'"));
        same("no blank before order", QStringLiteral("select zdm,btm,lk from lbsz where xs=true and bm='wj'order by wz"));
        same("unterminated quote", QStringLiteral("select 'abc #2021-03-05#"));
        same("double-quoted text", QStringLiteral("select \"#2021-03-05#\" from t"));
        same("bracketed name", QStringLiteral("select [a#2021-03-05#] from t"));
        same("hash that is no date", QStringLiteral("select a from t where b=#abc# or c='#'"));
        same("impossible date", QStringLiteral("select a from t where b=#2021-02-30#"));
        same("chinese values", QStringLiteral("select id from wj where fz like '人事/2020/合同%'"));

        row("date literal", QStringLiteral("select a from t where d = #2021-03-05#"),
            QStringLiteral("select a from t where d = '2021-03-05'"));
        row("date literal padded", QStringLiteral("select a from t where d >= #2021-3-5#"),
            QStringLiteral("select a from t where d >= '2021-03-05'"));
        row("slashes", QStringLiteral("select a from t where d < #2021/3/5#"),
            QStringLiteral("select a from t where d < '2021-03-05'"));
        row("month first with slashes", QStringLiteral("select a from t where d = #3/5/2021#"),
            QStringLiteral("select a from t where d = '2021-03-05'"));
        row("with time", QStringLiteral("select a from t where d = #2021-03-05 8:05:09#"),
            QStringLiteral("select a from t where d = '2021-03-05 08:05:09'"));
        row("inclusive upper end", QStringLiteral("select a from t where d <= #2021-03-05#"),
            QStringLiteral("select a from t where d <= '2021-03-05 00:00:00'"));
        row("above a day", QStringLiteral("select a from t where d > #2021-03-05#"),
            QStringLiteral("select a from t where d > '2021-03-05 00:00:00'"));
        row("not equal", QStringLiteral("select a from t where d <> #2021-03-05#"),
            QStringLiteral("select a from t where d <> '2021-03-05'"));
        row("between", QStringLiteral("select a from t where d between #2021-03-01# and #2021-3-31#"),
            QStringLiteral("select a from t where d between '2021-03-01' and '2021-03-31 00:00:00'"));
        row("and of a condition is no upper end",
            QStringLiteral("select a from t where d >= #2021-03-01# and e = #2021-03-02#"),
            QStringLiteral("select a from t where d >= '2021-03-01' and e = '2021-03-02'"));
        row("log clean-up",
            QStringLiteral("delete * from rz where format(mid(sj,1,10),'yyyy-mm-dd') between #2021-03-01# and #2021-03-31#"),
            QStringLiteral("delete from rz where format(mid(sj,1,10),'yyyy-mm-dd') between '2021-03-01' and "
                           "'2021-03-31 00:00:00'"));

        row("counter reset", QStringLiteral("ALTER TABLE wjfz ALTER COLUMN id COUNTER (1, 1)"),
            QStringLiteral("delete from sqlite_sequence where name='wjfz'"));
        row("counter reset any case", QStringLiteral("alter table  rz  alter column id counter(1,1);"),
            QStringLiteral("delete from sqlite_sequence where name='rz'"));
        same("counter with another seed", QStringLiteral("ALTER TABLE wjfz ALTER COLUMN id COUNTER (5, 1)"));
        same("other alter", QStringLiteral("alter table wj add column x text"));
    }

    void translate()
    {
        QFETCH(QString, jet);
        QFETCH(QString, sqlite);
        QCOMPARE(mx::TranslateJetSql(jet), sqlite);
    }

    void translatePostgres_data()
    {
        QTest::addColumn<QString>("jet");
        QTest::addColumn<QString>("postgres");
        auto row = [](const char* name, const QString& jet, const QString& pg) { QTest::newRow(name) << jet << pg; };
        row("delete star and dates", QStringLiteral("delete * from rz where sj <= #2021-3-5#"),
            QStringLiteral("delete from rz where sj <= '2021-03-05 00:00:00'"));
        row("counter reset", QStringLiteral("ALTER TABLE wjfz ALTER COLUMN id COUNTER (1, 1)"),
            QStringLiteral("select setval(pg_get_serial_sequence('wjfz','id'),coalesce((select max(id) from \"wjfz\"),0)+1,false)"));
        row("like folds case, no escape character",
            QStringLiteral("select id from wj where mc like '%a\\b%' and fz not like ?"),
            QStringLiteral("select id from wj where mc ilike '%a\\b%' escape '' and fz not ilike ? escape ''"));
        row("like with its escape clause", QStringLiteral("select id from wj where fz like '人事\\_%' escape '\\' order by id"),
            QStringLiteral("select id from wj where fz ilike '人事\\_%' escape '\\' order by id"));
        row("like of an expression", QStringLiteral("select 1 from t where (a like '%'||b||'%')"),
            QStringLiteral("select 1 from t where (a ilike '%'||b||'%' escape '')"));
        row("mid and format", QStringLiteral("select id from rz where format(mid(sj,1,19),'yyyy-mm-dd-hh:mm:ss') > 'a'"),
            QStringLiteral("select id from rz where mx_format(mx_mid(sj,1,19),'YYYY\"-\"MM\"-\"DD\"-\"HH24\":\"MI\":\"SS') > 'a'"));
        row("printf format kept", QStringLiteral("select format('%s-%s', 5, 'x')"), QStringLiteral("select format('%s-%s', 5, 'x')"));
        row("bracketed name and byte literal", QStringLiteral("update zcbj set [bjtp]=x'00ff' where id=1"),
            QStringLiteral("update zcbj set \"bjtp\"='\\x00ff'::bytea where id=1"));
        row("types of a new table", QStringLiteral("create table t(id integer primary key autoincrement, m memo, l long, d double, c blob)"),
            QStringLiteral("create table t(id bigserial primary key , m text, l bigint, d double precision, c bytea)"));
        row("values stay", QStringLiteral("select 'mid(a,1) like x' from t"), QStringLiteral("select 'mid(a,1) like x' from t"));
    }

    void translatePostgres()
    {
        QFETCH(QString, jet);
        QFETCH(QString, postgres);
        QCOMPARE(mx::postgres::TranslateJetForPostgres(jet), postgres);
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
        QTest::newRow("time of a date") << "format('2021-03-05','yyyy-mm-dd hh:mm:ss')" << "2021-03-05 00:00:00";
        QTest::newRow("short parts") << "format('2021-03-05 08:09:10','m/d/yy h:m')" << "3/5/21 8:9";
        QTest::newRow("quoted text in pattern") << "format('2021-03-05','\"y\"yyyy')" << "y2021";
        QTest::newRow("no date") << "format('hello','yyyy-mm-dd')" << "hello";
        QTest::newRow("impossible date") << "format('2021-02-30','yyyy-mm-dd')" << "2021-02-30";
        QTest::newRow("empty text") << "format('','yyyy-mm-dd')" << "";
        QTest::newRow("null") << "format(null,'yyyy-mm-dd')" << "";
        // The printf form is each engine's own.
        QTest::newRow("printf form kept") << (mxtest::OnPostgres() ? "format('%s-%s', 5, 'x')" : "format('%d-%s', 5, 'x')")
                                          << "5-x";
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
        QCOMPARE(t.scalar(QStringLiteral("select ") + expression).toString(), expected);
    }

    void midRefusesStartBelowOne()
    {
        TempDatabase t;
        QCOMPARE(t.db.OpenTable(QStringLiteral("select mid('abc',0,1)")), 0);
        QVERIFY(!t.db.LastError().isEmpty());
    }

    // Entries of a day range are deleted with every entry of both end days,
    // as the log clean-up asks; the bare time stamp stops at midnight of the
    // last day, as Jet compares date-times.
    void dayRangeDeletion_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("formatted day") << "format(mid(sj,1,10),'yyyy-mm-dd') between #2021-03-01# and #2021-03-02#"
                                       << QStringList{"2021-02-28 23:59:59", "2021-03-03 00:00:00"};
        QTest::newRow("time stamp") << "sj between #2021-03-01# and #2021-03-02#"
                                    << QStringList{"2021-02-28 23:59:59", "2021-03-02 12:00:00",
                                                   "2021-03-02 23:59:59", "2021-03-03 00:00:00"};
        QTest::newRow("unpadded literal") << "format(mid(sj,1,10),'yyyy-mm-dd') between #2021-3-1# and #2021-3-2#"
                                          << QStringList{"2021-02-28 23:59:59", "2021-03-03 00:00:00"};
    }

    void dayRangeDeletion()
    {
        QFETCH(QString, condition);
        QFETCH(QStringList, left);
        TempDatabase t;
        t.exec(QStringLiteral("create table rz(id integer primary key autoincrement, sj text, czy text, nr text)"));
        const QStringList stamps{"2021-02-28 23:59:59", "2021-03-01 00:00:00", "2021-03-01 10:00:00",
                                 "2021-03-02 00:00:00", "2021-03-02 12:00:00", "2021-03-02 23:59:59",
                                 "2021-03-03 00:00:00"};
        for (const QString& s : stamps)
            t.exec(QStringLiteral("insert into rz(sj,czy,nr) values ('%1','a','b')").arg(s));
        QVERIFY2(t.db.ExecuteSql(QStringLiteral("delete * from rz where ") + condition), qPrintable(t.db.LastError()));
        QStringList rest;
        const int h = t.db.OpenTable(QStringLiteral("select sj from rz order by id"));
        QVERIFY(h != 0);
        for (t.db.MoveFirst(h); !t.db.IsEOF(h); t.db.MoveNext(h))
            rest << t.db.ReadText(h, 1);
        t.db.CloseTable(h);
        QCOMPARE(rest, left);
    }

    void counterResetNumbersFromOne()
    {
        TempDatabase t;
        t.exec(QStringLiteral("create table wjfz(id integer primary key autoincrement, fxmid integer, xmmc text, "
                              "tpid integer, xztp integer, mm text)"));
        for (int k = 0; k < 3; ++k)
            t.exec(QStringLiteral("insert into wjfz(fxmid,xmmc,tpid,xztp,mm) values (-1,'g',1,2,'')"));
        t.exec(QStringLiteral("delete * from wjfz"));
        QVERIFY2(t.db.ExecuteSql(QStringLiteral("ALTER TABLE wjfz ALTER COLUMN id COUNTER (1, 1)")),
                 qPrintable(t.db.LastError()));
        t.exec(QStringLiteral("insert into wjfz(fxmid,xmmc,tpid,xztp,mm) values (-1,'文件服务器',0,0,'')"));
        t.exec(QStringLiteral("insert into wjfz(fxmid,xmmc,tpid,xztp,mm) values (0,'人事',1,2,'')"));
        QCOMPARE(t.scalar(QStringLiteral("select min(id) from wjfz")).toLongLong(), 1);
        QCOMPARE(t.scalar(QStringLiteral("select id from wjfz order by id desc")).toLongLong(), 2);
    }

    void jetShapesRun()
    {
        TempDatabase t;
        t.exec(QStringLiteral("create table lbsz(id integer primary key autoincrement, bm text, bh integer, zdm text, "
                              "btm text, xs boolean, wz integer, lk integer, px integer)"));
        t.exec(QStringLiteral("insert into lbsz(bm,bh,zdm,btm,xs,wz,lk,px) values ('wj',6,'b1','甲',true,1,80,0)"));
        t.exec(QStringLiteral("insert into lbsz(bm,bh,zdm,btm,xs,wz,lk,px) values ('wj',7,'b2','备用字段',false,2,80,0)"));
        t.exec(QStringLiteral("insert into lbsz(bm,bh,zdm,btm,xs,wz,lk,px) values ('wj',8,'b3','',false,3,80,0)"));
        QCOMPARE(t.scalar(QStringLiteral("select zdm,btm,lk from lbsz where xs=true and bm='wj'order by wz")).toString(),
                 QStringLiteral("b1"));
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from lbsz where bh between 6 and 20 and bm='wj'")).toLongLong(), 3);
        QCOMPARE(t.scalar(QStringLiteral("select count(id) from lbsz where bm='wj' and btm<>'备用字段' and btm<>''"))
                     .toLongLong(),
                 1);
        t.exec(QStringLiteral("update lbsz set xs=true,wz=5 where bh=7 and bm='wj'"));
        QCOMPARE(t.scalar(QStringLiteral("select xs from lbsz where bh=7")), QVariant(true));
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from lbsz where zdm like 'B%'")).toLongLong(), 3);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from lbsz where id in (select min(id) from lbsz group by bm)"))
                     .toLongLong(),
                 1);
    }
};

QTEST_GUILESS_MAIN(DialectTest)
#include "test_dialect.moc"
