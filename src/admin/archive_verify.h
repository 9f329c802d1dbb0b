#pragma once
// The check of a whole archive, for mx_tool verify: the program folder's
// Config.ini read as the program reads it, the database opened for reading
// only (no write lock, nothing changed, no layout brought up to date), its
// integrity check, every row's contents present (in the row, or as its
// outside copy of the stored size) and equal to their digest, and the files
// of Data/Lf/ that no row names. Each fault is one line of text.

#include <QString>
#include <QStringList>
#include <vector>

namespace mx {

class DocumentDatabase;

struct ArchiveReport {
    QString databasePath;
    QStringList faults;  // one line each, in the order found
    int inRow = 0;       // rows whose contents are in the database
    int outside = 0;     // rows with an outside copy
    int withoutDigest = 0;  // rows that have no digest yet (not a fault)
    bool inUse = false;  // another program holds the archive's lock
    bool sound() const { return faults.isEmpty(); }
};

// A row of wj as the checks read it.
struct CheckedRow {
    qint64 id = 0;
    QString bh, name, lj;  // name: mc + "." + lx
    qint64 dxsz = 0;
    QString label() const { return QStringLiteral("%1 %2 (id %3)").arg(bh, name).arg(id); }
};
// Every row of wj, by id; false when they cannot be read.
bool ReadStoredRows(DocumentDatabase& db, std::vector<CheckedRow>* rows);
// Adds a fault line to report when the contents kept in the row cannot be
// read, have another size than the row says or differ from their digest.
void CheckContentsInRow(DocumentDatabase& db, const CheckedRow& row, ArchiveReport* report);
// The same for the row's outside copy at path (missing is a fault too).
void CheckOutsideCopyAt(DocumentDatabase& db, const CheckedRow& row, const QString& path, ArchiveReport* report);

// Checks the archive of the program folder. The platform's program folder
// is pointed at it, as the program's own is.
ArchiveReport VerifyArchive(const QString& programFolder);

// The closing line: the counts of a sound archive, or the number of faults.
QString ArchiveSummaryText(const ArchiveReport& report);

}  // namespace mx
