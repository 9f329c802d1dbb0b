#pragma once
// The outside copies that the rows of a database name: what a backup of
// that database must carry beside it, each with the digest it is checked
// against while it is copied.

#include <QString>
#include <vector>

namespace mx {

class DocumentDatabase;

struct NamedCopy {
    qint64 id = 0;   // the row's id
    QString bh;      // its file number
    QString lj;      // the stored path of the copy
    qint64 size = 0; // dxsz
    QString digest;  // zy, empty when the row has none yet
};

// "select w.id,w.bh,w.lj,w.dxsz,z.zy from wj w left join wjzy z on z.id=w.id
// where w.lj<>'' order by w.id": every outside copy a row names. False
// when the rows cannot be read.
bool ListNamedCopies(DocumentDatabase& db, std::vector<NamedCopy>* out);

}  // namespace mx
