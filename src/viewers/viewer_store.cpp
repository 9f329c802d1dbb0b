// Reads of wj for the picture browser and the media player.

#include "viewers/viewer_store.h"

#include "db/document_database.h"

namespace mx {

namespace {

const QString kMediaFields = QStringLiteral("select id,bh,mc,lx,dx,dxsz,lj from wj ");

// Closes the handle on every way out.
struct Handle {
    Handle(DocumentDatabase& db, const QString& sql) : db_(db), h(db.OpenStoredTable(sql))
    {
        if (h)
            db_.MoveFirst(h);
    }
    ~Handle()
    {
        if (h)
            db_.CloseTable(h);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    DocumentDatabase& db_;
    int h = 0;
};

MediaRow mediaRowAt(DocumentDatabase& db, int h)
{
    MediaRow row;
    row.id = db.ReadInt(h, 1);
    row.bh = db.ReadText(h, 2);
    row.mc = db.ReadText(h, 3);
    row.lx = db.ReadText(h, 4);
    row.dx = db.ReadText(h, 5);
    row.dxsz = db.ReadInt(h, 6);
    row.lj = db.ReadText(h, 7);
    return row;
}

}  // namespace

bool ReadPictureRow(DocumentDatabase& db, qint64 id, PictureRow* row)
{
    Handle r(db, QStringLiteral("select fz,bh,mc,lx,dx,lj from wj where id=") + QString::number(id));
    if (!r.h || db.IsEOF(r.h))
        return false;
    row->id = id;
    row->fz = db.ReadText(r.h, 1);
    row->bh = db.ReadText(r.h, 2);
    row->mc = db.ReadText(r.h, 3);
    row->lx = db.ReadText(r.h, 4);
    row->dx = db.ReadText(r.h, 5);
    row->lj = db.ReadText(r.h, 6);
    return true;
}

bool ReadMediaRow(DocumentDatabase& db, qint64 id, MediaRow* row)
{
    Handle r(db, kMediaFields + QStringLiteral("where id=") + QString::number(id));
    if (!r.h || db.IsEOF(r.h))
        return false;
    *row = mediaRowAt(db, r.h);
    return true;
}

qint64 CountFiles(DocumentDatabase& db, const QString& condition)
{
    Handle r(db, QStringLiteral("select count(id) from wj ") + condition);
    if (!r.h || db.IsEOF(r.h))
        return -1;
    return db.ReadInt(r.h, 1);
}

bool ReadMediaRows(DocumentDatabase& db, const QString& condition, std::vector<MediaRow>* rows)
{
    rows->clear();
    Handle r(db, kMediaFields + condition + db.Dialect().InsertionOrder());
    if (!r.h)
        return false;
    for (; !db.IsEOF(r.h); db.MoveNext(r.h))
        rows->push_back(mediaRowAt(db, r.h));
    return true;
}

}  // namespace mx
