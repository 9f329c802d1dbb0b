#pragma once
// The contents of stored files on disk, without any window: staging a new
// outside copy for Data/Lf/<bh>/, setting the old one aside and restoring it
// around a commit (files/outside_copies.h), the working copy of a chosen source or of a stored row,
// and deleting a row with its outside copy. The questions and reports go
// through ContentPrompts, which the windows answer with the system's texts;
// the record panel and batch import and export share these routines.

#include "files/content_digest.h"
#include "files/file_store.h"
#include "platform/file_copy.h"

#include <QStorageInfo>
#include <QString>
#include <optional>

namespace mx {

class DocumentDatabase;

// What the content routines ask and report. Each notice is one message of
// the windows; the order of the calls is the order the operator sees them.
class ContentPrompts {
public:
    enum class Notice {
        FolderFailed,        // a folder for a copy cannot be made
        UploadCancelled,     // staging an outside copy failed or was cancelled
        OldCopyNotRemoved,   // the outside copy of the same name cannot be deleted
        WorkingCopyMissing,  // the chosen file's working copy is gone
        EmptyNumber,         // an outside copy is to go, but the file has no number
        PrepareFailed,       // the working copy of a chosen source cannot be made
        ContentsDamaged,     // the stored outside copy differs from its digest
        DiskFull,            // a copy failed for want of space on its disk
    };
    enum class Question {
        ReplaceSameName,  // an outside copy of the same name exists: overwrite it?
    };
    virtual ~ContentPrompts() = default;
    virtual void Tell(Notice notice) = 0;
    virtual bool Ask(Question question) = 0;
    // Copies source to target for an outside copy (the windows show the
    // shell copy's progress and its replace question). False when it failed
    // or was cancelled.
    virtual bool CopyOutside(const QString& source, const QString& target) = 0;
    // The same copy with the SHA-256 of the bytes copied in *digest, taken
    // as they pass (the source is read once). The default copies with
    // CopyOutside and reads the copy again.
    virtual bool CopyOutsideWithDigest(const QString& source, const QString& target, QString* digest);
    // A copy into folder failed for want of space: DiskFull with where.
    virtual void TellDiskFull(const QString& folder)
    {
        Q_UNUSED(folder);
        Tell(Notice::DiskFull);
    }
};

// Runs copy with an observer of its chunks (platform/file_copy.h) and gives
// the SHA-256 of the bytes copied in *digest, for CopyOutsideWithDigest.
// False when copy fails.
bool DigestWhileCopying(QString* digest, const std::function<bool(const platform::CopiedBytes& seen)>& copy);

// Whether a copy of source into folder fails for want of space there: the
// disk holding folder has less room left than the source's size.
bool LacksRoomFor(const QString& source, const QString& folder);
// The disk holding path (or the nearest folder above it that exists).
QStorageInfo DiskHolding(const QString& path);

// The file a change is stored into, as it was opened and prepared.
struct ShownFile {
    qint64 id = 0;          // the wj row shown; 0 for none (or a new file)
    QString bh;             // the number its working copy belongs to
    QString storedLj;       // the row's lj as stored (empty: contents in the row)
    bool outsideMissing = false;  // the outside copy was not found when opening
    QString workingCopy;    // the working copy made for it (empty: none)
    QString source;         // the source chosen with the open dialog
    bool sourceLarge = false;
    bool sourcePicked = false;  // a source was prepared since the file was opened
    SeenRow seen;           // the row as it was read when opened (or as last stored from here)
    bool storedOutside() const { return !storedLj.isEmpty(); }
};

// A filter of the open dialogs in the stored form "text|*.a;*.b|..." in the
// form of the dialogs ("text (*.a *.b);;..."); empty means every file.
QString DialogFilterText(const QString& storedFilter);

// The working copy of a chosen source: the working folder of the operator
// and number is made; a file that is not large is copied into it as
// fileName. The copy's path ("" for a large file, which stays where it is),
// or nullopt after FolderFailed or PrepareFailed.
std::optional<QString> PrepareWorkingCopy(const QString& operatorName, const QString& bh, const QString& source,
                                          const QString& fileName, bool large, ContentPrompts& prompts);

// The row's bytes written into the working folder as the file's stored name;
// the copy's path, or "" when the folder is empty or the row or the file fails
// (*fault says why). Damaged bytes leave no working copy of that name.
QString ExtractToWorkingCopy(DocumentDatabase& db, qint64 id, const QString& folder, const FileFields& fields,
                             ReadFault* fault = nullptr);

// The contents of a new file: the source itself for a file that is not large
// (limitMB), else an outside copy for Data/Lf/<bh>/<mc.lx>, written into the
// staging area (contents.lj names the staged copy). nullopt after a notice
// or a No answer.
std::optional<StoredContents> PlaceNewContents(const QString& source, const QString& bh, const QString& mc,
                                               const QString& lx, qint64 limitMB, ContentPrompts& prompts);
// Stores the new file (InsertFile) and then moves its staged copy into its
// place; contents->lj afterwards names the copy as the row does. A staged
// copy is removed when nothing was stored. With options.renumber a file
// whose number was taken meanwhile takes the next one, its staged copy too
// (*options.usedNumber says which).
InsertResult StoreNewContents(DocumentDatabase& db, const FileFields& fields, StoredContents* contents,
                              const QString& nextNumber, const QString& operatorName, const QString& stamp,
                              qint64* newId = nullptr, const InsertOptions& options = {});

// The contents of a changed file and what must happen around storing them.
// An outside copy carries its digest: the one of a new source's copy, or the
// row's own, which a copy of the row's outside copy must still match.
struct ChangedContents {
    StoredContents contents;  // contents.lj names a staged copy when a new one was made
    QString removeAfter;      // an old outside copy, or its folder (ending in "/"), that goes with the change
};
// The contents of a change of the shown file: nullopt after a notice. What
// an interrupted change or delete of its number left is recovered first.
std::optional<ChangedContents> PlaceChangedContents(DocumentDatabase& db, const ShownFile& shown, const QString& bh,
                                                    const QString& mc, const QString& lx, ContentPrompts& prompts);
// Stores the change with its contents: removeAfter is set aside and the row
// committed (naming the staged copy), then the set-aside copy is removed and
// the staged copy moved into its place (placed.contents.lj then names it
// there). With seen, the change is stored only while the row is still as
// seen (UpdateFile); *stored then receives the row as it is afterwards.
// replaced keeps the contents the change replaces (UpdateOptions).
// Anything but Stored: nothing was stored, the set-aside copy is put back
// and the staged copy removed.
UpdateResult StoreChangedContents(DocumentDatabase& db, qint64 id, const FileFields& fields, ChangedContents& placed,
                                  const QString& operatorName, const QString& stamp, const SeenRow* seen = nullptr,
                                  SeenRow* stored = nullptr, const ReplacedContents* replaced = nullptr);

// One row deleted with its outside copy.
struct DeletedFile {
    enum class Result {
        Deleted,         // the row has gone (also when it was gone already)
        EmptyNumber,     // it has an outside copy but no number: nothing deleted
        SetAsideFailed,  // its outside copy cannot be moved: nothing deleted
        RowFailed,       // the row stays, its outside copy is back in place
    };
    Result result = Result::Deleted;
    bool known = false;  // the row was there (false: deleted again as a no-op)
    QString bh, mc, lx;
};
// Deletes row id. Its outside copy in this archive's Data/Lf/<bh>/ (with the
// folder, when no other row keeps a copy there) is set aside first, removed
// once the row has gone and put back when it stays; a kill in between is
// sorted out by RecoverOutsideCopies.
DeletedFile DeleteWithOutsideCopy(DocumentDatabase& db, qint64 id);

}  // namespace mx
