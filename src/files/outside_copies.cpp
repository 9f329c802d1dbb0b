// The staging and set-aside areas of outside copies and their recovery.

#include "files/outside_copies.h"

#include "files/file_contents_paths.h"
#include "files/file_store.h"
#include "platform/file_copy.h"
#include "platform/paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSysInfo>
#include <filesystem>
#include <system_error>

namespace mx {

namespace {

const QString kStagedArea = QStringLiteral("Lf.staged");
const QString kAsideArea = QStringLiteral("Lf.aside");

std::function<bool(OutsideStep)>& stepHook()
{
    static std::function<bool(OutsideStep)> hook;
    return hook;
}

bool sharedAreas()
{
    return CurrentOutsideKeeping() == OutsideKeeping::SharedFolder;
}

// The area of this workstation: in a shared folder each workstation works
// in a folder of its own there, so that no recovery pass of another one
// takes its copies, uncommitted yet, for leftovers.
QString areaFolder(const QString& area)
{
    const QString folder = OutsideBase() + QLatin1Char('/') + area + QLatin1Char('/');
    return sharedAreas() ? folder + WorkstationTag() + QLatin1Char('/') : folder;
}

// Removes the area (this workstation's folder in it) once it is empty.
void removeEmptyArea(const QString& area)
{
    if (sharedAreas())
        QDir(OutsideBase() + QLatin1Char('/') + area).rmdir(WorkstationTag());
    QDir(OutsideBase()).rmdir(area);
}

QString inArea(const QString& area, const QString& bh, const QString& fileName)
{
    if (!IsSafePathPart(bh) || (!fileName.isNull() && !IsSafePathPart(fileName)))
        return {};
    return areaFolder(area) + bh + QLatin1Char('/') + fileName;
}

// The entries of a folder, hidden ones included.
QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The numbers an area holds folders for: all of them, or bh alone.
QStringList numbersIn(const QString& area, const QString& bh)
{
    if (!bh.isEmpty())
        return QFileInfo(areaFolder(area) + bh).isDir() ? QStringList{bh} : QStringList();
    return QDir(areaFolder(area)).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Removes the folder of a number in an area once it is empty, and the
// area itself when nothing is left in it.
void removeEmpty(const QString& area, const QString& bh)
{
    if (bh.isEmpty())
        return;
    QDir(areaFolder(area)).rmdir(bh);
    removeEmptyArea(area);
}

}  // namespace

bool MovePath(const QString& from, const QString& to)
{
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()), std::filesystem::path(to.toStdU16String()),
                            error);
    return !error;
}

void RemovePath(const QString& path)
{
    if (QFileInfo(path).isDir())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

bool SyncCopyFolders(const QString& path)
{
    const QString base = QFileInfo(OutsideBase()).absoluteFilePath();
    QString folder = QFileInfo(path).absolutePath();
    // Lf.staged/<workstation>/<bh>/ lies three folders below the base.
    for (int level = 0; level < 4; ++level) {
        if (!platform::SyncFolder(folder))
            return false;
        if (folder == base || !folder.startsWith(base + QLatin1Char('/')))
            break;
        folder = QFileInfo(folder).absolutePath();
    }
    return true;
}

bool SetAsideCopy::take(const QString& path, const QString& bh)
{
    if (path.isEmpty())
        return true;
    const bool folder = path.endsWith(QLatin1Char('/'));
    bh_ = bh;
    original_ = folder ? path.chopped(1) : path;
    aside_ = folder ? SetAsideFolder(bh).chopped(1) : SetAsidePath(bh, FileNameOfPath(path));
    // Whatever a kill left there is sorted out first by a recovery of the
    // number; a place still taken is not overwritten.
    if (aside_.isEmpty() || QFileInfo::exists(aside_) || !platform::MakeSureDirectoryPathExists(aside_)
        || !MovePath(original_, aside_)) {
        aside_.clear();
        return false;
    }
    return true;
}

void SetAsideCopy::restore()
{
    if (!aside_.isEmpty())
        MovePath(aside_, original_);
    tidy();
}

void SetAsideCopy::discard()
{
    if (!aside_.isEmpty())
        RemovePath(aside_);
    tidy();
}

void SetAsideCopy::tidy()
{
    if (!aside_.isEmpty())
        removeEmpty(kAsideArea, bh_);
    aside_.clear();
}

QString StagedCopyPath(const QString& bh, const QString& fileName)
{
    return fileName.isEmpty() ? QString() : inArea(kStagedArea, bh, fileName);
}

bool IsStagedCopyPath(const QString& lj)
{
    const QStringList parts = QDir::fromNativeSeparators(lj).split(QLatin1Char('/'));
    // Data/Lf.staged/<bh>/<name>, or <shared folder>/Lf.staged/<workstation>/<bh>/<name>.
    return (parts.size() >= 4 && parts[parts.size() - 3] == kStagedArea && parts[parts.size() - 4] == QLatin1String("Data"))
           || (parts.size() >= 5 && parts[parts.size() - 4] == kStagedArea);
}

QString WorkstationTag()
{
    // The host and the program folder: two program folders on one machine
    // are two workstations too.
    QString host = QSysInfo::machineHostName();
    for (QChar& c : host) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    }
    const QByteArray folder = QFileInfo(platform::ProgramFolder()).absoluteFilePath().toUtf8();
    const QString hash = QString::fromLatin1(QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(12));
    return (host.isEmpty() ? QStringLiteral("host") : host.left(64)) + QLatin1Char('-') + hash;
}

QString SetAsideFolder(const QString& bh)
{
    return inArea(kAsideArea, bh, QString());
}

QString SetAsidePath(const QString& bh, const QString& fileName)
{
    return fileName.isEmpty() ? QString() : inArea(kAsideArea, bh, fileName);
}

void DropStagedCopy(const QString& staged)
{
    if (!IsStagedCopyPath(staged))
        return;
    QFile::remove(staged);
    const QString bh = FileNameOfPath(QFileInfo(staged).absolutePath());
    removeEmpty(kStagedArea, bh);
}

QString RestageCopy(const QString& staged, const QString& bh)
{
    const QString to = StagedCopyPath(bh, FileNameOfPath(staged));
    if (!IsStagedCopyPath(staged) || to.isEmpty() || !platform::MakeSureDirectoryPathExists(to)
        || !MovePath(staged, to))
        return {};
    removeEmpty(kStagedArea, FileNameOfPath(QFileInfo(staged).absolutePath()));
    return to;
}

QString MoveStagedIntoPlace(DocumentDatabase& db, qint64 id, const QString& bh, const QString& stagedLj)
{
    const QString name = FileNameOfPath(stagedLj);
    const QString staged = StagedCopyPath(bh, name);
    const QString place = LargeFilePath(bh, name);
    if (staged.isEmpty() || place.isEmpty())
        return stagedLj;
    if (FileThere(staged)
        && (!platform::MakeSureDirectoryPathExists(place) || !MovePath(staged, place) || !SyncCopyFolders(place)
            || !platform::SyncFolder(QFileInfo(staged).absolutePath())))
        return stagedLj;
    // The staged copy has gone only by this move, so the copy in place is
    // the one the row was committed with. The staging folder of the number
    // stays until the row names that copy: it is what tells a recovery to
    // look at the number's rows.
    if (!FileThere(place) || !PassOutsideStep(OutsideStep::MovedIn) || !MoveOutsidePath(db, id, stagedLj, place))
        return stagedLj;
    removeEmpty(kStagedArea, bh);
    return place;
}

namespace {

// Recovers the leftovers of one number in both areas.
void recoverNumber(DocumentDatabase& db, const QString& bh, OutsideRecovery& done)
{
    std::vector<OutsideRow> rows;
    if (!ReadOutsideRows(db, bh, &rows)) {
        done.failed = true;
        return;
    }
    // 1. Rows committed with a staged copy: the copy goes into its place.
    QSet<QString> keep;   // staged copies rows still name (their move failed)
    QSet<QString> named;  // the file names of the copies rows name in place
    for (OutsideRow& row : rows) {
        if (IsStagedCopyPath(row.lj)) {
            const QString lj = MoveStagedIntoPlace(db, row.id, bh, row.lj);
            if (lj == row.lj) {
                keep.insert(StagedCopyPath(bh, FileNameOfPath(lj)));
                continue;
            }
            done.finished << lj;
            row.lj = lj;
        }
        named.insert(FileNameOfPath(row.lj));
    }
    // 2. Staged copies no row names were never committed.
    const QString staged = areaFolder(kStagedArea) + bh + QLatin1Char('/');
    for (const QString& entry : entriesOf(staged)) {
        if (keep.contains(staged + entry))
            continue;
        RemovePath(staged + entry);
        done.removed << staged + entry;
    }
    removeEmpty(kStagedArea, bh);
    // 3. Set-aside copies: back into place when a row still names them.
    const QString aside = areaFolder(kAsideArea) + bh + QLatin1Char('/');
    for (const QString& entry : entriesOf(aside)) {
        const QString place = LargeFilePath(bh, entry);
        // A copy in place was put there after a commit: it is the one the
        // row names, and the set-aside one is not needed.
        if (named.contains(entry) && QFileInfo(aside + entry).isFile() && !QFileInfo::exists(place)) {
            if (platform::MakeSureDirectoryPathExists(place) && MovePath(aside + entry, place))
                done.restored << place;
            continue;  // kept for the next pass when it cannot be put back now
        }
        RemovePath(aside + entry);
        done.removed << aside + entry;
    }
    removeEmpty(kAsideArea, bh);
}

}  // namespace

OutsideRecovery RecoverOutsideCopies(DocumentDatabase& db, const QString& bh)
{
    // Work cut off leaves the folder of its number in one of the areas (a
    // staged copy's folder goes only once its row names the copy in place),
    // so only the numbers found there need their rows read.
    OutsideRecovery done;
    QStringList numbers = numbersIn(kStagedArea, bh) + numbersIn(kAsideArea, bh);
    numbers.removeDuplicates();
    for (const QString& number : numbers)
        recoverNumber(db, number, done);
    // An area a kill left empty goes too.
    removeEmptyArea(kStagedArea);
    removeEmptyArea(kAsideArea);
    return done;
}

QString OutsideRecovery::LogText() const
{
    QStringList parts;
    if (failed)
        parts << QStringLiteral("读取外部文件记录失败，未整理");
    if (!finished.isEmpty())
        parts << QStringLiteral("完成保存：") + finished.join(QStringLiteral("，"));
    if (!restored.isEmpty())
        parts << QStringLiteral("恢复：") + restored.join(QStringLiteral("，"));
    if (!removed.isEmpty())
        parts << QStringLiteral("删除残留：") + removed.join(QStringLiteral("，"));
    return parts.isEmpty() ? QString() : QStringLiteral("整理外部文件，") + parts.join(QStringLiteral("；"));
}

void SetOutsideStepHook(std::function<bool(OutsideStep)> hook)
{
    stepHook() = std::move(hook);
}

bool PassOutsideStep(OutsideStep step)
{
    const std::function<bool(OutsideStep)>& hook = stepHook();
    return !hook || hook(step);
}

}  // namespace mx
