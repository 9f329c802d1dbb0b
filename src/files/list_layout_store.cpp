/*
 * Reads and updates the layout rows of lbsz, one setting in zcbj and the file rows of wj through a
 * database the caller supplies. The reads open a handle, give up if it is zero, fetch by column
 * position and close it before returning. Only StoreColumnChoice opens a transaction; the other
 * writes are single statements that hand back the database's result.
 */
#include "files/list_layout_store.h"

#include "db/document_database.h"
#include "db/stored_names.h"
#include "files/file_list_store.h"

namespace mx {

namespace {

using namespace stored;

// Gives both the select list and the read positions, so the two cannot drift apart when columns
// change.
constexpr auto kTitled = ColumnsOf(lbsz::btm, lbsz::zdm);

// The (btm, zdm) pairs of lbsz under the condition, in its order.
QList<DetailField> readTitledFields(DocumentDatabase& db, const QString& condition)
{
    QList<DetailField> fields;
    // The condition becomes part of the statement unbound, so pass only fixed text, as both
    // callers do.
    const int h = db.OpenTable(QStringLiteral("select ") + kTitled.list() + QStringLiteral(" from lbsz ") + condition);
    if (!h)
        return fields;
    for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h))
        fields.append({db.ReadText(h, kTitled.at(lbsz::btm)), db.ReadText(h, kTitled.at(lbsz::zdm))});
    db.CloseTable(h);
    return fields;
}

}  // namespace

QList<ChooserEntry> ReadChooserEntries(DocumentDatabase& db, const QString& table, const QString& orderColumn)
{
    QList<ChooserEntry> entries;
    constexpr auto kEntry = ColumnsOf(lbsz::btm, lbsz::xs, lbsz::bh);
    const int h = db.OpenTable(
        QStringLiteral("select ") + kEntry.list() + QStringLiteral(" from lbsz where bm=? order by ") + orderColumn,
        {table});
    // A failed open gives the same empty list as a table without entries; callers cannot tell them
    // apart.
    if (!h)
        return entries;
    for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h))
        entries.append({db.ReadText(h, kEntry.at(lbsz::btm)), db.ReadBool(h, kEntry.at(lbsz::xs)),
                        int(db.ReadInt(h, kEntry.at(lbsz::bh)))});
    db.CloseTable(h);
    return entries;
}

bool StoreColumnChoice(DocumentDatabase& db, const QString& table, int position, int number, bool shown)
{
    // The values must follow the order of the marks, wz, bh, bm, which differs from the parameter
    // order.
    const QString sql = shown ? QStringLiteral("update lbsz set xs=true,wz=? where bh=? and bm=?")
                              : QStringLiteral("update lbsz set xs=false,wz=? where bh=? and bm=?");
    if (!db.BeginTrans())
        return false;
    if (!db.ExecuteSql(sql, {QString::number(position), QString::number(number), table})) {
        db.RollbackTrans();
        return false;
    }
    // A failed commit is rolled back too, so the transaction is not left open.
    if (!db.CommitTrans()) {
        db.RollbackTrans();
        return false;
    }
    return true;
}

QList<SortField> ReadSortFields(DocumentDatabase& db)
{
    QList<SortField> fields;
    constexpr auto kSort = ColumnsOf(lbsz::btm, lbsz::zdm, lbsz::px, lbsz::bh);
    const int h = db.OpenTable(QStringLiteral("select ") + kSort.list()
                               + QStringLiteral(" from lbsz where bm='wj' and xs=true order by bh"));
    if (!h)
        return fields;
    for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h)) {
        SortField f;
        f.title = db.ReadText(h, kSort.at(lbsz::btm));
        f.key = db.ReadText(h, kSort.at(lbsz::zdm));
        // Compared as text, "10" would sort before "9". Other columns keep their own name as the
        // key.
        if (f.key == wj::dx.text())
            f.key = wj::dxsz.text();  // the size in bytes, not its text
        f.direction = int(db.ReadInt(h, kSort.at(lbsz::px)));
        f.number = int(db.ReadInt(h, kSort.at(lbsz::bh)));
        fields.append(f);
    }
    db.CloseTable(h);
    return fields;
}

bool StoreSortDirection(DocumentDatabase& db, int number, int direction)
{
    // bh is matched together with bm='wj', so rows of other tables with the same number stay
    // unchanged.
    return db.ExecuteSql(QStringLiteral("update lbsz set px=? where bm='wj' and bh=?"),
                         {QString::number(direction), QString::number(number)});
}

bool StoreSortExpression(DocumentDatabase& db, const QString& expression)
{
    // The expression is bound and stored as text; it is not run or checked here.
    return db.ExecuteSql(QStringLiteral("update zcbj set pxfs=? where id=1"), {expression});
}

qint64 ReadSequenceNumber(DocumentDatabase& db, qint64 id)
{
    const int h = db.OpenTable(QStringLiteral("select xh from wj where id=?"), {QString::number(id)});
    // The 0 for a failed open looks the same as a stored 0.
    if (!h)
        return 0;
    db.MoveFirst(h);
    const qint64 xh = db.ReadInt(h, 1);
    db.CloseTable(h);
    return xh;
}

bool StoreSequenceNumber(DocumentDatabase& db, qint64 id, qint64 xh)
{
    // Swapping two positions takes two calls, so the caller needs its own transaction if both must
    // succeed or fail together.
    return db.ExecuteSql(QStringLiteral("update wj set xh=? where id=?"), {QString::number(xh), QString::number(id)});
}

QList<DetailField> ReadDetailFields(DocumentDatabase& db)
{
    // In SQL, "<>" also drops rows whose btm is null, so they are left out along with the empty
    // titles.
    return readTitledFields(db, QStringLiteral("where bm='wj' and btm<>'备用字段' and btm<>'' order by bh"));
}

QList<DetailField> ReadQuickSearchFields(DocumentDatabase& db)
{
    // Keeps the rows ReadDetailFields drops, so a title may be empty here.
    return readTitledFields(db, QStringLiteral("where bm='wj' order by bh asc"));
}

std::optional<QStringList> ReadDetailValues(DocumentDatabase& db, const QStringList& fields, qint64 id)
{
    // The names go into the statement as they are, since columns cannot be bound; the list must
    // hold at least one.
    const int h = db.OpenTable(QStringLiteral("select ") + fields.join(QLatin1Char(',')) + QStringLiteral(" from wj where id=?"),
                               {QString::number(id)});
    if (!h)
        return std::nullopt;
    db.MoveFirst(h);
    if (db.IsEOF(h)) {
        // No such file (no current row, or the row is gone): no values, not zeros.
        db.CloseTable(h);
        return std::nullopt;
    }
    QStringList values;
    // Result columns count from 1 and the list from 0, so column 1 belongs to fields[0]; the
    // values keep the order of the fields.
    for (int c = 1; c <= fields.size(); ++c)
        values.append(ValueText(db.ReadColByIndex(h, c)));
    db.CloseTable(h);
    return values;
}

}  // namespace mx
