#pragma once
// The check of a whole archive, for mx_tool verify: the program folder's
// Config.ini read as the program reads it, the database opened for reading
// only (no write lock, nothing changed, no layout brought up to date), its
// integrity check, every row's contents present (in the row, or as its
// outside copy of the stored size) and equal to their digest, the same for
// the files in the recycle bin and every earlier version, and the files of
// Data/Lf/ (and Lf.versions/) that no row names. Each fault is one line of text.

#include <QString>
#include <QStringList>

namespace mx {

struct ArchiveReport {
    QString databasePath;
    QStringList faults;  // one line each, in the order found
    int inRow = 0;       // rows whose contents are in the database
    int outside = 0;     // rows with an outside copy
    int withoutDigest = 0;  // rows that have no digest yet (not a fault)
    bool inUse = false;  // another program holds the archive's lock
    bool sound() const { return faults.isEmpty(); }
};

// Checks the archive of the program folder. The platform's program folder
// is pointed at it, as the program's own is.
ArchiveReport VerifyArchive(const QString& programFolder);

// The closing line: the counts of a sound archive, or the number of faults.
QString ArchiveSummaryText(const ArchiveReport& report);

}  // namespace mx
