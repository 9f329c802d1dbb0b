#include "files/list_layout_store.h"

#include "common/sql_text.h"
#include "db/document_database.h"
#include "files/file_list_store.h"

namespace mx {

namespace {


// The (btm, zdm) pairs of the statement, in its order.
QList<DetailField> readTitledFields(DocumentDatabase& db, const QString& sql)
{
    QList<DetailField> fields;
    const int h = db.OpenTable(sql);
    if (!h)
        return fields;
    for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h))
        fields.append({db.ReadText(h, 1), db.ReadText(h, 2)});
    db.CloseTable(h);
    return fields;
}

}  // namespace

QList<ChooserEntry> ReadChooserEntries(DocumentDatabase& db, const QString& table, const QString& orderColumn)
{
    QList<ChooserEntry> entries;
    const int h = db.OpenTable(
        QStringLiteral("select btm,xs,bh from lbsz where bm='") + Sq(table) + QStringLiteral("' order by ")
        + orderColumn);
    if (!h)
        return entries;
    for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h))
        entries.append({db.ReadText(h, 1), db.ReadBool(h, 2), int(db.ReadInt(h, 3))});
    db.CloseTable(h);
    return entries;
}

bool StoreColumnChoice(DocumentDatabase& db, const QString& table, int position, int number, bool shown)
{
    const QString sql = (shown ? QStringLiteral("update lbsz set xs=true,wz=") : QStringLiteral("update lbsz set xs=false,wz="))
                        + QString::number(position) + QStringLiteral(" where bh=") + QString::number(number)
                        + QStringLiteral(" and bm='") + Sq(table) + QLatin1Char('\'');
    if (!db.BeginTrans())
        return false;
    if (!db.ExecuteSql(sql)) {
        db.RollbackTrans();
        return false;
    }
    if (!db.CommitTrans()) {
        db.RollbackTrans();
        return false;
    }
    return true;
}

QList<SortField> ReadSortFields(DocumentDatabase& db)
{
    QList<SortField> fields;
    const int h = db.OpenTable(
        QStringLiteral("select btm,zdm,px,bh from lbsz where bm='wj' and xs=true order by bh"));
    if (!h)
        return fields;
    for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h)) {
        SortField f;
        f.title = db.ReadText(h, 1);
        f.key = db.ReadText(h, 2);
        if (f.key == QLatin1String("dx"))
            f.key = QStringLiteral("dxsz");  // the size in bytes, not its text
        f.direction = int(db.ReadInt(h, 3));
        f.number = int(db.ReadInt(h, 4));
        fields.append(f);
    }
    db.CloseTable(h);
    return fields;
}

bool StoreSortDirection(DocumentDatabase& db, int number, int direction)
{
    return db.ExecuteSql(QStringLiteral("update lbsz set px=") + QString::number(direction)
                   + QStringLiteral(" where bm='wj' and bh=") + QString::number(number));
}

bool StoreSortExpression(DocumentDatabase& db, const QString& expression)
{
    return db.ExecuteSql(QStringLiteral("update zcbj set pxfs='") + Sq(expression) + QStringLiteral("' where id=1"));
}

qint64 ReadSequenceNumber(DocumentDatabase& db, qint64 id)
{
    const int h = db.OpenTable(QStringLiteral("select xh from wj where id=") + QString::number(id));
    if (!h)
        return 0;
    db.MoveFirst(h);
    const qint64 xh = db.ReadInt(h, 1);
    db.CloseTable(h);
    return xh;
}

bool StoreSequenceNumber(DocumentDatabase& db, qint64 id, qint64 xh)
{
    return db.ExecuteSql(QStringLiteral("update wj set xh=") + QString::number(xh) + QStringLiteral(" where id=")
                   + QString::number(id));
}

QList<DetailField> ReadDetailFields(DocumentDatabase& db)
{
    return readTitledFields(db, 
        QStringLiteral("select btm,zdm from lbsz where bm='wj' and btm<>'备用字段' and btm<>'' order by bh"));
}

QList<DetailField> ReadQuickSearchFields(DocumentDatabase& db)
{
    return readTitledFields(db, QStringLiteral("select btm,zdm from lbsz where bm='wj' order by bh asc"));
}

std::optional<QStringList> ReadDetailValues(DocumentDatabase& db, const QStringList& fields, qint64 id)
{
    const int h = db.OpenTable(
        QStringLiteral("select ") + fields.join(QLatin1Char(',')) + QStringLiteral(" from wj where id=")
        + QString::number(id));
    if (!h)
        return std::nullopt;
    db.MoveFirst(h);
    if (db.IsEOF(h)) {
        // No such file (no current row, or the row is gone): no values, not zeros.
        db.CloseTable(h);
        return std::nullopt;
    }
    QStringList values;
    for (int c = 1; c <= fields.size(); ++c)
        values.append(ValueText(db.ReadColByIndex(h, c)));
    db.CloseTable(h);
    return values;
}

}  // namespace mx
