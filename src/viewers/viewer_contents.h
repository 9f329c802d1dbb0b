#pragma once
// Where the picture browser and the media player take a file's contents
// from, and which files they accept. A picture comes from its outside copy
// or is streamed from the row into memory; a medium is played in place when
// it has an outside copy, otherwise from a cache copy in the signed-in
// operator's private temporary folder (removed when the program is left).

#include "viewers/viewer_store.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace mx {

class DocumentDatabase;

// The picture's bytes: the outside copy when lj names a file that is there,
// else the row's own contents.
struct PictureBytes {
    QByteArray bytes;
    bool outsideMissing = false;  // lj is set but names no file
    bool read = false;            // false: the row's contents could not be read
    bool damaged = false;         // the bytes differ from their digest (bytes is then empty)
};
PictureBytes ReadPictureBytes(DocumentDatabase& db, const PictureRow& row);

// The filter of the media dialogs, in the stored "text|*.a;*.b|..." form.
QString MediaFilterText();
// The types the filter names (lower case, without the dot).
const QStringList& MediaFilterTypes();

// True when the backend is meant to play the file: its type is one the
// filter names, or the MIME type known for its type (else, for an empty or
// unknown type, the one its first bytes show) is audio/* or video/*.
bool IsMediaType(const QString& lx, const std::function<QByteArray()>& head);
// IsMediaType for a row, its first bytes read from the outside copy or the row.
bool IsMediaRow(DocumentDatabase& db, const MediaRow& row);

// The first bytes of the row's contents (at most maxBytes).
QByteArray ReadContentsHead(DocumentDatabase& db, qint64 id, int maxBytes = 4096);

// The cache copy of a row kept in the database:
// TempFolder()/<operator>/Mt/<id>/<mc>.<lx>, so two files of one name never
// share a copy. Empty when the operator's name is no safe folder name.
QString MediaCachePath(const QString& operatorName, const MediaRow& row);

// The file another program (the system's player) is given for path: path
// itself when it is a cache copy below TempFolder(), else a fresh copy of it
// in TempFolder()/<operator>/Mt/0/, so that no other program ever works on a
// stored outside copy. Empty when the copy cannot be made.
QString MediaCopyForOtherProgram(const QString& operatorName, const QString& path);

// The file a row is played from.
enum class MediaPlace {
    Ready,           // path names the file to play
    OutsideMissing,  // the outside copy is not there (path is where it should be)
    FolderFailed,    // the cache folder cannot be made
    WriteFailed,     // the cache copy cannot be written
    Damaged,         // the row's contents differ from their digest (no cache copy made)
};
struct PlacedMedia {
    MediaPlace place = MediaPlace::FolderFailed;
    QString path;
};
// For a row kept in the database the cache copy is written afresh every
// time, so it always holds the row's present contents, checked against their
// digest. An outside copy is played in place, as the player streams it,
// without reading it whole first.
PlacedMedia PlaceMedia(DocumentDatabase& db, const QString& operatorName, const MediaRow& row);

}  // namespace mx
