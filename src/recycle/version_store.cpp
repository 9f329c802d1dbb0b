/*
 * Moves a file's contents aside as a numbered version before a change, and reads, trims or drops
 * such versions later. A change calls KeepVersion, stores its new contents, then calls
 * SettleVersions, all in one transaction of the caller. Files on disk cannot be rolled back, so
 * functions inside that transaction only collect the paths of outside copies, and
 * RemoveVersionCopies deletes them after the commit. RecoverVersionCopies clears what an
 * interruption between those steps leaves. The full reads of versions share one column list and
 * one row reader, which must stay in step.
 */
#include "recycle/version_store.h"

#include "db/document_database.h"
#include "db/first_row.h"
#include "db/recycle_tables.h"
#include "db/stored_names.h"
#include "files/content_digest.h"
#include "files/file_contents_paths.h"
#include "files/outside_copies.h"
#include "platform/paths.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <unistd.h>

namespace mx {

namespace {

// The folder below OutsideBase() used alike for building, removing and recovering copies. Under
// another name, the existing copies would no longer be found by any of the three.
const QString kArea = QStringLiteral("Lf.versions");

using namespace stored;

// The columns a version is read with: the head, the custom fields b1 ...
// b15, the tail.
constexpr auto kHead =
    ColumnsOf(wjbb::id, wjbb::wjid, wjbb::bbh, wj::bh, wj::mc, wj::fz, wj::lx, wj::dx, wj::dxsz);
// Used for building the select and for reading it; b1 to b15 must exist in wjbb.
constexpr int kCustomFields = 15;
constexpr auto kTail = ColumnsOf(wj::bz, wj::lj, wjbb::zy, wj::xgr, wj::xgsj, wjbb::bbr, wjbb::bbsj);
// The number of columns before the tail. Columns count from 1: the head takes 1 to 9, b1 to b15
// take 10 to 24, so this is 10 - 1 + 15 = 24 and the first tail column is 24 + 1 = 25.
constexpr int kBeforeTail = kHead.next() - 1 + kCustomFields;

// The order here is what readVersion relies on: head, custom fields, tail. A column added to one
// part shifts the positions of those behind it.
QString versionColumns()
{
    QString columns = kHead.list();
    for (int i = 1; i <= kCustomFields; ++i)
        columns += QStringLiteral(",b") + QString::number(i);
    return columns + QLatin1Char(',') + kTail.list();
}

// Reads the current row of h, which must have been opened with versionColumns().
FileVersion readVersion(DocumentDatabase& db, int h)
{
    FileVersion v;
    v.id = db.ReadInt(h, kHead.at(wjbb::id));
    v.fileId = db.ReadInt(h, kHead.at(wjbb::wjid));
    v.number = int(db.ReadInt(h, kHead.at(wjbb::bbh)));
    v.fields.bh = db.ReadText(h, kHead.at(wj::bh));
    v.fields.mc = db.ReadText(h, kHead.at(wj::mc));
    v.fields.fz = db.ReadText(h, kHead.at(wj::fz));
    v.fields.lx = db.ReadText(h, kHead.at(wj::lx));
    v.fields.dx = db.ReadText(h, kHead.at(wj::dx));
    v.dxsz = db.ReadInt(h, kHead.at(wj::dxsz));
    for (int i = 0; i < kCustomFields; ++i)
        v.fields.b.append(db.ReadText(h, kHead.next() + i));
    v.fields.bz = db.ReadText(h, kBeforeTail + kTail.at(wj::bz));
    v.lj = db.ReadText(h, kBeforeTail + kTail.at(wj::lj));
    v.zy = db.ReadText(h, kBeforeTail + kTail.at(wjbb::zy));
    v.xgr = db.ReadText(h, kBeforeTail + kTail.at(wj::xgr));
    v.xgsj = db.ReadText(h, kBeforeTail + kTail.at(wj::xgsj));
    v.bbr = db.ReadText(h, kBeforeTail + kTail.at(wjbb::bbr));
    v.bbsj = db.ReadText(h, kBeforeTail + kTail.at(wjbb::bbsj));
    return v;
}

// The common reader behind the public ones. The where text is appended as it stands and may be
// only an "order by"; values belong in params. On failure *versions keeps its old content, while a
// query without rows clears it and succeeds.
bool readVersions(DocumentDatabase& db, const QString& where, const std::vector<SqlParam>& params,
                  std::vector<FileVersion>* versions)
{
    const int h = db.OpenTable(QStringLiteral("select ") + versionColumns() + QStringLiteral(" from wjbb ") + where, params);
    if (!h) {
        qWarning().noquote() << "[Versions] the versions cannot be read:" << db.LastError();
        return false;
    }
    versions->clear();
    for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h))
        versions->push_back(readVersion(db, h));
    db.CloseTable(h);
    return true;
}

// Links (or, where links are refused, copies) from to to.
bool linkOrCopy(const QString& from, const QString& to)
{
    // An old file at the target has to go first: link() fails on an existing name and QFile::copy
    // does not overwrite.
    QFile::remove(to);
    // A hard link takes no second copy of the bytes, but works only within one file system. Both
    // names then share the same bytes, so the original must be replaced by a new file and not
    // rewritten in place.
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    return QFile::copy(from, to);
}

}  // namespace

QString FileVersion::Name() const
{
    return QStringLiteral("版本 ") + QString::number(number);
}

QString VersionCopyPath(const QString& bh, qint64 versionId, const QString& fileName)
{
    // Both texts become parts of a path, so one that IsSafePathPart refuses gives no path at all.
    // The id must belong to a stored row; as a folder of its own it keeps versions with the same
    // file name apart.
    if (!IsSafePathPart(bh) || !IsSafePathPart(fileName) || versionId <= 0)
        return {};
    return OutsideBase() + QLatin1Char('/') + kArea + QLatin1Char('/') + bh + QLatin1Char('/')
           + QString::number(versionId) + QLatin1Char('/') + fileName;
}

// When the copy is found in neither place the stored lj is returned, so a later open fails on the
// path that was recorded.
QString ResolveVersionCopy(const FileVersion& version)
{
    if (version.lj.isEmpty() || FileThere(version.lj))
        return version.lj;
    const QString here = VersionCopyPath(version.fields.bh, version.id, FileNameOfPath(version.lj));
    return FileThere(here) ? here : version.lj;
}

bool ReadVersions(DocumentDatabase& db, qint64 fileId, std::vector<FileVersion>* versions)
{
    return readVersions(db, QStringLiteral("where wjid=? order by bbh desc"), {QString::number(fileId)}, versions);
}

bool ReadAllVersions(DocumentDatabase& db, std::vector<FileVersion>* versions)
{
    return readVersions(db, QStringLiteral("order by id"), {}, versions);
}

// False stands both for a failed read and for an id without a row; *version is unchanged in either
// case.
bool ReadVersion(DocumentDatabase& db, qint64 versionId, FileVersion* version)
{
    std::vector<FileVersion> found;
    if (!readVersions(db, QStringLiteral("where id=?"), {QString::number(versionId)}, &found) || found.empty())
        return false;
    *version = found.front();
    return true;
}

// The bytes pass through a digest on their way, so target has received them before the check at
// the end can fail. A caller must discard what target holds when this returns false, as
// SaveVersionContents does.
bool ReadVersionContents(DocumentDatabase& db, const FileVersion& version, QIODevice& target)
{
    DigestWriter tap(target);
    tap.open(QIODevice::WriteOnly);
    // A version with an lj is read from its outside copy, any other from the contents table under
    // -id. A version of 0 bytes without lj reads nothing, and its digest is that of empty
    // contents.
    if (!version.lj.isEmpty()) {
        QFile copy(ResolveVersionCopy(version));
        if (!copy.open(QIODevice::ReadOnly))
            return false;
        QByteArray chunk(1 << 16, Qt::Uninitialized);
        // A read error returns -1 and ends the loop just as the end of the file does; the digest
        // comparison below then notices the missing bytes.
        for (qint64 n; (n = copy.read(chunk.data(), chunk.size())) > 0;) {
            if (tap.write(chunk.constData(), n) != n)
                return false;
        }
    } else if (version.dxsz > 0 && !db.ReadContents(-version.id, tap)) {
        qWarning().noquote() << "[Versions] the bytes of version" << version.id << "cannot be read:" << db.LastError();
        return false;
    }
    // A version without a recorded digest is accepted unchecked.
    if (!version.zy.isEmpty() && tap.Digest() != version.zy) {
        qWarning().noquote() << "[Versions] version" << version.id << "differs from its digest";
        return false;
    }
    return true;
}

bool SaveVersionContents(DocumentDatabase& db, const FileVersion& version, const QString& path)
{
    // QSaveFile writes to a temporary file and replaces path only in commit(), so a digest that
    // fails after the last byte still leaves the old file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!ReadVersionContents(db, version, file)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// Works in steps that build on each other: read the row, settle the digest, insert the version,
// move the bytes to its key, place the outside copy. After false some of these may already be
// done, so the caller has to roll back.
bool KeepVersion(DocumentDatabase& db, qint64 fileId, const QString& operatorName, const QString& stamp,
                 FileVersion* kept)
{
    *kept = FileVersion();
    // The row's copy, its digest and the file's last version number, in one read.
    QString lj, bh;
    std::optional<QString> recorded;
    qint64 number = 0;
    const QString n = QString::number(fileId);
    {
        constexpr auto kPlace = ColumnsOf(wj::lj, wj::bh);
        // Two columns come from kPlace, so the digest is column 3, the count of digest rows 4 and
        // the last version number 5.
        constexpr int kDigest = kPlace.next(), kDigests = kDigest + 1, kLastNumber = kDigests + 1;
        FirstRow row(db,
                     QStringLiteral("select ") + kPlace.list()
                         + QStringLiteral(",(select zy from wjzy where id=?),(select count(*) from wjzy where id=?)"
                                          ",(select max(bbh) from wjbb where wjid=?) from wj where id=?"),
                     {n, n, n, n});
        // An open handle without a row means that the file is gone, which is a success with
        // kept->id 0; a handle of 0 means that the query failed.
        if (!row.there())
            return row.handle != 0;  // gone: nothing to keep
        lj = db.ReadText(row.handle, kPlace.at(wj::lj));
        bh = db.ReadText(row.handle, kPlace.at(wj::bh));
        if (db.ReadInt(row.handle, kDigests) > 0)
            recorded = db.ReadText(row.handle, kDigest);
        // Taken from the highest number and not from the count, because the oldest versions get
        // dropped: with versions 4 and 5 left the next is 6, where a count would give 3.
        number = db.ReadInt(row.handle, kLastNumber) + 1;
    }
    QString outside;
    if (!lj.isEmpty()) {
        outside = ResolveOutsidePath(lj, bh);
        // A missing outside copy leaves nothing to keep.
        if (!FileThere(outside))
            return true;
    }
    // The recorded digest spares reading the contents. Without one it is computed from the place
    // where the bytes are, and an empty result refuses the version, since neither SettleVersions
    // nor a later read could compare it.
    QString digest = recorded.value_or(QString());
    if (digest.isEmpty())
        digest = outside.isEmpty() ? DigestOfStoredContents(db, fileId) : FileDigest(outside);
    if (digest.isEmpty())
        return false;
    const QString columns = RecycledFileColumns();
    // The same column list stands on both sides, so each value lands in its own column. The first
    // parameter is the version number, ahead of the copied columns; the last is the file's id.
    if (!db.ExecuteSql(QStringLiteral("insert into wjbb(wjid,bbh,") + columns + QStringLiteral(",zy,bbr,bbsj) select id,?,")
                           + columns + QStringLiteral(",?,?,? from wj where id=?"),
                       {QString::number(number), digest, operatorName, stamp, n}))
        return false;
    // Asked for directly after the insert, before another one can change it. The id must be
    // positive because -id is the key of the bytes and may not meet the positive key of a file.
    const qint64 id = db.LastInsertId();
    // The bytes move to the version's key; their digest is the version's zy.
    if (id <= 0 || !db.MoveContents(fileId, -id))
        return false;
    QString place;
    // The copy's folder is named by the new id, so it can be made only after the insert, and lj
    // needs a second statement. If the change is rolled back, the copy on disk stays until
    // RecoverVersionCopies finds no row for it.
    if (!outside.isEmpty()) {
        place = VersionCopyPath(bh, id, FileNameOfPath(outside));
        if (place.isEmpty() || !platform::MakeSureDirectoryPathExists(place) || !linkOrCopy(outside, place)
            || !db.ExecuteSql(QStringLiteral("update wjbb set lj=? where id=?"), {place, QString::number(id)}))
            return false;
    }
    // Only the values known here are filled in; dxsz and the other fields keep their defaults.
    // ReadVersion gives the full row.
    kept->id = id;
    kept->fileId = fileId;
    kept->number = int(number);
    kept->fields.bh = bh;
    kept->lj = place;
    kept->zy = digest;
    kept->bbr = operatorName;
    kept->bbsj = stamp;
    return true;
}

bool SettleVersions(DocumentDatabase& db, qint64 fileId, const FileVersion& kept, int limit, bool* dropped,
                    QStringList* copies)
{
    *dropped = false;
    // Only what deciding needs: the versions' keys, copies and digests.
    struct Kept {
        qint64 id;
        QString lj, zy;
    };
    std::vector<Kept> versions;
    const QString n = QString::number(fileId);
    // With the digest of the contents just stored.
    constexpr auto kKept = ColumnsOf(wjbb::id, wj::lj, wjbb::zy);
    constexpr int kNow = kKept.next();
    // The subquery repeats the file's current digest in each row, so one query serves the whole
    // decision. Newest first makes the index the version's rank.
    const int h = db.OpenTable(QStringLiteral("select ") + kKept.list()
                                   + QStringLiteral(",(select zy from wjzy where id=?) from wjbb where wjid=? order by bbh desc"),
                               {n, n});
    if (!h)
        return false;
    std::optional<QString> now;
    for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h)) {
        versions.push_back({db.ReadInt(h, kKept.at(wjbb::id)), db.ReadText(h, kKept.at(wj::lj)),
                            db.ReadText(h, kKept.at(wjbb::zy))});
        if (!now)
            now = db.ReadText(h, kNow);
    }
    db.CloseTable(h);
    // With limit 2 and versions 5, 4, 3, where 5 was just kept, 3 goes. If 5 equals the new
    // contents, keep grows to 3: 5 goes, and 4 and 3 stay. A negative limit counts as 0.
    size_t keep = size_t(qMax(limit, 0));
    for (size_t k = 0; k < versions.size(); ++k) {
        const Kept& v = versions[k];
        bool goes = k >= keep;
        // A kept.id of 0, when KeepVersion kept nothing, matches no row, so only the limit
        // applies.
        if (v.id == kept.id && now && *now == v.zy) {
            goes = true;
            *dropped = true;
            ++keep;  // an unchanged file takes no place among the versions
        }
        if (!goes)
            continue;
        // The row and its bytes under -id go together; a failure of either returns false for the
        // caller to roll back.
        if (!db.ExecuteSql(QStringLiteral("delete from wjbb where id=?"), {QString::number(v.id)}) || !db.DropContents(-v.id))
            return false;
        if (!v.lj.isEmpty())
            copies->append(v.lj);
    }
    return true;
}

bool DropVersionsOf(DocumentDatabase& db, qint64 fileId, QStringList* copies)
{
    // The versions are read first because their ids give the keys of the bytes and their rows the
    // paths; once the rows are deleted both would be lost.
    std::vector<FileVersion> versions;
    if (!ReadVersions(db, fileId, &versions))
        return false;
    for (const FileVersion& v : versions) {
        if (!db.DropContents(-v.id))
            return false;
        if (!v.lj.isEmpty())
            copies->append(ResolveVersionCopy(v));
    }
    return versions.empty() || db.ExecuteSql(QStringLiteral("delete from wjbb where wjid=?"), {QString::number(fileId)});
}

void RemoveVersionCopies(const QStringList& copies)
{
    if (copies.isEmpty())
        return;  // most changes: nothing went, no folder to look at
    // The closing slash keeps a neighbour such as Lf.versions2 from matching. A path that does not
    // start with the area is skipped.
    const QString area = OutsideBase() + QLatin1Char('/') + kArea + QLatin1Char('/');
    for (const QString& copy : copies) {
        if (copy.isEmpty() || !QFileInfo(copy).absoluteFilePath().startsWith(area))
            continue;
        QFile::remove(copy);
        // Folders are tried from the inside out. rmdir refuses one that still holds something, so
        // other versions keep theirs.
        QDir folder = QFileInfo(copy).absoluteDir();
        folder.rmdir(folder.absolutePath());  // the version's folder, when empty
        folder.cdUp();
        folder.rmdir(folder.absolutePath());  // the number's, when empty
    }
    QDir(OutsideBase()).rmdir(kArea);
}

bool MeasureVersions(DocumentDatabase& db, qint64* count, qint64* bytes)
{
    // An aggregate without grouping gives one row even for an empty table, so a missing row means
    // that the query failed; the outputs are then untouched.
    FirstRow row(db, QStringLiteral("select count(*),sum(dxsz) from wjbb"));
    if (!row.there())
        return false;
    *count = db.ReadInt(row.handle, 1);
    *bytes = db.ReadInt(row.handle, 2);
    return true;
}

// Opens a transaction of its own, so it may not be called inside one. It should not run beside a
// change on another connection either: a copy whose row is not yet committed looks like a leftover
// here.
QStringList RecoverVersionCopies(DocumentDatabase& db)
{
    QStringList removed;
    // Versions of a file that is neither in the list nor in the bin (a kill
    // between deleting a file at once and dropping its versions) go first.
    std::vector<FileVersion> orphans;
    if (readVersions(db, QStringLiteral("where wjid not in (select id from wj) and wjid not in (select id from hsz) order by id"), {},
                     &orphans)
        && !orphans.empty() && db.BeginTrans()) {
        QStringList copies;
        bool ok = true;
        for (const FileVersion& v : orphans) {
            // After the first failure ok stops further statements, and the rollback below restores
            // the rows already deleted.
            ok = ok && db.ExecuteSql(QStringLiteral("delete from wjbb where id=?"), {QString::number(v.id)})
                 && db.DropContents(-v.id);
            if (!v.lj.isEmpty())
                copies.append(ResolveVersionCopy(v));
        }
        // The copies go only after the commit, so a rollback leaves each row with its file.
        if (ok && db.CommitTrans()) {
            RemoveVersionCopies(copies);
            removed += copies;
        } else {
            db.RollbackTrans();
        }
    }
    const QString area = OutsideBase() + QLatin1Char('/') + kArea;
    const QStringList numbers = QDir(area).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& bh : numbers) {
        const QString folder = area + QLatin1Char('/') + bh;
        // The second part goes from the disk to the table. A folder whose name is not a whole
        // number was not made by VersionCopyPath and is left alone.
        for (const QString& entry : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            bool ok = false;
            const qint64 id = entry.toLongLong(&ok);
            if (!ok)
                continue;
            // Named by a version of this number, or unknown: left as it is.
            constexpr int kCount = 1, kNumber = 2;
            // Folder A1/7 stays when row 7 has the number A1, and goes when there is no row 7 or
            // it belongs to another number. A query that fails keeps the folder.
            FirstRow row(db, QStringLiteral("select count(*),max(bh) from wjbb where id=?"), {QString::number(id)});
            if (!row.there() || (db.ReadInt(row.handle, kCount) != 0 && db.ReadText(row.handle, kNumber) == bh))
                continue;
            QDir(folder + QLatin1Char('/') + entry).removeRecursively();
            removed << folder + QLatin1Char('/') + entry;
        }
        QDir(area).rmdir(bh);
    }
    QDir(OutsideBase()).rmdir(kArea);
    return removed;
}

}  // namespace mx
