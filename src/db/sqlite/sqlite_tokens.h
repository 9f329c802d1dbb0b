#pragma once
// A statement text cut into tokens, for the rewrites of the statement forms
// (sqlite_like_index.cpp, postgres/pg_dialect.cpp).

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

}  // namespace mx::sqlite
