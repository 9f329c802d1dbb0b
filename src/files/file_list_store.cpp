#include "files/file_list_store.h"

#include "common/size_text.h"
#include "common/sql_text.h"
#include "db/document_database.h"

#include <QHash>
#include <QRegularExpression>

#include <climits>
#include <cmath>

namespace mx {

namespace {

// The text form of an empty date value; such a cell is shown empty.
constexpr QStringView kEmptyDate = u"100年1月1日";

// " where a or  b" as " where (a or  b)", so that a filter joined with
// " and " after it holds for every row of the condition and not only for
// its last "or" part; a comment left open in the condition then swallows
// the ")" and the statement is rejected instead of losing the filter. A
// condition that does not begin with "where" is left as it is.
QString GroupedCondition(const QString& condition)
{
    static const QRegularExpression where(QStringLiteral("^\\s*where\\b\\s*"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = where.match(condition);
    if (!m.hasMatch())
        return condition;
    const qsizetype end = m.capturedEnd();
    return condition.left(end) + QLatin1Char('(') + condition.mid(end) + QLatin1Char(')');
}

QStringList RowTexts(DocumentDatabase& db, int h, int columnCount)
{
    QStringList texts;
    texts.reserve(columnCount);
    for (int c = 1; c <= columnCount; ++c)
        texts.append(ValueText(db.ReadColByIndex(h, c + 1)));
    return texts;
}

}  // namespace

QList<ListColumn> ReadListColumns(DocumentDatabase& db, const QString& table, bool* read)
{
    QList<ListColumn> columns;
    const int h = db.OpenTable(QStringLiteral("select zdm,btm,lk from lbsz where xs=true and bm='") + Sq(table)
                                       + QStringLiteral("'order by wz"));
    if (read)
        *read = h != 0;
    if (!h)
        return columns;
    for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h)) {
        ListColumn column;
        column.field = db.ReadText(h, 1);
        column.title = db.ReadText(h, 2);
        column.width = int(db.ReadInt(h, 3));
        column.alignment = column.field == QLatin1String("mc") ? Qt::AlignLeft : Qt::AlignHCenter;
        columns.append(column);
    }
    db.CloseTable(h);
    return columns;
}

QString ListFieldText(const QList<ListColumn>& columns)
{
    QString fields;
    for (const ListColumn& c : columns)
        fields += c.field + QLatin1Char(',');
    fields.chop(1);
    return fields;
}

QString ListConditionText(const QString& condition)
{
    return condition.isEmpty() ? QStringLiteral(" where 1=1 ") : condition;
}

QString OwnerFilter(const ListViewer& viewer)
{
    if (viewer.seesEveryOwner)
        return QStringLiteral(" ");
    return QStringLiteral(" and scr='") + Sq(viewer.operatorName) + QLatin1Char('\'');
}

QString ListOrder(const QString& sortExpression)
{
    return sortExpression.isEmpty() ? QStringLiteral("order by xh asc") : sortExpression;
}

QString FullListStatement(const QString& table, const QString& fields, const QString& condition,
                          const ListViewer& viewer)
{
    const QString owner = OwnerFilter(viewer);
    QString where = ListConditionText(condition);
    if (owner != QLatin1String(" ") && !condition.isEmpty())
        where = GroupedCondition(where);
    return QStringLiteral("select  id,") + fields + QStringLiteral(" from ") + table + QLatin1Char(' ') + where + owner
           + ListOrder(viewer.sortExpression);
}

QString ValueText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::LongLong:
    case QMetaType::Int:
        return QString::number(value.toLongLong());
    case QMetaType::Double:
        return NumberText(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

bool ReadListRows(DocumentDatabase& db, const QString& sql, int columnCount, FileListRows* rows)
{
    const int h = OpenListRows(db, sql);
    if (!h)
        return false;
    while (ReadListRowsPart(db, h, columnCount, INT_MAX, rows)) {
    }
    return true;
}

int OpenListRows(DocumentDatabase& db, const QString& sql)
{
    return db.OpenStoredTable(sql);
}

bool ReadListRowsPart(DocumentDatabase& db, int handle, int columnCount, int maxRows, FileListRows* rows)
{
    static const QByteArray emptyDate = kEmptyDate.toUtf8();
    for (int n = 0; n < maxRows && !db.IsEOF(handle); ++n, db.MoveNext(handle)) {
        rows->beginRow(db.ReadInt(handle, 1));
        for (int c = 0; c < columnCount; ++c) {
            const CellValue v = db.ReadCell(handle, c + 2);
            switch (v.kind) {
            case CellValue::Text:
                if (QByteArrayView(v.data, v.size) == emptyDate)
                    rows->appendCell(c, QStringView());
                else
                    rows->appendCellUtf8(c, v.data, v.size);
                break;
            case CellValue::Integer:
                rows->appendCell(c, v.integer);
                break;
            case CellValue::Real:
                rows->appendCell(c, QStringView(NumberText(v.real)));
                break;
            case CellValue::Boolean:
                rows->appendCell(c, v.integer ? QStringView(u"true") : QStringView(u"false"));
                break;
            case CellValue::Bytes:
                rows->appendCellUtf8(c, v.data, v.size);
                break;
            }
        }
    }
    if (!db.IsEOF(handle))
        return true;
    db.CloseTable(handle);
    return false;
}

std::optional<ListRow> ReadNewestListRow(DocumentDatabase& db, const QString& table, const QString& fields, int columnCount)
{
    const int h = db.OpenTable(QStringLiteral("select  id,") + fields + QStringLiteral(" from ") + table
                                       + QStringLiteral(" order by id desc"));
    if (!h)
        return std::nullopt;
    if (db.IsEOF(h)) {
        db.CloseTable(h);
        return std::nullopt;  // no file at all: no row to put on top
    }
    ListRow row;
    row.id = db.ReadInt(h, 1);
    row.texts = RowTexts(db, h, columnCount);
    db.CloseTable(h);
    return row;
}

std::optional<ListRow> ReadListRowById(DocumentDatabase& db, const QString& table, const QString& fields, qint64 id, int columnCount)
{
    const int h = db.OpenTable(QStringLiteral("select  id,") + fields + QStringLiteral(" from ") + table
                                       + QStringLiteral(" where id=") + QString::number(id));
    if (!h)
        return std::nullopt;
    ListRow row;
    row.id = id;
    row.texts = RowTexts(db, h, columnCount);
    db.CloseTable(h);
    return row;
}

std::optional<FileCounts> ReadFileCounts(DocumentDatabase& db, const QString& condition)
{
    const int h = db.OpenStoredTable(QStringLiteral("select count(*),sum(dxsz) from wj ") + condition);
    if (!h)
        return std::nullopt;
    db.MoveFirst(h);
    FileCounts counts;
    counts.count = db.ReadInt(h, 1);
    counts.total = db.ReadReal(h, 2);
    db.CloseTable(h);
    return counts;
}

std::optional<FileCounts> ReadFileCountsKept(DocumentDatabase& db, const QString& condition)
{
    // A few conditions are enough: the list condition and those shown before it.
    constexpr qsizetype kKept = 32;
    static quint64 keptStamp = 0;
    static QHash<QString, FileCounts> kept;
    const quint64 stamp = db.ChangeStamp();
    if (stamp != keptStamp || kept.size() >= kKept) {
        kept.clear();
        keptStamp = stamp;
    }
    const auto found = kept.constFind(condition);
    if (found != kept.constEnd())
        return *found;
    const std::optional<FileCounts> counts = ReadFileCounts(db, condition);
    // The count's own query leaves the stamp as it was; anything else
    // (a notice read meanwhile) drops what was kept.
    if (counts && db.ChangeStamp() == keptStamp)
        kept.insert(condition, *counts);
    return counts;
}

QString FileCountsText(const FileCounts& counts)
{
    // dxsz holds whole bytes, so the sum is a whole number too.
    return QStringLiteral(" 文件总数：") + QString::number(counts.count) + QStringLiteral("份  共：")
           + SizeText(std::llround(counts.total));
}

bool StoreColumnWidth(DocumentDatabase& db, const QString& table, int width, const QString& title)
{
    return db.ExecuteSql(QStringLiteral("update lbsz set lk=") + QString::number(width) + QStringLiteral(" where  bm='")
                         + Sq(table) + QStringLiteral("' and btm='") + Sq(title) + QLatin1Char('\''));
}

QString ReadFileType(DocumentDatabase& db, qint64 id)
{
    const int h = db.OpenTable(QStringLiteral("select lx from wj where id=") + QString::number(id));
    if (!h)
        return {};
    db.MoveFirst(h);
    const QString lx = db.IsEOF(h) ? QString() : db.ReadText(h, 1);
    db.CloseTable(h);
    return lx;
}

}  // namespace mx
