// Statements on zcbj, zdbh and wj for the global parameters.

#include "admin/global_settings_store.h"

#include "db/document_database.h"
#include "db/first_row.h"
#include "db/stored_names.h"

namespace mx {

using namespace stored;

namespace {

// One list supplies both the select's columns and the position each value is read from, so a
// column added or moved here cannot shift the reads.
constexpr auto kBanner = ColumnsOf(zcbj::ms, zcbj::bjfs, zcbj::bjys, zcbj::wz, zcbj::ylcs, zcbj::bjtp);

}  // namespace

QString ReadSortExpression(DocumentDatabase& db)
{
    FirstRow row(db, QStringLiteral("select pxfs from zcbj where id=1"));
    return row.there() ? db.ReadText(row.handle, 1) : QString();
}

bool ReadBannerSettings(DocumentDatabase& db, BannerSettings* out)
{
    FirstRow row(db, QStringLiteral("select ") + kBanner.list() + QStringLiteral(" from zcbj where id=1"));
    // Returns before anything is written, so the caller's *out keeps its values when there is no
    // row.
    if (!row.there())
        return false;
    out->ms = int(db.ReadInt(row.handle, kBanner.at(zcbj::ms)));
    out->bjfs = int(db.ReadInt(row.handle, kBanner.at(zcbj::bjfs)));
    out->bjys = db.ReadInt(row.handle, kBanner.at(zcbj::bjys));
    out->wz = db.ReadText(row.handle, kBanner.at(zcbj::wz));
    out->ylcs = int(db.ReadInt(row.handle, kBanner.at(zcbj::ylcs)));
    out->bjtp = db.ReadBytes(row.handle, kBanner.at(zcbj::bjtp));
    return true;
}

bool StoreBannerSettings(DocumentDatabase& db, const BannerSettings& s)
{
    // Flags are forced into range on the way in: any ms or bjfs other than 1 is stored as 2, and
    // any nonzero ylcs as 1. A null picture is replaced by an empty, non-null array, so that "no
    // picture" is passed as zero bytes.
    return db.ExecuteSql(QStringLiteral("update zcbj set ms=?,bjfs=?,bjys=?,wz=?,ylcs=?,bjtp=? "),
                         {QString::number(s.ms == 1 ? 1 : 2), QString::number(s.bjfs == 1 ? 1 : 2),
                          QString::number(s.bjys), s.wz, QString::number(s.ylcs ? 1 : 0),
                          s.bjtp.isNull() ? QByteArray("") : s.bjtp});
}

bool ReadUploadSettings(DocumentDatabase& db, UploadSettings* out, bool* restrictionKnown)
{
    // Set first, so that a missing row also reports the restriction as unknown.
    if (restrictionKnown)
        *restrictionKnown = false;
    {
        FirstRow row(db, QStringLiteral("select nr from zdbh where xm='文件类型'"));
        if (!row.there())
            return false;
        const QString nr = db.ReadText(row.handle, 1);
        // "Bdoc" gives the filter "doc" and restricted true. With another first letter the filter
        // is still taken, but out->restricted keeps the value the caller gave it.
        out->filter = nr.mid(1);
        if (nr.startsWith(QLatin1Char('A')) || nr.startsWith(QLatin1Char('B'))) {
            out->restricted = nr.startsWith(QLatin1Char('B'));
            if (restrictionKnown)
                *restrictionKnown = true;
        }
    }
    FirstRow row(db, QStringLiteral("select nr from zdbh where xm='文件尺寸'"));
    // False at this point leaves *out partly filled: the filter is already set, the size is not.
    if (!row.there())
        return false;
    out->sizeText = db.ReadText(row.handle, 1);
    return true;
}

bool StoreUploadSettings(DocumentDatabase& db, const UploadSettings& s)
{
    if (!db.BeginTrans())
        return false;
    const QString type = (s.restricted ? QStringLiteral("B") : QStringLiteral("A")) + s.filter;
    // The chain stops at the first failure, a failed commit included, and each such case falls
    // through to the one rollback.
    if (db.ExecuteSql(QStringLiteral("update zdbh set nr=? where xm='文件类型'"), {type})
        && db.ExecuteSql(QStringLiteral("update zdbh set nr=? where xm='文件尺寸'"), {s.sizeText})
        && db.CommitTrans())
        return true;
    db.RollbackTrans();
    return false;
}

bool ResetViewCounts(DocumentDatabase& db)
{
    // A single statement, so the counts of all files are reset together or not at all.
    return db.ExecuteSql(QStringLiteral("update wj set ylcs=0"));
}

bool CompactDatabase(DocumentDatabase& db, const QString& path, const QString& password, QString* error)
{
    // Closing first matters because VACUUM cannot run inside an open transaction or beside running
    // statements. Handles opened earlier must not be used after this call, whatever it returns.
    db.CloseDatabase();
    if (db.NewOpenDatabase(path, password) != 1) {
        if (error)
            *error = db.LastError();
        // The connection stays closed on this path, whereas after a failed VACUUM it is still
        // open.
        return false;
    }
    if (!db.ExecuteSql(QStringLiteral("VACUUM"))) {
        if (error)
            *error = db.LastError();
        return false;
    }
    // The pages VACUUM freed leave the file only once the journal is
    // written back.
    db.ExecuteSql(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    // The checkpoint's result is not looked at, since the compaction itself has succeeded by then.
    return true;
}

bool ReadAdminPassword(DocumentDatabase& db, QString* mm, QString* qrmm)
{
    constexpr auto kPasswords = ColumnsOf(czygl::mm, czygl::qrmm);
    FirstRow row(db, QStringLiteral("select ") + kPasswords.list() + QStringLiteral(" from czygl where yhm='Admin'"));
    // Both pointers are written only when the row exists, and must not be null then.
    if (!row.there())
        return false;
    *mm = db.ReadText(row.handle, kPasswords.at(czygl::mm));
    *qrmm = db.ReadText(row.handle, kPasswords.at(czygl::qrmm));
    return true;
}

bool StoreAdminPassword(DocumentDatabase& db, const QString& mm, const QString& qrmm)
{
    // One statement writes both values, so they cannot end up from different passwords.
    return db.ExecuteSql(QStringLiteral("update czygl set mm=?,qrmm=? where yhm='Admin'"), {mm, qrmm});
}

}  // namespace mx
