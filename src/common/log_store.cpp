/*
 * Builds the statements on the log table rz and reads their results. A LogCondition carries its
 * text and its bound values together, and ReadLogRows turns one into a select and copies the rows
 * into LogRows. Filtering and deletion share the same day expression, so the same two days select
 * the same entries in both.
 */
#include "common/log_store.h"

#include "common/date_text.h"
#include "db/document_database.h"
#include "db/sql_dialect.h"
#include "db/stored_names.h"

namespace mx {

namespace {

using namespace stored;

// The day of an entry: format(mid(sj,1,10),'yyyy-mm-dd').
QString DayOfEntry(const SqlDialect& d)
{
    // WriteLog stores sj as yyyy-mm-dd hh:mm:ss, so its first ten characters are the day.
    return d.DateFormat(d.TextPart(QStringLiteral("sj"), QStringLiteral("1"), QStringLiteral("10")),
                        QStringLiteral("'yyyy-mm-dd'"));
}

// Both end days are included. Fixed-width yyyy-mm-dd texts sort in calendar order, which lets a
// text comparison work as a date range.
const QString kBetweenDays = QStringLiteral(" between ? and ?");

constexpr auto kEntry = ColumnsOf(rz::sj, rz::czy, rz::nr);

std::vector<SqlParam> paramsOf(const LogCondition& condition)
{
    return {condition.values.cbegin(), condition.values.cend()};
}

}  // namespace

void LogRows::reserve(int rows)
{
    cells_.reserve(size_t(rows) * kColumns);
    // Sets aside 48 UTF-16 units per row as a starting size; longer texts just make the buffer
    // grow.
    text_.reserve(size_t(rows) * 48);
}

void LogRows::add(QStringView text)
{
    // The offset must be taken before the text is inserted. Appending "ab", "c" and "" to an empty
    // object gives the cells (0,2), (2,1) and (3,0).
    cells_.push_back({std::uint32_t(text_.size()), std::uint32_t(text.size())});
    text_.insert(text_.end(), text.utf16(), text.utf16() + text.size());
}

void LogRows::append(QStringView sj, QStringView czy, QStringView nr)
{
    add(sj);
    add(czy);
    add(nr);
}

QStringView LogRows::text(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= kColumns)
        return {};
    // Cells lie row after row: row 2, column 1 is cell 2 * 3 + 1 = 7. The returned view points
    // into text_, so a later append may invalidate it.
    const Cell& cell = cells_[size_t(row) * kColumns + size_t(column)];
    return QStringView(text_.data() + cell.offset, qsizetype(cell.length));
}

QString LogDayText(const QDate& day)
{
    return DateText(QDateTime(day, QTime(0, 0)), QStringLiteral("-"));
}

LogCondition LogRangeCondition(const SqlDialect& d, const QDate& from, const QDate& to)
{
    return {QStringLiteral(" where ") + DayOfEntry(d) + kBetweenDays, {LogDayText(from), LogDayText(to)}};
}

// Each optional part ends in " and ", which is valid because the day range always follows. Values
// are added in the order of their "?" marks: with just operatorText "li" they are "%li%", from,
// to.
LogCondition LogQueryCondition(const SqlDialect& d, const LogFilter& filter)
{
    LogCondition c{QStringLiteral(" where "), {}};
    const QString anywhere = QStringLiteral("%");
    if (!filter.operatorText.isEmpty()) {
        c.where += d.Like(QStringLiteral(" czy"), QStringLiteral("?")) + QStringLiteral(" and ");
        c.values << anywhere + filter.operatorText + anywhere;
    }
    if (!filter.contentText.isEmpty()) {
        c.where += d.Like(QStringLiteral(" nr"), QStringLiteral("?")) + QStringLiteral(" and ");
        c.values << anywhere + filter.contentText + anywhere;
    }
    c.where += QLatin1Char(' ') + DayOfEntry(d) + kBetweenDays;
    c.values << LogDayText(filter.from) << LogDayText(filter.to);
    return c;
}

QString LogSelectStatement(const QString& condition)
{
    return QStringLiteral("select ") + kEntry.list() + QStringLiteral(" from rz ") + condition
           + QStringLiteral(" order by id desc");
}

bool ReadLogRows(DocumentDatabase& db, const LogCondition& condition, LogRows* rows)
{
    *rows = LogRows();
    // A handle of 0 means the query did not open; rows was emptied before, so no old entries
    // remain.
    const int h = db.OpenTable(LogSelectStatement(condition.where), paramsOf(condition));
    if (!h)
        return false;
    db.MoveFirst(h);
    while (!db.IsEOF(h)) {
        // append copies the characters, so the temporary texts from ReadText need to last only for
        // this call.
        rows->append(db.ReadText(h, kEntry.at(rz::sj)), db.ReadText(h, kEntry.at(rz::czy)),
                     db.ReadText(h, kEntry.at(rz::nr)));
        db.MoveNext(h);
    }
    db.CloseTable(h);
    return true;
}

QStringList ReadSignInOperators(DocumentDatabase& db)
{
    QStringList names;
    const int h = db.OpenTable(QStringLiteral("select yhm from czygl where zt='可用' order by id"));
    // A failed query gives the same empty list as a table without usable operators.
    if (!h)
        return names;
    db.MoveFirst(h);
    while (!db.IsEOF(h)) {
        names.append(db.ReadText(h, 1));
        db.MoveNext(h);
    }
    db.CloseTable(h);
    return names;
}

bool DeleteLogRange(DocumentDatabase& db, const QDate& from, const QDate& to)
{
    return db.ExecuteSql(QStringLiteral("delete from rz where ") + DayOfEntry(db.Dialect()) + kBetweenDays,
                         {LogDayText(from), LogDayText(to)});
}

QString LogDeletedText(const QDate& from, const QDate& to)
{
    return QStringLiteral("清除日志：") + LogDayText(from) + QStringLiteral(" 至 ") + LogDayText(to);
}

}  // namespace mx
