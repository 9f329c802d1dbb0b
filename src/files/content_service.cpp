// Placing the contents of a new or changed file (in the row, or as an
// outside copy in Data/Lf/<bh>/) and the working copies.

#include "files/content_service.h"

#include "files/content_digest.h"
#include "files/file_contents_paths.h"
#include "files/outside_copies.h"
#include "platform/file_copy.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QFileInfo>
#include <QStringList>

namespace mx {

namespace {

using Notice = ContentPrompts::Notice;
using Question = ContentPrompts::Question;

bool samePath(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// True when the folder of a number (ending in "/") is there or can be made.
// It is made only when a copy is moved in, so work cut off before its
// commit leaves no empty folder behind.
bool folderUsable(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    const QFileInfo info(folder.chopped(1));
    return info.exists() ? info.isDir() : platform::MakeSureDirectoryPathExists(folder.chopped(1));
}

// Copies source into the staging area for the place Data/Lf/<bh>/<name>
// (the shell copy with its progress), taking the digest of the bytes on the
// way into *digest. The copy and its name are on the disk before it is
// returned: a row is committed naming it next. The staged copy's path, or
// "" after FolderFailed or UploadCancelled.
QString stageOutsideCopy(const QString& source, const QString& bh, const QString& name, ContentPrompts& prompts,
                         QString* digest)
{
    const QString staged = StagedCopyPath(bh, name);
    if (staged.isEmpty() || !platform::MakeSureDirectoryPathExists(staged)) {
        prompts.Tell(Notice::FolderFailed);
        return {};
    }
    // A row still naming its staged copy (its move failed) changes with
    // that copy as it is.
    if (samePath(source, staged)) {
        *digest = FileDigest(staged);
        return staged;
    }
    QFile::remove(staged);
    if (!prompts.CopyOutsideWithDigest(source, staged, digest) || !SyncCopyFolders(staged)) {
        DropStagedCopy(staged);
        // A full disk is no cancellation: the operator is told where.
        const QString folder = QFileInfo(staged).absolutePath();
        if (LacksRoomFor(source, folder))
            prompts.TellDiskFull(folder);
        else
            prompts.Tell(Notice::UploadCancelled);
        return {};
    }
    return staged;
}

// The digest of the outside copy a change stores: the staged copy's (taken
// while it was copied), or the row's own when the row keeps its copy where
// it is. A copy of the row's own outside copy must match the row's digest:
// damaged bytes are never stored as good under a new name. New bytes (a
// chosen source, an edited working copy) have their own digest. False
// after a notice.
bool digestOutside(DocumentDatabase& db, const ShownFile& shown, bool newBytes, const QString& outside,
                   const QString& staged, const QString& stagedDigest, StoredContents* c, ContentPrompts& prompts)
{
    const std::optional<QString> stored = !newBytes ? StoredDigest(db, shown.id) : std::nullopt;
    if (staged.isEmpty())
        c->digest = stored ? *stored : FileDigest(outside);
    else
        c->digest = stagedDigest;
    if (!c->digest.isEmpty() && !(stored && c->digest != *stored))
        return true;
    // A staged copy made here goes again; one the row names already stays.
    if (!staged.isEmpty() && !samePath(staged, outside))
        DropStagedCopy(staged);
    prompts.Tell(c->digest.isEmpty() ? Notice::UploadCancelled : Notice::ContentsDamaged);
    return false;
}

// The working copy of a file kept outside, when the program it was launched
// with changed it: its bytes differ from the row's digest.
bool workingCopyEdited(DocumentDatabase& db, const ShownFile& shown)
{
    if (shown.sourcePicked || !shown.storedOutside() || !FileThere(shown.workingCopy))
        return false;
    const std::optional<QString> stored = StoredDigest(db, shown.id);
    return !stored || FileDigest(shown.workingCopy) != *stored;
}

}  // namespace

bool DigestWhileCopying(QString* digest, const std::function<bool(const platform::CopiedBytes& seen)>& copy)
{
    Sha256 hash;
    if (!copy([&hash](const char* data, qint64 size) { hash.Add(QByteArrayView(data, size)); }))
        return false;
    *digest = hash.Hex();
    return true;
}

bool ContentPrompts::CopyOutsideWithDigest(const QString& source, const QString& target, QString* digest)
{
    if (!CopyOutside(source, target))
        return false;
    *digest = FileDigest(target);
    return !digest->isEmpty();
}

QStorageInfo DiskHolding(const QString& path)
{
    // The folder itself may be gone again with the failed copy.
    QString existing = path;
    while (!QFileInfo(existing).isDir() && existing != QFileInfo(existing).absolutePath())
        existing = QFileInfo(existing).absolutePath();
    return QStorageInfo(existing);
}

bool LacksRoomFor(const QString& source, const QString& folder)
{
    const QStorageInfo disk = DiskHolding(folder);
    return disk.isValid() && disk.bytesAvailable() < QFileInfo(source).size();
}

QString DialogFilterText(const QString& storedFilter)
{
    if (storedFilter.trimmed().isEmpty())
        return {};
    if (!storedFilter.contains(QLatin1Char('|')))
        return storedFilter;
    const QStringList parts = storedFilter.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns) {
            p = p.trimmed();
            if (p == QLatin1String("*.*"))
                p = QStringLiteral("*");
        }
        filters.append(parts[i].trimmed() + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    }
    return filters.join(QStringLiteral(";;"));
}

std::optional<QString> PrepareWorkingCopy(const QString& operatorName, const QString& bh, const QString& source,
                                          const QString& fileName, bool large, ContentPrompts& prompts)
{
    const QString folder = MakeWorkingFolder(operatorName, bh);
    if (folder.isEmpty()) {
        prompts.Tell(Notice::FolderFailed);
        return std::nullopt;
    }
    if (large)
        return QString();
    const QString copy = folder + fileName;
    if (!platform::CopyFileWithProgress(source, copy)) {
        prompts.Tell(Notice::PrepareFailed);
        return std::nullopt;
    }
    return copy;
}

QString ExtractToWorkingCopy(DocumentDatabase& db, qint64 id, const QString& folder, const FileFields& fields,
                             ReadFault* fault)
{
    ReadFault why = ReadFault::Failed;
    const QString copy = folder.isEmpty() ? QString() : folder + SafeFileName(StoredFileName(fields.mc, fields.lx));
    // An older working copy goes first: renamed over, ext4 would write the
    // new copy's bytes out at once (its guard for files replaced by a
    // rename), and the operator would wait for a disk write a working copy
    // never needs.
    if (!copy.isEmpty())
        QFile::remove(copy);
    const bool ok = !copy.isEmpty() && ReadContents(db, id, copy, &why);
    if (fault)
        *fault = why;
    if (!ok) {
        // A copy made from these bytes before they were damaged would pass
        // for the file: it goes too.
        if (why == ReadFault::Damaged)
            QFile::remove(copy);
        return {};
    }
    return copy;
}

std::optional<StoredContents> PlaceNewContents(const QString& source, const QString& bh, const QString& mc,
                                               const QString& lx, qint64 limitMB, ContentPrompts& prompts)
{
    StoredContents contents;
    contents.size = FileSizeOf(source);
    if (!IsLargeSize(contents.size, limitMB)) {
        contents.sourcePath = source;
        return contents;
    }
    const QString folder = LargeFileFolder(bh);
    const QString lj = LargeFilePath(bh, StoredFileName(mc, lx));
    if (lj.isEmpty() || !folderUsable(folder)) {
        prompts.Tell(Notice::FolderFailed);
        return std::nullopt;
    }
    if (QFileInfo::exists(lj)) {
        if (!prompts.Ask(Question::ReplaceSameName))
            return std::nullopt;
        if (!QFile::remove(lj)) {
            prompts.Tell(Notice::OldCopyNotRemoved);
            return std::nullopt;
        }
    }
    // Copied into the staging area: the row is committed naming the staged
    // copy, which StoreNewContents then moves to lj.
    // The digest of the bytes copied, stored with the row.
    contents.lj = stageOutsideCopy(source, bh, StoredFileName(mc, lx), prompts, &contents.digest);
    if (contents.lj.isEmpty())
        return std::nullopt;
    if (contents.digest.isEmpty()) {
        DropStagedCopy(contents.lj);
        prompts.Tell(Notice::UploadCancelled);
        return std::nullopt;
    }
    if (!PassOutsideStep(OutsideStep::Staged))
        return std::nullopt;
    return contents;
}

InsertResult StoreNewContents(DocumentDatabase& db, const FileFields& fields, StoredContents* contents,
                              const QString& nextNumber, const QString& operatorName, const QString& stamp,
                              qint64* newId, const InsertOptions& options)
{
    qint64 id = 0;
    const bool staged = IsStagedCopyPath(contents->lj);
    InsertOptions insert = options;
    QString used = nextNumber;
    insert.usedNumber = &used;
    // A staged copy that takes another number moves with it, under the
    // write lock and before the row names it: uncommitted, it is removed
    // by a recovery wherever a kill leaves it.
    bool stopped = false;
    if (staged && options.renumber) {
        insert.renameOutside = [&](const QString& bh) {
            const QString moved = RestageCopy(contents->lj, bh);
            if (moved.isEmpty())
                return moved;
            contents->lj = moved;
            stopped = !PassOutsideStep(OutsideStep::Restaged);
            return stopped ? QString() : moved;
        };
    }
    const InsertResult result = InsertFile(db, fields, *contents, nextNumber, operatorName, stamp, &id, insert);
    if (options.usedNumber)
        *options.usedNumber = used;
    if (result != InsertResult::Stored) {
        if (staged && !stopped)
            DropStagedCopy(contents->lj);
        return result;
    }
    if (newId)
        *newId = id;
    if (staged && PassOutsideStep(OutsideStep::Committed))
        contents->lj = MoveStagedIntoPlace(db, id, used == nextNumber ? fields.bh : PaddedFileNumber(used), contents->lj);
    return result;
}

std::optional<ChangedContents> PlaceChangedContents(DocumentDatabase& db, const ShownFile& shown, const QString& bh,
                                                    const QString& mc, const QString& lx, ContentPrompts& prompts)
{
    // What an interrupted change or delete of these numbers left is sorted
    // out first, so the copies below are the ones the rows name.
    RecoverOutsideCopies(db, shown.bh);
    if (bh != shown.bh)
        RecoverOutsideCopies(db, bh);
    ChangedContents placed;
    StoredContents& c = placed.contents;
    // The outside copy the row names now, when it lies in this file's folder.
    const QString oldOutside = shown.storedOutside() ? ResolveOutsidePath(shown.storedLj, shown.bh) : QString();
    const QString ownFolder = LargeFileFolder(bh);
    const bool oldInOwnFolder = !oldOutside.isEmpty() && !ownFolder.isEmpty()
                                && QFileInfo(oldOutside).absolutePath() + QLatin1Char('/') == ownFolder;

    QString outside;  // the file whose copy the row is to name
    bool newBytes = shown.sourcePicked;
    if (shown.sourcePicked && shown.sourceLarge) {
        outside = shown.source;
    } else if (workingCopyEdited(db, shown)) {
        // Edited where it was launched: the working copy's bytes replace
        // the outside copy, staged like a new source's.
        outside = shown.workingCopy;
        newBytes = true;
    } else if (!shown.sourcePicked && shown.storedOutside()) {
        if (!FileThere(oldOutside)) {
            // Nothing to store: the fields change, the stored contents stay as they are.
            c.keepStored = true;
            return placed;
        }
        outside = oldOutside;
    }

    if (!outside.isEmpty()) {
        c.size = FileSizeOf(outside);
        const QString name = shown.sourcePicked ? StoredFileName(mc, lx)
                                                : FileNameOfPath(newBytes ? shown.storedLj : outside);
        c.lj = LargeFilePath(bh, name);
        if (c.lj.isEmpty() || !folderUsable(ownFolder)) {
            prompts.Tell(Notice::FolderFailed);
            return std::nullopt;
        }
        const bool inPlace = samePath(outside, c.lj);
        if (oldInOwnFolder && !samePath(oldOutside, c.lj))
            placed.removeAfter = oldOutside;
        QString stagedDigest;
        if (!inPlace) {
            c.lj = stageOutsideCopy(outside, bh, name, prompts, &stagedDigest);
            if (c.lj.isEmpty())
                return std::nullopt;
        }
        if (!digestOutside(db, shown, newBytes, outside, inPlace ? QString() : c.lj, stagedDigest, &c, prompts))
            return std::nullopt;
        if (!inPlace && !PassOutsideStep(OutsideStep::Staged))
            return std::nullopt;
        return placed;
    }

    // The contents go into the row, taken from this file's working copy.
    const QString copy = shown.workingCopy;
    if (!FileThere(copy)) {
        if (shown.sourcePicked) {
            prompts.Tell(Notice::WorkingCopyMissing);
            return std::nullopt;
        }
        c.keepStored = true;
        return placed;
    }
    if (shown.storedOutside() && oldInOwnFolder) {
        if (bh.isEmpty()) {
            prompts.Tell(Notice::EmptyNumber);
            return std::nullopt;
        }
        // The folder goes with the copy, unless another row keeps its copy there too.
        const bool shared = OtherRowsUseFolder(db, shown.id, bh);
        placed.removeAfter = shared ? oldOutside : ownFolder;
    }
    c.sourcePath = copy;
    c.size = FileSizeOf(copy);
    return placed;
}

UpdateResult StoreChangedContents(DocumentDatabase& db, qint64 id, const FileFields& fields, ChangedContents& placed,
                                  const QString& operatorName, const QString& stamp, const SeenRow* seen,
                                  SeenRow* stored, const ReplacedContents* replaced)
{
    // The old copy that goes is set aside just before the commit, and the
    // row is committed naming a new copy in the staging area; the new copy
    // is moved into its place only afterwards. Whatever the step a kill
    // stops at, the row names complete contents, and RecoverOutsideCopies
    // finishes or undoes the rest.
    const bool staged = IsStagedCopyPath(placed.contents.lj);
    SetAsideCopy aside;
    bool stopped = false;
    UpdateOptions options;
    options.seen = seen;
    options.stored = stored;
    options.replaced = replaced;
    options.beforeCommit = [&] {
        if (!aside.take(placed.removeAfter, fields.bh))
            return false;
        stopped = !PassOutsideStep(OutsideStep::SetAside);
        return !stopped;
    };
    const UpdateResult result = UpdateFile(db, id, fields, placed.contents, operatorName, stamp, options);
    if (result != UpdateResult::Stored) {
        if (stopped)
            return result;
        aside.restore();
        if (staged)
            DropStagedCopy(placed.contents.lj);
        return result;
    }
    if (!PassOutsideStep(OutsideStep::Committed))
        return result;
    aside.discard();
    if (staged && PassOutsideStep(OutsideStep::AsideGone)) {
        placed.contents.lj = MoveStagedIntoPlace(db, id, fields.bh, placed.contents.lj);
        if (stored)
            stored->row.lj = placed.contents.lj;
    }
    return result;
}

}  // namespace mx
