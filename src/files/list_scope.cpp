#include "files/list_scope.h"

#include <functional>

namespace mx {

namespace {

struct Token {
    enum class Type { Word, Quoted, Symbol };
    Type type = Type::Symbol;
    QString text;  // a quoted value without its quotes, its doubled quotes single

    bool isWord(QLatin1StringView word) const
    {
        return type == Type::Word && text.compare(word, Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(QLatin1StringView symbol) const { return type == Type::Symbol && text == symbol; }
};

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The tokens of a condition; false when it holds what is not read here: an
// open quote, or a name or text in double quotes, brackets or backquotes.
bool Tokenize(const QString& s, QList<Token>* tokens)
{
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('\'')) {
            Token t{Token::Type::Quoted, {}};
            ++i;
            for (;;) {
                if (i >= n)
                    return false;
                if (s.at(i) == QLatin1Char('\'')) {
                    if (i + 1 < n && s.at(i + 1) == QLatin1Char('\'')) {
                        t.text += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                t.text += s.at(i++);
            }
            tokens->append(t);
        } else if (isWordChar(c)) {
            const qsizetype start = i;
            while (i < n && isWordChar(s.at(i)))
                ++i;
            tokens->append({Token::Type::Word, s.mid(start, i - start)});
        } else if (c == QLatin1Char('"') || c == QLatin1Char('[') || c == QLatin1Char('`')) {
            return false;
        } else {
            const QString two = s.mid(i, 2);
            const bool pair = two == QLatin1String("<>") || two == QLatin1String("!=") || two == QLatin1String("<=")
                              || two == QLatin1String(">=");
            tokens->append({Token::Type::Symbol, pair ? two : QString(c)});
            i += pair ? 2 : 1;
        }
    }
    return true;
}

// Balanced parentheses and no select anywhere.
bool Readable(const QList<Token>& tokens)
{
    int depth = 0;
    for (const Token& t : tokens) {
        if (t.isWord(QLatin1StringView("select")))
            return false;
        if (t.isSymbol(QLatin1StringView("(")))
            ++depth;
        else if (t.isSymbol(QLatin1StringView(")")) && --depth < 0)
            return false;
    }
    return depth == 0;
}

// The index of the ")" that closes the "(" at open.
qsizetype Closing(const QList<Token>& tokens, qsizetype open)
{
    int depth = 0;
    for (qsizetype i = open; i < tokens.size(); ++i) {
        if (tokens[i].isSymbol(QLatin1StringView("(")))
            ++depth;
        else if (tokens[i].isSymbol(QLatin1StringView(")")) && --depth == 0)
            return i;
    }
    return -1;
}

}  // namespace

ListGroupScope::ListGroupScope(const QString& condition)
{
    QList<Token> tokens;
    if (!Tokenize(condition, &tokens) || !Readable(tokens) || tokens.isEmpty()
        || !tokens.first().isWord(QLatin1StringView("where")))
        return;

    // A pattern of like: one literal text with "%" before and after, or
    // after only, or neither; any other pattern is no test.
    auto likeTest = [](const QString& pattern, const QString* escape, Test* test) {
        if (escape && escape->size() != 1)
            return false;
        QList<QString> parts{QString()};  // the literal texts between the "%"
        for (qsizetype i = 0; i < pattern.size(); ++i) {
            const QChar c = pattern.at(i);
            if (escape && c == escape->at(0)) {
                if (++i >= pattern.size())
                    return false;
                parts.last() += pattern.at(i);
            } else if (c == QLatin1Char('%')) {
                parts.append(QString());
            } else if (c == QLatin1Char('_') || c == QLatin1Char('\\')) {
                return false;  // "_" matches any one character; "\" escapes on the server
            } else {
                parts.last() += c;
            }
        }
        if (parts.size() == 1)
            test->kind = Kind::Equal;
        else if (parts.size() == 2 && parts[1].isEmpty() && !parts[0].isEmpty())
            test->kind = Kind::Prefix;
        else if (parts.size() == 3 && parts[0].isEmpty() && parts[2].isEmpty() && !parts[1].isEmpty())
            test->kind = Kind::Contains;
        else
            return false;
        test->text = parts.size() == 3 ? parts[1] : parts[0];
        return true;
    };

    // One part of the conjunction: a test of fz, or nothing.
    auto part = [&](qsizetype b, qsizetype e) {
        const qsizetype n = e - b;
        if (n < 3 || !tokens[b].isWord(QLatin1StringView("fz")))
            return;
        const Token& op = tokens[b + 1];
        Test test;
        if (n == 3 && tokens[b + 2].type == Token::Type::Quoted
            && (op.isSymbol(QLatin1StringView("=")) || op.isSymbol(QLatin1StringView("<>"))
                || op.isSymbol(QLatin1StringView("!=")))) {
            test.exact = true;
            test.negated = !op.isSymbol(QLatin1StringView("="));
            test.text = tokens[b + 2].text;
            tests_.append(test);
            return;
        }
        qsizetype i = b + 1;
        if (tokens[i].isWord(QLatin1StringView("not"))) {
            test.negated = true;
            ++i;
        }
        if (i + 1 >= e || !tokens[i].isWord(QLatin1StringView("like")) || tokens[i + 1].type != Token::Type::Quoted)
            return;
        const QString& pattern = tokens[i + 1].text;
        i += 2;
        const QString* escape = nullptr;
        if (i < e) {
            if (e - i != 2 || !tokens[i].isWord(QLatin1StringView("escape"))
                || tokens[i + 1].type != Token::Type::Quoted)
                return;
            escape = &tokens[i + 1].text;
        }
        if (likeTest(pattern, escape, &test))
            tests_.append(test);
    };

    // A group and its sub-groups, "fz='p' or fz like 'p/%'" (the pattern
    // with or without its escape), read from [b, e) whose "or" is at orAt.
    auto subtree = [&](qsizetype b, qsizetype orAt, qsizetype e) {
        if (orAt - b != 3 || !tokens[b].isWord(QLatin1StringView("fz")) || !tokens[b + 1].isSymbol(QLatin1StringView("="))
            || tokens[b + 2].type != Token::Type::Quoted)
            return;
        const qsizetype n = e - orAt - 1;
        const qsizetype l = orAt + 1;
        if ((n != 3 && n != 5) || !tokens[l].isWord(QLatin1StringView("fz"))
            || !tokens[l + 1].isWord(QLatin1StringView("like")) || tokens[l + 2].type != Token::Type::Quoted)
            return;
        const bool escaped = n == 5;
        if (escaped && (!tokens[l + 3].isWord(QLatin1StringView("escape")) || tokens[l + 4].type != Token::Type::Quoted))
            return;
        Test below;
        if (!likeTest(tokens[l + 2].text, escaped ? &tokens[l + 4].text : nullptr, &below) || below.kind != Kind::Prefix
            || below.text != tokens[b + 2].text + QLatin1Char('/'))
            return;
        Test test;
        test.kind = Kind::Subtree;
        test.text = tokens[b + 2].text;
        tests_.append(test);
    };

    // The parts joined by "and" at the top of [b, e); a part wholly in
    // parentheses is read the same way. With "or" at the top, no part is
    // a test that every row passes: only a group with its sub-groups is read.
    std::function<void(qsizetype, qsizetype)> conjunction = [&](qsizetype b, qsizetype e) {
        int depth = 0;
        for (qsizetype i = b; i < e; ++i) {
            if (tokens[i].isSymbol(QLatin1StringView("(")))
                ++depth;
            else if (tokens[i].isSymbol(QLatin1StringView(")")))
                --depth;
            else if (depth == 0 && tokens[i].isWord(QLatin1StringView("or")))
                return subtree(b, i, e);
        }
        qsizetype start = b;
        depth = 0;
        for (qsizetype i = b; i <= e; ++i) {
            if (i < e && tokens[i].isSymbol(QLatin1StringView("(")))
                ++depth;
            else if (i < e && tokens[i].isSymbol(QLatin1StringView(")")))
                --depth;
            if (i < e && (depth != 0 || !tokens[i].isWord(QLatin1StringView("and"))))
                continue;
            if (start < i && tokens[start].isSymbol(QLatin1StringView("(")) && Closing(tokens, start) == i - 1)
                conjunction(start + 1, i - 1);
            else
                part(start, i);
            start = i + 1;
        }
    };
    conjunction(1, tokens.size());
}

bool ListGroupScope::covers(const QString& group) const
{
    for (const Test& t : tests_) {
        // A test that keeps rows may ignore case (like on the server); one
        // that leaves rows out counts only where it surely does.
        const Qt::CaseSensitivity cs = t.exact || t.negated ? Qt::CaseSensitive : Qt::CaseInsensitive;
        bool match = false;
        switch (t.kind) {
        case Kind::Equal:
            match = group.compare(t.text, cs) == 0;
            break;
        case Kind::Prefix:
            match = group.startsWith(t.text, cs);
            break;
        case Kind::Contains:
            match = group.contains(t.text, cs);
            break;
        case Kind::Subtree:
            match = group.compare(t.text, cs) == 0 || group.startsWith(t.text + QLatin1Char('/'), cs);
            break;
        }
        if (match == t.negated)
            return false;
    }
    return true;
}

}  // namespace mx
