#include "admin/archive_backup.h"

#include "admin/data_folder.h"
#include "db/document_database.h"
#include "files/content_digest.h"
#include "files/file_contents_paths.h"
#include "files/named_copies.h"
#include "files/outside_copies.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <memory>
#include <thread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mx {

namespace {

const QString kDatabaseName = QStringLiteral("files.dat");
const QString kPartName = QStringLiteral("files.dat.mxpart");
constexpr int kAttempts = 3;
constexpr qint64 kChunk = 1 << 20;

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

QString problem(const char* zh, const char* en, const QString& detail)
{
    QString line = QString::fromUtf8(zh) + QStringLiteral(" / ") + QString::fromUtf8(en);
    if (!detail.isEmpty())
        line += QStringLiteral(": ") + detail;
    return line;
}

QString systemError()
{
    return QString::fromLocal8Bit(strerror(errno));
}

bool syncPath(const QString& path)
{
    const int fd = ::open(native(path).constData(), O_RDONLY | O_CLOEXEC);
    const bool ok = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    return ok;
}

// The entries of a folder (hidden ones too).
QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// What a backup cut off before its end leaves: its database part file and
// the outside copies, never files.dat.
bool isCutOffBackup(const QStringList& entries)
{
    if (!entries.contains(kPartName))
        return false;
    for (const QString& e : entries) {
        if (e != kPartName && e != QLatin1String("Lf") && e != QLatin1String("Lf.versions") && !e.startsWith(kPartName))
            return false;
    }
    return true;
}

// The folder path and every missing level above it, made with 0700; the
// ones made are added to *made (outermost first).
bool makeFolders(const QString& folder, QStringList* made)
{
    if (QFileInfo(folder).isDir())
        return true;
    const QString parent = QFileInfo(folder).absolutePath();
    if (parent != folder && !makeFolders(parent, made))
        return false;
    if (::mkdir(native(folder).constData(), 0700) != 0 && errno != EEXIST)
        return false;
    made->append(folder);
    return true;
}

enum class CopyResult { Copied, Missing, Differs, Failed, Stopped };

QString rowKey(const NamedCopy& row)
{
    return QString::number(row.id) + QLatin1Char(':') + row.digest + QLatin1Char(':') + row.lj;
}

// Copies source to target through a part file beside it (0600), taking the
// digest of the bytes as they pass; the part file takes the target's name
// only when size and digest (when there is one) are those expected and it
// is flushed.
CopyResult copyChecked(const QString& source, const QString& target, const NamedCopy& row, CopyObserver& observer,
                       const std::atomic<bool>& stop, qint64* written)
{
    const int in = ::open(native(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errno == ENOENT ? CopyResult::Missing : CopyResult::Failed;
    struct stat st {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return CopyResult::Missing;
    }
    if (qint64(st.st_size) != row.size) {
        ::close(in);
        return CopyResult::Differs;
    }
    const QByteArray part = native(target) + ".mxpart";
    const int out = ::open(part.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0) {
        ::close(in);
        return CopyResult::Failed;
    }
    ::fchmod(out, 0600);
    ::posix_fadvise(in, 0, 0, POSIX_FADV_SEQUENTIAL);
    QByteArray buffer(kChunk, Qt::Uninitialized);
    Sha256 hash;
    qint64 done = 0;
    CopyResult result = CopyResult::Copied;
    int percent = -1;
    while (true) {
        if (stop.load()) {
            result = CopyResult::Stopped;
            break;
        }
        const ssize_t n = ::read(in, buffer.data(), size_t(kChunk));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result = CopyResult::Failed;
            break;
        }
        if (n == 0)
            break;
        hash.Add(QByteArrayView(buffer.constData(), n));
        for (ssize_t off = 0; off < n;) {
            const ssize_t w = ::write(out, buffer.constData() + off, size_t(n - off));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                result = CopyResult::Failed;
                break;
            }
            off += w;
        }
        if (result != CopyResult::Copied)
            break;
        done += n;
        const int now = row.size > 0 ? int(done * 100 / row.size) : 100;
        if (now != percent)
            observer.FilePercent(percent = now);
    }
    ::close(in);
    if (result == CopyResult::Copied && done != row.size)
        result = CopyResult::Differs;
    if (result == CopyResult::Copied && !row.digest.isEmpty() && hash.Hex() != row.digest)
        result = CopyResult::Differs;
    if (result == CopyResult::Copied && ::fsync(out) != 0)
        result = CopyResult::Failed;
    if (::close(out) != 0 && result == CopyResult::Copied)
        result = CopyResult::Failed;
    if (result == CopyResult::Copied && ::rename(part.constData(), native(target).constData()) != 0)
        result = CopyResult::Failed;
    if (result != CopyResult::Copied)
        ::unlink(part.constData());
    else
        *written += done;
    return result;
}

// Where the backup keeps a row's copy: Lf/<bh>/<name>, the place the
// program keeps it in (a copy whose row was committed naming it in the
// staging area is moved there right after). The restored row finds it there
// by its number and name. Empty when no safe place can be made of it.
QString placeInBackup(const NamedCopy& row)
{
    const QString name = FileNameOfPath(row.lj);
    if (!IsSafePathPart(row.bh) || !IsSafePathPart(name))
        return {};
    // A version's copy keeps its place of the versions.
    if (row.version > 0)
        return QStringLiteral("Lf.versions/") + row.bh + QLatin1Char('/') + QString::number(row.version) + QLatin1Char('/')
               + name;
    return QStringLiteral("Lf/") + row.bh + QLatin1Char('/') + name;
}

// Observer of the database copy: pages as a percentage on the lower bar.
struct SnapshotProgress {
    CopyObserver& observer;
    const std::atomic<bool>& stop;
    int shown = -1;
    bool operator()(qint64 done, qint64 total)
    {
        const int percent = total > 0 ? int(done * 100 / total) : 100;
        if (percent != shown)
            observer.ItemPosition(shown = percent);
        return !stop.load();
    }
};

// One try at the backup: the database copied at one moment while, on a
// second thread, the outside copies that moment's rows name are copied
// (listed inside the copy's own read transaction), and on a third the
// copy's pages are checked as they are written; then the rest of the check
// runs while the copy is flushed.
class Attempt {
public:
    // suspects: the rows (id and digest) whose copies did not match in the
    // attempt before; a row that has not changed since and still does not
    // match has a damaged copy.
    Attempt(const QString& databasePath, const QString& password, const QString& target, CopyObserver& observer,
            const std::atomic<bool>& stop, const QSet<QString>& suspects, BackupReport* report)
        : databasePath_(databasePath), password_(password), target_(target), observer_(observer), stop_(stop),
          suspects_(suspects), report_(report)
    {
    }
    ~Attempt() { join(); }

    enum Result { Finished, Again, Over };

    Result run()
    {
        const bool copied = snapshot();
        if (!copied)
            quit_ = true;  // the outside copies are of no use now
        join();
        if (stop_.load() || report_->outcome == BackupReport::Stopped) {
            report_->outcome = BackupReport::Stopped;
            return Over;
        }
        if (!copied || !report_->problems.isEmpty())
            return Over;
        return changed_.isEmpty() || !damaged_.isEmpty() ? Finished : Again;
    }

    // Removes what this attempt wrote (not the folders).
    void undo()
    {
        QFile::remove(part());
        for (const QString& file : written_)
            QFile::remove(file);
        written_.clear();
    }

    QStringList madeFolders;
    const QStringList& changed() const { return changed_; }
    const QSet<QString>& mismatched() const { return mismatched_; }
    const QStringList& damaged() const { return damaged_; }
    const QStringList& written() const { return written_; }

private:
    QString part() const { return target_ + QLatin1Char('/') + kPartName; }

    void join()
    {
        if (copier_.joinable())
            copier_.join();
    }

    bool snapshot()
    {
        observer_.Caption(kCaptionSnapshot);
        observer_.ItemRange(100);
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(part() + QLatin1String(suffix));
        DocumentDatabase source;
        if (source.OpenForReading(databasePath_, password_) != 1) {
            report_->problems.append(problem("数据库无法打开", "the database cannot be opened",
                                             databasePath_ + QStringLiteral(": ") + source.LastError()));
            return false;
        }
        QString listing;
        SnapshotProgress progress{observer_, stop_};
        const bool ok = source.SnapshotInto(part(), std::ref(progress), [&] {
            // The rows of the moment the copy is taken at.
            if (!ListNamedCopies(source, &rows_) || !countRows(source)) {
                listing = source.LastError();
                return false;
            }
            copier_ = std::thread([this] { copyOutside(); });
            return true;
        }, [this](const QString& pageDamage) {
            // The rest of the copy's check while it is flushed (a damage
            // found is one of the report's problems).
            check(pageDamage);
            return true;
        });
        const QString why = listing.isEmpty() ? source.LastError() : listing;
        source.CloseDatabase();
        if (!ok && !stop_.load())
            report_->problems.append(problem("数据库无法复制", "the database cannot be copied", why));
        return ok;
    }

    bool countRows(DocumentDatabase& db)
    {
        const int h = db.OpenTable(QStringLiteral("select count(*) from wj"));
        if (!h)
            return false;
        db.MoveFirst(h);
        report_->rows = db.ReadInt(h, 1);
        db.CloseTable(h);
        return true;
    }

    // pageDamage: what the check of the pages made while they were copied
    // found.
    void check(const QString& pageDamage)
    {
        observer_.Caption(kCaptionChecking);
        const QString damage = pageDamage.isEmpty()
                                   ? CheckDatabaseFile(part(), password_, PageCheck::Done)
                                   : QStringLiteral("数据库文件已损坏 (%1)").arg(pageDamage.simplified());
        if (!damage.isEmpty())
            report_->problems.append(problem("备份的数据库未通过检查", "the copied database fails its check", damage));
    }

    // On the second thread: reports the percentage of each file only.
    void copyOutside()
    {
        for (const NamedCopy& row : rows_) {
            if (quit_.load() || stop_.load())
                return;
            const QString place = placeInBackup(row);
            // A version's copy is found where it was linked, or in its place below this archive's folder.
            const QString source = row.version > 0 ? (FileThere(row.lj) || place.isEmpty() ? row.lj : OutsideBase() + QLatin1Char('/') + place)
                                                   : ResolveOutsidePath(row.lj, row.bh);
            const QString target = target_ + QLatin1Char('/') + place;
            if (place.isEmpty() || !makeFolders(QFileInfo(target).absolutePath(), &madeFolders)) {
                failed_.append(source);
                continue;
            }
            // Where the copy of that moment may be by now: where the row
            // names it; in its place (a staged copy is moved there after its
            // commit); set aside (a change or delete moves it there before
            // its commit).
            const QString name = FileNameOfPath(row.lj);
            CopyResult result = CopyResult::Missing;
            const QStringList places = row.version > 0 ? QStringList{source}
                                                       : QStringList{source, LargeFilePath(row.bh, name), SetAsidePath(row.bh, name)};
            for (const QString& from : places) {
                if (from.isEmpty())
                    continue;
                result = copyChecked(from, target, row, observer_, stop_, &bytes_);
                if (result != CopyResult::Missing && result != CopyResult::Differs)
                    break;
            }
            switch (result) {
            case CopyResult::Copied:
                written_.append(target);
                ++copies_;
                if (row.digest.isEmpty())
                    ++withoutDigest_;
                break;
            case CopyResult::Stopped:
                return;
            case CopyResult::Missing:
            case CopyResult::Differs:
                if (suspects_.contains(rowKey(row))) {
                    damaged_.append(source);
                } else {
                    // Changed or gone since the moment of the copy.
                    changed_.append(source);
                    mismatched_.insert(rowKey(row));
                }
                break;
            case CopyResult::Failed:
                failed_.append(source);
                break;
            }
        }
    }

public:
    // What the copies came to (read after run()).
    void addTo(BackupReport* report) const
    {
        report->failed = failed_;
        report->copies = copies_;
        report->withoutDigest = withoutDigest_;
        report->bytes = bytes_;
    }

private:
    const QString& databasePath_;
    const QString& password_;
    const QString& target_;
    CopyObserver& observer_;
    const std::atomic<bool>& stop_;
    const QSet<QString>& suspects_;
    BackupReport* report_;
    std::vector<NamedCopy> rows_;
    std::thread copier_;
    std::atomic<bool> quit_{false};
    // Written by the copier only, read after it is joined.
    QStringList written_;
    QStringList changed_;
    QSet<QString> mismatched_;
    QStringList damaged_;
    QStringList failed_;
    int copies_ = 0;
    int withoutDigest_ = 0;
    qint64 bytes_ = 0;
};

// Refuses a target that cannot take the backup; makes a missing one.
bool prepareTarget(const QString& databasePath, const QString& target, BackupTarget mode, QStringList* made,
                   BackupReport* report)
{
    const QFileInfo info(target);
    if (info.exists() && !info.isDir()) {
        report->problems.append(problem("备份目标不是文件夹", "the backup target is not a folder", target));
        return false;
    }
    const QString data = QFileInfo(databasePath).absolutePath();
    // A target still to be made lies where its nearest existing folder lies.
    QString probe = QFileInfo(target).absoluteFilePath();
    while (!QFileInfo::exists(probe) && QFileInfo(probe).absolutePath() != probe)
        probe = QFileInfo(probe).absolutePath();
    if (IsSameOrInside(probe, data) || IsSameOrInside(probe, OutsideBase())) {
        report->problems.append(problem("备份目标不能是数据目录或其中的文件夹", "the backup target lies inside the archive's data",
                                        target));
        return false;
    }
    if (info.exists()) {
        const QStringList entries = entriesOf(target);
        if (mode == BackupTarget::MustBeEmpty && !entries.isEmpty() && !isCutOffBackup(entries)) {
            report->problems.append(problem("备份目标不是空的", "the backup target is not empty", target));
            return false;
        }
        if (isCutOffBackup(entries) && mode == BackupTarget::MustBeEmpty) {
            // A backup cut off here before: it is started again.
            for (const QString& e : entries) {
                const QString path = target + QLatin1Char('/') + e;
                QFileInfo(path).isDir() ? (void)QDir(path).removeRecursively() : (void)QFile::remove(path);
            }
        }
        // A folder chosen to take the backup among other files keeps its mode.
        if (mode == BackupTarget::MustBeEmpty)
            ::chmod(native(target).constData(), 0700);
    } else if (!makeFolders(QDir::cleanPath(QFileInfo(target).absoluteFilePath()), made)) {
        report->problems.append(problem("备份目标无法创建", "the backup target cannot be made", target + QStringLiteral(": ")
                                                                                       + systemError()));
        return false;
    }
    return true;
}

}  // namespace

QString ServerBackupText()
{
    return problem("数据库在服务器上，请用服务器的工具备份和恢复（PostgreSQL：pg_dump、pg_restore；外部文件在共享文件夹中，另行复制）",
                   "the database is on a server: back it up and restore it with the server's tools (PostgreSQL: "
                   "pg_dump, pg_restore; copy the shared folder of the outside copies as well)",
                   QString());
}

QString BackupLogText(const BackupReport& report, const QString& target)
{
    switch (report.outcome) {
    case BackupReport::Done:
        return QStringLiteral("备份数据库：%1，%2个文件，其中%3个外部文件").arg(target).arg(report.rows).arg(report.copies);
    case BackupReport::Stopped:
        return QStringLiteral("备份数据库中止：") + target;
    default:
        return QStringLiteral("备份数据库失败：") + target + QStringLiteral("，") + report.problems.value(0);
    }
}

BackupReport BackupArchive(const QString& databasePath, const QString& password, const QString& target,
                           BackupTarget mode, CopyObserver& observer, const std::atomic<bool>& stop)
{
    BackupReport report;
    if (platform::IsServerAddress(databasePath)) {
        report.outcome = BackupReport::Refused;
        report.problems.append(ServerBackupText());
        return report;
    }
    QStringList made;
    if (!prepareTarget(databasePath, target, mode, &made, &report)) {
        report.outcome = BackupReport::Refused;
        return report;
    }
    Attempt::Result result = Attempt::Over;
    Attempt* last = nullptr;
    std::vector<std::unique_ptr<Attempt>> attempts;
    QSet<QString> suspects;
    for (int i = 0; i < kAttempts; ++i) {
        attempts.push_back(std::make_unique<Attempt>(databasePath, password, target, observer, stop, suspects, &report));
        last = attempts.back().get();
        report.attempts = i + 1;
        result = last->run();
        last->addTo(&report);
        made += last->madeFolders;
        if (result != Attempt::Again)
            break;
        suspects = last->mismatched();
        last->undo();
    }
    if (result == Attempt::Again) {
        for (const QString& path : last->changed())
            report.problems.append(problem("外部文件在备份期间一再改动", "an outside copy kept changing during the backup", path));
    }
    for (const QString& path : report.failed)
        report.problems.append(problem("外部文件无法复制", "an outside copy cannot be copied", path));
    if (last) {
        for (const QString& path : last->damaged()) {
            report.failed.append(path);
            report.problems.append(problem("外部文件与校验值不符", "an outside copy differs from its digest", path));
        }
    }
    const QString part = target + QLatin1Char('/') + kPartName;
    if (result != Attempt::Finished || !report.failed.isEmpty()) {
        if (report.outcome != BackupReport::Stopped)
            report.outcome = BackupReport::Failed;
        // No files.dat: what is left is never taken for a backup.
        QFile::remove(part);
        return report;
    }
    // The folders' entries, then the database file's name, on disk.
    QSet<QString> folders(made.cbegin(), made.cend());
    for (const QString& folder : made)
        folders.insert(QFileInfo(folder).absolutePath());
    for (const QString& file : last->written())
        folders.insert(QFileInfo(file).absolutePath());
    bool synced = true;
    for (const QString& folder : folders)
        synced = syncPath(folder) && synced;
    if (!synced || ::rename(native(part).constData(), native(target + QLatin1Char('/') + kDatabaseName).constData()) != 0
        || !syncPath(target)) {
        report.problems.append(problem("备份无法写入磁盘", "the backup cannot be written to disk", target + QStringLiteral(": ")
                                                                                             + systemError()));
        QFile::remove(part);
        report.outcome = BackupReport::Failed;
        return report;
    }
    report.bytes += QFileInfo(target + QLatin1Char('/') + kDatabaseName).size();
    observer.Caption(CopyDoneCaption(0));
    report.outcome = BackupReport::Done;
    return report;
}

}  // namespace mx
