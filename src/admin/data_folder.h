#pragma once
// Restore of the program's Data folder (database file, large-file folder
// and whatever else lies there) from a backup (admin/archive_backup.h makes
// them), and the rebuild of the database.
//
// A restore never writes
// into Data: it copies the backup into a folder beside it (Data.restoring),
// brings over the files of Data that the backup does not have, checks the
// result, and then swaps the two folders in one step. The replaced folder
// (Data.replaced) is kept until the restored database has been opened. A
// restore cut off at any point leaves either the complete old Data or the
// complete restored one; RecoverDataFolder tidies up at the next start.
//
// These routines run on the copy worker; they touch no widget and use no
// connection but their own.

#include "admin/copy_job.h"

#include <QString>
#include <QStringList>
#include <atomic>

namespace mx {

// program folder + "/Data", "/Data.restoring", "/Data.replaced".
QString DataFolder(const QString& programFolder);
QString StagingFolder(const QString& programFolder);
QString ReplacedFolder(const QString& programFolder);

// True when path is folder itself or lies inside it (links resolved).
bool IsSameOrInside(const QString& path, const QString& folder);

// How far the pages of a database file are checked: the full integrity
// check (every index against its table; it grows faster than the file), or
// SQLite's quick check (every page and record well formed; it grows with the
// file), which a backup of a large archive uses on its fresh copy.
enum class PageCheck { Full, Quick };

// Why a database file cannot be used: empty when it opens with the password,
// holds the prepared tables and passes the check of its pages.
QString CheckDatabaseFile(const QString& path, const QString& password, PageCheck pages = PageCheck::Full);

struct DataCopyReport {
    QStringList failed;    // files not copied, or copied with a wrong size (paths below the source)
    bool stopped = false;  // stopped by the operator
    QString damage;        // the copied database cannot be used: why
    bool ok() const { return failed.isEmpty() && !stopped && damage.isEmpty(); }
};

// Copies the backup into the staging folder, brings over the files of Data it
// lacks (not the old database's -wal, -shm and -journal files), checks the
// result and syncs it to disk. The staging folder is removed again unless
// the report is ok(). Data is not touched.
DataCopyReport StageRestore(const QString& programFolder, const QString& backupFolder, const QString& password,
                            CopyObserver& observer, const std::atomic<bool>& stop);

// Puts the staged folder in place of Data in one step; Data becomes the
// replaced folder. False (with *error) when nothing was changed.
bool SwapInRestoredData(const QString& programFolder, QString* error);
// Swaps the replaced folder back in (the restored database would not open).
bool SwapBackReplacedData(const QString& programFolder);
// Removes the replaced folder once the restored database is open.
void DropReplacedData(const QString& programFolder);

// At start-up: finishes or undoes a restore that was cut off. Data is always
// there afterwards when either folder was; staging and replaced folders go.
void RecoverDataFolder(const QString& programFolder);

// Replaces the database file at path by a newly prepared one (same database
// password) whose operator Admin keeps the stored digests mm and qrmm, and
// empties the large-file folder. The connection must be closed. False (with
// *error) when the old file was kept.
bool RebuildDatabaseFile(const QString& path, const QString& password, const QString& mm, const QString& qrmm,
                         const QString& largeFileFolder, QString* error);

}  // namespace mx
