#pragma once
// The program-wide settings that the global parameters edit: the banner row
// of zcbj and the upload rows of zdbh, and the maintenance statements on the
// whole database. No window here: the callers show the messages.

#include <QByteArray>
#include <QString>

namespace mx {

class DocumentDatabase;

// Row id = 1 of zcbj as the banner settings use it.
struct BannerSettings {
    int ms = 1;         // display mode, 1 or 2
    int bjfs = 1;       // 1 plain colour, any other value a picture
    qint64 bjys = 0;    // colour as 0xBBGGRR
    QString wz;         // banner text
    int ylcs = 0;       // 1: opening a file does not raise its view count
    QByteArray bjtp;    // picture file bytes, empty when none
};

// "select pxfs from zcbj where id=1": the file list's sort expression.
QString ReadSortExpression(DocumentDatabase& db);

// "select ms,bjfs,bjys,wz,ylcs,bjtp from zcbj where id=1"; false when the
// row cannot be read.
bool ReadBannerSettings(DocumentDatabase& db, BannerSettings* out);

// "update zcbj set ms=..,bjfs=..,bjys=..,wz='..',ylcs=..,bjtp=? " with the
// picture bound; the statement writes the table's one row.
bool StoreBannerSettings(DocumentDatabase& db, const BannerSettings& settings);

// The upload rows of zdbh: "文件类型" is "A" (no restriction) or "B"
// (restricted) followed by the filter text; "文件尺寸" the limit in MB as
// typed.
struct UploadSettings {
    bool restricted = false;
    QString filter;
    QString sizeText;
};

// Reads both rows. A "文件类型" value starting with neither letter leaves
// *restrictionKnown false (the filter text is still its second character on).
bool ReadUploadSettings(DocumentDatabase& db, UploadSettings* out, bool* restrictionKnown = nullptr);

// "update zdbh set nr='A|B' + filter where xm='文件类型'", and only when that
// succeeds "update zdbh set nr='" + size + "' where xm='文件尺寸'", both in
// one transaction: either both rows change or neither does.
bool StoreUploadSettings(DocumentDatabase& db, const UploadSettings& settings);

// "update wj set ylcs=0".
bool ResetViewCounts(DocumentDatabase& db);

// Compacts the database file: the connection is closed (every result set of
// other work goes with it), opened again on its own, and VACUUM runs there.
// The connection is open again afterwards on success; false (with *error)
// when it could not be reopened or VACUUM failed.
bool CompactDatabase(DocumentDatabase& db, const QString& path, const QString& password, QString* error);

// The stored digest of the operator Admin (mm, qrmm), to be kept over a
// rebuild. False when there is no such operator.
bool ReadAdminPassword(DocumentDatabase& db, QString* mm, QString* qrmm);
bool StoreAdminPassword(DocumentDatabase& db, const QString& mm, const QString& qrmm);

}  // namespace mx
