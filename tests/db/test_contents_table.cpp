// Test runs: sqlite (the SQLite file's layout).
// The contents of wj live in a table of their own, written and read by the
// contents operations; a file of the older layout (contents in the rows) is
// brought over at its first open with every file's bytes unchanged, and
// read as it is when it cannot be; a file without a table of a later
// version gets it.

#include "auth/password_attempts.h"
#include "db/password_hash.h"
#include "db/sqlite/sqlite_access.h"
#include "db_fixture.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QRandomGenerator>
#include <QTest>

using mx::testing::TempDatabase;

namespace {

QByteArray Bytes(int size, quint32 seed)
{
    QByteArray b(size, Qt::Uninitialized);
    QRandomGenerator gen(seed);
    for (int i = 0; i < size; ++i)
        b[i] = char(gen.generate());
    return b;
}

QStringList Columns(mx::DocumentDatabase& db, const QString& table)
{
    QStringList names;
    const int h = db.OpenTable(QStringLiteral("select name from pragma_table_info('%1')").arg(table));
    for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h))
        names << db.ReadText(h, 1);
    db.CloseTable(h);
    return names;
}

QByteArray Read(mx::DocumentDatabase& db, qint64 key, bool* none = nullptr)
{
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    return db.ReadContents(key, out, none) ? bytes : QByteArrayLiteral("<failed>");
}

// "id:sha256-prefix" of each row's contents read through the component.
QString Digests(mx::DocumentDatabase& db)
{
    QStringList out;
    std::vector<qint64> ids;
    const int h = db.OpenTable(QStringLiteral("select id from wj order by id"));
    for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h))
        ids.push_back(db.ReadInt(h, 1));
    db.CloseTable(h);
    for (const qint64 id : ids) {
        bool none = false;
        const QByteArray bytes = Read(db, id, &none);
        out << QString::number(id) + QLatin1Char(':')
                   + (none ? QStringLiteral("null")
                           : QString::number(bytes.size()) + QLatin1Char('/')
                                 + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(12)));
    }
    return out.join(QLatin1Char(' '));
}

// The tables of the older layout, contents in the column wj of wj.
const char* const kOldLayout[] = {
    "create table wj (id integer primary key autoincrement, xh integer default 0,"
    " bh text default '', mc text default '', fz text default '', lx text default '',"
    " dx text default '', dxsz integer default 0,"
    " b1 text default '', b2 text default '', b3 text default '', b4 text default '', b5 text default '',"
    " b6 text default '', b7 text default '', b8 text default '', b9 text default '', b10 text default '',"
    " b11 text default '', b12 text default '', b13 text default '', b14 text default '', b15 text default '',"
    " bz text default '', scr text default '', scsj text default '', xgr text default '', xgsj text default '',"
    " ylcs integer default 0, lj text default '', wj blob default x'')",
    "create index wj_fz on wj(fz)",
    "create index wj_mc on wj(mc)",
    "create table zdbh (xm text primary key, nr text default '')",
};

}  // namespace

class ContentsTableTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { mx::UseFastPasswordHashing(true); }

    // The bytes go to wjnr beside the row, the rows hold no contents
    // column, and replacing them fires the triggers of a new value.
    void theContentsHaveATableOfTheirOwn()
    {
        TempDatabase t(QStringLiteral("pw"), TempDatabase::Prepared);
        QVERIFY(!Columns(t.db, QStringLiteral("wj")).contains(QStringLiteral("wj")));
        t.exec(QStringLiteral("insert into wj(xh,bh,mc,fz,lj) values (1,'0000000001','a','g','')"));
        const qint64 id = t.db.LastInsertId();
        const QByteArray a = Bytes(70000, 1);
        QVERIFY(t.db.PutContents(id, a));
        QCOMPARE(t.scalar(QStringLiteral("select length(wj) from wjnr where id=%1").arg(id)).toLongLong(), a.size());
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from nrwbdl where id=%1").arg(id)).toLongLong(), 1);
        t.exec(QStringLiteral("delete from nrwbdl"));
        QVERIFY(t.db.PutContents(id, Bytes(5, 2)));
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from nrwbdl where id=%1").arg(id)).toLongLong(), 1);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from wjnr")).toLongLong(), 1);
        QCOMPARE(t.scalar(QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok"));
    }

    // An archive of the older layout: a copy is kept, every file's bytes
    // (empty, missing, one byte, several chunks, a text value) come over
    // unchanged, the indexes are made, and a second open changes nothing.
    void anOlderFileIsBroughtOverWithEveryByte()
    {
        TempDatabase t;
        for (const char* sql : kOldLayout)
            t.exec(QString::fromUtf8(sql));
        const QList<QByteArray> contents = {QByteArray(), QByteArray("", 0), QByteArray("z"), Bytes(3 * 1024 * 1024 + 7, 3),
                                            Bytes(4000, 4)};
        for (int i = 0; i < contents.size(); ++i) {
            if (contents[i].isNull())
                t.exec(QStringLiteral("insert into wj(xh,mc,fz,wj) values (%1,'f%1','人事/2020',null)").arg(i));
            else
                t.exec(QStringLiteral("insert into wj(xh,mc,fz,wj) values (%1,'f%1','人事/2020',?)").arg(i), {contents[i]});
        }
        t.exec(QStringLiteral("insert into wj(xh,mc,fz,wj) values (9,'text','Dept','plain text')"));
        const QString before = Digests(t.db);
        t.db.CloseDatabase();

        QCOMPARE(t.db.NewOpenDatabase(t.path, QStringLiteral("pw")), 1);
        QVERIFY(!Columns(t.db, QStringLiteral("wj")).contains(QStringLiteral("wj")));
        QCOMPARE(Digests(t.db), before);
        QCOMPARE(t.scalar(QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok"));
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from wj where mc like '%ext%'")).toLongLong(), 1);
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from sqlite_master where name in ('wj_mc','wj_mc_lx','wjsy')"))
                     .toLongLong(),
                 2);
        QCOMPARE(Read(t.db, 4), contents[3]);

        // The copy kept beside it is the file as it was.
        const QString backup = t.path + QStringLiteral(".old-layout");
        sqlite3* raw = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(backup).constData(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        QCOMPARE(sqlite3_prepare_v2(raw, "select length(wj) from wj where id=4", -1, &stmt, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_step(stmt), SQLITE_ROW);
        QCOMPARE(sqlite3_column_int64(stmt, 0), qint64(contents[3].size()));
        sqlite3_finalize(stmt);
        sqlite3_close(raw);

        t.db.CloseDatabase();
        QCOMPARE(t.db.NewOpenDatabase(t.path, QStringLiteral("pw")), 1);
        QCOMPARE(Digests(t.db), before);
        QCOMPARE(QDir(t.dir.path()).entryList({QStringLiteral("*.old-layout*")}, QDir::Files).size(), 1);
    }

    // The digests of the contents: a file made before them (prepared or of
    // the older layout) gets their table and triggers when opened for
    // writing; a statement that rewrites a row's contents takes its digest
    // away, one that changes other columns keeps it, a delete takes it.
    void everyLayoutGetsTheDigests()
    {
        const QString names = QStringLiteral("select count(*) from sqlite_master where name in ('wjzy',"
                                             "'wjzy_follow_delete','wjzy_follow_contents')");
        TempDatabase prepared(QStringLiteral("pw"), TempDatabase::Prepared);
        prepared.exec(QStringLiteral("drop table wjzy"));
        prepared.exec(QStringLiteral("PRAGMA user_version=0"));  // as a file made before the digests
        prepared.db.CloseDatabase();
        QCOMPARE(prepared.db.NewOpenDatabase(prepared.path, QStringLiteral("pw")), 1);
        QCOMPARE(prepared.scalar(names).toLongLong(), 3);
        prepared.exec(QStringLiteral("insert into wj(xh,mc) values (1,'a')"));
        const QString id = QString::number(prepared.db.LastInsertId());
        QVERIFY(prepared.db.PutContents(id.toLongLong(), QByteArray("abc")));
        prepared.exec(QStringLiteral("insert into wjzy(id,zy) values (") + id + QStringLiteral(",'d')"));
        prepared.exec(QStringLiteral("update wj set mc='b' where id=") + id);
        QCOMPARE(prepared.scalar(QStringLiteral("select count(*) from wjzy")).toLongLong(), 1);
        QVERIFY(prepared.db.PutContents(id.toLongLong(), QByteArray("xyz")));
        QCOMPARE(prepared.scalar(QStringLiteral("select count(*) from wjzy")).toLongLong(), 0);
        prepared.exec(QStringLiteral("insert into wjzy(id,zy) values (") + id + QStringLiteral(",'d')"));
        prepared.exec(QStringLiteral("delete from wj where id=") + id);
        QCOMPARE(prepared.scalar(QStringLiteral("select count(*) from wjzy")).toLongLong(), 0);

        TempDatabase older;
        for (const char* sql : kOldLayout)
            older.exec(QString::fromUtf8(sql));
        older.db.CloseDatabase();
        QCOMPARE(older.db.NewOpenDatabase(older.path, QStringLiteral("pw")), 1);
        QVERIFY(!Columns(older.db, QStringLiteral("wj")).contains(QStringLiteral("wj")));
        QCOMPARE(older.scalar(names).toLongLong(), 3);
    }

    // A file of a version before the failed password attempts were kept
    // gets their table when opened for writing, and counts in it.
    void aFileWithoutTheAttemptsTableGetsIt()
    {
        constexpr qint64 now = 1'700'000'000'000;
        TempDatabase t(QStringLiteral("pw"), TempDatabase::Prepared);
        t.exec(QStringLiteral("drop table mmcw"));
        t.exec(QStringLiteral("PRAGMA user_version=0"));  // as a file made before the table
        t.db.CloseDatabase();
        QCOMPARE(t.db.NewOpenDatabase(t.path, QStringLiteral("pw")), 1);
        const mx::AttemptSubject who = mx::OperatorAttempts(QStringLiteral("O'Neil"));
        for (int i = 0; i < 3; ++i)
            mx::RecordFailedAttempt(t.db, who, now);
        QCOMPARE(t.scalar(QStringLiteral("select cs from mmcw where dx='O''Neil'")).toLongLong(), 3);
        t.db.CloseDatabase();
        QCOMPARE(t.db.NewOpenDatabase(t.path, QStringLiteral("pw")), 1);
        QCOMPARE(mx::AttemptWaitSeconds(t.db, who, now), 2);
    }

    // Opened for reading only, a file of the older layout stays as it is:
    // no copy, no move of the contents, no digest table, no write at all.
    void aFileOpenedForReadingIsNotChanged()
    {
        TempDatabase t;
        for (const char* sql : kOldLayout)
            t.exec(QString::fromUtf8(sql));
        t.exec(QStringLiteral("insert into wj(xh,mc,wj) values (1,'a',?)"), {QByteArray("abc")});
        t.db.CloseDatabase();
        QFile file(t.path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        QCOMPARE(t.db.OpenForReading(t.path, QStringLiteral("pw")), 1);
        QCOMPARE(t.scalar(QStringLiteral("select wj from wj where mc='a'")).toByteArray(), QByteArray("abc"));
        QCOMPARE(Read(t.db, 1), QByteArray("abc"));
        QCOMPARE(t.db.ContentsSize(1), 3);
        QVERIFY(Columns(t.db, QStringLiteral("wj")).contains(QStringLiteral("wj")));
        QCOMPARE(t.scalar(QStringLiteral("select count(*) from sqlite_master where name='wjzy'")).toLongLong(), 0);
        QVERIFY(!t.db.ExecuteSql(QStringLiteral("update wj set mc='b'")));
        t.db.CloseDatabase();
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        QCOMPARE(QDir(t.dir.path()).entryList({QStringLiteral("*.old-layout*")}, QDir::Files).size(), 0);
        // A wrong password is refused as by the ordinary open.
        QCOMPARE(t.db.OpenForReading(t.path, QStringLiteral("other")), 0);
    }

    // A write-protected file of the older layout is read as it is.
    void aReadOnlyOlderFileIsReadAsItIs()
    {
        TempDatabase t;
        for (const char* sql : kOldLayout)
            t.exec(QString::fromUtf8(sql));
        t.exec(QStringLiteral("insert into wj(xh,mc,wj) values (1,'a',?)"), {QByteArray("abc")});
        t.db.CloseDatabase();
        // Immutable, so that it holds for root too.
        if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), t.path}) != 0)
            QSKIP("the file system cannot make the file immutable");
        auto undo = qScopeGuard([&] { QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), t.path}); });
        QCOMPARE(t.db.NewOpenDatabase(t.path, QStringLiteral("pw")), 1);
        QCOMPARE(t.scalar(QStringLiteral("select wj from wj where mc='a'")).toByteArray(), QByteArray("abc"));
        QCOMPARE(Read(t.db, 1), QByteArray("abc"));
        QVERIFY(Columns(t.db, QStringLiteral("wj")).contains(QStringLiteral("wj")));
        t.db.CloseDatabase();
    }
};

QTEST_MAIN(ContentsTableTest)
#include "test_contents_table.moc"
