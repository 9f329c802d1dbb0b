#pragma once
// The statements of the system log viewer on the activity log rz (written by
// the log writer beside it) and the operators it can be filtered by. The
// typed words and the days are bound to the condition's "?" marks, so
// nothing typed changes what the statement does; "%" and "_" stay the
// wildcards of like.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <vector>

namespace mx {

class DocumentDatabase;
class SqlDialect;

// The log entries of one query: sj, czy and nr of each row as text, kept in
// one buffer (100,000 entries cost a few allocations, not one per cell).
class LogRows {
public:
    static constexpr int kColumns = 3;

    void reserve(int rows);
    void append(QStringView sj, QStringView czy, QStringView nr);
    int rowCount() const { return int(cells_.size() / kColumns); }
    // Column 0 sj, 1 czy, 2 nr.
    QStringView text(int row, int column) const;

private:
    struct Cell {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };
    void add(QStringView text);
    std::vector<char16_t> text_;
    std::vector<Cell> cells_;
};

// The words a query narrows the log by; empty texts drop their condition.
struct LogFilter {
    QDate from;
    QDate to;
    QString operatorText;  // 组合框1
    QString contentText;   // 编辑框1
};

// A condition on rz: its text, with "?" marks, and the values bound to
// them in order. The empty one takes every entry.
struct LogCondition {
    QString where;
    QStringList values;
    bool operator==(const LogCondition&) const = default;
};

// " where format(mid(sj,1,10),'yyyy-mm-dd') between ? and ?" (the dialect's
// format and mid) with the two days (as yyyy-mm-dd): the list as the window
// opens.
LogCondition LogRangeCondition(const SqlDialect& dialect, const QDate& from, const QDate& to);
// " where " + O + N + " format(mid(sj,1,10),'yyyy-mm-dd') between ? and ?", O
// being " czy like ? and " (bound to "%" + operator + "%", the dialect's like)
// and N " nr like ? and " ("%" + words + "%") when given.
LogCondition LogQueryCondition(const SqlDialect& dialect, const LogFilter& filter);
// "select sj,czy,nr from rz " + condition + " order by id desc".
QString LogSelectStatement(const QString& condition);

// The entries of the condition, newest first; false (and no rows) when the
// query cannot be opened.
bool ReadLogRows(DocumentDatabase& db, const LogCondition& condition, LogRows* rows);

// "select yhm from czygl where zt='可用' order by id": the operators who may
// sign in, in the order they were added.
QStringList ReadSignInOperators(DocumentDatabase& db);

// "delete from rz where format(mid(sj,1,10),'yyyy-mm-dd') between ? and ?"
// (the dialect's format and mid), the two days bound.
bool DeleteLogRange(DocumentDatabase& db, const QDate& from, const QDate& to);
// The entry that records a deletion: "清除日志：" + from + " 至 " + to.
QString LogDeletedText(const QDate& from, const QDate& to);

// A day as the log's conditions write it: yyyy-mm-dd.
QString LogDayText(const QDate& day);

}  // namespace mx
