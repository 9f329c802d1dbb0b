// Statements on wj and zdbh for the record panel and the content routines.

#include "files/file_store.h"

#include "files/content_digest.h"
#include "files/file_contents_paths.h"
#include "db/document_database.h"
#include "db/first_row.h"
#include "groups/group_store.h"

#include <QDebug>
#include <QFile>
#include <filesystem>
#include <system_error>

namespace mx {

namespace {

// The columns of wj, named here once. The texts every change writes, in
// the order fieldValues gives them; the row as the record panel reads it.
const QString kFieldColumns = QStringLiteral("bh,mc,fz,lx,dx,b1,b2,b3,b4,b5,b6,b7,b8,b9,b10,b11,b12,b13,b14,b15,bz");
const QString kRowColumns = QStringLiteral("dxsz,") + kFieldColumns + QStringLiteral(",ylcs,lj,xgr,xgsj");

QString Number(qint64 n)
{
    return QString::number(n);
}

// The values of kFieldColumns.
std::vector<SqlParam> fieldValues(const FileFields& f)
{
    std::vector<SqlParam> values{f.bh, f.mc, f.fz, f.lx, f.dx};
    for (int i = 0; i < 15; ++i)
        values.push_back(f.b.value(i));
    values.push_back(f.bz);
    return values;
}

// "c1=?,c2=?,..." for the columns given joined by ",".
QString assignments(const QString& columns)
{
    return columns.split(QLatin1Char(',')).join(QStringLiteral("=?,")) + QStringLiteral("=?");
}

// "?,?,..." for the columns given joined by ",".
QString marks(const QString& columns)
{
    return QStringLiteral("?,").repeated(int(columns.count(QLatin1Char(',')))) + QLatin1Char('?');
}


// Stores the row's contents (none for an outside copy: an empty byte set)
// and the digest of what was stored: the bytes streamed in, or the outside
// copy.
bool streamInto(DocumentDatabase& db, qint64 id, const StoredContents& contents)
{
    QString digest;
    if (!contents.lj.isEmpty() || contents.size == 0) {
        if (!db.PutContents(id, QByteArray())) {
            qWarning().noquote() << "[FileStore] storing the contents failed:" << db.LastError();
            return false;
        }
        digest = contents.lj.isEmpty() ? DigestOf({})
                 : contents.digest.isEmpty() ? FileDigest(contents.lj)
                                             : contents.digest;
        if (digest.isEmpty())
            qWarning().noquote() << "[FileStore] cannot read the outside copy" << contents.lj;
    } else {
        QFile source(contents.sourcePath);
        if (!source.open(QIODevice::ReadOnly)) {
            qWarning().noquote() << "[FileStore] cannot read" << contents.sourcePath << source.errorString();
            return false;
        }
        DigestReader tap(source);
        if (!db.StoreContents(id, tap, contents.size)) {
            qWarning().noquote() << "[FileStore] storing the contents failed:" << db.LastError();
            return false;
        }
        digest = tap.Digest();
    }
    return !digest.isEmpty() && StoreDigest(db, id, digest);
}

// The size the contents really have now: a source that changed since it
// was measured is stored as it is.
StoredContents measured(const StoredContents& contents)
{
    StoredContents out = contents;
    if (out.lj.isEmpty() && !out.keepStored && !out.sourcePath.isEmpty()) {
        QFile f(out.sourcePath);
        out.size = f.open(QIODevice::ReadOnly) ? f.size() : -1;
    }
    return out;
}

// Takes every byte written to it and keeps only their count.
class CountingSink : public QIODevice {
public:
    CountingSink() { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    qint64 count = 0;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 size) override
    {
        count += size;
        return size;
    }
};

// Streams the row's bytes into target; a row stored without contents
// holds an empty byte set.
bool streamOut(DocumentDatabase& db, qint64 id, QIODevice& target)
{
    bool none = false;
    if (db.ReadContents(id, target, &none) && !none)
        return true;
    if (none) {
        FirstRow row(db, QStringLiteral("select count(*) from wj where id=?"), {Number(id)});
        if (row.there() && db.ReadInt(row.handle, 1) == 1)
            return true;
    }
    qWarning().noquote() << "[FileStore] reading the contents failed:" << db.LastError();
    return false;
}

enum class RowRead { Found, Missing, Failed };

RowRead readRow(DocumentDatabase& db, qint64 id, StoredRow* row)
{
    FirstRow r(db, QStringLiteral("select ") + kRowColumns + QStringLiteral(" from wj where id=?"), {Number(id)});
    if (!r.handle)
        return RowRead::Failed;
    if (!r.there())
        return RowRead::Missing;
    const int h = r.handle;
    row->id = id;
    row->dxsz = db.ReadInt(h, 1);
    row->fields.bh = db.ReadText(h, 2);
    row->fields.mc = db.ReadText(h, 3);
    row->fields.fz = db.ReadText(h, 4);
    row->fields.lx = db.ReadText(h, 5);
    row->fields.dx = db.ReadText(h, 6);
    row->fields.b.clear();
    for (int i = 0; i < 15; ++i)
        row->fields.b.append(db.ReadText(h, 7 + i));
    row->fields.bz = db.ReadText(h, 22);
    row->ylcs = db.ReadInt(h, 23);
    row->lj = db.ReadText(h, 24);
    row->xgr = db.ReadText(h, 25);
    row->xgsj = db.ReadText(h, 26);
    return RowRead::Found;
}

RowRead readSeen(DocumentDatabase& db, qint64 id, SeenRow* seen)
{
    const RowRead read = readRow(db, id, &seen->row);
    if (read == RowRead::Found)
        seen->digest = StoredDigest(db, id);
    return read;
}

// The outside copy by its name only: the staging area and its place, or the
// folder of a restored archive, hold the same copy.
QString outsideName(const QString& lj)
{
    return lj.isEmpty() ? QString() : QLatin1Char('/') + FileNameOfPath(lj);
}

bool sameFields(const FileFields& a, const FileFields& b)
{
    if (a.bh != b.bh || a.mc != b.mc || a.fz != b.fz || a.lx != b.lx || a.dx != b.dx || a.bz != b.bz)
        return false;
    for (int i = 0; i < 15; ++i) {
        if (a.b.value(i) != b.b.value(i))
            return false;
    }
    return true;
}

bool sameAsSeen(const SeenRow& seen, const SeenRow& now)
{
    const StoredRow& a = seen.row;
    const StoredRow& b = now.row;
    return sameFields(a.fields, b.fields) && a.dxsz == b.dxsz && a.xgr == b.xgr && a.xgsj == b.xgsj
           && outsideName(a.lj) == outsideName(b.lj) && (!seen.digest || seen.digest == now.digest);
}

// The number after the counter's value (1 when it holds none).
QString numberAfter(const QString& nr)
{
    return QString::number(qint64(nr.trimmed().toDouble()) + 1);
}

}  // namespace

QString NextFileNumberText(DocumentDatabase& db)
{
    FirstRow row(db, QStringLiteral("select nr from zdbh where xm='文件编号'"));
    if (!row.handle)
        return {};
    return numberAfter(row.there() ? db.ReadText(row.handle, 1) : QString());
}

QString PaddedFileNumber(const QString& number)
{
    const QString zeros = QStringLiteral("0000000000");
    if (number.size() >= zeros.size())
        return number;
    return zeros.left(zeros.size() - number.size()) + number;
}

bool FindDuplicate(DocumentDatabase& db, const QString& mc, const QString& lx, DuplicateFile* found)
{
    FirstRow row(db, QStringLiteral("select id,bh,mc,lx,fz,scsj from wj where mc=? and lx=? order by id"), {mc, lx});
    if (!row.there() || db.ReadInt(row.handle, 1) == 0)
        return false;
    if (found) {
        found->id = db.ReadInt(row.handle, 1);
        found->bh = db.ReadText(row.handle, 2);
        found->mc = db.ReadText(row.handle, 3);
        found->lx = db.ReadText(row.handle, 4);
        found->fz = db.ReadText(row.handle, 5);
        found->scsj = db.ReadText(row.handle, 6);
    }
    return true;
}

InsertResult InsertFile(DocumentDatabase& db, const FileFields& givenFields, const StoredContents& given,
                        const QString& givenNumber, const QString& operatorName, const QString& stamp, qint64* newId,
                        const InsertOptions& options)
{
    FileFields f = givenFields;
    QString nextNumber = givenNumber;
    StoredContents contents = measured(given);
    if (contents.size < 0) {
        qWarning().noquote() << "[FileStore] cannot read" << given.sourcePath;
        return InsertResult::InsertFailed;
    }
    // The write lock is taken at the start, so the counter read here and the
    // xh of the newest row stay as read until the commit, whichever other
    // connection writes meanwhile. On a server a file kept in its row that
    // may take another number is stored and streamed first and numbered
    // last: other workstations then wait for the lock only while it is
    // numbered and committed.
    const bool numberedLast = options.renumber && contents.lj.isEmpty() && db.OnServer();
    if (numberedLast ? !db.BeginTrans() : !db.BeginWriteTrans()) {
        qWarning().noquote() << "[FileStore] the insert cannot begin:" << db.LastError();
        return InsertResult::InsertFailed;
    }
    qint64 xh = 1;
    // Under the write lock: the number, the group and the row's place.
    auto number = [&](qint64 stored) {
        // The counter and the newest other row, read in one go: on a server
        // every statement under the lock keeps the other workstations
        // waiting for it.
        FirstRow row(db,
                     QStringLiteral("select (select nr from zdbh where xm='文件编号'),"
                                    "(select xh from wj where id<>? order by id desc limit 1)"),
                     {Number(stored)});
        if (!row.there()) {
            qWarning().noquote() << "[FileStore] the file number cannot be read:" << db.LastError();
            return InsertResult::CounterFailed;
        }
        // The number handed out must still be the next one: another writer
        // may have stored a file with it since.
        const QString current = numberAfter(db.ReadText(row.handle, 1));
        xh = db.ReadInt(row.handle, 2) + 1;
        if (nextNumber.toLongLong() <= 0 || current != QString::number(nextNumber.toLongLong())) {
            if (!options.renumber || (!contents.lj.isEmpty() && !options.renameOutside) || current.toLongLong() <= 0) {
                qWarning().noquote() << "[FileStore] the file number" << nextNumber << "is no longer the next one";
                return InsertResult::CounterFailed;
            }
            nextNumber = current;
            f.bh = PaddedFileNumber(current);
            if (!contents.lj.isEmpty() && (contents.lj = options.renameOutside(f.bh)).isEmpty()) {
                qWarning().noquote() << "[FileStore] the outside copy cannot take the number" << f.bh;
                return InsertResult::InsertFailed;
            }
        }
        if (options.usedNumber)
            *options.usedNumber = nextNumber;
        if (options.groupMustExist && !f.fz.isEmpty() && !GroupPathExists(db, f.fz)) {
            qWarning().noquote() << "[FileStore] the group" << f.fz << "is no longer in the tree";
            return InsertResult::GroupGone;
        }
        return InsertResult::Stored;
    };
    if (!numberedLast) {
        const InsertResult numbered = number(0);
        if (numbered != InsertResult::Stored) {
            db.RollbackTrans();
            return numbered;
        }
    }
    const QString columns = kFieldColumns + QStringLiteral(",xh,dxsz,scr,scsj,lj");
    std::vector<SqlParam> values = fieldValues(f);
    values.insert(values.end(), {Number(xh), Number(contents.size), operatorName, stamp, contents.lj});
    if (!db.ExecuteSql(QStringLiteral("insert into wj(") + columns + QStringLiteral(") values (") + marks(columns)
                           + QLatin1Char(')'),
                       values)) {
        qWarning().noquote() << "[FileStore] insert failed:" << db.LastError();
        db.RollbackTrans();
        return InsertResult::InsertFailed;
    }
    const qint64 id = db.LastInsertId();
    if (!streamInto(db, id, contents)) {
        db.RollbackTrans();
        return InsertResult::InsertFailed;
    }
    if (numberedLast) {
        if (!db.LockWrites()) {
            qWarning().noquote() << "[FileStore] the write lock cannot be taken:" << db.LastError();
            db.RollbackTrans();
            return InsertResult::InsertFailed;
        }
        const InsertResult numbered = number(id);
        if (numbered != InsertResult::Stored) {
            db.RollbackTrans();
            return numbered;
        }
        if (!db.ExecuteSql(QStringLiteral("update wj set xh=?,bh=? where id=?"), {Number(xh), f.bh, Number(id)})) {
            qWarning().noquote() << "[FileStore] numbering failed:" << db.LastError();
            db.RollbackTrans();
            return InsertResult::InsertFailed;
        }
    }
    if (!db.ExecuteSql(QStringLiteral("update zdbh set nr=? where xm='文件编号'"), {nextNumber})) {
        qWarning().noquote() << "[FileStore] counter update failed:" << db.LastError();
        db.RollbackTrans();
        return InsertResult::CounterFailed;
    }
    // A database without the counter row would hand out the same number
    // again and again: the file is stored only when its number is kept.
    if (db.ChangedRows() < 1) {
        qWarning().noquote() << "[FileStore] the counter row of zdbh is missing or was not changed";
        db.RollbackTrans();
        return InsertResult::CounterFailed;
    }
    if (!db.CommitTrans()) {
        qWarning().noquote() << "[FileStore] commit failed:" << db.LastError();
        db.RollbackTrans();
        return InsertResult::InsertFailed;
    }
    if (newId)
        *newId = id;
    return InsertResult::Stored;
}

UpdateResult UpdateFile(DocumentDatabase& db, qint64 id, const FileFields& f, const StoredContents& given,
                        const QString& operatorName, const QString& stamp, const UpdateOptions& options)
{
    const StoredContents contents = measured(given);
    if (contents.size < 0) {
        qWarning().noquote() << "[FileStore] cannot read" << given.sourcePath;
        return UpdateResult::Failed;
    }
    QString columns = kFieldColumns + QStringLiteral(",xgr,xgsj");
    std::vector<SqlParam> params = fieldValues(f);
    params.insert(params.end(), {operatorName, stamp});
    if (!contents.keepStored) {
        columns += QStringLiteral(",dxsz,lj");
        params.insert(params.end(), {Number(contents.size), contents.lj});
    }
    const QString sql = QStringLiteral("update wj set ") + assignments(columns) + QStringLiteral(" where id=?");
    params.push_back(Number(id));
    if (!db.BeginTrans()) {
        qWarning().noquote() << "[FileStore] the update cannot begin:" << db.LastError();
        return UpdateResult::Failed;
    }
    UpdateResult result = UpdateResult::Stored;
    auto fail = [&](UpdateResult why, const char* what) {
        if (why == UpdateResult::Failed)
            qWarning().noquote() << "[FileStore]" << what << id << db.LastError();
        else
            qWarning().noquote() << "[FileStore]" << what << id;
        result = why;
    };
    if (options.seen) {
        // The row is written first: that takes its lock (on a server every
        // other writer of the row now waits for this transaction; SQLite's
        // first write takes its one write lock), so the row read next stays
        // as it is until the commit.
        if (!db.ExecuteSql(QStringLiteral("update wj set ylcs=ylcs where id=?"), {Number(id)})) {
            fail(UpdateResult::Failed, "the row to change cannot be locked:");
        } else {
            switch (CheckSeenRow(db, *options.seen)) {
            case RowCheck::Unchanged:
                break;
            case RowCheck::Changed:
                fail(UpdateResult::ChangedMeanwhile, "the row was changed meanwhile, the change is not stored:");
                break;
            case RowCheck::Deleted:
                fail(UpdateResult::DeletedMeanwhile, "the row was deleted meanwhile, the change is not stored:");
                break;
            case RowCheck::Failed:
                fail(UpdateResult::Failed, "the row to change cannot be read:");
                break;
            }
        }
    }
    const ReplacedContents* replaced = contents.keepStored ? nullptr : options.replaced;
    if (result == UpdateResult::Stored && replaced && replaced->before && !replaced->before())
        fail(UpdateResult::Failed, "the replaced contents cannot be kept:");
    if (result == UpdateResult::Stored && !db.ExecuteSql(sql, params))
        fail(UpdateResult::Failed, "update failed:");
    // An update of a row that has gone changes nothing: that is no success.
    if (result == UpdateResult::Stored) {
        FirstRow row(db, QStringLiteral("select count(*) from wj where id=?"), {Number(id)});
        if (!row.there())
            fail(UpdateResult::Failed, "the row to change cannot be read:");
        else if (db.ReadInt(row.handle, 1) != 1)
            fail(UpdateResult::DeletedMeanwhile, "the row to change is not there:");
    }
    if (result == UpdateResult::Stored && !contents.keepStored && !streamInto(db, id, contents))
        result = UpdateResult::Failed;
    if (result == UpdateResult::Stored && replaced && replaced->after && !replaced->after())
        fail(UpdateResult::Failed, "the replaced contents cannot be kept:");
    if (result == UpdateResult::Stored && options.stored && !ReadSeenRow(db, id, options.stored))
        fail(UpdateResult::Failed, "the changed row cannot be read:");
    if (result == UpdateResult::Stored && options.beforeCommit && !options.beforeCommit())
        result = UpdateResult::Failed;
    if (result == UpdateResult::Stored && !db.CommitTrans())
        fail(UpdateResult::Failed, "commit failed:");
    if (result != UpdateResult::Stored)
        db.RollbackTrans();
    return result;
}

bool ReadFileRow(DocumentDatabase& db, qint64 id, StoredRow* row, bool* missing)
{
    const RowRead read = readRow(db, id, row);
    if (missing)
        *missing = read == RowRead::Missing;
    return read == RowRead::Found;
}

bool ReadSeenRow(DocumentDatabase& db, qint64 id, SeenRow* seen)
{
    return readSeen(db, id, seen) == RowRead::Found;
}

RowCheck CheckSeenRow(DocumentDatabase& db, const SeenRow& seen)
{
    SeenRow now;
    switch (readSeen(db, seen.row.id, &now)) {
    case RowRead::Failed:
        return RowCheck::Failed;
    case RowRead::Missing:
        return RowCheck::Deleted;
    case RowRead::Found:
        break;
    }
    return sameAsSeen(seen, now) ? RowCheck::Unchanged : RowCheck::Changed;
}

bool ReadContents(DocumentDatabase& db, qint64 id, QIODevice& target, ReadFault* fault)
{
    ReadFault ignored;
    ReadFault& why = fault ? *fault : ignored;
    why = ReadFault::Failed;
    DigestWriter tap(target);
    if (!streamOut(db, id, tap))
        return false;
    if (CompareDigest(db, id, tap.Digest()) == DigestCheck::Damaged) {
        qWarning().noquote() << "[FileStore] the contents of row" << id << "differ from their digest";
        why = ReadFault::Damaged;
        return false;
    }
    why = ReadFault::None;
    return true;
}

bool ReadContents(DocumentDatabase& db, qint64 id, const QString& path, ReadFault* fault)
{
    if (fault)
        *fault = ReadFault::Failed;
    if (path.isEmpty())
        return false;
    // Written beside the target and moved over it once complete, so a failure
    // never leaves half a file under the target's name. A working copy is
    // an extraction: it is not forced to the disk.
    const QString part = path + QStringLiteral(".mx-part");
    QFile out(part);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qWarning().noquote() << "[FileStore] cannot write" << part << out.errorString();
        return false;
    }
    const bool read = ReadContents(db, id, static_cast<QIODevice&>(out), fault);
    bool ok = out.flush() && read;
    out.close();
    std::error_code error;
    if (ok)
        std::filesystem::rename(std::filesystem::path(part.toStdU16String()), std::filesystem::path(path.toStdU16String()),
                                error);
    if (!ok || error) {
        QFile::remove(part);
        if (fault && read)
            *fault = ReadFault::Failed;
        return false;
    }
    return true;
}

QString DigestOfStoredContents(DocumentDatabase& db, qint64 id, qint64* size)
{
    CountingSink sink;
    DigestWriter tap(sink);
    if (!streamOut(db, id, tap))
        return {};
    if (size)
        *size = sink.count;
    return tap.Digest();
}

bool RaiseViewCount(DocumentDatabase& db, qint64 id, qint64 views)
{
    return db.ExecuteSql(QStringLiteral("update wj set ylcs=? where id=?"), {Number(views + 1), Number(id)});
}

bool ReadFileIdentity(DocumentDatabase& db, qint64 id, QString* lj, QString* bh, QString* mc, QString* lx)
{
    FirstRow row(db, QStringLiteral("select lj,bh,mc,lx from wj where id=?"), {Number(id)});
    if (!row.there())
        return false;
    *lj = db.ReadText(row.handle, 1);
    *bh = db.ReadText(row.handle, 2);
    *mc = db.ReadText(row.handle, 3);
    *lx = db.ReadText(row.handle, 4);
    return true;
}

bool OtherRowsUseFolder(DocumentDatabase& db, qint64 id, const QString& bh)
{
    FirstRow row(db,
                 QStringLiteral("select count(*) from (select id from wj where lj<>'' and bh=?"
                                " union all select id from hsz where lj<>'' and bh=?) r where id<>?"),
                 {bh, bh, Number(id)});
    // When the rows cannot be counted the folder counts as shared: only the
    // row's own copy is then removed.
    return !row.there() || db.ReadInt(row.handle, 1) > 0;
}

bool DeleteFileRow(DocumentDatabase& db, qint64 id)
{
    return db.ExecuteSql(QStringLiteral("delete from wj where id=?"), {Number(id)});
}

namespace {

bool readOutsideRows(DocumentDatabase& db, const QString& sql, const std::vector<SqlParam>& params,
                     std::vector<OutsideRow>* rows)
{
    const int h = db.OpenTable(sql, params);
    if (!h) {
        qWarning().noquote() << "[FileStore] reading the outside copies failed:" << db.LastError();
        return false;
    }
    rows->clear();
    for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h))
        rows->push_back({db.ReadInt(h, 1), db.ReadText(h, 2), db.ReadText(h, 3)});
    db.CloseTable(h);
    return true;
}

}  // namespace

bool ReadOutsideRows(DocumentDatabase& db, const QString& bh, std::vector<OutsideRow>* rows)
{
    return readOutsideRows(db,
                           QStringLiteral("select id,bh,lj from wj where lj<>'' and bh=?"
                                          " union all select id,bh,lj from hsz where lj<>'' and bh=?"),
                           {bh, bh}, rows);
}

bool MoveOutsidePath(DocumentDatabase& db, qint64 id, const QString& from, const QString& to)
{
    return db.ExecuteSql(QStringLiteral("update wj set lj=? where id=? and lj=?"), {to, Number(id), from});
}

}  // namespace mx
