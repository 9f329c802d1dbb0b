/*
 * Carries out deletes, content changes and version restores on top of the bin and version stores.
 * A delete either moves the row into the bin or removes it at once, versions included. A content
 * change runs with two hooks, one keeping the contents about to be replaced and one settling the
 * number of versions. Restoring a version goes through that same change, so what it replaces can
 * be kept too. Outside copies of versions are removed after the database work has ended, since a
 * rollback would bring back rows that still name them.
 */
#include "recycle/recycle_service.h"

#include "common/size_text.h"
#include "db/document_database.h"
#include "files/file_contents_paths.h"
#include "files/outside_copies.h"

#include <QDebug>
#include <QTemporaryDir>

namespace mx {

namespace {

// Drops the versions of a file deleted at once, in a transaction of their own.
void dropVersionsOfDeleted(DocumentDatabase& db, qint64 id)
{
    // Collects the outside copies named by the dropped rows; the files themselves go after the
    // commit succeeds.
    QStringList copies;
    if (!db.BeginTrans())
        return;
    if (DropVersionsOf(db, id, &copies) && db.CommitTrans()) {
        RemoveVersionCopies(copies);
        return;
    }
    // A failure is just logged: the file's own row is already deleted, so the caller still reports
    // the delete as done.
    qWarning().noquote() << "[Versions] the versions of deleted file" << id << "stay:" << db.LastError();
    db.RollbackTrans();
}

}  // namespace

DeletedFile DeleteFileKeepingBin(DocumentDatabase& db, qint64 id, const QString& operatorName, const QString& stamp,
                                 int binDays)
{
    const bool bin = binDays > 0 && HasRecycleBin(db);
    if (!bin) {
        DeletedFile file = DeleteWithOutsideCopy(db, id);
        // Reached with binDays 0 or without a bin. Versions go only after the row was found and
        // really deleted; a failed delete must leave the file with its history.
        if (file.known && file.result == DeletedFile::Result::Deleted && HasRecycleBin(db))
            dropVersionsOfDeleted(db, id);
        return file;
    }
    DeletedFile file;
    QString lj;
    file.known = ReadFileIdentity(db, id, &lj, &file.bh, &file.mc, &file.lx);
    if (!file.known)
        return file;  // gone already: deleted again as a no-op
    // An interrupted change of the number is finished first, so the binned
    // row names its copy in place.
    if (!file.bh.isEmpty())
        RecoverOutsideCopies(db, file.bh);
    // Gone means the row vanished after its identity was read above. It counts as deleted, with
    // known set back to false so the caller can tell that this call did not remove it.
    switch (MoveToBin(db, id, operatorName, stamp)) {
    case BinResult::Done:
        file.result = DeletedFile::Result::Deleted;
        break;
    case BinResult::Gone:
        file.known = false;
        file.result = DeletedFile::Result::Deleted;
        break;
    case BinResult::Failed:
        file.result = DeletedFile::Result::RowFailed;
        break;
    }
    return file;
}

UpdateResult StoreChangeKeepingVersions(DocumentDatabase& db, qint64 id, const FileFields& fields,
                                        ChangedContents& placed, const QString& operatorName, const QString& stamp,
                                        int versionLimit, const SeenRow* seen, SeenRow* stored, int* keptNumber)
{
    if (keptNumber)
        *keptNumber = 0;
    if (!HasRecycleBin(db))
        return StoreChangedContents(db, id, fields, placed, operatorName, stamp, seen, stored);
    FileVersion kept;
    QStringList copies;
    bool dropped = false;
    ReplacedContents replaced;
    // With versionLimit 0 this hook succeeds without keeping anything, so kept stays empty; the
    // second hook still runs and can drop the versions already there. Both capture locals by
    // reference and must not be called after this function returns.
    replaced.before = [&] { return versionLimit <= 0 || KeepVersion(db, id, operatorName, stamp, &kept); };
    replaced.after = [&] { return SettleVersions(db, id, kept, versionLimit, &dropped, &copies); };
    const UpdateResult result =
        StoreChangedContents(db, id, fields, placed, operatorName, stamp, seen, stored, &replaced);
    if (result != UpdateResult::Stored) {
        // Rolled back: a copy linked for the version names nothing.
        if (!kept.lj.isEmpty())
            RemoveVersionCopies({kept.lj});
        return result;
    }
    RemoveVersionCopies(copies);
    // Stays 0 when no version was made or when settling reported it dropped again, so callers
    // never name a version that is not there.
    if (keptNumber && kept.id && !dropped)
        *keptNumber = kept.number;
    return result;
}

VersionRestore RestoreVersionAsCurrent(DocumentDatabase& db, const FileVersion& version, const QString& operatorName,
                                       const QString& stamp, qint64 limitMB, int versionLimit,
                                       ContentPrompts& prompts)
{
    VersionRestore done;
    SeenRow seen;
    if (!ReadSeenRow(db, version.fileId, &seen)) {
        done.result = UpdateResult::DeletedMeanwhile;
        done.why = QStringLiteral("文件已不存在!");
        return done;
    }
    // The folder and the file in it vanish when this object is destroyed, so placing and storing
    // must both finish inside this function.
    QTemporaryDir folder;
    const QString name = SafeFileName(StoredFileName(version.fields.mc, version.fields.lx));
    const QString path = folder.path() + QLatin1Char('/') + name;
    if (!folder.isValid() || !SaveVersionContents(db, version, path)) {
        done.why = QStringLiteral("读取历史版本失败!");
        return done;
    }
    const qint64 size = FileSizeOf(path);
    ShownFile shown;
    shown.id = version.fileId;
    shown.bh = seen.row.fields.bh;
    shown.storedLj = seen.row.lj;
    shown.workingCopy = path;
    shown.source = path;
    shown.sourcePicked = true;
    shown.sourceLarge = IsLargeSize(size, limitMB);
    // The row as read at the start goes along to the store, which can then notice a change made by
    // someone else in between.
    shown.seen = seen;
    // The version's name, type and fields; its group and number stay the file's.
    FileFields fields = version.fields;
    fields.bh = seen.row.fields.bh;
    fields.fz = seen.row.fields.fz;
    // Worked out from the file just written, not taken from the version's stored text.
    fields.dx = SizeText(size);
    std::optional<ChangedContents> placed = PlaceChangedContents(db, shown, fields.bh, fields.mc, fields.lx, prompts);
    // No placed contents: result keeps its default Failed and why stays empty, which the caller
    // reads as a failure without a reason.
    if (!placed)
        return done;
    done.result = StoreChangeKeepingVersions(db, version.fileId, fields, *placed, operatorName, stamp, versionLimit,
                                             &seen, nullptr, &done.keptNumber);
    return done;
}

}  // namespace mx
