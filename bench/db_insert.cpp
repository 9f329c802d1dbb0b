// Inserting files one transaction each: 2,000 rows with 10 KB contents
// through DocumentDatabase against the same work on the bare SQLite C API
// with the program's settings (WAL, synchronous=FULL: each commit on the
// disk before it returns, 20 MB cache) and the same statement text
// prepared for every row.

#include "bench_archive.h"

#include "db/document_database.h"
#include "db/password_hash.h"

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

using namespace mx::bench;

namespace {

// Rows per timed run, each in its own transaction, so one run makes 2,000 commits on either side.
constexpr int kRows = 2000;
// Keep this a multiple of 4: the contents are filled in 32-bit words, and a remainder would stay
// uninitialized.
constexpr int kBytes = 10 * 1024;
constexpr int kRounds = 7;

// Both sides create this same table, so the rows they write have the same layout.
const char* kTable =
    "create table wj(id integer primary key autoincrement, xh integer, bh text, mc text, fz text, lx text, "
    "dx text, dxsz integer, scr text, scsj text, lj text, wj blob)";

// The row number and size are written into the text, and only the blob is left as a parameter. For
// i = 7 the text holds xh 7, bh '0000000007', mc 'file7' and dxsz 10240. As the text differs from
// row to row, neither side can reuse one prepared statement.
QString InsertText(int i)
{
    return QStringLiteral("insert into wj(xh,bh,mc,fz,lx,dx,dxsz,scr,scsj,lj,wj) values (%1,'%2','file%1','人事/2020/合同',"
                          "'pdf','10KB',%3,'Admin','2021-03-05 10:00:00','',?)")
        .arg(i)
        .arg(i, 10, 10, QLatin1Char('0'))
        .arg(kBytes);
}

// Call it once the database is closed. A missing -wal or -shm file does no harm, since the results
// of the removals are ignored.
void RemoveDatabase(const QString& path)
{
    QFile::remove(path);
    QFile::remove(path + QLatin1String("-wal"));
    QFile::remove(path + QLatin1String("-shm"));
}

// Creating, opening, closing and removing the database stay outside the timed part, as in Bare, so
// only the transactions count.
double Ours(const QString& path, const QByteArray& contents)
{
    QString error;
    if (!mx::DocumentDatabase::CreateDatabaseFile(path, QStringLiteral("pw"), &error))
        Fail("create", error);
    mx::DocumentDatabase db;
    if (db.NewOpenDatabase(path, QStringLiteral("pw")) != 1 || !db.ExecuteSql(QString::fromLatin1(kTable)))
        Fail("open", db.LastError());
    const double seconds = mx::bench::TimeSeconds([&] {
        for (int i = 1; i <= kRows; ++i) {
            const QString sql = InsertText(i);
            if (!db.BeginTrans() || !db.ExecuteSql(sql, {contents}) || !db.CommitTrans())
                Fail("insert", db.LastError());
        }
    });
    db.CloseDatabase();
    RemoveDatabase(path);
    return seconds;
}

void Exec(sqlite3* db, const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        Fail("exec", QString::fromUtf8(sqlite3_errmsg(db)));
}

double Bare(const QString& path, const QByteArray& contents)
{
    sqlite3* db = nullptr;
    // SQLite normally hands back a handle even when opening fails, which is why the error text can
    // be read from it.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK)
        Fail("bare open", QString::fromUtf8(sqlite3_errmsg(db)));
    sqlite3_busy_timeout(db, 2000);
    // The page size comes first because it can't be changed once the database is in WAL mode. A
    // negative cache size counts KiB, so -20000 is about 20 MB.
    Exec(db, "PRAGMA page_size=16384; PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA cache_size=-20000");
    Exec(db, kTable);
    const double seconds = mx::bench::TimeSeconds([&] {
        for (int i = 1; i <= kRows; ++i) {
            const QByteArray sql = InsertText(i).toUtf8();
            Exec(db, "BEGIN");
            sqlite3_stmt* stmt = nullptr;
            // The length includes the terminating zero that QByteArray keeps. SQLITE_STATIC makes
            // SQLite use the caller's bytes without a copy, so contents must outlive the
            // statement.
            if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()) + 1, &stmt, nullptr) != SQLITE_OK
                || sqlite3_bind_blob64(stmt, 1, contents.constData(), sqlite3_uint64(contents.size()), SQLITE_STATIC)
                       != SQLITE_OK
                || sqlite3_step(stmt) != SQLITE_DONE)
                Fail("bare insert", QString::fromUtf8(sqlite3_errmsg(db)));
            sqlite3_finalize(stmt);
            Exec(db, "COMMIT");
        }
    });
    sqlite3_close_v2(db);
    RemoveDatabase(path);
    return seconds;
}

}  // namespace

int main()
{
    mx::UseFastPasswordHashing(true);  // the one hash per file is not what is measured
    QByteArray contents(kBytes, Qt::Uninitialized);
    // A fixed seed gives the same bytes on every run; 10240 / 4 = 2560 words fill the buffer
    // exactly.
    QRandomGenerator(5).fillRange(reinterpret_cast<quint32*>(contents.data()), kBytes / 4);

    QTemporaryDir dir;
    if (!dir.isValid())
        Fail("temporary folder", dir.errorString());
    // Both kinds share this counter, so each run gets a file name not used before.
    int run = 0;
    auto fresh = [&dir, &run](const char* kind) {
        return dir.filePath(QStringLiteral("%1-%2.dat").arg(QLatin1String(kind)).arg(++run));
    };
    const auto [ours, bare] = mx::bench::Alternate(
        kRounds, [&] { return Ours(fresh("ours"), contents); }, [&] { return Bare(fresh("bare"), contents); });

    // Seconds over seconds: above 1 the program is slower than bare SQLite.
    const double ratio = ours.median() / bare.median();
    mx::bench::PrintLine("db_insert", ratio,
                         {mx::bench::Num("rows_per_s", kRows / ours.median(), 0),
                          mx::bench::Num("bare_rows_per_s", kRows / bare.median(), 0),
                          mx::bench::Num("ours_best_ms", ours.best() * 1000, 1),
                          mx::bench::Num("bare_best_ms", bare.best() * 1000, 1),
                          mx::bench::Num("best_ratio", ours.best() / bare.best()), mx::bench::Int("rows", kRows),
                          mx::bench::Int("bytes_per_row", kBytes), mx::bench::Int("rounds", kRounds),
                          mx::bench::Text("synchronous", "full")});
    return 0;
}
