#include "admin/archive_verify.h"

#include "content/content_index_store.h"
#include "db/document_database.h"
#include "db/stored_names.h"
#include "db/postgres/pg_access.h"
#include "db/postgres/pg_roles.h"
#include "files/content_digest.h"
#include "files/file_contents_paths.h"
#include "files/file_store.h"
#include "platform/folder_lock.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "recycle/bin_store.h"
#include "recycle/version_store.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

namespace mx {

namespace {

// One fault line: what, in Chinese and English, then the details.
void fault(ArchiveReport* report, const char* zh, const char* en, const QString& detail)
{
    report->faults.append(QString::fromUtf8(zh) + QStringLiteral(" / ") + QString::fromUtf8(en) + QStringLiteral(": ")
                          + detail);
}

// The binned files and the versions, checked as the files are.
void readRecycledRows(DocumentDatabase& db, std::vector<CheckedRow>* rows)
{
    std::vector<BinnedFile> binned;
    ReadBin(db, &binned);
    for (const BinnedFile& f : binned)
        rows->push_back({f.id, f.bh, f.FileName(), f.lj, f.dxsz, QStringLiteral(" [回收站 / in the bin]"), {}});
    std::vector<FileVersion> versions;
    ReadAllVersions(db, &versions);
    for (const FileVersion& v : versions) {
        // The version's copy as it is found now.
        rows->push_back({-v.id, v.fields.bh, StoredFileName(v.fields.mc, v.fields.lx), ResolveVersionCopy(v), v.dxsz,
                         QStringLiteral(" [%1 / version %2]").arg(v.Name()).arg(v.number), v.zy});
    }
}

void checkIntegrity(DocumentDatabase& db, ArchiveReport* report)
{
    const int h = db.OpenTable(QStringLiteral("PRAGMA integrity_check"));
    if (!h) {
        fault(report, "数据库完整性检查失败", "the integrity check failed", db.LastError());
        return;
    }
    for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h)) {
        const QString line = db.ReadText(h, 1);
        if (line != QLatin1String("ok"))
            fault(report, "数据库已损坏", "the database is damaged", line);
    }
    db.CloseTable(h);
}

// The digest found against the row's; a row without one is counted.
void compareDigest(DocumentDatabase& db, const CheckedRow& row, const QString& digest, const QString& where,
                   ArchiveReport* report)
{
    const std::optional<QString> stored = row.id < 0 ? std::optional<QString>(row.digest) : StoredDigest(db, row.id);
    if (!stored)
        ++report->withoutDigest;
    else if (*stored != digest)
        fault(report, "内容与校验值不符", "the contents differ from their digest", row.label() + where);
}

}  // namespace

bool ReadStoredRows(DocumentDatabase& db, std::vector<CheckedRow>* rows)
{
    using namespace stored;
    constexpr auto kRow = ColumnsOf(wj::id, wj::bh, wj::mc, wj::lx, wj::dxsz, wj::lj);
    const int h = db.OpenTable(QStringLiteral("select ") + kRow.list() + QStringLiteral(" from wj order by id"));
    if (!h)
        return false;
    for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h)) {
        CheckedRow r;
        r.id = db.ReadInt(h, kRow.at(wj::id));
        r.bh = db.ReadText(h, kRow.at(wj::bh));
        r.name = StoredFileName(db.ReadText(h, kRow.at(wj::mc)), db.ReadText(h, kRow.at(wj::lx)));
        r.dxsz = db.ReadInt(h, kRow.at(wj::dxsz));
        r.lj = db.ReadText(h, kRow.at(wj::lj));
        rows->push_back(std::move(r));
    }
    db.CloseTable(h);
    return true;
}

void CheckContentsInRow(DocumentDatabase& db, const CheckedRow& row, ArchiveReport* report)
{
    ++report->inRow;
    qint64 size = 0;
    const QString digest = DigestOfStoredContents(db, row.id, &size);
    if (digest.isEmpty()) {
        fault(report, "内容无法读取", "the contents cannot be read", row.label() + QStringLiteral(": ") + db.LastError());
        return;
    }
    if (size != row.dxsz) {
        fault(report, "内容大小不符", "the contents have the wrong size",
              row.label() + QStringLiteral(": %1 bytes, the row says %2").arg(size).arg(row.dxsz));
        return;
    }
    compareDigest(db, row, digest, QString(), report);
}

void CheckOutsideCopyAt(DocumentDatabase& db, const CheckedRow& row, const QString& path, ArchiveReport* report)
{
    ++report->outside;
    if (!FileThere(path)) {
        fault(report, "外部文件缺失", "the outside copy is missing", row.label() + QStringLiteral(": ") + path);
        return;
    }
    const qint64 size = platform::FileSize64(path);
    if (size != row.dxsz) {
        fault(report, "外部文件大小不符", "the outside copy has the wrong size",
              row.label() + QStringLiteral(": %1 bytes, the row says %2: ").arg(size).arg(row.dxsz) + path);
        return;
    }
    const QString digest = FileDigest(path);
    if (digest.isEmpty()) {
        fault(report, "外部文件无法读取", "the outside copy cannot be read", row.label() + QStringLiteral(": ") + path);
        return;
    }
    compareDigest(db, row, digest, QStringLiteral(": ") + path, report);
}

namespace {

// The files below a folder beside the outside copies (Data/, or the
// shared folder of a server archive) that no row names, sorted.
QStringList unnamedFiles(const QString& folder, const QSet<QString>& named)
{
    QStringList found;
    QDirIterator it(OutsideBase() + QLatin1Char('/') + folder,
                    QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!named.contains(QFileInfo(path).canonicalFilePath()))
            found.append(path);
    }
    found.sort();
    return found;
}

// Every file of Lf/ that no row names, and what cut-off work left in
// the staging and set-aside areas beside it (the program's next start
// finishes or removes it).
void listOrphans(const QSet<QString>& named, ArchiveReport* report)
{
    for (const QString& path : unnamedFiles(QStringLiteral("Lf"), named))
        fault(report, "外部文件无对应记录", "an outside copy that no row names", path);
    for (const QString& path : unnamedFiles(QStringLiteral("Lf.versions"), named))
        fault(report, "历史版本文件无对应记录（程序下次启动时处理）",
              "a version copy that no version names (the program sorts it out at its next start)", path);
    for (const char* area : {"Lf.staged", "Lf.aside"}) {
        for (const QString& path : unnamedFiles(QString::fromLatin1(area), named))
            fault(report, "未完成操作的遗留文件（程序下次启动时处理）",
                  "a leftover of cut-off work (the program sorts it out at its next start)", path);
    }
}

// The text of every file in the content index, of the extractor's version,
// and no text of a row that is gone; files still queued are no fault.
void checkContentIndex(DocumentDatabase& db, ArchiveReport* report)
{
    if (!HasContentIndex(db))
        return;
    const auto check = CheckContentIndex(db);
    if (!check) {
        fault(report, "内容索引无法读取", "the content index cannot be read", db.LastError());
        return;
    }
    const QString mend = QStringLiteral("（mx_tool index 可修复 / mx_tool index mends it）");
    if (check->missing > 0)
        fault(report, "内容索引缺少文件", "files missing from the content index",
              QString::number(check->missing) + mend);
    if (check->stale > 0)
        fault(report, "内容索引的文本已过时", "stale texts in the content index", QString::number(check->stale) + mend);
    if (check->orphans > 0)
        fault(report, "内容索引有已删除文件的文本", "texts of deleted files in the content index",
              QString::number(check->orphans) + mend);
}

// An archive on a server whose operators are roles: the roles, the
// policies and the server-written log in place, every file's contents the
// archive role's.
void checkServerGuard(DocumentDatabase& db, ArchiveReport* report)
{
    PGconn* conn = PostgresHandle(db);
    if (!conn || !postgres::HasArchiveRoles(conn))
        return;
    for (const QString& line : postgres::ArchiveRoleFaults(conn))
        report->faults << line;
}

}  // namespace

ArchiveReport VerifyArchive(const QString& programFolder)
{
    ArchiveReport report;
    platform::SetProgramFolder(QDir(programFolder).absolutePath());
    report.databasePath = platform::ReadConfigPath(QStringLiteral("date"), QStringLiteral("db"),
                                                   platform::ProgramFolder() + QStringLiteral("/Data/files.dat"));
    // An archive on a server is shared by the workstations: no file to
    // find, no folder lock, and the server keeps its own pages sound.
    const bool onServer = platform::IsServerAddress(report.databasePath);
    if (!onServer && !QFileInfo(report.databasePath).isFile()) {
        fault(&report, "找不到数据库文件", "the database file is not there", report.databasePath);
        return report;
    }
    if (!onServer)
        report.inUse = platform::FolderLock::HeldElsewhere(QFileInfo(report.databasePath).absolutePath());
    QString why;
    if (!SetOutsideKeepingFor(report.databasePath, &why)) {
        fault(&report, "共享文件夹无法使用", "the shared folder cannot be used",
              ConfiguredSharedFolder() + QStringLiteral(": ") + why);
        return report;
    }
    DocumentDatabase db;
    if (db.OpenForReading(report.databasePath, platform::ReadConfig(QStringLiteral("date"), QStringLiteral("dbpwd")))
        != 1) {
        fault(&report, "数据库无法打开", "the database cannot be opened",
              report.databasePath + QStringLiteral(": ") + db.LastError());
        return report;
    }
    if (!onServer)
        checkIntegrity(db, &report);
    else
        checkServerGuard(db, &report);
    // An archive not yet given the recycle bin has none (asked outside the
    // transaction: a refused statement would end it on a server).
    const bool recycled = HasRecycleBin(db);
    // One read transaction: every row is read as of one moment, whatever
    // another program writes meanwhile.
    db.BeginTrans();
    std::vector<CheckedRow> rows;
    if (!ReadStoredRows(db, &rows)) {
        fault(&report, "文件记录无法读取", "the file rows cannot be read", db.LastError());
        db.RollbackTrans();
        return report;
    }
    if (recycled)
        readRecycledRows(db, &rows);
    QSet<QString> named;
    // On a server a statement that fails ends the transaction for every
    // later one: each row is checked after a savepoint that a fault rolls
    // back to, so one unreadable file is one fault.
    const bool savepoints = db.OnServer();
    for (const CheckedRow& row : rows) {
        if (savepoints && !db.ExecuteSql(QStringLiteral("savepoint mx_verify_row"))) {
            fault(&report, "文件记录无法读取", "the file rows cannot be read", row.label() + QStringLiteral(": ") + db.LastError());
            break;
        }
        const qsizetype faults = report.faults.size();
        if (row.lj.isEmpty()) {
            CheckContentsInRow(db, row, &report);
        } else {
            const QString path = row.id < 0 ? row.lj : ResolveOutsidePath(row.lj, row.bh);
            if (FileThere(path))
                named.insert(QFileInfo(path).canonicalFilePath());
            CheckOutsideCopyAt(db, row, path, &report);
        }
        if (savepoints) {
            const QString sql = report.faults.size() == faults ? QStringLiteral("release savepoint mx_verify_row")
                                                               : QStringLiteral("rollback to savepoint mx_verify_row");
            if (!db.ExecuteSql(sql)) {
                fault(&report, "文件记录无法读取", "the file rows cannot be read", db.LastError());
                break;
            }
        }
    }
    checkContentIndex(db, &report);
    db.RollbackTrans();
    db.CloseDatabase();
    listOrphans(named, &report);
    return report;
}

QString ArchiveSummaryText(const ArchiveReport& r)
{
    if (!r.sound())
        return QStringLiteral("发现 %1 处问题 / %1 fault(s) found").arg(r.faults.size());
    const int files = r.inRow + r.outside;
    QString text = QStringLiteral("档案完好：%1 个文件（%2 个在数据库中，%3 个外部文件）")
                       .arg(files)
                       .arg(r.inRow)
                       .arg(r.outside);
    if (r.withoutDigest > 0)
        text += QStringLiteral("，%1 个尚无校验值").arg(r.withoutDigest);
    text += QStringLiteral(" / the archive is sound: %1 file(s) (%2 in the database, %3 outside)")
                .arg(files)
                .arg(r.inRow)
                .arg(r.outside);
    if (r.withoutDigest > 0)
        text += QStringLiteral(", %1 without a digest yet").arg(r.withoutDigest);
    return text;
}

}  // namespace mx
