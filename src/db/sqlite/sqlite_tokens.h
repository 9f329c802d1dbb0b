#pragma once
// A statement text cut into tokens, for the rewrites that map the statement
// forms onto a backend's tables (db/contents_statement.cpp,
// sqlite_like_index.cpp, postgres/pg_dialect.cpp).

#include <QString>
#include <QStringView>

#include <vector>

namespace mx::sqlite {

struct Token {
    enum Kind : unsigned char { Word, Name, Text, Number, Param, Punct };
    Kind kind;
    int start;  // in the statement text
    int end;
    int depth;  // parentheses open before the token
};

struct Tokens {
    QString sql;
    std::vector<Token> list;

    explicit Tokens(const QString& text);

    int size() const { return int(list.size()); }
    QStringView text(int i) const { return QStringView(sql).mid(list[size_t(i)].start, list[size_t(i)].end - list[size_t(i)].start); }
    // A plain word or a quoted name equal to w (ASCII, any case).
    bool is(int i, QLatin1String w) const;
    bool punct(int i, char c) const;
    // The token after the ")" matching the "(" at i (size() when unmatched).
    int afterClose(int open) const;
    // The "?" marks in tokens [from, to).
    int params(int from, int to) const;
    // The text of tokens [from, to) as written.
    QString span(int from, int to) const;
    // The unquoted value of a Text token ('it''s' gives it's).
    QString value(int i) const;
};

// A run of tokens [from, to).
struct Range {
    int from;
    int to;
};

// The parts of [from, to) between the commas at the given depth.
std::vector<Range> SplitAtCommas(const Tokens& t, int from, int to, int depth);
// The ordinal of every "?" among the statement's parameters (-1 for other tokens).
std::vector<int> ParamOrdinals(const Tokens& t);
// Appends the ordinals of the "?" marks in r.
void AppendParams(const std::vector<int>& ordinal, Range r, std::vector<int>* out);
// A word that a table name follows (from, into, update, join, table, on).
bool IsTableWord(const Tokens& t, int i);
// Whether the statement names the column (and not only a table of that name).
bool NamesColumn(const Tokens& t, QLatin1String column);
// A word that starts a clause after a table name (so it is no alias).
bool IsClauseWord(const Tokens& t, int i);
// The texts of the parts, joined by commas, leaving out the part skip.
QString Joined(const Tokens& t, const std::vector<Range>& parts, size_t skip);

}  // namespace mx::sqlite
