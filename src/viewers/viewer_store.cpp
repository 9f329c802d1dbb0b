// Reads of wj for the picture browser and the media player.

#include "viewers/viewer_store.h"

#include "db/document_database.h"
#include "db/stored_names.h"
#include "groups/group_store.h"

namespace mx {

namespace {

using namespace stored;

// Runs the select statements on wj for the picture browser and the media player and returns plain
// row structs. Each read opens a Handle, which stands on the first row and closes its cursor on
// return. The column constants build the select list and also give the positions to read from, so
// the two stay in step when a column is added or moved. CountFiles and ReadMediaRows share one
// condition, so they speak of the same files.
constexpr auto kMedia = ColumnsOf(wj::id, wj::bh, wj::mc, wj::lx, wj::dx, wj::dxsz, wj::lj);
const QString kMediaFields = QStringLiteral("select ") + kMedia.list() + QStringLiteral(" from wj ");
constexpr auto kPicture = ColumnsOf(wj::fz, wj::bh, wj::mc, wj::lx, wj::dx, wj::lj);

// Closes the handle on every way out.
struct Handle {
    // A zero h means the statement could not be opened; callers test it before IsEOF.
    Handle(DocumentDatabase& db, const QString& sql, const std::vector<SqlParam>& params = {})
        : db_(db), h(db.OpenTable(sql, params))
    {
        if (h)
            db_.MoveFirst(h);
    }
    ~Handle()
    {
        if (h)
            db_.CloseTable(h);
    }
    // A copied Handle would close the same h twice.
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    DocumentDatabase& db_;
    int h = 0;
};

MediaRow mediaRowAt(DocumentDatabase& db, int h)
{
    MediaRow row;
    row.id = db.ReadInt(h, kMedia.at(wj::id));
    row.bh = db.ReadText(h, kMedia.at(wj::bh));
    row.mc = db.ReadText(h, kMedia.at(wj::mc));
    row.lx = db.ReadText(h, kMedia.at(wj::lx));
    row.dx = db.ReadText(h, kMedia.at(wj::dx));
    row.dxsz = db.ReadInt(h, kMedia.at(wj::dxsz));
    row.lj = db.ReadText(h, kMedia.at(wj::lj));
    return row;
}

}  // namespace

// False covers both a failed statement and an unknown id, and leaves *row as it was.
bool ReadPictureRow(DocumentDatabase& db, qint64 id, PictureRow* row)
{
    Handle r(db, QStringLiteral("select ") + kPicture.list() + QStringLiteral(" from wj where id=?"), {QString::number(id)});
    if (!r.h || db.IsEOF(r.h))
        return false;
    row->id = id;
    row->fz = db.ReadText(r.h, kPicture.at(wj::fz));
    row->bh = db.ReadText(r.h, kPicture.at(wj::bh));
    row->mc = db.ReadText(r.h, kPicture.at(wj::mc));
    row->lx = db.ReadText(r.h, kPicture.at(wj::lx));
    row->dx = db.ReadText(r.h, kPicture.at(wj::dx));
    row->lj = db.ReadText(r.h, kPicture.at(wj::lj));
    return true;
}

bool ReadMediaRow(DocumentDatabase& db, qint64 id, MediaRow* row)
{
    Handle r(db, kMediaFields + QStringLiteral("where id=?"), {QString::number(id)});
    if (!r.h || db.IsEOF(r.h))
        return false;
    *row = mediaRowAt(db, r.h);
    return true;
}

namespace {

// Files whose group's path holds the text (the media search of a group).
QString groupHolding(DocumentDatabase& db)
{
    return QStringLiteral(" where ") + db.Dialect().Like(QStringLiteral("fz"), QStringLiteral("?"), QStringLiteral("'\\'"));
}

// The text is bound, not pasted into the SQL. Its own wildcards are escaped, so just the outer two
// percent signs match freely: ab is sent as %ab%.
std::vector<SqlParam> holdingParams(const QString& groupText)
{
    return {QStringLiteral("%") + LikeLiteral(groupText) + QStringLiteral("%")};
}

}  // namespace

qint64 CountFiles(DocumentDatabase& db, const QString& groupText)
{
    Handle r(db, QStringLiteral("select count(id) from wj") + groupHolding(db), holdingParams(groupText));
    // A count gives one row even for no files, so a missing row means failure, told as -1 to
    // differ from 0.
    if (!r.h || db.IsEOF(r.h))
        return -1;
    return db.ReadInt(r.h, 1);
}

bool ReadMediaRows(DocumentDatabase& db, const QString& groupText, std::vector<MediaRow>* rows)
{
    rows->clear();
    Handle r(db, kMediaFields + groupHolding(db) + db.Dialect().InsertionOrder(), holdingParams(groupText));
    if (!r.h)
        return false;
    // Handle has already moved to the first row, so an empty result skips the loop and still
    // returns true.
    for (; !db.IsEOF(r.h); db.MoveNext(r.h))
        rows->push_back(mediaRowAt(db, r.h));
    return true;
}

}  // namespace mx
