#include "files/named_copies.h"

#include "db/document_database.h"

namespace mx {

namespace {

bool readCopies(DocumentDatabase& db, const QString& sql, bool versions, std::vector<NamedCopy>* out)
{
    const int h = db.OpenTable(sql);
    if (!h)
        return false;
    for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h)) {
        NamedCopy c;
        c.id = db.ReadInt(h, 1);
        c.bh = db.ReadText(h, 2);
        c.lj = db.ReadText(h, 3);
        c.size = db.ReadInt(h, 4);
        c.digest = db.ReadText(h, 5);
        if (versions) {
            c.version = c.id;
            c.id = -c.id;
        }
        out->push_back(std::move(c));
    }
    db.CloseTable(h);
    return true;
}

}  // namespace

bool ListNamedCopies(DocumentDatabase& db, std::vector<NamedCopy>* out)
{
    out->clear();
    // Ordered by "+w.id", so that SQLite reads the few rows that name a
    // copy by their index (wj_lj) rather than walking every row in id order.
    if (!readCopies(db, QStringLiteral("select w.id,w.bh,w.lj,w.dxsz,z.zy from wj w left join wjzy z on "
                                       "z.id=w.id where w.lj<>'' order by +w.id"),
                    false, out))
        return false;
    // An archive made before the recycle bin has neither table.
    const int probe = db.OpenTable(QStringLiteral("select count(*) from wjbb where id=0"));
    if (!probe)
        return true;
    db.CloseTable(probe);
    return readCopies(db, QStringLiteral("select h.id,h.bh,h.lj,h.dxsz,z.zy from hsz h left join wjzy z on "
                                         "z.id=h.id where h.lj<>'' order by h.id"),
                      false, out)
           && readCopies(db, QStringLiteral("select id,bh,lj,dxsz,zy from wjbb where lj<>'' order by id"), true, out);
}

}  // namespace mx
