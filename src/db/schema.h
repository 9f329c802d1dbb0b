#pragma once
// The prepared database: every table with its fixed rows, made in one
// transaction.

#include <QString>

namespace mx {

// The version of the layout this program makes and reads, kept in the
// archive (SQLite: PRAGMA user_version; PostgreSQL: the comment of the
// table wj, "mx schema N"). An archive without one (made before it) or of
// an earlier one is brought up to date once when opened for writing, in one
// transaction that leaves it as it was when it fails; an archive of a later
// version is refused.
//   1  the recycle bin, the versions, the content index
//   2  SQLite: a key may keep its contents in another row of wjnr (nrj),
//      so that keeping a version rewrites no bytes; on a server it adds
//      nothing (its contents are large objects named by wjnr already)
//   3  SQLite: an index of the rows naming an outside copy (wj_lj), so a
//      backup lists them without reading every row
constexpr int kSchemaVersion = 3;

// The refusal of an archive of a later version.
QString NewerSchemaText(qint64 found);

struct PrepareOptions {
    QString databasePath;
    QString databasePassword;  // dbpwd
    QString adminPassword;     // password of the operator "Admin"
    int sizeLimitMB = 10;      // the default of "文件尺寸"
};

// Creates the file (which must not exist) with every table and fixed row.
bool PrepareDatabase(const PrepareOptions& options, QString* error);

}  // namespace mx
