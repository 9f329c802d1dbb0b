#pragma once
// The recycle bin (table hsz, db/recycle_tables.h): a deleted file's row
// moves out of wj with its id and number, its contents, digest and
// outside copy staying where they are, so the list, its totals, the
// searches, the duplicate question and the groups' file counts never see
// it; restoring moves the row back unchanged, purging deletes it for good.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace mx {

class DocumentDatabase;

struct BinnedFile {
    qint64 id = 0;
    QString bh, mc, lx, fz, dx, lj;
    qint64 dxsz = 0;
    QString scr;        // who stored it
    QString hsr, hssj;  // who deleted it, and when
    QString FileName() const;  // mc + "." + lx (mc alone without a type)
};

// Whether the open archive has the recycle bin (an archive that could not
// be brought up to date has none: its files are deleted at once).
bool HasRecycleBin(DocumentDatabase& db);

enum class BinResult { Done, Gone, Failed };

// Moves row id of wj into the bin, in one transaction. Gone: no such row.
BinResult MoveToBin(DocumentDatabase& db, qint64 id, const QString& operatorName, const QString& stamp,
                    BinnedFile* file = nullptr);

// The binned files, the most recently deleted first. False when they
// cannot be read.
bool ReadBin(DocumentDatabase& db, std::vector<BinnedFile>* files);
bool ReadBinned(DocumentDatabase& db, qint64 id, BinnedFile* file);

// Moves the binned row back into wj (same id, number, fields, contents),
// into its group, or into the root when that group is gone (*toRoot).
BinResult RestoreFromBin(DocumentDatabase& db, qint64 id, BinnedFile* file = nullptr, bool* toRoot = nullptr);

// Deletes a binned file for good with its contents, digest, versions and
// outside copy (set aside before the commit, removed after it; a kill in
// between is sorted out by RecoverOutsideCopies).
BinResult PurgeFromBin(DocumentDatabase& db, qint64 id, BinnedFile* file = nullptr);

// Purges the files deleted more than days days before now (nothing with
// days 0, whose deletes do not bin). The files purged.
std::vector<BinnedFile> PurgeExpired(DocumentDatabase& db, int days, const QDateTime& now);

// Whether a file of group fz is hidden by one of the groups (a protected
// group not opened: the group itself and every group below it).
bool HiddenByGroups(const QString& fz, const QStringList& hiddenGroups);

// Who looks at the bin, with the limits of the list: an operator without
// 全局参数 sees only the files stored by himself, and nobody sees the files
// of a protected group that is not opened.
struct BinViewer {
    QString operatorName;
    bool seesAll = true;
    QStringList hiddenGroups;
};
bool BinShows(const BinViewer& viewer, const BinnedFile& file);

// The space the bin takes: its count and bytes.
bool MeasureBin(DocumentDatabase& db, qint64* count, qint64* bytes);

}  // namespace mx
