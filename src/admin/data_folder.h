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
#include "platform/folder_lock.h"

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
// check (every index against its table; it grows faster than the file),
// SQLite's quick check (every page and record well formed; it grows with the
// file), or not again (a backup's fresh copy, whose pages had the quick check
// as they were copied).
enum class PageCheck { Full, Quick, Done };

// Why a database file cannot be used: empty when it opens with the password,
// holds the prepared tables and passes the check of its pages.
QString CheckDatabaseFile(const QString& path, const QString& password, PageCheck pages = PageCheck::Full);

struct DataCopyReport {
    QStringList failed;    // files not copied, or copied with a wrong size (paths below the source)
    bool stopped = false;  // stopped by the operator
    QString damage;        // the copied database cannot be used: why
    QStringList damaged;   // a restore's stored files missing or unlike their digest (one line each)
    bool ok() const { return failed.isEmpty() && !stopped && damage.isEmpty() && damaged.isEmpty(); }
};

// Copies the backup into the staging folder (kept to the owner: folders 0700,
// files 0600), brings over the files of Data it lacks (not the old
// database's -wal, -shm and -journal files, not the folder's lock, and of
// the large-file folder only the outside copies the restored rows name, so
// no orphan is left), checks the database and every stored file against its
// digest, and syncs the result to disk. The staging folder is removed again
// unless the report is ok(). Data is not touched.
DataCopyReport StageRestore(const QString& programFolder, const QString& backupFolder, const QString& password,
                            CopyObserver& observer, const std::atomic<bool>& stop);

// Puts the staged folder in place of Data in one step; Data becomes the
// replaced folder. False (with *error) when nothing was changed.
bool SwapInRestoredData(const QString& programFolder, QString* error);
// The same for a program holding dataLock on Data: the lock of the staged
// folder is taken before the swap and traded into dataLock after it, so the
// archive is never unlocked; oldLock then holds the replaced folder's lock
// until it is released (after DropReplacedData). False (with *error) when
// nothing was changed: dataLock is held as before.
bool SwapInRestoredData(const QString& programFolder, platform::FolderLock& dataLock, platform::FolderLock& oldLock,
                        QString* error);
// Swaps the replaced folder back in (the restored database would not open).
bool SwapBackReplacedData(const QString& programFolder);
// Removes the replaced folder once the restored database is open.
void DropReplacedData(const QString& programFolder);

// At start-up: finishes or undoes a restore that was cut off. Data is always
// there afterwards when either folder was; staging and replaced folders go.
// Nothing is touched (false) while another program holds the lock of the
// staging or the replaced folder (a restore at its swap).
bool RecoverDataFolder(const QString& programFolder);

// The start-up's first step on an archive in a file: takes the lock of the
// folder holding the database before anything is tidied, then recovers a
// cut-off restore and takes the lock where Data now is. Busy when another
// program holds the archive (nothing was touched then); Unavailable when no
// lock file can be made there (the start goes on without it).
platform::FolderLock::Result LockAndRecoverData(const QString& programFolder, const QString& databasePath,
                                                platform::FolderLock& lock);

// Replaces the database file at path by a newly prepared one (same database
// password) whose operator Admin keeps the stored digests mm and qrmm, and
// empties the large-file folder. The connection must be closed. False (with
// *error) when the old file was kept.
bool RebuildDatabaseFile(const QString& path, const QString& password, const QString& mm, const QString& qrmm,
                         const QString& largeFileFolder, QString* error);

}  // namespace mx
