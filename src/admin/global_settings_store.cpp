// Statements on zcbj, zdbh and wj for the global parameters.

#include "admin/global_settings_store.h"

#include "common/sql_text.h"
#include "db/document_database.h"
#include "db/first_row.h"

namespace mx {

QString ReadSortExpression(DocumentDatabase& db)
{
    FirstRow row(db, QStringLiteral("select pxfs from zcbj where id=1"));
    return row.there() ? db.ReadText(row.handle, 1) : QString();
}

bool ReadBannerSettings(DocumentDatabase& db, BannerSettings* out)
{
    FirstRow row(db, QStringLiteral("select ms,bjfs,bjys,wz,ylcs,bjtp from zcbj where id=1"));
    if (!row.there())
        return false;
    out->ms = int(db.ReadInt(row.handle, 1));
    out->bjfs = int(db.ReadInt(row.handle, 2));
    out->bjys = db.ReadInt(row.handle, 3);
    out->wz = db.ReadText(row.handle, 4);
    out->ylcs = int(db.ReadInt(row.handle, 5));
    out->bjtp = db.ReadBytes(row.handle, 6);
    return true;
}

bool StoreBannerSettings(DocumentDatabase& db, const BannerSettings& s)
{
    const QString sql = QStringLiteral("update zcbj set ms=%1,bjfs=%2,bjys=%3,wz='%4',ylcs=%5,bjtp=? ")
                            .arg(s.ms == 1 ? 1 : 2)
                            .arg(s.bjfs == 1 ? 1 : 2)
                            .arg(s.bjys)
                            .arg(Sq(s.wz))
                            .arg(s.ylcs ? 1 : 0);
    return db.ExecuteSql(sql, {s.bjtp.isNull() ? QByteArray("") : s.bjtp});
}

bool ReadUploadSettings(DocumentDatabase& db, UploadSettings* out, bool* restrictionKnown)
{
    if (restrictionKnown)
        *restrictionKnown = false;
    {
        FirstRow row(db, QStringLiteral("select nr from zdbh where xm='文件类型'"));
        if (!row.there())
            return false;
        const QString nr = db.ReadText(row.handle, 1);
        out->filter = nr.mid(1);
        if (nr.startsWith(QLatin1Char('A')) || nr.startsWith(QLatin1Char('B'))) {
            out->restricted = nr.startsWith(QLatin1Char('B'));
            if (restrictionKnown)
                *restrictionKnown = true;
        }
    }
    FirstRow row(db, QStringLiteral("select nr from zdbh where xm='文件尺寸'"));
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
    if (db.ExecuteSql(QStringLiteral("update zdbh set nr='%1' where xm='文件类型'").arg(Sq(type)))
        && db.ExecuteSql(QStringLiteral("update zdbh set nr='%1' where xm='文件尺寸'").arg(Sq(s.sizeText)))
        && db.CommitTrans())
        return true;
    db.RollbackTrans();
    return false;
}

bool ResetViewCounts(DocumentDatabase& db)
{
    return db.ExecuteSql(QStringLiteral("update wj set ylcs=0"));
}

bool CompactDatabase(DocumentDatabase& db, const QString& path, const QString& password, QString* error)
{
    db.CloseDatabase();
    if (db.NewOpenDatabase(path, password) != 1) {
        if (error)
            *error = db.LastError();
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
    return true;
}

bool ReadAdminPassword(DocumentDatabase& db, QString* mm, QString* qrmm)
{
    FirstRow row(db, QStringLiteral("select mm,qrmm from czygl where yhm='Admin'"));
    if (!row.there())
        return false;
    *mm = db.ReadText(row.handle, 1);
    *qrmm = db.ReadText(row.handle, 2);
    return true;
}

bool StoreAdminPassword(DocumentDatabase& db, const QString& mm, const QString& qrmm)
{
    return db.ExecuteSql(QStringLiteral("update czygl set mm=?,qrmm=? where yhm='Admin'"), {mm, qrmm});
}

}  // namespace mx
