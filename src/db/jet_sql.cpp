// The Jet forms of the text kept in the archive: date texts, and the
// translation of a stored statement text into a backend's dialect.

#include "db/jet_sql.h"

#include "db/sql_dialect.h"

#include <QStringList>

#include <cstdio>
#include <vector>

namespace mx::jet {

namespace {


// Compares with the ASCII range only, so the answer does not depend on the locale and a negative
// char is simply not a digit.
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Line breaks count as blanks too. ParseDateText uses this for the trimming at both ends and for
// the gap between date and time.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Reads 1..maxDigits decimal digits at p[*i].
bool ReadNumber(const char* p, int n, int* i, int minDigits, int maxDigits, int* value)
{
    // With maxDigits at most 4, as the callers pass it, v cannot overflow.
    int v = 0;
    int count = 0;
    while (*i < n && count < maxDigits && IsDigit(p[*i])) {
        v = v * 10 + (p[*i] - '0');
        ++*i;
        ++count;
    }
    // A digit left over after maxDigits is a failure, so a month "123" is refused instead of being
    // read as 12. On failure *i has already moved while *value is untouched; the callers give up
    // at once.
    if (count < minDigits || (*i < n && IsDigit(p[*i])))
        return false;
    *value = v;
    return true;
}

}  // namespace

// The month must be 1..12, since it indexes the table unchecked. ParseDateText tests it before
// calling.
int DaysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2) {
        // 2024 and 2000 are leap years, 1900 is not.
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return leap ? 29 : 28;
    }
    return days[month - 1];
}

// p need not end in a null, as n bounds each read. The parts are gathered in a local and *out is
// written only once the whole text has been accepted.
bool ParseDateText(const char* p, int n, DateParts* out)
{
    int i = 0;
    while (i < n && IsBlank(p[i]))
        ++i;
    // Without this, trailing blanks would be taken for the start of a time. A text of blanks only
    // stops here with i == n and fails in the first ReadNumber.
    while (n > i && IsBlank(p[n - 1]))
        --n;
    DateParts d;
    int a = 0;
    const int start = i;
    // The width of the first number decides the order of the parts: four digits are a year, one or
    // two before a "/" are a month, and three are refused.
    if (!ReadNumber(p, n, &i, 1, 4, &a) || i >= n)
        return false;
    if (i - start == 4) {
        // yyyy-m-d or yyyy/m/d
        const char sep = p[i];
        if (sep != '-' && sep != '/')
            return false;
        ++i;
        d.year = a;
        // The second separator must equal the first: "2021-3/5" is refused.
        if (!ReadNumber(p, n, &i, 1, 2, &d.month) || i >= n || p[i] != sep)
            return false;
        ++i;
        if (!ReadNumber(p, n, &i, 1, 2, &d.day))
            return false;
    } else if (i - start <= 2 && p[i] == '/') {
        // m/d/yyyy, the way Jet reads a date literal written with slashes
        ++i;
        d.month = a;
        if (!ReadNumber(p, n, &i, 1, 2, &d.day) || i >= n || p[i] != '/')
            return false;
        ++i;
        // The year needs exactly four digits here: "3/5/2021" is 5 March 2021, "3/5/21" is
        // refused.
        if (!ReadNumber(p, n, &i, 4, 4, &d.year))
            return false;
    } else {
        return false;
    }
    // The month's range is tested before DaysInMonth is reached, which keeps its table index
    // valid.
    if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > DaysInMonth(d.year, d.month))
        return false;
    if (i < n) {
        if (p[i] != 'T' && !IsBlank(p[i]))
            return false;
        ++i;
        while (i < n && IsBlank(p[i]))
            ++i;
        // Once something follows the date, hour and minute are both required: "2021-03-05 10" is
        // refused. Only the seconds may be left out.
        if (!ReadNumber(p, n, &i, 1, 2, &d.hour) || i >= n || p[i] != ':')
            return false;
        ++i;
        if (!ReadNumber(p, n, &i, 1, 2, &d.minute))
            return false;
        if (i < n) {
            if (p[i] != ':')
                return false;
            ++i;
            if (!ReadNumber(p, n, &i, 1, 2, &d.second))
                return false;
        }
        // i != n refuses whatever follows the seconds, such as the fraction in "10:20:30.5".
        if (i != n || d.hour > 23 || d.minute > 59 || d.second > 59)
            return false;
        // Set for a written midnight too, which tells "2021-03-05 00:00" from "2021-03-05", though
        // their other fields are equal.
        d.hasTime = true;
    }
    *out = d;
    return true;
}

}  // namespace mx::jet


namespace mx {

using jet::DateParts;
using jet::ParseDateText;

namespace {

// A token is a half-open range [start, end) of the stored text, not a copy. The range of a Text or
// Date token includes its quotes or # marks.
struct Token {
    enum Kind : unsigned char { Word, Text, Number, Date, Param, Punct };
    Kind kind;
    int start;
    int end;
};

bool IsWordStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The words a stored text may hold besides the functions it names.
bool KnownWord(const QString& w)
{
    // Built once, at the first call. The entries are lower case and compared exactly, so the
    // caller passes the word lowered. like, format and mid are not listed because range() handles
    // them first; format or mid without a "(" is therefore refused.
    static const QStringList words = [] {
        QStringList list{QStringLiteral("id"),   QStringLiteral("xh"),   QStringLiteral("bh"),   QStringLiteral("mc"),
                         QStringLiteral("fz"),   QStringLiteral("lx"),   QStringLiteral("dx"),   QStringLiteral("dxsz"),
                         QStringLiteral("bz"),   QStringLiteral("scr"),  QStringLiteral("scsj"), QStringLiteral("xgr"),
                         QStringLiteral("xgsj"), QStringLiteral("ylcs"), QStringLiteral("lj"),   QStringLiteral("wj"),
                         QStringLiteral("nrwb"), QStringLiteral("nrwbsy"), QStringLiteral("wb"), QStringLiteral("rowid"),
                         QStringLiteral("s"),    QStringLiteral("t")};
        for (int i = 1; i <= 15; ++i)
            list.append(QStringLiteral("b%1").arg(i));
        for (const char* k : {"select", "distinct", "from", "where", "and", "or", "not", "in", "is", "null", "between",
                              "group", "by", "order", "asc", "desc", "join", "on", "match", "true", "false"})
            list.append(QString::fromLatin1(k));
        return list;
    }();
    return words.contains(w);
}

// Asked only when a "(" follows the word, so a bare "count" is refused.
bool KnownFunction(const QString& w)
{
    for (const char* f : {"count", "sum", "min", "max", "instr"}) {
        if (w == QLatin1String(f))
            return true;
    }
    return false;
}

// Translates one stored text in two passes: cut() turns it into tokens, range() walks them and
// writes the output. It keeps references to the text and the dialect, which must outlive it, and
// cut() appends to t_ without clearing it, so an object serves one translation.
class StoredText {
public:
    StoredText(const QString& text, const SqlDialect& dialect) : s_(text), d_(dialect) {}

    bool translate(QString* out, QString* refusal)
    {
        // The output is built apart and handed over at the end, so a refusal halfway leaves *out
        // as it was.
        if (!cut())
            return refuse(refusal);
        QString result;
        if (!range(0, int(t_.size()), &result))
            return refuse(refusal);
        *out = result;
        return true;
    }

private:
    bool refuse(QString* refusal) const
    {
        // The single arg() fills both %1 marks, the Chinese and the English one. The caller may
        // pass null when the reason does not matter.
        if (refusal)
            *refusal = QStringLiteral("保存的语句含有不接受的写法：%1 / the stored text holds a form that is not accepted: %1")
                           .arg(why_);
        return false;
    }
    // Returns false so that a caller can record the form and fail in one statement; refuse() later
    // puts it into the message.
    bool no(const QString& form)
    {
        why_ = form;
        return false;
    }
    QString text(int i) const { return s_.mid(t_[size_t(i)].start, t_[size_t(i)].end - t_[size_t(i)].start); }
    // Gives the word lowered, or an empty text for another kind of token or an index past the end,
    // so looking ahead needs no bounds test. A negative index is not caught: callers looking back
    // check against from first.
    QString word(int i) const { return i < int(t_.size()) && t_[size_t(i)].kind == Token::Word ? text(i).toLower() : QString(); }
    bool punct(int i, const char* p) const
    {
        return i >= 0 && i < int(t_.size()) && t_[size_t(i)].kind == Token::Punct && text(i) == QLatin1String(p);
    }

    // Cuts the text into tokens; false on a form that is not accepted.
    bool cut()
    {
        const int n = int(s_.size());
        int i = 0;
        while (i < n) {
            const QChar c = s_.at(i);
            if (c.isSpace()) {
                ++i;
                continue;
            }
            const int start = i;
            if (c == QLatin1Char('\'')) {
                ++i;
                for (;;) {
                    if (i >= n)
                        return no(QStringLiteral("an unclosed quoted text"));
                    if (s_.at(i) == QLatin1Char('\'')) {
                        // A doubled quote stays inside the text: 'it''s' is one token.
                        if (i + 1 < n && s_.at(i + 1) == QLatin1Char('\'')) {
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    ++i;
                }
                t_.push_back({Token::Text, start, i});
            } else if (c == QLatin1Char('#')) {
                const int end = int(s_.indexOf(QLatin1Char('#'), i + 1));
                DateParts d;
                const QByteArray inner = end > i ? s_.mid(i + 1, end - i - 1).toLatin1() : QByteArray();
                // An unclosed # gives end = -1 and is refused here. The date is parsed only to be
                // checked; dateLiteral() relies on that when it parses the same characters again.
                if (end < 0 || end - i > 40 || !ParseDateText(inner.constData(), int(inner.size()), &d))
                    return no(QStringLiteral("#"));
                i = end + 1;
                t_.push_back({Token::Date, start, i});
            } else if (c.isDigit()) {
                while (i < n && (s_.at(i).isDigit() || s_.at(i) == QLatin1Char('.')))
                    ++i;
                // A letter straight after a number is refused together with it: "12ab" is reported
                // as "12a".
                if (i < n && IsWordChar(s_.at(i)))
                    return no(s_.mid(start, i - start + 1));
                t_.push_back({Token::Number, start, i});
            } else if (IsWordStart(c)) {
                while (i < n && IsWordChar(s_.at(i)))
                    ++i;
                t_.push_back({Token::Word, start, i});
            } else if (c == QLatin1Char('?')) {
                t_.push_back({Token::Param, start, ++i});
            } else {
                const QString two = s_.mid(i, 2);
                // Tested before the single characters, since "--" would otherwise pass as two
                // minus signs.
                if (two == QLatin1String("--") || two == QLatin1String("/*"))
                    return no(two);
                // These must be single tokens: dateLiteral() looks for "<=" as the token before a
                // date, and would see only "=" if it were split.
                if (two == QLatin1String("<>") || two == QLatin1String("<=") || two == QLatin1String(">=")
                    || two == QLatin1String("||")) {
                    i += 2;
                } else if (QStringLiteral("=<>+-*/%(),.").contains(c)) {
                    ++i;
                } else {
                    return no(QString(c));
                }
                t_.push_back({Token::Punct, start, i});
            }
        }
        return true;
    }

    // The token after the ")" that closes the "(" at open.
    int afterClose(int open, int to) const
    {
        // The result is -1 when the parenthesis is not closed before to. In "mid(b1,2)" the "(" is
        // token 1 and the ")" token 5, so the result is 6.
        int depth = 0;
        for (int i = open; i < to; ++i) {
            if (punct(i, "("))
                ++depth;
            else if (punct(i, ")") && --depth == 0)
                return i + 1;
        }
        return -1;
    }

    // The arguments of the call whose "(" is at open: [from, to) ranges.
    bool arguments(int open, int close, std::vector<std::pair<int, int>>* args) const
    {
        // Only commas outside inner parentheses separate arguments. For "mid(b1,2)" the ranges are
        // [2,3) and [4,5).
        int depth = 0;
        int from = open + 1;
        for (int i = open + 1; i < close; ++i) {
            if (punct(i, "("))
                ++depth;
            else if (punct(i, ")"))
                --depth;
            else if (depth == 0 && punct(i, ",")) {
                args->push_back({from, i});
                from = i + 1;
            }
        }
        args->push_back({from, close});
        // An empty argument is refused, as in "mid(b1,)" or "format()", so each range passed on
        // holds at least one token.
        for (const auto& a : *args) {
            if (a.first >= a.second)
                return false;
        }
        return true;
    }

    // Jet compares a value with a #date# literal as a date-time: the
    // literal without a time is midnight of that day. Here the values stay
    // texts, and the literal is written so that the text comparison gives
    // the same answer for "yyyy-mm-dd" and "yyyy-mm-dd hh:mm:ss": as an
    // inclusive upper end ("<= #d#", "> #d#", the second end of "between")
    // it is the full text 'yyyy-mm-dd 00:00:00', elsewhere 'yyyy-mm-dd'. A
    // literal with a time other than midnight is always written in full.
    QString dateLiteral(int i, int from) const
    {
        const QByteArray inner = s_.mid(t_[size_t(i)].start + 1, t_[size_t(i)].end - t_[size_t(i)].start - 2).toLatin1();
        DateParts d;
        ParseDateText(inner.constData(), int(inner.size()), &d);
        bool upper = punct(i - 1, "<=") || punct(i - 1, ">");
        // The second end of a between is known by the tokens before it: between, a date literal,
        // and.
        if (!upper && i - 3 >= from && word(i - 1) == QLatin1String("and") && t_[size_t(i - 2)].kind == Token::Date
            && word(i - 3) == QLatin1String("between"))
            upper = true;
        char buf[32];
        // "scsj <= #2021-3-5#" gets '2021-03-05 00:00:00', which sorts after the bare '2021-03-05'
        // and so admits both stored forms of midnight. "scsj >= #2021-3-5#" gets '2021-03-05', the
        // lower of the two, for the same reason.
        if (upper || d.hour != 0 || d.minute != 0 || d.second != 0)
            std::snprintf(buf, sizeof buf, "'%04d-%02d-%02d %02d:%02d:%02d'", d.year, d.month, d.day, d.hour, d.minute,
                          d.second);
        else
            std::snprintf(buf, sizeof buf, "'%04d-%02d-%02d'", d.year, d.month, d.day);
        return QString::fromLatin1(buf);
    }

    // The tokens [from, to) translated, the blanks between them kept.
    bool range(int from, int to, QString* out)
    {
        // copied is the position in s_ up to which the source has been dealt with. An argument
        // starts at its first token; the whole text starts at 0, which keeps its leading blanks.
        int copied = from < int(t_.size()) ? t_[size_t(from)].start : int(s_.size());
        if (from == 0)
            copied = 0;
        auto copyTo = [&](int pos) {
            out->append(QStringView(s_).mid(copied, pos - copied));
            copied = pos;
        };
        // Accepted tokens are not written one by one; they go out with the next copyTo. In "scsj
        // <= #2021-3-5# order by id" the date copies the 8 characters before it, writes its
        // literal and sets copied to 18, and the final copyTo adds the rest.
        for (int i = from; i < to; ++i) {
            const Token& k = t_[size_t(i)];
            if (k.kind == Token::Date) {
                copyTo(k.start);
                *out += dateLiteral(i, from);
                copied = k.end;
                continue;
            }
            if (k.kind != Token::Word)
                continue;
            const QString w = word(i);
            if (w == QLatin1String("like")) {
                const bool negated = i > from && word(i - 1) == QLatin1String("not");
                if (i + 1 >= to || t_[size_t(i + 1)].kind != Token::Text)
                    return no(QStringLiteral("like without a quoted pattern"));
                QString escape;
                int last = i + 1;
                if (word(i + 2) == QLatin1String("escape")) {
                    if (i + 3 >= to || t_[size_t(i + 3)].kind != Token::Text)
                        return no(QStringLiteral("escape without a quoted character"));
                    escape = text(i + 3);
                    last = i + 3;
                }
                if (punct(last + 1, "||") || punct(last + 1, "+"))
                    return no(QStringLiteral("like with a pattern that is not one quoted text"));
                // A "not" before the like has not been written yet, so copying stops in front of
                // it and the negation reaches the dialect as a flag instead.
                copyTo(t_[size_t(negated ? i - 1 : i)].start);
                if (out->endsWith(QLatin1Char(' ')))
                    out->chop(1);
                *out += d_.Like(QString(), text(i + 1), escape, negated);
                copied = t_[size_t(last)].end;
                // Steps over the pattern and any escape clause; the loop's own ++i then moves to
                // the token after them.
                i = last;
                continue;
            }
            const bool call = punct(i + 1, "(");
            if (call && (w == QLatin1String("format") || w == QLatin1String("mid"))) {
                const int after = afterClose(i + 1, to);
                std::vector<std::pair<int, int>> args;
                if (after < 0 || !arguments(i + 1, after - 1, &args))
                    return no(w + QStringLiteral("("));
                std::vector<QString> parts;
                for (const auto& a : args) {
                    QString part;
                    // Arguments are translated by the same rules, so a date or a call inside them
                    // is converted too. A plain return false keeps the form the inner call
                    // recorded.
                    if (!range(a.first, a.second, &part))
                        return false;
                    parts.push_back(part.trimmed());
                }
                copyTo(k.start);
                if (w == QLatin1String("format")) {
                    // The pattern must be exactly one quoted token; it is passed to the dialect
                    // with its quotes.
                    if (parts.size() != 2 || args[1].second - args[1].first != 1 || t_[size_t(args[1].first)].kind != Token::Text)
                        return no(QStringLiteral("format( without a quoted pattern"));
                    *out += d_.DateFormat(parts[0], parts[1]);
                } else {
                    if (parts.size() != 2 && parts.size() != 3)
                        return no(QStringLiteral("mid("));
                    *out += d_.TextPart(parts[0], parts[1], parts.size() == 3 ? parts[2] : QString());
                }
                copied = t_[size_t(after - 1)].end;
                i = after - 1;
                continue;
            }
            if (!KnownWord(w) && !(call && KnownFunction(w)))
                return no(text(i));
            if (w == QLatin1String("escape"))
                return no(text(i));
        }
        // An argument ends with its last token, while the whole text runs to the end of s_ and
        // keeps its trailing blanks.
        if (to > from)
            copyTo(to < int(t_.size()) ? t_[size_t(to - 1)].end : int(s_.size()));
        return true;
    }

    const QString& s_;
    const SqlDialect& d_;
    std::vector<Token> t_;
    QString why_;
};

}  // namespace

// The translator is a temporary, so its references to text and dialect last only for this call. An
// empty text is accepted and gives an empty result.
bool TranslateStoredText(const QString& text, const SqlDialect& dialect, QString* out, QString* refusal)
{
    return StoredText(text, dialect).translate(out, refusal);
}

}  // namespace mx
