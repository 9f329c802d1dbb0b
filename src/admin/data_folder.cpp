// Restore with the folder swap, start-up recovery and rebuild.

#include "admin/data_folder.h"

#include "admin/archive_verify.h"
#include "admin/global_settings_store.h"
#include "db/document_database.h"
#include "db/schema.h"
#include "files/file_contents_paths.h"

#include <QDir>
#include <QDirIterator>
#include <QHash>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mx {

namespace {

const QString kDatabaseName = QStringLiteral("files.dat");
const QString kLockName = QStringLiteral(".lock");
const QString kCaptionChecking = QStringLiteral("正在校验文件内容...");

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// Makes a rename in folder last over a power cut.
void syncFolder(const QString& folder)
{
    const int fd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The journal files SQLite keeps beside a database file.
bool isJournalOf(const QString& name, const QSet<QString>& databases)
{
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        if (name.endsWith(QLatin1String(suffix)) && databases.contains(name.chopped(qsizetype(strlen(suffix)))))
            return true;
    }
    return false;
}

// Sizes of every listed file compared with its copy; the differing ones are
// added to failed (when not there already).
void checkSizes(const CopyJob& job, QStringList* failed)
{
    for (const QString& file : job.CopyFiles) {
        if (failed->contains(file))
            continue;
        const QFileInfo copy(CopyTargetPath(job, file));
        if (!copy.isFile() || copy.size() != QFileInfo(file).size())
            failed->append(file);
    }
}

// The copy job from source into target, its outcome in *report.
CopyJob copyTree(const QString& source, const QString& target, CopyObserver& observer, const std::atomic<bool>& stop,
                 DataCopyReport* report)
{
    CopyJob job;
    job.CopySource = source;
    job.CopyTarget = target;
    const CopyOutcome outcome = RunCopyJob(job, observer, stop);
    report->failed = outcome.failed;
    report->stopped = outcome.stopped;
    return job;
}

// Folders 0700 and files 0600 from folder down (links left alone).
void KeepToOwner(const QString& folder)
{
    ::chmod(native(folder).constData(), 0700);
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QByteArray path = native(it.next());
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || S_ISLNK(st.st_mode))
            continue;
        ::chmod(path.constData(), S_ISDIR(st.st_mode) ? 0700 : 0600);
    }
}

QString randomText()
{
    QString text;
    for (int i = 0; i < 32; ++i)
        text += QLatin1Char(char('a' + QRandomGenerator::system()->bounded(26)));
    return text;
}

}  // namespace

QString DataFolder(const QString& programFolder)
{
    return programFolder + QStringLiteral("/Data");
}

QString StagingFolder(const QString& programFolder)
{
    return programFolder + QStringLiteral("/Data.restoring");
}

QString ReplacedFolder(const QString& programFolder)
{
    return programFolder + QStringLiteral("/Data.replaced");
}

bool IsSameOrInside(const QString& path, const QString& folder)
{
    const QString p = QFileInfo(path).canonicalFilePath();
    const QString f = QFileInfo(folder).canonicalFilePath();
    if (p.isEmpty() || f.isEmpty())
        return false;
    return p == f || p.startsWith(f + QLatin1Char('/'));
}

QString CheckDatabaseFile(const QString& path, const QString& password, PageCheck pages)
{
    if (!QFileInfo(path).isFile())
        return QStringLiteral("没有数据库文件");
    DocumentDatabase db;
    // Read only: the check writes nothing to the file it checks (a backup
    // checks its copy while that copy is still being flushed).
    if (db.OpenForReading(path, password) != 1) {
        const QString why = db.LastError();
        if (why.contains(QLatin1String("wrong database password")))
            return QStringLiteral("数据库密码不符");
        if (why.contains(QLatin1String("holds no database password")))
            return QStringLiteral("不是本系统的数据库");
        return QStringLiteral("数据库文件已损坏");
    }
    QString damage;
    if (pages != PageCheck::Done) {
        // Its pages read through a mapping of the file rather than copied
        // out of it one by one (as far as SQLite maps).
        int h = db.OpenTable(QStringLiteral("PRAGMA mmap_size=1099511627776"));
        if (h)
            db.CloseTable(h);
        h = db.OpenTable(pages == PageCheck::Full ? QStringLiteral("PRAGMA integrity_check")
                                                      : QStringLiteral("PRAGMA quick_check"));
        if (!h) {
            damage = QStringLiteral("数据库文件已损坏");
        } else {
            db.MoveFirst(h);
            if (db.IsEOF(h) || db.ReadText(h, 1) != QLatin1String("ok"))
                damage = QStringLiteral("数据库文件已损坏");
            db.CloseTable(h);
        }
    }
    if (damage.isEmpty()) {
        // The prepared rows every part of the program reads.
        int h = db.OpenTable(QStringLiteral("select id from zcbj where id=1"));
        bool prepared = h != 0;
        if (h) {
            db.MoveFirst(h);
            prepared = !db.IsEOF(h);
            db.CloseTable(h);
        }
        h = prepared ? db.OpenTable(QStringLiteral("select id from wj where id=0")) : 0;
        prepared = prepared && h != 0;
        if (h)
            db.CloseTable(h);
        if (!prepared)
            damage = QStringLiteral("不是本系统的数据库");
    }
    db.CloseDatabase();
    return damage;
}

DataCopyReport StageRestore(const QString& programFolder, const QString& backupFolder, const QString& password,
                            CopyObserver& observer, const std::atomic<bool>& stop)
{
    DataCopyReport report;
    const QString staging = StagingFolder(programFolder);
    // The folders of the swap itself are no backups (the first is emptied below).
    if (IsSameOrInside(backupFolder, staging) || IsSameOrInside(backupFolder, ReplacedFolder(programFolder))) {
        report.damage = QStringLiteral("不是备份目录");
        return report;
    }
    QDir(staging).removeRecursively();
    auto discard = [&] {
        QDir(staging).removeRecursively();
        return report;
    };
    // Made private first: nothing copied below it is in another user's reach.
    if (::mkdir(native(staging).constData(), 0700) != 0) {
        report.damage = QString::fromLocal8Bit(strerror(errno));
        return report;
    }
    const CopyJob job = copyTree(backupFolder, staging, observer, stop, &report);
    if (!report.ok())
        return discard();
    checkSizes(job, &report.failed);
    if (!report.failed.isEmpty())
        return discard();
    // The backup's lock file is no lock of this program's.
    QFile::remove(staging + QLatin1Char('/') + kLockName);

    report.damage = CheckDatabaseFile(staging + QLatin1Char('/') + kDatabaseName, password);
    if (!report.damage.isEmpty())
        return discard();
    DocumentDatabase db;
    std::vector<CheckedRow> rows;
    // Read and written as the program will (a reading connection would
    // leave its journal files behind).
    if (db.NewOpenDatabase(staging + QLatin1Char('/') + kDatabaseName, password) != 1 || !ReadStoredRows(db, &rows)) {
        report.damage = QStringLiteral("数据库文件已损坏");
        return discard();
    }
    // Where each outside copy of the restored rows lies below the staged folder.
    QHash<qint64, QString> outside;
    QSet<QString> named;
    for (const CheckedRow& row : rows) {
        if (row.lj.isEmpty())
            continue;
        const QString name = FileNameOfPath(row.lj);
        const QString relative = IsSafePathPart(row.bh) && IsSafePathPart(name)
                                     ? QStringLiteral("Lf/") + row.bh + QLatin1Char('/') + name
                                     : QString();
        outside.insert(row.id, relative);
        named.insert(relative);
    }

    // What Data holds and the backup does not stays, except the journals
    // of the database files being replaced, the lock, the work areas of the
    // old rows' outside copies, and the outside copies no restored row names.
    CopyJob kept;
    kept.CopySource = DataFolder(programFolder);
    kept.CopyTarget = staging;
    ListCopyItems(kept);
    QSet<QString> replaced;
    for (const QString& file : job.CopyFiles)
        replaced.insert(file.mid(backupFolder.size() + 1));
    auto underArea = [](const QString& relative) {
        for (const char* area : {"Lf", "Lf.staged", "Lf.aside", "Lf.versions"}) {
            if (relative.startsWith(QLatin1String(area) + QLatin1Char('/')))
                return true;
        }
        return false;
    };
    for (const QString& folder : kept.CopyFolders) {
        const QString relative = folder.mid(kept.CopySource.size() + 1);
        if (!underArea(relative))
            QDir().mkpath(CopyTargetPath(kept, folder));
    }
    for (const QString& file : kept.CopyFiles) {
        if (stop.load()) {
            report.stopped = true;
            return discard();
        }
        const QString relative = file.mid(kept.CopySource.size() + 1);
        if (replaced.contains(relative) || isJournalOf(relative, replaced) || relative == kLockName)
            continue;
        if (underArea(relative) && !named.contains(relative))
            continue;
        const QString to = CopyTargetPath(kept, file);
        QDir().mkpath(QFileInfo(to).absolutePath());
        if (::link(native(file).constData(), native(to).constData()) != 0 && !CopyOneFile(file, to, nullptr, &stop)) {
            report.failed.append(file);
            return discard();
        }
    }

    // Every stored file against its digest, before anything is put in place.
    observer.Caption(kCaptionChecking);
    observer.ItemRange(int(rows.size()));
    ArchiveReport check;
    int done = 0;
    for (const CheckedRow& row : rows) {
        if (stop.load()) {
            report.stopped = true;
            return discard();
        }
        if (row.lj.isEmpty())
            CheckContentsInRow(db, row, &check);
        else
            CheckOutsideCopyAt(db, row, staging + QLatin1Char('/') + outside.value(row.id), &check);
        observer.ItemPosition(++done);
    }
    db.CloseDatabase();
    if (!check.sound()) {
        report.damaged = check.faults;
        return discard();
    }
    KeepToOwner(staging);
    if (!SyncFileSystem(staging)) {
        report.damage = QStringLiteral("无法写入磁盘");
        return discard();
    }
    observer.Caption(CopyDoneCaption(0));
    return report;
}

bool SwapInRestoredData(const QString& programFolder, QString* error)
{
    const QByteArray data = native(DataFolder(programFolder));
    const QByteArray staging = native(StagingFolder(programFolder));
    const QByteArray replaced = native(ReplacedFolder(programFolder));
    QDir(ReplacedFolder(programFolder)).removeRecursively();
    if (!QFileInfo(DataFolder(programFolder)).isDir()) {
        if (::rename(staging.constData(), data.constData()) != 0) {
            *error = QString::fromLocal8Bit(strerror(errno));
            return false;
        }
        syncFolder(programFolder);
        return true;
    }
    // One step: Data and the staged folder change places.
    if (::renameat2(AT_FDCWD, data.constData(), AT_FDCWD, staging.constData(), RENAME_EXCHANGE) == 0) {
        syncFolder(programFolder);
        ::rename(staging.constData(), replaced.constData());
        syncFolder(programFolder);
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        *error = QString::fromLocal8Bit(strerror(errno));
        return false;
    }
    // A file system without the exchange: two renames. Cut off between them,
    // the start-up recovery puts the replaced folder back.
    if (::rename(data.constData(), replaced.constData()) != 0) {
        *error = QString::fromLocal8Bit(strerror(errno));
        return false;
    }
    syncFolder(programFolder);
    if (::rename(staging.constData(), data.constData()) != 0) {
        *error = QString::fromLocal8Bit(strerror(errno));
        ::rename(replaced.constData(), data.constData());
        syncFolder(programFolder);
        return false;
    }
    syncFolder(programFolder);
    return true;
}

bool SwapInRestoredData(const QString& programFolder, platform::FolderLock& dataLock, platform::FolderLock& oldLock,
                        QString* error)
{
    platform::FolderLock fresh;
    if (dataLock.Held() && fresh.Take(StagingFolder(programFolder), error) != platform::FolderLock::Result::Taken)
        return false;
    if (!SwapInRestoredData(programFolder, error))
        return false;  // fresh lets go of the staged folder; Data keeps its lock
    if (dataLock.Held()) {
        dataLock.Swap(fresh);
        oldLock.Swap(fresh);
    }
    return true;
}

bool SwapBackReplacedData(const QString& programFolder)
{
    const QByteArray data = native(DataFolder(programFolder));
    const QByteArray replaced = native(ReplacedFolder(programFolder));
    if (!QFileInfo(ReplacedFolder(programFolder)).isDir())
        return false;
    bool ok = ::renameat2(AT_FDCWD, data.constData(), AT_FDCWD, replaced.constData(), RENAME_EXCHANGE) == 0;
    if (!ok) {
        QDir(DataFolder(programFolder)).removeRecursively();
        ok = ::rename(replaced.constData(), data.constData()) == 0;
    }
    syncFolder(programFolder);
    if (ok)
        QDir(ReplacedFolder(programFolder)).removeRecursively();
    return ok;
}

void DropReplacedData(const QString& programFolder)
{
    QDir(ReplacedFolder(programFolder)).removeRecursively();
}

bool RecoverDataFolder(const QString& programFolder)
{
    const QString data = DataFolder(programFolder);
    const QString replaced = ReplacedFolder(programFolder);
    // A restore at its swap holds the staged (or the replaced) folder.
    if (platform::FolderLock::HeldElsewhere(StagingFolder(programFolder))
        || platform::FolderLock::HeldElsewhere(replaced))
        return false;
    if (!QFileInfo::exists(data) && QFileInfo(replaced).isDir()) {
        ::rename(native(replaced).constData(), native(data).constData());
        syncFolder(programFolder);
    }
    // Either a copy that was not finished, or the old Data of a restore that
    // had already been put in place.
    QDir(StagingFolder(programFolder)).removeRecursively();
    if (QFileInfo(data).isDir())
        QDir(replaced).removeRecursively();
    return true;
}

platform::FolderLock::Result LockAndRecoverData(const QString& programFolder, const QString& databasePath,
                                                platform::FolderLock& lock)
{
    using Result = platform::FolderLock::Result;
    const QString folder = QFileInfo(databasePath).absolutePath();
    // The folder is missing only when a restore was cut off between its
    // two renames: the recovery below brings it back.
    if (QFileInfo(folder).isDir() && lock.Take(folder) == Result::Busy)
        return Result::Busy;
    if (!RecoverDataFolder(programFolder)) {
        lock.Release();
        return Result::Busy;
    }
    if (lock.Held())
        return Result::Taken;
    return lock.Take(folder);
}

bool RebuildDatabaseFile(const QString& path, const QString& password, const QString& mm, const QString& qrmm,
                         const QString& largeFileFolder, QString* error)
{
    const QString fresh = path + QStringLiteral(".rebuilding");
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(fresh + QLatin1String(suffix));
    PrepareOptions options;
    options.databasePath = fresh;
    options.databasePassword = password;
    options.adminPassword = randomText();  // replaced by the kept digest below
    if (!PrepareDatabase(options, error))
        return false;
    {
        DocumentDatabase db;
        if (db.NewOpenDatabase(fresh, password) != 1 || !StoreAdminPassword(db, mm, qrmm)) {
            if (error)
                *error = db.LastError();
            db.CloseDatabase();
            QFile::remove(fresh);
            return false;
        }
        db.CloseDatabase();
    }
    // The old file's journals must not be read into the new file.
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    QFile::remove(path + QStringLiteral("-journal"));
    if (::rename(native(fresh).constData(), native(path).constData()) != 0) {
        if (error)
            *error = QString::fromLocal8Bit(strerror(errno));
        QFile::remove(fresh);
        return false;
    }
    syncFolder(QFileInfo(path).absolutePath());
    // The stored outside copies belong to the rows that are gone.
    QDir lf(largeFileFolder);
    if (lf.exists()) {
        for (const QFileInfo& entry : lf.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
            if (entry.isDir() && !entry.isSymLink())
                QDir(entry.absoluteFilePath()).removeRecursively();
            else
                QFile::remove(entry.absoluteFilePath());
        }
    }
    return true;
}

}  // namespace mx
