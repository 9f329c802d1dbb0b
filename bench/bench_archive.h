#pragma once
// Shared set-up of the benchmarks that run the program's own code: the exit
// on a failed step, a prepared database, a filled archive, the program
// folder of the contents benchmarks, and the baselines they are measured
// against (a bare SQLite walk, a plain file copy).

#include "bench_util.h"

#include "common/session.h"
#include "db/document_database.h"
#include "db/password_hash.h"
#include "db/schema.h"
#include "db/sqlite/sqlite_access.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace mx::bench {

// Ends the benchmark with "program: what: why" on standard error.
[[noreturn]] inline void Fail(const char* what, const QString& why)
{
    std::fprintf(stderr, "%s: %s: %s\n", program_invocation_short_name, what, qPrintable(why));
    std::exit(1);
}

// A new prepared database at path (password "pw"), opened into db.
inline void PrepareAndOpen(DocumentDatabase& db, const QString& path)
{
    UseFastPasswordHashing(true);
    PrepareOptions options;
    options.databasePath = path;
    options.databasePassword = QStringLiteral("pw");
    options.adminPassword = QStringLiteral("admin");
    QString error;
    if (!PrepareDatabase(options, &error))
        Fail("prepare", error);
    if (db.NewOpenDatabase(path, options.databasePassword) != 1)
        Fail("open", db.LastError());
}

// The archive: rows files in one transaction, names, groups and types
// varied; with variedOwners a third are 张三's and the upload times differ.
inline void FillArchive(DocumentDatabase& db, int rows, bool variedOwners)
{
    sqlite3* raw = SqliteHandle(db);
    const char* sql = "insert into wj(xh,bh,mc,fz,lx,dx,dxsz,scr,scsj,ylcs) values (?,?,?,?,?,?,?,?,?,?)";
    sqlite3_stmt* stmt = nullptr;
    if (!db.BeginTrans() || sqlite3_prepare_v2(raw, sql, -1, &stmt, nullptr) != SQLITE_OK)
        Fail("insert", QString::fromUtf8(sqlite3_errmsg(raw)));
    const char* groups[] = {"人事/2020/合同", "人事/2021", "财务/报表", "行政/通知/2022", "技术/文档"};
    const char* types[] = {"pdf", "docx", "xlsx", "jpg", "txt"};
    for (int i = 1; i <= rows; ++i) {
        const std::string bh = QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0')).toStdString();
        const std::string mc = QStringLiteral("年度工作报告第%1号").arg((i * 7919) % rows).toStdString();
        const qint64 size = (i * 104729LL) % 5000000;
        const std::string dx = QStringLiteral("%1KB").arg(size / 1024).toStdString();
        const std::string sj = variedOwners ? QStringLiteral("2021-%1-%2 10:%3:00")
                                                  .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                                  .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                                                  .arg(i % 60, 2, 10, QLatin1Char('0'))
                                                  .toStdString()
                                            : std::string("2021-03-05 10:00:00");
        sqlite3_bind_int(stmt, 1, i);
        sqlite3_bind_text(stmt, 2, bh.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 3, mc.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 4, groups[i % 5], -1, SQLITE_STATIC);
        sqlite3_bind_text(stmt, 5, types[i % 5], -1, SQLITE_STATIC);
        sqlite3_bind_text(stmt, 6, dx.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(stmt, 7, size);
        sqlite3_bind_text(stmt, 8, variedOwners && i % 3 == 0 ? "张三" : "Admin", -1, SQLITE_STATIC);
        sqlite3_bind_text(stmt, 9, sj.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(stmt, 10, i % 17);
        if (sqlite3_step(stmt) != SQLITE_DONE)
            Fail("insert", QString::fromUtf8(sqlite3_errmsg(raw)));
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    if (!db.CommitTrans())
        Fail("commit", db.LastError());
}

// The archive of the list benchmarks: a new database in dir holding rows
// files (FillArchive), opened into db and signed in as Admin with every
// right.
inline void OpenArchive(DocumentDatabase& db, const QTemporaryDir& dir, int rows, bool variedOwners)
{
    if (!dir.isValid())
        Fail("temporary folder", dir.errorString());
    PrepareAndOpen(db, dir.filePath(QStringLiteral("files.dat")));
    FillArchive(db, rows, variedOwners);
    Session& s = session();
    s.db = &db;
    s.OperatorName = QStringLiteral("Admin");
    s.AllRights = true;
}

// The baseline of the list benchmarks: every row of the statement stepped on
// the bare connection, every cell's text copied out; the seconds taken, and
// the non-empty cells in *cells when asked.
inline double BareWalk(sqlite3* raw, const QByteArray& sql, long long* cells = nullptr)
{
    return TimeSeconds([&] {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(raw, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
            Fail("bare", QString::fromUtf8(sqlite3_errmsg(raw)));
        const int columns = sqlite3_column_count(stmt);
        std::string cell;
        long long n = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                cell.assign(text ? text : "", size_t(sqlite3_column_bytes(stmt, c)));
                n += cell.empty() ? 0 : 1;
            }
        }
        sqlite3_finalize(stmt);
        if (cells)
            *cells = n;
    });
}

// A program folder at root for the contents benchmarks: its own temporary
// folder, Data/Lf, a prepared database opened into db and signed in as
// Admin with a size limit of 10 MB; boxes are answered by the hook.
inline void SetUpProgramFolder(const QString& root, DocumentDatabase& db)
{
    platform::SetProgramFolder(root);
    platform::SetTempFolder(root + QStringLiteral("/mxtemp/"));
    platform::DialogHook::install();
    QDir().mkpath(root + QStringLiteral("/Data/Lf"));
    PrepareAndOpen(db, root + QStringLiteral("/Data/files.dat"));
    Session& s = session();
    s.db = &db;
    s.OperatorName = QStringLiteral("Admin");
    s.SizeLimitMB = 10;
}

// Writes size bytes of varied contents (from seed) in 1 MB pieces, never
// the whole in memory; returns path.
inline QString MakeSource(const QString& path, qint64 size, quint32 seed)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        Fail("source", f.errorString());
    QByteArray piece(1024 * 1024, Qt::Uninitialized);
    quint32 x = seed;
    for (qint64 done = 0; done < size;) {
        for (char& c : piece) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            c = char(x);
        }
        const qint64 n = qMin<qint64>(piece.size(), size - done);
        f.write(piece.constData(), n);
        done += n;
    }
    return path;
}

// The baseline of the contents benchmarks: a plain copy of source to target
// (no target before or after the timed copy).
inline double TimeCopy(const QString& source, const QString& target)
{
    QFile::remove(target);
    const double s = TimeSeconds([&] {
        if (!QFile::copy(source, target))
            Fail("copy", target);
    });
    QFile::remove(target);
    return s;
}

}  // namespace mx::bench
