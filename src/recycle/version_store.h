#pragma once
// The earlier versions of the files (table wjbb, db/recycle_tables.h): kept
// by a change of a file's contents inside its transaction, listed, read
// back and dropped. A version's bytes are kept under the key -id in the
// contents table (handed over from the row, not copied), its digest in its
// row; a version of an outside copy keeps that copy as
// OutsideBase()/Lf.versions/<bh>/<id>/<name> (a hard link to the replaced
// copy, or a copy where links are refused).

#include "files/file_store.h"

#include <QString>
#include <QStringList>
#include <vector>

class QIODevice;

namespace mx {

class DocumentDatabase;

struct FileVersion {
    qint64 id = 0;      // the row of wjbb
    qint64 fileId = 0;  // wjid
    int number = 0;     // bbh: 1 for the first version kept of the file
    FileFields fields;
    qint64 dxsz = 0;
    QString lj;         // the version's outside copy; empty: its bytes are in the database
    QString zy;         // its digest
    QString xgr, xgsj;  // who had changed the file to these contents, and when
    QString bbr, bbsj;  // who replaced them, and when
    // "版本 " + number, the name every action on it uses.
    QString Name() const;
};

// OutsideBase()/Lf.versions/<bh>/<versionId>/<fileName> ("" when a part is not safe).
QString VersionCopyPath(const QString& bh, qint64 versionId, const QString& fileName);
// The version's outside copy as it is found now: lj, else its place below
// the current OutsideBase() (an archive restored into another folder).
QString ResolveVersionCopy(const FileVersion& version);

// The versions of a file, the newest first. False when they cannot be read.
bool ReadVersions(DocumentDatabase& db, qint64 fileId, std::vector<FileVersion>* versions);
bool ReadVersion(DocumentDatabase& db, qint64 versionId, FileVersion* version);
// Every version of every file, by id.
bool ReadAllVersions(DocumentDatabase& db, std::vector<FileVersion>* versions);

// The version's bytes streamed into target and checked against its digest.
bool ReadVersionContents(DocumentDatabase& db, const FileVersion& version, QIODevice& target);
// Writes them to path (replacing a file there only when every byte is
// written and sound). False, with path as it was, otherwise.
bool SaveVersionContents(DocumentDatabase& db, const FileVersion& version, const QString& path);

// In the caller's transaction, before the contents of row fileId are
// replaced: the row as it is becomes version n + 1 of the file (its bytes
// moved to the version's key, its outside copy linked to the
// version's place). *kept receives it (id 0: nothing kept, when the row is
// gone or its outside copy is missing). False when it cannot be kept.
bool KeepVersion(DocumentDatabase& db, qint64 fileId, const QString& operatorName, const QString& stamp,
                 FileVersion* kept);
// In the same transaction, once the new contents are stored: a kept
// version whose digest is the new one's is no change and goes again
// (*dropped true); then the oldest versions beyond limit go. The outside
// copies of the versions that went are added to *copies, to be removed
// once the change is committed (RemoveVersionCopies).
bool SettleVersions(DocumentDatabase& db, qint64 fileId, const FileVersion& kept, int limit, bool* dropped,
                    QStringList* copies);
// Drops every version of the file (in the caller's transaction); their
// outside copies are added to *copies.
bool DropVersionsOf(DocumentDatabase& db, qint64 fileId, QStringList* copies);
// Removes version copies (and their emptied folders).
void RemoveVersionCopies(const QStringList& copies);

// The space the versions take: their count and bytes.
bool MeasureVersions(DocumentDatabase& db, qint64* count, qint64* bytes);

// The recovery of the versions: drops the versions of files that are
// neither in the list nor in the bin (a kill after a file was deleted at
// once), and removes the copies in Lf.versions/ that no version names
// (left by a kill before a change committed, or after a drop committed).
// The paths removed.
QStringList RecoverVersionCopies(DocumentDatabase& db);

}  // namespace mx
