/*
 * Moves a file's row between the list table wj and the bin table hsz, and purges binned files for
 * good together with their contents, versions and outside copy. Binning, restoring and purging
 * each change the tables inside one write transaction, so a row is not left in both tables or in
 * neither. A rollback cannot bring back files on disk, so a purge sets the outside copy aside
 * before its transaction and discards it only after the commit. Expiry reads the whole bin and
 * purges row by row through the same path, one transaction for each file.
 */
#include "recycle/bin_store.h"

#include "db/document_database.h"
#include "db/first_row.h"
#include "db/recycle_tables.h"
#include "db/stored_names.h"
#include "files/file_contents_paths.h"
#include "files/file_store.h"
#include "files/outside_copies.h"
#include "groups/group_store.h"
#include "recycle/version_store.h"

#include <QDebug>
#include <QFileInfo>

namespace mx {

namespace {

using namespace stored;

// hsz has the columns of wj, and who deleted the file and when.
constexpr auto kBinned =
    ColumnsOf(wj::id, wj::bh, wj::mc, wj::lx, wj::fz, wj::dx, wj::dxsz, wj::lj, hsz::hsr, hsz::hssj, wj::scr);
// The select list and the positions readBinned asks for both come from kBinned, so a column added
// there keeps them in step.
const QString kBinColumns = kBinned.list();

// h must stand on a row of a statement that selects kBinColumns first.
BinnedFile readBinned(DocumentDatabase& db, int h)
{
    BinnedFile f;
    f.id = db.ReadInt(h, kBinned.at(wj::id));
    f.bh = db.ReadText(h, kBinned.at(wj::bh));
    f.mc = db.ReadText(h, kBinned.at(wj::mc));
    f.lx = db.ReadText(h, kBinned.at(wj::lx));
    f.fz = db.ReadText(h, kBinned.at(wj::fz));
    f.dx = db.ReadText(h, kBinned.at(wj::dx));
    f.dxsz = db.ReadInt(h, kBinned.at(wj::dxsz));
    f.lj = db.ReadText(h, kBinned.at(wj::lj));
    f.hsr = db.ReadText(h, kBinned.at(hsz::hsr));
    f.hssj = db.ReadText(h, kBinned.at(hsz::hssj));
    f.scr = db.ReadText(h, kBinned.at(wj::scr));
    return f;
}

// The number a count statement gives; -1 when it cannot be read.
qint64 countOf(DocumentDatabase& db, const QString& sql, const std::vector<SqlParam>& params)
{
    FirstRow row(db, sql, params);
    return row.there() ? db.ReadInt(row.handle, 1) : -1;
}

// Hands result back so that callers can end with one return. Only Failed is logged, and the error
// text is fetched before the rollback makes another database call.
BinResult rollback(DocumentDatabase& db, BinResult result, const char* what, qint64 id)
{
    if (result == BinResult::Failed)
        qWarning().noquote() << "[RecycleBin]" << what << id << db.LastError();
    db.RollbackTrans();
    return result;
}

// The binned row's outside copy when it lies in this archive's
// Data/Lf/<bh>/ (only such a copy goes with the file), else "".
QString ownCopyOf(const BinnedFile& file)
{
    if (file.lj.isEmpty() || file.bh.isEmpty())
        return {};
    const QString copy = ResolveOutsidePath(file.lj, file.bh);
    const QString own = LargeFileFolder(file.bh);
    if (own.isEmpty() || !FileThere(copy))
        return {};
    // Canonical paths resolve links and "..", so two spellings of one folder compare equal. They
    // are empty for a folder that does not exist, hence the test before comparing. A copy in a
    // subfolder of own does not count.
    const QString folder = QFileInfo(QFileInfo(copy).absolutePath()).canonicalFilePath();
    return !folder.isEmpty() && folder == QFileInfo(own).canonicalFilePath() ? copy : QString();
}

}  // namespace

QString BinnedFile::FileName() const
{
    return StoredFileName(mc, lx);
}

bool HasRecycleBin(DocumentDatabase& db)
{
    // Asked before every delete and change: a connection found with the
    // bin keeps it (its tables are made at open and never dropped).
    static thread_local const DocumentDatabase* known = nullptr;
    // The address alone does not identify a connection, since a later object may be made at the
    // same place; the path must match as well. Only a found bin is remembered, so a "no" is asked
    // again.
    static thread_local QString knownPath;
    if (known == &db && knownPath == db.Path() && db.IsOpen())
        return true;
    // Only whether the statement opens matters; the count itself is not read.
    const int h = db.OpenTable(QStringLiteral("select count(*) from hsz where id=0"));
    if (!h)
        return false;
    db.CloseTable(h);
    known = &db;
    knownPath = db.Path();
    return true;
}

BinResult MoveToBin(DocumentDatabase& db, qint64 id, const QString& operatorName, const QString& stamp,
                    BinnedFile* file)
{
    const QString n = QString::number(id);
    const QString columns = RecycledFileColumns();
    // The write lock from the start: the row found stays until the commit.
    if (!db.BeginWriteTrans())
        return BinResult::Failed;
    const qint64 there = countOf(db, QStringLiteral("select count(*) from wj where id=?"), {n});
    // 0 means the row is gone, -1 that the count could not be read; only the second is a failure.
    if (there <= 0)
        return rollback(db, there == 0 ? BinResult::Gone : BinResult::Failed, "no file to bin:", id);
    // The row keeps its id, by which its contents and versions are found at a purge. The operator
    // and the stamp stand before the id in the parameters, as their marks do in the statement.
    if (!db.ExecuteSql(QStringLiteral("insert into hsz(id,") + columns + QStringLiteral(",hsr,hssj) select id,")
                           + columns + QStringLiteral(",?,? from wj where id=?"),
                       {operatorName, stamp, n}))
        return rollback(db, BinResult::Failed, "the file cannot go into the bin:", id);
    if (!db.ExecuteSql(QStringLiteral("delete from wj where id=?"), {n})
        || countOf(db, QStringLiteral("select count(*) from wj where id=?"), {n}) != 0)
        return rollback(db, BinResult::Failed, "the binned file cannot leave the list:", id);
    // Read before the commit, so file may be filled although the move then fails; use it only
    // after Done.
    if (file && !ReadBinned(db, id, file))
        return rollback(db, BinResult::Failed, "the binned file cannot be read:", id);
    if (!PassOutsideStep(OutsideStep::SetAside))
        return rollback(db, BinResult::Failed, "stopped before the commit:", id);
    if (!db.CommitTrans())
        return rollback(db, BinResult::Failed, "the bin's commit failed:", id);
    return BinResult::Done;
}

bool ReadBin(DocumentDatabase& db, std::vector<BinnedFile>* files)
{
    const int h = db.OpenTable(QStringLiteral("select ") + kBinColumns + QStringLiteral(" from hsz order by hssj desc,id desc"));
    if (!h) {
        qWarning().noquote() << "[RecycleBin] the bin cannot be read:" << db.LastError();
        return false;
    }
    // Cleared only once the table is open, so a failed read leaves the caller's list as it was.
    files->clear();
    for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h))
        files->push_back(readBinned(db, h));
    db.CloseTable(h);
    return true;
}

bool ReadBinned(DocumentDatabase& db, qint64 id, BinnedFile* file)
{
    FirstRow row(db, QStringLiteral("select ") + kBinColumns + QStringLiteral(" from hsz where id=?"), {QString::number(id)});
    if (!row.there())
        return false;
    *file = readBinned(db, row.handle);
    return true;
}

BinResult RestoreFromBin(DocumentDatabase& db, qint64 id, BinnedFile* file, bool* toRoot)
{
    const QString n = QString::number(id);
    const QString columns = RecycledFileColumns();
    // The write lock from the start: the group found stays until the commit.
    if (!db.BeginWriteTrans())
        return BinResult::Failed;
    BinnedFile binned;
    if (!ReadBinned(db, id, &binned))
        return rollback(db, BinResult::Gone, "no binned file:", id);
    // True only when the file had a group and that path no longer exists. A file with an empty fz
    // was in the root already and is not reported as moved there.
    const bool root = !binned.fz.isEmpty() && !GroupPathExists(db, binned.fz);
    // An insert from a select that finds no row succeeds without adding anything, so the count has
    // to confirm the row.
    if (!db.ExecuteSql(QStringLiteral("insert into wj(id,") + columns + QStringLiteral(") select id,") + columns
                       + QStringLiteral(" from hsz where id=?"),
                       {n})
        || countOf(db, QStringLiteral("select count(*) from wj where id=?"), {n}) != 1)
        return rollback(db, BinResult::Failed, "the file cannot go back into the list:", id);
    if (root && !db.ExecuteSql(QStringLiteral("update wj set fz='' where id=?"), {n}))
        return rollback(db, BinResult::Failed, "the file cannot go into the root:", id);
    if (!db.ExecuteSql(QStringLiteral("delete from hsz where id=?"), {n}))
        return rollback(db, BinResult::Failed, "the file cannot leave the bin:", id);
    if (!PassOutsideStep(OutsideStep::SetAside))
        return rollback(db, BinResult::Failed, "stopped before the commit:", id);
    if (!db.CommitTrans())
        return rollback(db, BinResult::Failed, "the restore's commit failed:", id);
    // binned was read before the update, so its group is emptied here to match the stored row.
    if (root)
        binned.fz.clear();
    if (file)
        *file = binned;
    if (toRoot)
        *toRoot = root;
    return BinResult::Done;
}

BinResult PurgeFromBin(DocumentDatabase& db, qint64 id, BinnedFile* file)
{
    BinnedFile binned;
    if (!ReadBinned(db, id, &binned))
        return BinResult::Gone;
    // What an interrupted change or delete of the number left goes first.
    if (!binned.bh.isEmpty())
        RecoverOutsideCopies(db, binned.bh);
    SetAsideCopy aside;
    const QString copy = ownCopyOf(binned);
    if (!copy.isEmpty()) {
        const QString folder = LargeFileFolder(binned.bh);
        // The whole folder goes only when the copy lies directly in it and no other row uses it;
        // otherwise just the copy is taken.
        const bool wholeFolder =
            QFileInfo(copy).absolutePath() + QLatin1Char('/') == folder && !OtherRowsUseFolder(db, id, binned.bh);
        if (!aside.take(wholeFolder ? folder : copy, binned.bh))
            return BinResult::Failed;
    }
    const QString n = QString::number(id);
    QStringList versionCopies;
    if (!db.BeginWriteTrans()) {
        aside.restore();
        return BinResult::Failed;
    }
    // The row was read before the write lock was held, so it is counted again here. The tests stop
    // at the first failure, and the rollback then undoes the deletions already made.
    if (countOf(db, QStringLiteral("select count(*) from hsz where id=?"), {n}) != 1
        || !db.ExecuteSql(QStringLiteral("delete from hsz where id=?"), {n}) || !db.DropContents(id)
        || !DropVersionsOf(db, id, &versionCopies)) {
        rollback(db, BinResult::Failed, "the binned file cannot be purged:", id);
        aside.restore();
        return BinResult::Failed;
    }
    if (!PassOutsideStep(OutsideStep::SetAside))
        return rollback(db, BinResult::Failed, "stopped before the commit:", id);
    if (!db.CommitTrans()) {
        rollback(db, BinResult::Failed, "the purge's commit failed:", id);
        aside.restore();
        return BinResult::Failed;
    }
    if (!PassOutsideStep(OutsideStep::Committed))
        return BinResult::Done;
    aside.discard();
    // The paths were gathered inside the transaction, but the files go only now, because a deleted
    // file could not follow a rollback.
    RemoveVersionCopies(versionCopies);
    if (file)
        *file = binned;
    return BinResult::Done;
}

std::vector<BinnedFile> PurgeExpired(DocumentDatabase& db, int days, const QDateTime& now)
{
    std::vector<BinnedFile> purged;
    std::vector<BinnedFile> binned;
    if (days <= 0 || !ReadBin(db, &binned))
        return purged;
    // Year-first stamps of fixed width sort as text in order of time. With days 30 and now 31
    // March 10:00, the limit is 1 March 10:00; a file binned exactly then stays.
    const QString before = now.addDays(-days).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    for (const BinnedFile& f : binned) {
        // An empty stamp would sort before every limit, so a file without one is kept.
        if (f.hssj.isEmpty() || f.hssj >= before)
            continue;
        BinnedFile gone;
        // Done alone does not prove that gone was filled: PurgeFromBin also returns it when the
        // step after the commit stops it early.
        if (PurgeFromBin(db, f.id, &gone) == BinResult::Done && gone.id)
            purged.push_back(gone);
    }
    return purged;
}

bool HiddenByGroups(const QString& fz, const QStringList& hiddenGroups)
{
    for (const QString& group : hiddenGroups) {
        // The added slash keeps to whole path parts: "A/B" hides "A/B" and "A/B/C" but not "A/BC".
        // An empty group is skipped, as it would match files in the root.
        if (!group.isEmpty() && (fz == group || fz.startsWith(group + QLatin1Char('/'))))
            return true;
    }
    return false;
}

bool BinShows(const BinViewer& viewer, const BinnedFile& file)
{
    // seesAll lifts only the comparison with scr; hidden groups stay hidden for such a viewer too.
    return (viewer.seesAll || file.scr == viewer.operatorName) && !HiddenByGroups(file.fz, viewer.hiddenGroups);
}

bool MeasureBin(DocumentDatabase& db, qint64* count, qint64* bytes)
{
    // One statement gives both figures, so they describe the same state of the bin. On failure
    // neither output is written.
    FirstRow row(db, QStringLiteral("select count(*),sum(dxsz) from hsz"));
    if (!row.there())
        return false;
    *count = db.ReadInt(row.handle, 1);
    *bytes = db.ReadInt(row.handle, 2);
    return true;
}

}  // namespace mx
