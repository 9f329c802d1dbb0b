#pragma once
// The statements of the file list: its columns from lbsz, its rows from wj,
// the counts of the status bar and the stored column widths, each on the
// connection passed in. No widgets.

#include "db/database_backend.h"
#include "files/file_list_rows.h"
#include "files/list_condition.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

namespace mx {

class DocumentDatabase;
class SqlDialect;

// The shown columns of the table, in position order:
// "select zdm,btm,lk from lbsz where xs=true and bm='" + table + "'order by wz".
// *read (when given) says whether the statement ran: no column can be no
// column shown, or a failed read.
QList<ListColumn> ReadListColumns(DocumentDatabase& db, const QString& table, bool* read = nullptr);

// Every zdm of the columns, each followed by ",", the last "," removed.
QString ListFieldText(const QList<ListColumn>& columns);

// A statement with its values: "?" marks in the text, bound in order.
struct ListStatement {
    QString sql;
    std::vector<SqlParam> params;
};

// The where clause of the condition in the dialect's forms, every value
// bound: " where " and its tests joined by " and " (" where 1=1 " for
// every file). With owner, the operator's limit too (" and scr=?" without
// "全局参数"); the counts of the status bar count every owner's files.
ListStatement ListWhere(const SqlDialect& dialect, const ListCondition& condition, bool owner);
// The sort expression, or "order by xh asc" when it is empty.
QString ListOrder(const QString& sortExpression);
// "select  id," + fields + " from " + table + ListWhere(condition, owner) +
// " " + order, the order (stored text, pxfs) translated from its stored
// form (DocumentDatabase::TranslateStored). A sort expression that is
// refused gives no statement (empty sql; LastError() says why).
ListStatement FullListStatement(DocumentDatabase& db, const QString& table, const QString& fields,
                                const ListCondition& condition, const QString& sortExpression);

// The text form of a value read from the database: texts as stored,
// numbers in their shortest decimal form.
QString ValueText(const QVariant& value);

// Runs the full list statement and builds one row per result row: item
// data = column 1, the cells from columns 2 ... columnCount + 1, the text
// of an empty date shown as an empty cell. False when the database gives
// no result set (rows then stay empty).
bool ReadListRows(DocumentDatabase& db, const ListStatement& statement, int columnCount, FileListRows* rows);

// The same in parts, for a list that shows its first rows before the rest
// are read: OpenListRows runs the statement (a handle, 0 when the database
// gives no result set); each ReadListRowsPart appends up to maxRows rows
// and returns false once the last row is read, the set then closed. The
// cells are read straight into the column buffers.
int OpenListRows(DocumentDatabase& db, const ListStatement& statement);
bool ReadListRowsPart(DocumentDatabase& db, int handle, int columnCount, int maxRows, FileListRows* rows);

// One row read for modes 1 and 2: item data and the cell texts.
struct ListRow {
    qint64 id = 0;
    QStringList texts;
};
// The row with the highest id: "select  id," + fields + " from " + table +
// " order by id desc", its first row (one step of the id order, however
// many rows the table holds).
std::optional<ListRow> ReadNewestListRow(DocumentDatabase& db, const QString& table, const QString& fields, int columnCount);
// The row with the given id. A missing row reads as empty texts.
std::optional<ListRow> ReadListRowById(DocumentDatabase& db, const QString& table, const QString& fields, qint64 id, int columnCount);

// "select count(*),sum(dxsz) from wj" + ListWhere(condition, owner);
// empty when the database gives no result set.
struct FileCounts {
    qint64 count = 0;
    double total = 0;
};
std::optional<FileCounts> ReadFileCounts(DocumentDatabase& db, const ListCondition& condition, bool owner = false);
// ReadFileCounts of the condition, kept per condition while the archive's
// change stamp (DocumentDatabase::ChangeStamp) stays: a keystroke that
// leaves the list condition as it was does not count it again; a write, a
// transaction's end, another connection's commit or a notice of another
// workstation's change has it counted anew.
std::optional<FileCounts> ReadFileCountsKept(DocumentDatabase& db, const ListCondition& condition);
// " 文件总数：" + count + "份  共：" + size text.
QString FileCountsText(const FileCounts& counts);

// "select lx from wj where id=" + id: the type of the row's file, for its
// icon; empty when there is no such row.
QString ReadFileType(DocumentDatabase& db, qint64 id);

// "update lbsz set lk=" + width + " where  bm='" + table + "' and btm='" + title + "'".
bool StoreColumnWidth(DocumentDatabase& db, const QString& table, int width, const QString& title);

}  // namespace mx
