#pragma once
// A statement that names the contents column of wj, cut into its parts for
// the backends that keep the contents in a table of their own
// (sqlite/sqlite_contents.h, postgres/pg_contents.h). The parse only reads
// the statement; each backend writes the statements it runs from the parts.
//   insert into wj(c, ..., wj, ...) values (v, ..., X, ...)   InsertValues
//   insert into wj(c, ..., wj, ...) select e, ..., X, ... from ...
//                                                             InsertSelect
//   update wj set a, ..., wj=X, ... [where C]                 Update
//   select ... / with ... / an insert into wj without wj among its columns
//                                                             Query
//   delete ...                                                Delete
// Any other statement, one that names no contents, and the forms that are
// left to fail as they are written (several rows of values, fewer values
// than columns, an insert or update of another table) are None.

#include "db/sqlite/sqlite_tokens.h"

#include <QString>

#include <functional>
#include <vector>

namespace mx {

// A statement to run and the statement's parameters it takes, in order.
struct ContentsStep {
    QString sql;
    std::vector<int> params;  // indexes into the statement's parameters
};

// The statement's parameters 0, 1, ..., count - 1.
std::vector<int> AllParams(int count);
// The statement as it stands, taking all paramCount parameters.
ContentsStep AsWritten(const QString& sql, int paramCount);

struct ContentsStatement {
    enum class Shape : unsigned char { None, Query, Delete, InsertValues, InsertSelect, Update };
    using Range = sqlite::Range;
    static constexpr size_t kNone = size_t(-1);

    explicit ContentsStatement(const QString& sql);

    sqlite::Tokens t;
    Shape shape = Shape::None;
    std::vector<int> ordinal;  // of every "?" among the statement's parameters, -1 for other tokens
    int table = -1;            // the token of the table's name after "into" or "update"

    // Inserts: the named columns, the contents column's and the id column's
    // places among them (kNone when not named), and the values or the
    // selected expressions, one for each column.
    std::vector<Range> columns;
    size_t contents = kNone;  // also the contents' place among the assignments of an update
    size_t id = kNone;
    std::vector<Range> values;
    Range source{0, 0};  // InsertSelect: from its "from" to the end

    // Update: the assignments, the value given to the contents, and the
    // condition from its "where" to the end (empty when there is none).
    std::vector<Range> assignments;
    Range value{0, 0};
    Range where{0, 0};

    // The text of the tokens as written, and the parameters in them.
    QString text(Range r) const { return t.span(r.from, r.to); }
    std::vector<int> params(Range r) const;
    // The parts joined by commas, and their parameters, leaving out the contents.
    QString otherParts(const std::vector<Range>& parts) const { return sqlite::Joined(t, parts, contents); }
    std::vector<int> otherParams(const std::vector<Range>& parts) const;
    // The text before the column list, through its "(": "insert into wj(".
    QString insertHead() const { return t.span(0, table + 2); }

    // The statement with the contents left out, for the row table alone:
    // the insert of the other columns' values (or of the defaults), and the
    // update of the other assignments (none when wj was all it set).
    ContentsStep rowInsert() const;
    bool hasRowUpdate() const { return assignments.size() > 1; }
    ContentsStep rowUpdate() const;
};

// A mention of the contents column in an expression: "wj", and not a table,
// a qualified name, a function or an alias of that name.
bool IsContentsColumn(const sqlite::Tokens& t, int i);

// The text of tokens [from, to) with " left join wjnr using(id)" after
// every "from wj" and "join wj" (after the table's alias when it has one),
// and, when column is given, every mention of the contents column written
// as column(token) returns.
QString WithContentsJoined(const sqlite::Tokens& t, int from, int to,
                           const std::function<QString(int token)>& column = {});

}  // namespace mx
