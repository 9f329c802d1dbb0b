#pragma once
// The statements of the file list's layout commands: the column chooser,
// the sort order, the position swap and the properties of one file. No
// widgets; every value is bound to a "?" mark.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace mx {

class DocumentDatabase;

// One entry of the column chooser.
struct ChooserEntry {
    QString title;  // btm
    bool shown = false;  // xs
    int number = 0;  // bh
};
// "select btm,xs,bh from lbsz where bm=? order by " + orderColumn (wz or bh).
QList<ChooserEntry> ReadChooserEntries(DocumentDatabase& db, const QString& table, const QString& orderColumn);
// In its own transaction: "update lbsz set xs=true|false,wz=? where bh=? and
// bm=?". Rolled back on failure.
bool StoreColumnChoice(DocumentDatabase& db, const QString& table, int position, int number, bool shown);

// One row of the sort order grid.
struct SortField {
    QString title;  // btm
    QString key;    // zdm, "dxsz" in place of "dx"
    int direction = 0;  // px: 0 none, 1 ascending, 2 descending
    int number = 0;     // bh
};
// "select btm,zdm,px from lbsz where bm='wj' and xs=true order by bh" (with bh).
QList<SortField> ReadSortFields(DocumentDatabase& db);
// "update lbsz set px=? where bm='wj' and bh=?".
bool StoreSortDirection(DocumentDatabase& db, int number, int direction);
// "update zcbj set pxfs=? where id=1".
bool StoreSortExpression(DocumentDatabase& db, const QString& expression);

// "select xh from wj where id=?", column 1 as an integer (0 when none).
qint64 ReadSequenceNumber(DocumentDatabase& db, qint64 id);
// "update wj set xh=? where id=?".
bool StoreSequenceNumber(DocumentDatabase& db, qint64 id, qint64 xh);

// The fields in use, for the detailed properties:
// "select btm,zdm from lbsz where bm='wj' and btm<>'备用字段' and btm<>'' order by bh".
struct DetailField {
    QString title;
    QString field;
};
QList<DetailField> ReadDetailFields(DocumentDatabase& db);
// Every field of wj for the quick filter's chooser:
// "select btm,zdm from lbsz where bm='wj' order by bh asc".
QList<DetailField> ReadQuickSearchFields(DocumentDatabase& db);
// "select " + fields + " from wj where id=?": the text form of each
// column of the first row; empty when the database gives no result set or
// no row.
std::optional<QStringList> ReadDetailValues(DocumentDatabase& db, const QStringList& fields, qint64 id);

}  // namespace mx
