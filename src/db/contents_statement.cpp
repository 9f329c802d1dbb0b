/*
 * Cuts an SQL statement that names the column wj into token ranges and writes from them the
 * statements that leave the contents out. The constructor splits the text into tokens, numbers the
 * "?" marks and picks a parser by the leading words. The parsers set the shape last, so a form
 * they give up on stays None. The row statements take their text and their parameters from the
 * same ranges, which keeps both in one order. WithContentsJoined needs no shape and works on a
 * bare range of tokens.
 */
#include "db/contents_statement.h"

namespace mx {

using sqlite::IsClauseWord;
using sqlite::IsTableWord;
using sqlite::Range;
using sqlite::SplitAtCommas;
using sqlite::Token;
using sqlite::Tokens;

namespace {

// Table and column share one name, so the place of a "wj" in the statement decides which of the
// two constants applies.
constexpr QLatin1String kRows("wj");
constexpr QLatin1String kColumn("wj");

bool IsSingle(const Tokens& t, Range r, QLatin1String word)
{
    return r.to == r.from + 1 && t.is(r.from, word);
}

// The first token at i or after it that is the word at the given depth.
int Find(const Tokens& t, int i, QLatin1String word, int depth)
{
    // The depth keeps words in parentheses from matching: at depth 0 the "where" in "a=(select b
    // from c where d)" is passed over. With no match the result is t.size(), which the callers use
    // as the end of the statement.
    while (i < t.size() && !(t.is(i, word) && t.list[size_t(i)].depth == depth))
        ++i;
    return i;
}

// "insert into wj(columns) values (...)" or "... select ... from ...".
void ParseInsert(ContentsStatement* s, int into)
{
    const Tokens& t = s->t;
    const int open = into + 2;
    if (!t.is(into + 1, kRows) || !t.punct(open, '('))
        return;
    s->table = into + 1;
    const int afterColumns = t.afterClose(open);
    // The list stands one level deeper than its "(", hence the depth + 1; afterColumns - 1 is the
    // ")" and stays outside the range.
    s->columns = SplitAtCommas(t, open + 1, afterColumns - 1, t.list[size_t(open)].depth + 1);
    for (size_t c = 0; c < s->columns.size(); ++c) {
        if (IsSingle(t, s->columns[c], kColumn))
            s->contents = c;
        if (IsSingle(t, s->columns[c], QLatin1String("id")))
            s->id = c;
    }
    if (s->contents == ContentsStatement::kNone) {
        // The contents are only read, in the select that gives the rows.
        s->shape = ContentsStatement::Shape::Query;
        return;
    }

    if (t.is(afterColumns, QLatin1String("values")) && t.punct(afterColumns + 1, '(')) {
        const int valuesOpen = afterColumns + 1;
        const int afterValues = t.afterClose(valuesOpen);
        s->values = SplitAtCommas(t, valuesOpen + 1, afterValues - 1, t.list[size_t(valuesOpen)].depth + 1);
        // One row of values and nothing after it; anything else is left to fail.
        if (s->values.size() != s->columns.size() || (afterValues < t.size() && !t.punct(afterValues, ';')))
            return;
        // In "insert into wj(id,wj) values (?,?)" the columns are tokens 4 and 6, so contents is
        // 1, and value becomes the second "?", token 12.
        s->value = s->values[s->contents];
        s->shape = ContentsStatement::Shape::InsertValues;
        return;
    }

    if (!t.is(afterColumns, QLatin1String("select")))
        return;
    const int select = afterColumns;
    const int from = Find(t, select + 1, QLatin1String("from"), t.list[size_t(select)].depth);
    s->values = SplitAtCommas(t, select + 1, from, t.list[size_t(select)].depth);
    // Each column needs its expression, and at least one column besides the contents must be
    // named, or the shape stays None.
    if (s->values.size() != s->columns.size() || s->otherParts(s->columns).isEmpty())
        return;
    s->value = s->values[s->contents];
    // Without a "from" this range is empty, as Find then returned t.size().
    s->source = {from, t.size()};
    s->shape = ContentsStatement::Shape::InsertSelect;
}

// "update wj set a, ..., wj=X, ... [where C]".
void ParseUpdate(ContentsStatement* s, int table)
{
    const Tokens& t = s->t;
    const int set = table + 1;
    if (!t.is(table, kRows) || !t.is(set, QLatin1String("set")))
        return;
    s->table = table;
    const int where = Find(t, set + 1, QLatin1String("where"), 0);
    s->assignments = SplitAtCommas(t, set + 1, where, 0);
    for (size_t a = 0; a < s->assignments.size(); ++a) {
        if (t.is(s->assignments[a].from, kColumn) && t.punct(s->assignments[a].from + 1, '='))
            s->contents = a;
    }
    if (s->contents == ContentsStatement::kNone)
        return;
    // Skips the two tokens "wj" and "=", leaving the bare expression.
    s->value = {s->assignments[s->contents].from + 2, s->assignments[s->contents].to};
    s->where = {where, t.size()};
    s->shape = ContentsStatement::Shape::Update;
}

}  // namespace

std::vector<int> AllParams(int count)
{
    std::vector<int> params;
    for (int k = 0; k < count; ++k)
        params.push_back(k);
    return params;
}

ContentsStep AsWritten(const QString& sql, int paramCount)
{
    return {sql, AllParams(paramCount)};
}

ContentsStatement::ContentsStatement(const QString& sql) : t(sql)
{
    if (t.size() == 0 || !sqlite::NamesColumn(t, kColumn))
        return;
    ordinal = sqlite::ParamOrdinals(t);
    if (t.is(0, QLatin1String("insert")) || t.is(0, QLatin1String("replace"))) {
        // Words may stand before "into": in "insert or replace into wj" it is token 3. The search
        // ends at token 4.
        for (int i = 1; i < t.size() && i < 5; ++i) {
            if (t.is(i, QLatin1String("into"))) {
                ParseInsert(this, i);
                return;
            }
        }
    } else if (t.is(0, QLatin1String("update"))) {
        // "update wj" has its table at token 1, "update or ignore wj" at token 3.
        ParseUpdate(this, t.is(1, QLatin1String("or")) ? 3 : 1);
    } else if (t.is(0, QLatin1String("select")) || t.is(0, QLatin1String("with"))) {
        shape = Shape::Query;
    } else if (t.is(0, QLatin1String("delete"))) {
        shape = Shape::Delete;
    }
}

std::vector<int> ContentsStatement::params(Range r) const
{
    std::vector<int> out;
    sqlite::AppendParams(ordinal, r, &out);
    return out;
}

std::vector<int> ContentsStatement::otherParams(const std::vector<Range>& parts) const
{
    std::vector<int> out;
    for (size_t k = 0; k < parts.size(); ++k) {
        // Leaves out the same place as otherParts, so marks and parameters match; with contents at
        // kNone no part is skipped.
        if (k != contents)
            sqlite::AppendParams(ordinal, parts[k], &out);
    }
    return out;
}

ContentsStep ContentsStatement::rowInsert() const
{
    const QString others = otherParts(columns);
    // When wj was the one column named, "insert into wj(wj) values (?)" becomes "insert into wj
    // default values" and takes no parameter, but still makes the row.
    if (others.isEmpty())
        return {t.span(0, table + 1) + QLatin1String(" default values"), {}};
    return {insertHead() + others + QLatin1String(") values (") + otherParts(values) + QLatin1Char(')'),
            otherParams(values)};
}

ContentsStep ContentsStatement::rowUpdate() const
{
    // Needs hasRowUpdate(), or the set list would be empty. For "update wj set a=?, wj=?, b=?
    // where id=?" the parameters are 0, 2 and 3: first the assignments', then the condition's, as
    // the marks stand in the text.
    ContentsStep step{t.span(0, table + 2) + QLatin1Char(' ') + otherParts(assignments) + QLatin1Char(' ') + text(where),
                      otherParams(assignments)};
    sqlite::AppendParams(ordinal, where, &step.params);
    return step;
}

bool IsContentsColumn(const Tokens& t, int i)
{
    // The neighbours decide: in "select wj.id, x as wj" neither mention counts, one for the "."
    // after it, the other for the "as" before it.
    return t.is(i, kColumn) && !IsTableWord(t, i - 1) && !t.punct(i + 1, '.') && !t.punct(i + 1, '(')
           && !t.punct(i - 1, '.') && !t.is(i - 1, QLatin1String("as"));
}

QString WithContentsJoined(const Tokens& t, int from, int to, const std::function<QString(int token)>& column)
{
    QString out;
    // The offset in the SQL up to which the text is written out; all between two changes is copied
    // as it stands, blanks included.
    int copied = from < t.size() ? t.list[size_t(from)].start : int(t.sql.size());
    const int end = to >= t.size() ? int(t.sql.size()) : t.list[size_t(to)].start;
    for (int i = from; i < to; ++i) {
        if (column && IsContentsColumn(t, i)) {
            out += QStringView(t.sql).mid(copied, t.list[size_t(i)].start - copied);
            out += column(i);
            copied = t.list[size_t(i)].end;
            continue;
        }
        if (!t.is(i, kRows) || !(t.is(i - 1, QLatin1String("from")) || t.is(i - 1, QLatin1String("join"))))
            continue;
        int last = i;
        // Moves past an alias, so "from wj a where" becomes "from wj a left join wjnr using(id)
        // where". In "from wj where" the next word is a clause word, and the join follows wj
        // itself.
        if (t.is(last + 1, QLatin1String("as")) && last + 2 < to)
            last += 2;
        else if (last + 1 < to && t.list[size_t(last + 1)].kind == Token::Word && !IsClauseWord(t, last + 1))
            last += 1;
        const int at = t.list[size_t(last)].end;
        out += QStringView(t.sql).mid(copied, at - copied);
        out += QLatin1String(" left join wjnr using(id)");
        copied = at;
        // The alias is no mention of the contents.
        i = last;
    }
    out += QStringView(t.sql).mid(copied, end - copied);
    return out;
}

}  // namespace mx
