#pragma once
// The backup of a live archive, for the program's backup button and for
// mx_tool backup alike: the database copied as of one moment while other
// programs go on writing to it (no clerk waits for it), its pages checked,
// then exactly the outside copies that this copy's rows name, each checked
// against its digest in the same read that copies it. Everything is written
// with owner-only modes (folders 0700, files 0600) and flushed to disk
// before the database file takes its name, so a backup cut off by a kill
// has no files.dat and is never taken for a complete one.
//
// The result is laid out as the Data folder is (files.dat, Lf/<bh>/<name>),
// which the program's restore and mx_tool verify accept. An outside copy
// that changed or went after the moment of the copy (a clerk's edit) is
// looked for where a change sets it aside; failing that the whole backup is
// taken again from a new moment, a few times at most.
//
// Runs on a worker: no widget, and no connection but its own.

#include "admin/copy_job.h"

#include <QString>
#include <QStringList>
#include <atomic>

namespace mx {

enum class BackupTarget {
    MustBeEmpty,   // created when missing, refused when it holds anything
    MayHoldFiles,  // files of the same names are replaced, others stay
};

struct BackupReport {
    enum Outcome { Done, Failed, Stopped, Refused };
    Outcome outcome = Failed;
    // Why it failed or was refused: one line each, Chinese / English.
    QStringList problems;
    QStringList failed;    // outside copies not copied (their paths in the archive)
    qint64 rows = 0;       // files in the backed-up database
    int copies = 0;        // outside copies copied
    int withoutDigest = 0; // copies whose rows have no digest yet (checked by size)
    qint64 bytes = 0;      // bytes written
    int attempts = 0;      // moments the database was copied at
    bool ok() const { return outcome == Done; }
};

// The backup of the database at databasePath (opened with password) and of
// the outside copies it names (found where the archive keeps them, see
// file_contents_paths.h), into target. stop ends it between two steps: the
// target then holds no files.dat.
BackupReport BackupArchive(const QString& databasePath, const QString& password, const QString& target,
                           BackupTarget mode, CopyObserver& observer, const std::atomic<bool>& stop);

// The texts of the observer's captions while the database is copied and
// checked (the copying of the outside copies shows kCaptionCopying).
inline const QString kCaptionSnapshot = QStringLiteral("正在备份数据库...");
inline const QString kCaptionChecking = QStringLiteral("正在检查备份的数据库...");

// The log line of a backup into target (never a password).
QString BackupLogText(const BackupReport& report, const QString& target);

// The line for an archive on a server: which tools back it up.
QString ServerBackupText();

}  // namespace mx
