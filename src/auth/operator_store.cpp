#include "auth/operator_store.h"

#include "common/sql_text.h"
#include "db/document_database.h"

namespace mx {

QStringList ReadActiveOperatorNames(DocumentDatabase& db)
{
    QStringList names;
    const int h = db.OpenTable(QStringLiteral("select yhm,mm from czygl where zt='可用'"));
    if (!h)
        return names;
    for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h))
        names.append(db.ReadText(h, 1));
    db.CloseTable(h);
    return names;
}

std::optional<OperatorSignIn> ReadOperatorSignIn(DocumentDatabase& db, const QString& name)
{
    const int h = db.OpenTable(QStringLiteral("select mm,qx from czygl where yhm='") + Sq(name) + QStringLiteral("'"));
    if (!h)
        return std::nullopt;
    db.MoveFirst(h);
    std::optional<OperatorSignIn> found;
    if (!db.IsEOF(h))
        found = OperatorSignIn{db.ReadText(h, 1), db.ReadText(h, 2)};
    db.CloseTable(h);
    return found;
}

}  // namespace mx
