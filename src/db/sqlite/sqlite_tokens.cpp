/*
 * Cuts an SQL text into tokens in one pass from left to right, then answers questions about them
 * by token index. Tokens hold offsets into the kept text instead of copies, so sql must stay
 * unchanged once list is filled. Spaces and comments yield no token, yet span() returns those
 * lying between its tokens. Nothing is rejected: an unclosed quote or comment runs to the end of
 * the text. is() and punct() accept an index out of range, so callers may look ahead, while
 * text(), value() and afterClose() need a valid one.
 */
#include "db/sqlite/sqlite_tokens.h"

namespace mx::sqlite {

namespace {

bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c.unicode() >= 0x80;
}

}  // namespace

Tokens::Tokens(const QString& text) : sql(text)
{
    const int n = int(sql.size());
    int depth = 0;
    int i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            const int eol = sql.indexOf(QLatin1Char('\n'), i);
            i = eol < 0 ? n : eol + 1;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const int close = sql.indexOf(QLatin1String("*/"), i + 2);
            i = close < 0 ? n : close + 2;
            continue;
        }
        const int start = i;
        Token::Kind kind = Token::Punct;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            int j = i + 1;
            while (j < n) {
                if (sql.at(j) == close) {
                    // A doubled closing mark is content: 'it''s' stays one token. Brackets have no
                    // such escape, so the first ] ends the name.
                    if (close != QLatin1Char(']') && j + 1 < n && sql.at(j + 1) == close) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            i = j < n ? j + 1 : n;
            kind = c == QLatin1Char('\'') ? Token::Text : Token::Name;
        } else if (c == QLatin1Char('?')) {
            ++i;
            while (i < n && sql.at(i).isDigit())
                ++i;
            kind = Token::Param;
        } else if (c.isDigit()) {
            while (i < n && (IsWordChar(sql.at(i)) || sql.at(i) == QLatin1Char('.')))
                ++i;
            kind = Token::Number;
        } else if (IsWordChar(c)) {
            while (i < n && IsWordChar(sql.at(i)))
                ++i;
            kind = Token::Word;
        } else {
            ++i;
        }
        // Lowered before a ")" is stored and raised after a "(" is, so a matching pair carries the
        // same depth: in f(a) the depths are 0, 0, 1, 0.
        if (kind == Token::Punct && c == QLatin1Char(')'))
            --depth;
        list.push_back(Token{kind, start, i, depth});
        if (kind == Token::Punct && c == QLatin1Char('('))
            ++depth;
    }
}

bool Tokens::is(int i, QLatin1String w) const
{
    if (i < 0 || i >= size())
        return false;
    const Token& t = list[size_t(i)];
    QStringView s = text(i);
    if (t.kind == Token::Name && s.size() >= 2)
        s = s.mid(1, s.size() - 2);
    else if (t.kind != Token::Word)
        return false;
    return s.compare(w, Qt::CaseInsensitive) == 0;
}

bool Tokens::punct(int i, char c) const
{
    return i >= 0 && i < size() && list[size_t(i)].kind == Token::Punct && sql.at(list[size_t(i)].start) == QLatin1Char(c);
}

// Relies on the equal depth of a pair: in f((b)) the call for token 1 passes the inner ")" at
// depth 1 and stops at the outer one at depth 0.
int Tokens::afterClose(int open) const
{
    const int depth = list[size_t(open)].depth;
    for (int i = open + 1; i < size(); ++i) {
        if (punct(i, ')') && list[size_t(i)].depth == depth)
            return i + 1;
    }
    return size();
}

int Tokens::params(int from, int to) const
{
    int count = 0;
    for (int i = from; i < to && i < size(); ++i)
        count += list[size_t(i)].kind == Token::Param ? 1 : 0;
    return count;
}

QString Tokens::span(int from, int to) const
{
    // An empty range gives an empty string, and a too large end is cut to the last token.
    if (from >= to || from >= size())
        return {};
    const int end = to >= size() ? list.back().end : list[size_t(to - 1)].end;
    return sql.mid(list[size_t(from)].start, end - list[size_t(from)].start);
}

QString Tokens::value(int i) const
{
    QString s = text(i).mid(1, text(i).size() - 2).toString();
    s.replace(QLatin1String("''"), QLatin1String("'"));
    return s;
}

}  // namespace mx::sqlite
