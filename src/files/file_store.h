#pragma once
// The statements on the file table wj and the numbering row of zdbh, without
// any window: the record panel and the content routines call these and show
// the messages themselves. Contents are streamed between files and the row
// in chunks (incremental blob I/O), never held whole in memory.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class QIODevice;

namespace mx {

class DocumentDatabase;

// The texts of the record panel that a row stores.
struct FileFields {
    QString bh, mc, fz, lx, dx;
    QStringList b;  // b1 ... b15 (missing entries count as empty)
    QString bz;
};

// Where the contents of an insert or update come from.
struct StoredContents {
    QString lj;          // not empty: the outside copy, the row's bytes stay empty
    QString sourcePath;  // the file whose bytes go into the row (lj empty)
    qint64 size = 0;     // n, stored in dxsz
    bool keepStored = false;  // update only: the row keeps its bytes, lj and dxsz
    // The SHA-256 of the outside copy (content_digest.h), stored with the
    // row; when empty it is taken from the file at lj. The digest of bytes
    // that go into the row is taken while they are streamed in.
    QString digest;
};

// The first row of the same name and type, for the duplicate question.
struct DuplicateFile {
    qint64 id = 0;
    QString bh, mc, lx, fz, scsj;
};

// One row of wj as the record panel shows it (without its bytes).
struct StoredRow {
    qint64 id = 0;
    qint64 dxsz = 0;
    FileFields fields;
    qint64 ylcs = 0;
    QString lj;
    QString xgr, xgsj;  // who changed it last, and when
};

// A row as the operator saw it, for a change made from what was shown: the
// columns a change writes, read in one statement, and the contents' digest.
// The view count and the list order (ylcs, xh) are no change of the file.
struct SeenRow {
    StoredRow row;                  // row.id 0: nothing seen
    std::optional<QString> digest;  // none recorded yet: not compared
    bool taken() const { return row.id > 0; }
};

// The row with its digest as it is now; false when there is no such row
// (or it cannot be read).
bool ReadSeenRow(DocumentDatabase& db, qint64 id, SeenRow* seen);

// Whether row seen.row.id is still as it was seen. The outside copy counts
// by its name (a copy moved from the staging area into its place is the
// same copy); a digest recorded since by a reading of the contents is no
// change.
enum class RowCheck { Unchanged, Changed, Deleted, Failed };
RowCheck CheckSeenRow(DocumentDatabase& db, const SeenRow& seen);

enum class InsertResult {
    Stored,
    InsertFailed,
    CounterFailed,
    GroupGone,  // the group was renamed or deleted meanwhile (another workstation)
};

// "select nr from zdbh where xm='文件编号'" + 1 as decimal text (an empty or
// missing nr counts as 0). Empty when the row cannot be read.
QString NextFileNumberText(DocumentDatabase& db);
// The number left-padded with "0" to ten characters (37 gives 0000000037).
QString PaddedFileNumber(const QString& number);

// The first file of the same name and type in any group; false when none.
bool FindDuplicate(DocumentDatabase& db, const QString& mc, const QString& lx, DuplicateFile* found);

// Stores a new row in one write transaction: the counter is read again and
// must still hand out nextNumber (CounterFailed when another writer took it),
// then the sequence number xh, the insert with the bytes streamed from
// contents.sourcePath, the digest of the contents, and the counter update to
// nextNumber. Nothing is kept when any step fails.
// What an insert may do when another workstation stored files meanwhile
// (both are checked under the write lock, so nothing slips in between).
struct InsertOptions {
    // The group fields.fz must still be in the group tree: else GroupGone.
    bool groupMustExist = false;
    // The file takes the next number when nextNumber was taken meanwhile;
    // *usedNumber receives the number stored.
    bool renumber = false;
    QString* usedNumber = nullptr;
    // With renumber, an outside copy named after its number is moved by
    // this to the place of the number it takes (given padded); it answers
    // the copy's new lj, "" when it cannot be moved (InsertFailed). Without
    // it an outside copy keeps its number.
    std::function<QString(const QString& bh)> renameOutside;
};
InsertResult InsertFile(DocumentDatabase& db, const FileFields& fields, const StoredContents& contents,
                        const QString& nextNumber, const QString& operatorName, const QString& stamp,
                        qint64* newId = nullptr, const InsertOptions& options = {});

enum class UpdateResult {
    Stored,
    Failed,
    ChangedMeanwhile,  // the row is no longer as seen (another workstation changed it)
    DeletedMeanwhile,  // the row has gone
};
// What a change does with the contents it replaces (recycle/ keeps them as
// a version): before runs in the change's transaction just before the new
// contents are written, after once they are written and their digest
// stored; a false answer from either rolls everything back. Neither runs
// for a change that keeps the stored contents.
struct ReplacedContents {
    std::function<bool()> before;
    std::function<bool()> after;
};
struct UpdateOptions {
    // Runs after the statement succeeded; a false answer rolls everything back.
    std::function<bool()> beforeCommit;
    // The row as the operator saw it: the change is stored only when the row
    // is still as seen, checked while no other connection can write the row.
    const SeenRow* seen = nullptr;
    // Receives the row as committed.
    SeenRow* stored = nullptr;
    const ReplacedContents* replaced = nullptr;
};
// Changes row id in one transaction (the bytes and their digest are written
// before the change is committed, so a failure keeps the stored contents
// with their digest). Nothing is kept unless Stored.
UpdateResult UpdateFile(DocumentDatabase& db, qint64 id, const FileFields& fields, const StoredContents& contents,
                        const QString& operatorName, const QString& stamp, const UpdateOptions& options = {});

// Reads the row as OpenCurrentFile shows it; false when there is no such row
// (*missing then says whether the row has gone rather than the read failed).
bool ReadFileRow(DocumentDatabase& db, qint64 id, StoredRow* row, bool* missing = nullptr);

// Why a read of the contents failed.
enum class ReadFault {
    None,
    Failed,   // the row or the target failed
    Damaged,  // the bytes differ from the row's digest
};

// Streams the row's bytes into target, chunk by chunk, and checks them
// against the row's digest (a row without one gets it now). False when the
// row cannot be read, target stops taking bytes, or the bytes are damaged:
// target has then taken bytes that must not be used.
bool ReadContents(DocumentDatabase& db, qint64 id, QIODevice& target, ReadFault* fault = nullptr);
// Writes the row's bytes to path, replacing a file of that name only once
// every byte is written and matches the digest. False when the row or the
// file fails or the bytes are damaged; path is then left as it was.
bool ReadContents(DocumentDatabase& db, qint64 id, const QString& path, ReadFault* fault = nullptr);

// The digest of the row's bytes as they are stored, read through in chunks
// without keeping them and without changing anything (no digest is
// recorded); *size is their count. Empty when the row cannot be read.
QString DigestOfStoredContents(DocumentDatabase& db, qint64 id, qint64* size = nullptr);

// "update wj set ylcs=" + (views + 1) + " where id=" + id.
bool RaiseViewCount(DocumentDatabase& db, qint64 id, qint64 views);

// "select lj,bh,mc,lx from wj where id=" + id, for deleting the row with its
// outside copy; false when there is no such row.
bool ReadFileIdentity(DocumentDatabase& db, qint64 id, QString* lj, QString* bh, QString* mc, QString* lx);

// True when another row of the same file number names an outside copy (a
// row of wj, or one in the recycle bin), so
// the folder Data/Lf/<bh>/ holds more than this row's copy (numbers handed
// out twice in an older archive). Unknown counts as true.
bool OtherRowsUseFolder(DocumentDatabase& db, qint64 id, const QString& bh);

// "delete from wj where id=" + id.
bool DeleteFileRow(DocumentDatabase& db, qint64 id);

// A row that names an outside copy.
struct OutsideRow {
    qint64 id = 0;
    QString bh, lj;
};
// "select id,bh,lj from wj where lj<>'' and bh='" + bh + "'", and the rows
// of the recycle bin (hsz) that name a copy there. False when the
// statement fails.
bool ReadOutsideRows(DocumentDatabase& db, const QString& bh, std::vector<OutsideRow>* rows);
// "update wj set lj='" + to + "' where id=" + id + " and lj='" + from + "'":
// the row names its copy at to, provided it still names from.
bool MoveOutsidePath(DocumentDatabase& db, qint64 id, const QString& from, const QString& to);

}  // namespace mx
