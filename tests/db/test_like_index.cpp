// Test runs: sqlite (SQLite's substring indexes).
// The like patterns on wj served by the substring index and the group-path
// range find exactly the rows the like itself finds, and keep doing so as
// rows are added, changed, regrouped and deleted.

#include "db/password_hash.h"
#include "db/sqlite/sqlite_access.h"
#include "db/sqlite/sqlite_dialect.h"
#include "db/sqlite/sqlite_like_index.h"
#include "db_fixture.h"

#include <QRandomGenerator>
#include <QTest>

#include <memory>

using mx::testing::TempDatabase;

namespace {

// Pieces of names and paths: Chinese, ASCII in mixed case, letters that
// have a case outside ASCII, the wildcards and the quote.
const char* const kPieces[] = {"合同书", "会议纪要", "人事档案", "Report", "REPORT", "rePort", "Ärger",
                               "ärger",  "ΣΟΦΙΑ",  "σοφια",   "50%",    "a_c",    "abc",    "O'Brien",
                               "o'brien", " 2020 ", "年度",    "x",      "%_%",    "Ab'C",   "同'书"};

QString Piece(QRandomGenerator& gen)
{
    return QString::fromUtf8(kPieces[gen.bounded(int(std::size(kPieces)))]);
}

// Rows with one to three pieces in mc, b1 and bz, and paths of a few
// groups whose names are prefixes of each other.
void AddRows(TempDatabase& t, int count, quint32 seed)
{
    QRandomGenerator gen(seed);
    const QString groups[] = {QStringLiteral("人事"), QStringLiteral("人事/2020"), QStringLiteral("人事2"),
                              QStringLiteral("Dept/A_b"), QStringLiteral("dept/a%b"), QStringLiteral("")};
    for (int i = 0; i < count; ++i) {
        QString mc;
        for (int k = 0, n = 1 + gen.bounded(3); k < n; ++k)
            mc += Piece(gen);
        t.exec(QStringLiteral("insert into wj(xh,bh,mc,fz,lx,dxsz,b1,bz) values (?,?,?,?,?,?,?,?)"),
               {QString::number(i), QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0')), mc,
                groups[gen.bounded(int(std::size(groups)))], QStringLiteral("doc"), QString::number(gen.bounded(5000)),
                Piece(gen) + Piece(gen), gen.bounded(4) == 0 ? QString() : Piece(gen)});
    }
}

// The ids a query gives, read through the component (with the indexes) and
// by bare SQLite (the like alone), side by side.
QString Ids(mx::DocumentDatabase& db, const QString& sql)
{
    const int h = db.OpenTable(sql);
    if (!h)
        return QStringLiteral("<failed: %1>").arg(db.LastError());
    QStringList ids;
    for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h))
        ids << db.ReadText(h, 1);
    db.CloseTable(h);
    return ids.join(QLatin1Char(','));
}

QString BareIds(mx::DocumentDatabase& db, const QString& sql)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(mx::SqliteHandle(db), sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
        return QStringLiteral("<bare failed>");
    QStringList ids;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        ids << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return ids.join(QLatin1Char(','));
}

QString Plan(mx::DocumentDatabase& db, const QString& sql)
{
    const QString translated = mx::sqlite::UseLikeIndexes(sql);
    sqlite3_stmt* stmt = nullptr;
    QStringList lines;
    if (sqlite3_prepare_v2(mx::SqliteHandle(db), ("explain query plan " + translated).toUtf8().constData(), -1, &stmt,
                           nullptr)
        == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW)
            lines << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3)));
    }
    sqlite3_finalize(stmt);
    return lines.join(QLatin1String(" | "));
}

}  // namespace

class LikeIndexTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempDatabase> rows_;  // the rows the patterns are tried on

    // The patterns of the quick filter, the searches and the group lists.
    void patterns()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<bool>("served");  // by an index rather than the scan
        auto row = [](const char* name, const char* condition, bool served) {
            QTest::newRow(name) << QString::fromUtf8(condition) << served;
        };
        row("contains, ASCII in another case", "mc like '%report%'", true);
        row("contains, upper case", "mc like '%REPORT%'", true);
        row("contains, Chinese", "mc like '%合同书%'", true);
        row("contains, case outside ASCII", "mc like '%ärger%'", true);
        row("contains, Greek upper case", "mc like '%ΣΟΦ%'", true);
        row("contains, quote", "mc like '%o''brien%'", true);
        row("contains, underscore as wildcard", "mc like '%a_c%'", false);
        row("contains, underscore inside a longer run", "mc like '%rep_rt%'", true);
        row("contains, percent escaped", "mc like '%50\\%%' escape '\\'", true);
        row("contains, escaped percent too short", "mc like '%0\\%%' escape '\\'", false);
        row("contains, escaped wildcards in a run", "mc like '%\\%\\_\\%%' escape '\\'", true);
        row("left contains", "mc like 'rep%'", true);
        row("right contains", "mc like '%ort'", true);
        row("two runs", "mc like '%合同书%纪要%'", true);
        row("two Chinese characters", "mc like '%合同%'", true);
        row("one Chinese character", "mc like '%同%'", true);
        row("two Chinese characters across pieces", "mc like '%书会%'", true);
        row("one Chinese character at the end", "mc like '%书'", true);
        row("Chinese characters around a wildcard", "mc like '%合_书%'", true);
        row("Chinese character of a custom field", "b1 like '%档%'", true);
        row("two letters scan", "mc like '%ep%'", false);
        row("two digits scan", "mc like '%20%'", false);
        row("Chinese and a letter scan", "mc like '%度x%'", false);
        row("quote and Chinese scan", "mc like '%''书%'", false);
        row("quote inside Chinese", "mc like '%同''书%'", true);
        row("space inside", "mc like '% 2020 %'", true);
        row("custom field", "b1 like '%ΣΟΦΙΑ%'", true);
        row("remark, empty ones too", "bz like '%abc%'", true);
        row("with another term", "mc like '%report%' and fz <> '人事'", true);
        row("in parentheses with the owner filter", "(mc like '%会议纪%') and scr=''", true);
        row("under or scans", "mc like '%report%' or fz = '人事'", false);
        row("under not scans", "not mc like '%report%'", false);
        row("not like scans", "mc not like '%report%'", false);
        row("group prefix", "fz like '人事%'", true);
        row("group prefix, escaped underscore", "fz like 'Dept/A\\_b%' escape '\\'", true);
        row("group prefix, escaped percent, other case", "fz like 'DEPT/a\\%b%' escape '\\'", true);
        row("group contains", "fz like '%2020%'", true);
        row("every group", "fz like '%'", false);
        row("a group and its sub-groups", "(fz='人事' or fz like '人事/%')", false);
        row("a group, a closed one left out", "(fz='人事' or fz like '人事%') and fz <> '人事2' and fz not like '人事2/%'",
            false);
    }

private slots:
    void initTestCase()
    {
        mx::UseFastPasswordHashing(true);
        rows_ = std::make_unique<TempDatabase>(QStringLiteral("pw"), TempDatabase::Prepared);
        AddRows(*rows_, 600, 5);
    }

    void theRowsAreExactlyThoseOfTheLike_data() { patterns(); }
    void theRowsAreExactlyThoseOfTheLike()
    {
        QFETCH(QString, condition);
        QFETCH(bool, served);
        TempDatabase& t = *rows_;
        const QString sql = QStringLiteral("select id from wj where ") + condition + QStringLiteral(" order by id");
        const QString expected = BareIds(t.db, sql);
        QVERIFY(!expected.isEmpty());
        QCOMPARE(Ids(t.db, sql), expected);
        const QString translated = mx::sqlite::UseLikeIndexes(sql);
        QCOMPARE(translated != sql, served);

        // The list in its order, whichever form serves it: found by the
        // indexes and sorted, or walked in the order with them filtering.
        const QString list = QStringLiteral("select id from wj where ") + condition + QStringLiteral(" order by xh asc");
        const QString listExpected = BareIds(t.db, list);
        QCOMPARE(Ids(t.db, list), listExpected);
        QVERIFY(mx::sqlite::WalkedInOrder(list) == mx::sqlite::Walk::Ordered);
        QCOMPARE(BareIds(t.db, mx::sqlite::UseLikeIndexes(list, mx::sqlite::LikeIndexUse::Filter)), listExpected);

        // The counts of the status bar too.
        const QString counts = QStringLiteral("select count(*)||'/'||total(dxsz) from wj where ") + condition;
        QCOMPARE(Ids(t.db, counts), BareIds(t.db, counts));
    }

    // A pattern given as a parameter (the list condition binds its values)
    // is served as its value is, and finds the rows the literal finds.
    void aBoundPatternIsServedByItsValue_data()
    {
        QTest::addColumn<QString>("test");     // with one "?" for the pattern
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("served");
        QTest::newRow("contains, trigrams") << "mc like ?" << "%report%" << true;
        QTest::newRow("contains, the pair index") << "mc like ?" << "%合同%" << true;
        QTest::newRow("two letters scan") << "mc like ?" << "%ep%" << false;
        QTest::newRow("group prefix, escaped") << "fz like ? escape '\\'" << "Dept/A\\_b%" << true;
        QTest::newRow("after other marks") << "fz<>? and mc like ?" << "%合同书%" << true;
        QTest::newRow("under or scans") << "(mc like ? or fz = '人事')" << "%report%" << false;
    }
    void aBoundPatternIsServedByItsValue()
    {
        QFETCH(QString, test);
        QFETCH(QString, pattern);
        QFETCH(bool, served);
        TempDatabase& t = *rows_;
        std::vector<mx::SqlParam> params;
        if (test.count(QLatin1Char('?')) == 2)
            params.push_back(QStringLiteral("人事"));
        params.push_back(pattern);
        const QString sql = QStringLiteral("select id from wj where ") + test + QStringLiteral(" order by id");
        QCOMPARE(mx::sqlite::UseLikeIndexes(sql, mx::sqlite::LikeIndexUse::Lead, nullptr, 0, true, &params) != sql,
                 served);
        QCOMPARE(mx::sqlite::UseLikeIndexes(sql), sql);  // without the values: scanned
        // The same rows as the literal pattern.
        QString literal = sql;
        for (const mx::SqlParam& p : params) {
            QString value = std::get<QString>(p);
            literal.replace(literal.indexOf(QLatin1Char('?')), 1,
                            QLatin1Char('\'') + value.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''));
        }
        const QString expected = BareIds(t.db, literal);
        const int h = t.db.OpenTable(sql, params);
        QVERIFY(h);
        QStringList ids;
        for (t.db.MoveFirst(h); !t.db.IsEOF(h); t.db.MoveNext(h))
            ids << t.db.ReadText(h, 1);
        t.db.CloseTable(h);
        QCOMPARE(ids.join(QLatin1Char(',')), expected);
    }

    // Adds, changes of names, regrouping, group renames and deletes: the
    // index follows every one of them.
    void theIndexFollowsEveryChange()
    {
        TempDatabase t(QStringLiteral("pw"), TempDatabase::Prepared);
        AddRows(t, 300, 9);
        t.exec(QStringLiteral("update wj set mc=mc||'合同书' where id % 7 = 0"));
        t.exec(QStringLiteral("update wj set fz='人事/2020' where id % 5 = 0"));
        t.exec(QStringLiteral("update wj set fz=? || substr(fz,length(?)+1) where substr(fz,1,length(?))=?"),
               {QStringLiteral("归档/2020"), QStringLiteral("人事"), QStringLiteral("人事"), QStringLiteral("人事")});
        t.exec(QStringLiteral("delete from wj where id % 3 = 0"));
        t.exec(QStringLiteral("update wj set ylcs=ylcs+1"));
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from wj where fz like '人事%'")).toLongLong(), 0);
        AddRows(t, 50, 10);
        for (const char* c : {"mc like '%合同书%'", "fz like '%归档/20%'", "fz like '归档%'", "fz like '人事%'",
                              "mc like '%REPORT%'", "b1 like '%ärger%'", "mc like '%同%'", "mc like '%书会%'",
                              "bz like '%档案%'", "fz like '%归%'"}) {
            const QString sql = QStringLiteral("select id from wj where ") + QString::fromUtf8(c) + QStringLiteral(" order by id");
            QCOMPARE(Ids(t.db, sql), BareIds(t.db, sql));
        }
        QVERIFY(t.db.ExecuteSql(QStringLiteral("insert into wjsy(wjsy, rank) values ('integrity-check', 1)")));
        QVERIFY(t.db.ExecuteSql(QStringLiteral("insert into wjdc(wjdc, rank) values ('integrity-check', 1)")));
    }

    // A file made before the pair index: opened for reading only, its short
    // Chinese terms scan and still find their rows; opened for writing, it
    // gets the index, filled from its rows.
    void aFileWithoutThePairIndex()
    {
        TempDatabase t(QStringLiteral("pw"), TempDatabase::Prepared);
        AddRows(t, 200, 12);
        for (const char* sql : {"drop trigger wjdc_follow_insert", "drop trigger wjdc_follow_delete",
                                "drop trigger wjdc_follow_update", "drop table wjdc", "PRAGMA user_version=0"})
            QCOMPARE(sqlite3_exec(mx::SqliteHandle(t.db), sql, nullptr, nullptr, nullptr), SQLITE_OK);
        const QString sql = QStringLiteral("select id from wj where mc like '%同%' order by xh asc");
        const QString expected = BareIds(t.db, sql);
        QVERIFY(!expected.isEmpty());
        t.db.CloseDatabase();

        QCOMPARE(t.db.OpenForReading(t.path, QStringLiteral("pw")), 1);
        QCOMPARE(Ids(t.db, sql), expected);
        t.db.CloseDatabase();

        QCOMPARE(t.db.NewOpenDatabase(t.path, QStringLiteral("pw")), 1);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from sqlite_master where name like 'wjdc%' and type<>'table'"))
                     .toLongLong(),
                 3);
        QCOMPARE(Ids(t.db, sql), expected);
        QCOMPARE(BareIds(t.db, mx::sqlite::UseLikeIndexes(sql)), expected);
    }

    // The statements of the list, the add and the status bar each use an
    // index rather than a scan of wj or a sort of their own.
    void theStatementsUseTheirIndexes_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("plan");
        QTest::newRow("duplicate test") << QStringLiteral("select id,bh,mc,lx,fz,scsj from wj where mc='a' and lx='b'")
                                        << QStringLiteral("USING INDEX wj_mc_lx");
        QTest::newRow("list in xh order") << QStringLiteral("select  id,bh,mc from wj  where 1=1  order by xh asc")
                                          << QStringLiteral("SCAN wj USING INDEX wj_xh");
        QTest::newRow("newest row") << QStringLiteral("select xh from wj order by id desc")
                                    << QStringLiteral("SCAN wj");
        QTest::newRow("group totals")
            << QStringLiteral("select count(*),sum(dxsz) from wj  where fz like '人事\\_a%' escape '\\'")
            << QStringLiteral("USING COVERING INDEX wj_fz_nocase");
        QTest::newRow("group rename") << QStringLiteral("update wj set fz='b' where fz='a'")
                                      << QStringLiteral("INDEX wj_fz (fz=?)");
        QTest::newRow("quick filter") << QStringLiteral("select  id,mc from wj  where mc like '%合同书%' order by xh asc")
                                      << QStringLiteral("VIRTUAL TABLE INDEX");
    }
    void theStatementsUseTheirIndexes()
    {
        QFETCH(QString, sql);
        QFETCH(QString, plan);
        TempDatabase t(QStringLiteral("pw"), TempDatabase::Prepared);
        AddRows(t, 200, 3);
        const QString got = Plan(t.db, sql);
        QVERIFY2(got.contains(plan), qPrintable(got));
        // Only the few rows the substring index finds are sorted.
        if (!got.contains(QLatin1String("VIRTUAL TABLE")))
            QVERIFY2(!got.contains(QLatin1String("TEMP B-TREE")), qPrintable(got));
    }
};

QTEST_MAIN(LikeIndexTest)
#include "test_like_index.moc"
