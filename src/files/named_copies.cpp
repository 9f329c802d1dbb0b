#include "files/named_copies.h"

#include "db/document_database.h"

namespace mx {

bool ListNamedCopies(DocumentDatabase& db, std::vector<NamedCopy>* out)
{
    out->clear();
    const int h = db.OpenTable(QStringLiteral("select w.id,w.bh,w.lj,w.dxsz,z.zy from wj w left join wjzy z on "
                                              "z.id=w.id where w.lj<>'' order by w.id"));
    if (!h)
        return false;
    for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h)) {
        NamedCopy c;
        c.id = db.ReadInt(h, 1);
        c.bh = db.ReadText(h, 2);
        c.lj = db.ReadText(h, 3);
        c.size = db.ReadInt(h, 4);
        c.digest = db.ReadText(h, 5);
        out->push_back(std::move(c));
    }
    db.CloseTable(h);
    return true;
}

}  // namespace mx
