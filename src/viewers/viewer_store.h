#pragma once
// The statements of the picture browser and the media player on table wj,
// without any window. Contents are never read with the row: they come from
// the outside copy or are streamed from the row (file_store.h).

#include <QString>
#include <vector>

namespace mx {

class DocumentDatabase;

// What the browser shows of a row: "select fz,bh,mc,lx,dx,lj from wj where id=?".
struct PictureRow {
    qint64 id = 0;
    QString fz, bh, mc, lx, dx, lj;
};
bool ReadPictureRow(DocumentDatabase& db, qint64 id, PictureRow* row);

// What the player needs of a row to find the file it plays.
struct MediaRow {
    qint64 id = 0;
    QString bh, mc, lx, dx, lj;
    qint64 dxsz = 0;
    bool storedOutside() const { return !lj.isEmpty(); }
};
// "select id,bh,mc,lx,dx,dxsz,lj from wj where id=?".
bool ReadMediaRow(DocumentDatabase& db, qint64 id, MediaRow* row);
// The files whose group's path holds groupText ("fz like '%text%'", the
// text's wildcards taken as they are written): their count, -1 when it
// cannot be read.
qint64 CountFiles(DocumentDatabase& db, const QString& groupText);
// "select id,bh,mc,lx,dx,dxsz,lj from wj" of the same files, in the order
// read. False when the statement fails.
bool ReadMediaRows(DocumentDatabase& db, const QString& groupText, std::vector<MediaRow>* rows);

}  // namespace mx
