#pragma once
// The program folder of the backup benchmarks: an archive of 1,000,000
// files with random contents of 1 to 4 KB each in the rows (their digests
// stored), 300 outside copies of log-normal sizes around 1 MB in Data/Lf,
// filled custom fields and remarks, 27 groups. It takes minutes to build,
// so it is built once and kept: below $MX_BENCH_DATA when set, else the
// temporary folder, in a folder whose name holds the rows and a digest of
// the prepared schema (a changed layout builds a new one).

#include "bench_archive.h"

#include "files/content_digest.h"
#include "platform/ini_file.h"

#include <QFileInfo>
#include <QProcess>

namespace mx::bench {

inline constexpr int kOutsideCopies = 300;

namespace backup_archive_detail {

inline void randomBytes(ArchiveRandom& r, char* out, qsizetype n)
{
    for (qsizetype i = 0; i < n; i += 8) {
        const quint64 v = r.next();
        std::memcpy(out + i, &v, size_t(std::min<qsizetype>(8, n - i)));
    }
}

inline void fill(const QString& data, int rows)
{
    DocumentDatabase db;
    PrepareAndOpen(db, data + QStringLiteral("/files.dat"));
    sqlite3* raw = SqliteHandle(db);
    const char* sql = "insert into wj(xh,bh,mc,fz,lx,dx,dxsz,scr,scsj,ylcs,b1,b2,bz,lj) "
                      "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
    sqlite3_stmt* stmt = nullptr;
    sqlite3_stmt* contents = nullptr;
    sqlite3_stmt* digest = nullptr;
    if (!db.BeginTrans() || sqlite3_prepare_v2(raw, sql, -1, &stmt, nullptr) != SQLITE_OK
        || sqlite3_prepare_v2(raw, "insert into wjnr(id,wj) values (last_insert_rowid(),?)", -1, &contents, nullptr)
               != SQLITE_OK
        || sqlite3_prepare_v2(raw, "insert into wjzy(id,zy) values (?,?)", -1, &digest, nullptr) != SQLITE_OK)
        Fail("insert", QString::fromUtf8(sqlite3_errmsg(raw)));
    const char* types[] = {"pdf", "docx", "xlsx", "pptx", "jpg", "png", "txt", "zip", "mp4", "dwg"};
    static const char* const remarks[] = {"已归档", "待审核", "原件存档案室", "复印件", "", "扫描件，清晰度一般"};
    const std::vector<std::string>& groups = ArchiveGroups();
    ArchiveRandom r;
    QByteArray bytes;
    const int every = rows / kOutsideCopies;
    for (int i = 1; i <= rows; ++i) {
        const QString bh = QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0'));
        const std::string mc = ArchiveName(r, i);
        const bool outside = i % every == 0 && i / every <= kOutsideCopies;
        const qint64 size = outside ? std::min<qint64>(qint64(r.logNormal(1 << 20, 0.8)), 16 << 20) : 1024 + r.below(3073);
        bytes.resize(size);
        randomBytes(r, bytes.data(), size);
        QString lj;
        if (outside) {
            lj = data + QStringLiteral("/Lf/") + bh + QLatin1Char('/') + QString::fromStdString(mc) + QStringLiteral(".bin");
            QDir().mkpath(QFileInfo(lj).path());
            QFile f(lj);
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != size)
                Fail("outside copy", lj);
        }
        const std::string dx = SizeText(size).toStdString();
        const std::string sj = QStringLiteral("2021-%1-%2 10:%3:00")
                                   .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                   .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                                   .arg(i % 60, 2, 10, QLatin1Char('0'))
                                   .toStdString();
        const std::string b1 = "合同号HT-" + std::to_string(20000 + r.below(80000));
        const std::string b2 = std::string("经办人") + std::to_string(r.below(40));
        const std::string bhText = bh.toStdString();
        const std::string ljText = lj.toStdString();
        sqlite3_bind_int(stmt, 1, i);
        sqlite3_bind_text(stmt, 2, bhText.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 3, mc.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 4, groups[size_t(r.below(int(groups.size())))].c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 5, outside ? "bin" : types[r.below(10)], -1, SQLITE_STATIC);
        sqlite3_bind_text(stmt, 6, dx.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(stmt, 7, size);
        sqlite3_bind_text(stmt, 8, i % 3 == 0 ? "张三" : "Admin", -1, SQLITE_STATIC);
        sqlite3_bind_text(stmt, 9, sj.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(stmt, 10, i % 17);
        sqlite3_bind_text(stmt, 11, b1.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 12, b2.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 13, remarks[r.below(6)], -1, SQLITE_STATIC);
        sqlite3_bind_text(stmt, 14, ljText.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) != SQLITE_DONE)
            Fail("insert", QString::fromUtf8(sqlite3_errmsg(raw)));
        sqlite3_reset(stmt);
        if (!outside) {
            sqlite3_bind_blob(contents, 1, bytes.constData(), int(size), SQLITE_STATIC);
            if (sqlite3_step(contents) != SQLITE_DONE)
                Fail("contents", QString::fromUtf8(sqlite3_errmsg(raw)));
            sqlite3_reset(contents);
        }
        const std::string zy = DigestOf(bytes).toStdString();
        sqlite3_bind_int64(digest, 1, sqlite3_last_insert_rowid(raw));
        sqlite3_bind_text(digest, 2, zy.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(digest) != SQLITE_DONE)
            Fail("digest", QString::fromUtf8(sqlite3_errmsg(raw)));
        sqlite3_reset(digest);
    }
    sqlite3_finalize(stmt);
    sqlite3_finalize(contents);
    sqlite3_finalize(digest);
    if (!db.CommitTrans())
        Fail("commit", db.LastError());
    db.CloseDatabase();
}

}  // namespace backup_archive_detail

// The program folder holding the archive of rows files (built when it is
// not there yet), with Config.ini naming its database and password "pw".
inline QString SharedProgramFolder(int rows)
{
    const QString probe = QDir::temp().filePath(QStringLiteral("mx-bench-probe-%1.dat").arg(getpid()));
    DocumentDatabase db;
    PrepareAndOpen(db, probe);
    const int h = db.OpenTable(QStringLiteral("select group_concat(sql,';') from (select sql from sqlite_master order by name)"));
    const QByteArray schema = db.ReadText(h, 1).toUtf8();
    db.CloseTable(h);
    db.CloseDatabase();
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(probe + QLatin1String(suffix));
    const QString base = qEnvironmentVariableIsEmpty("MX_BENCH_DATA") ? QDir::tempPath() : qEnvironmentVariable("MX_BENCH_DATA");
    const QString folder = base + QStringLiteral("/mx-backup-archive-%1-%2").arg(rows).arg(qHash(schema), 0, 16);
    if (QFileInfo(folder + QStringLiteral("/Config.ini")).isFile())
        return folder;
    const QString building = folder + QStringLiteral(".part%1").arg(getpid());
    QDir(building).removeRecursively();
    QDir().mkpath(building + QStringLiteral("/Data/Lf"));
    backup_archive_detail::fill(building + QStringLiteral("/Data"), rows);
    // The outside copies name the folder's final place.
    {
        DocumentDatabase fix;
        if (fix.NewOpenDatabase(building + QStringLiteral("/Data/files.dat"), QStringLiteral("pw")) != 1
            || !fix.ExecuteSql(QStringLiteral("update wj set lj=replace(lj,?,?) where lj<>''"), {building, folder}))
            Fail("outside paths", fix.LastError());
        fix.CloseDatabase();
    }
    const QString config = building + QStringLiteral("/Config.ini");
    platform::IniFile::Write(config, QStringLiteral("date"), QStringLiteral("db"), folder + QStringLiteral("/Data/files.dat"));
    platform::IniFile::Write(config, QStringLiteral("date"), QStringLiteral("dbpwd"), QStringLiteral("pw"));
    if (!QDir().rename(building, folder))
        Fail("archive", folder);
    return folder;
}

// A target folder beside the archive (the same file system), for one run.
inline QString BackupTargetFor(const QString& folder)
{
    return QFileInfo(folder).absolutePath() + QStringLiteral("/backup-target-%1").arg(getpid());
}

// Removes the target and flushes the removal, so that no run pays for the
// one before.
inline void ClearTarget(const QString& target)
{
    QDir(target).removeRecursively();
    QProcess::execute(QStringLiteral("sync"), {});
}

// The baseline: "cp -r" of the archive's Data folder into target, then
// "sync"; the seconds of both.
inline double TimeCopyAndSync(const QString& folder, const QString& target)
{
    ClearTarget(target);
    return TimeSeconds([&] {
        QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("cp -r \"$0\" \"$1\" && sync"),
                                                 folder + QStringLiteral("/Data"), target});
    });
}

}  // namespace mx::bench
