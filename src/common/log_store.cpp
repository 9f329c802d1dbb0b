#include "common/log_store.h"

#include "common/date_text.h"
#include "common/sql_text.h"
#include "db/document_database.h"
#include "db/sql_dialect.h"

namespace mx {

namespace {

// The day of an entry: format(mid(sj,1,10),'yyyy-mm-dd').
QString DayOfEntry(const SqlDialect& d)
{
    return d.DateFormat(d.TextPart(QStringLiteral("sj"), QStringLiteral("1"), QStringLiteral("10")),
                        QStringLiteral("'yyyy-mm-dd'"));
}

}  // namespace

void LogRows::reserve(int rows)
{
    cells_.reserve(size_t(rows) * kColumns);
    text_.reserve(size_t(rows) * 48);
}

void LogRows::add(QStringView text)
{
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
    const Cell& cell = cells_[size_t(row) * kColumns + size_t(column)];
    return QStringView(text_.data() + cell.offset, qsizetype(cell.length));
}

QString LogDayText(const QDate& day)
{
    return DateText(QDateTime(day, QTime(0, 0)), QStringLiteral("-"));
}

QString LogRangeCondition(const SqlDialect& d, const QDate& from, const QDate& to)
{
    return QStringLiteral(" where ") + DayOfEntry(d) + QStringLiteral(" between '") + LogDayText(from)
           + QStringLiteral("' and '") + LogDayText(to) + QStringLiteral("'");
}

QString LogQueryCondition(const SqlDialect& d, const LogFilter& filter)
{
    QString o;
    if (!filter.operatorText.isEmpty())
        o = d.Like(QStringLiteral(" czy"), QStringLiteral("'%") + Sq(filter.operatorText) + QStringLiteral("%'")) + QStringLiteral(" and ");
    QString n;
    if (!filter.contentText.isEmpty())
        n = d.Like(QStringLiteral(" nr"), QStringLiteral("'%") + Sq(filter.contentText) + QStringLiteral("%'")) + QStringLiteral(" and ");
    return QStringLiteral(" where ") + o + n + QLatin1Char(' ') + DayOfEntry(d) + QStringLiteral(" between '")
           + LogDayText(filter.from) + QStringLiteral("' and '") + LogDayText(filter.to) + QStringLiteral("'");
}

QString LogSelectStatement(const QString& condition)
{
    return QStringLiteral("select sj,czy,nr from rz ") + condition + QStringLiteral(" order by id desc");
}

bool ReadLogRows(DocumentDatabase& db, const QString& condition, LogRows* rows)
{
    *rows = LogRows();
    const int h = db.OpenTable(LogSelectStatement(condition));
    if (!h)
        return false;
    db.MoveFirst(h);
    while (!db.IsEOF(h)) {
        rows->append(db.ReadText(h, 1), db.ReadText(h, 2), db.ReadText(h, 3));
        db.MoveNext(h);
    }
    db.CloseTable(h);
    return true;
}

QStringList ReadSignInOperators(DocumentDatabase& db)
{
    QStringList names;
    const int h = db.OpenTable(QStringLiteral("select yhm from czygl where zt='可用' order by id"));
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
    return db.ExecuteSql(QStringLiteral("delete from rz where ") + DayOfEntry(db.Dialect()) + QStringLiteral(" between ? and ?"),
                         {LogDayText(from), LogDayText(to)});
}

QString LogDeletedText(const QDate& from, const QDate& to)
{
    return QStringLiteral("清除日志：") + LogDayText(from) + QStringLiteral(" 至 ") + LogDayText(to);
}

}  // namespace mx
