// The Jet statement forms shared by the backends: date texts and the
// rewrites of "delete * from", #date# literals and the counter reset.

#include "db/jet_sql.h"

#include <cstdio>

namespace mx::jet {

namespace {


bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Reads 1..maxDigits decimal digits at p[*i].
bool ReadNumber(const char* p, int n, int* i, int minDigits, int maxDigits, int* value)
{
    int v = 0;
    int count = 0;
    while (*i < n && count < maxDigits && IsDigit(p[*i])) {
        v = v * 10 + (p[*i] - '0');
        ++*i;
        ++count;
    }
    if (count < minDigits || (*i < n && IsDigit(p[*i])))
        return false;
    *value = v;
    return true;
}

}  // namespace

int DaysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2) {
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return leap ? 29 : 28;
    }
    return days[month - 1];
}

bool ParseDateText(const char* p, int n, DateParts* out)
{
    int i = 0;
    while (i < n && IsBlank(p[i]))
        ++i;
    while (n > i && IsBlank(p[n - 1]))
        --n;
    DateParts d;
    int a = 0;
    const int start = i;
    if (!ReadNumber(p, n, &i, 1, 4, &a) || i >= n)
        return false;
    if (i - start == 4) {
        // yyyy-m-d or yyyy/m/d
        const char sep = p[i];
        if (sep != '-' && sep != '/')
            return false;
        ++i;
        d.year = a;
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
        if (!ReadNumber(p, n, &i, 4, 4, &d.year))
            return false;
    } else {
        return false;
    }
    if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > DaysInMonth(d.year, d.month))
        return false;
    if (i < n) {
        if (p[i] != 'T' && !IsBlank(p[i]))
            return false;
        ++i;
        while (i < n && IsBlank(p[i]))
            ++i;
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
        if (i != n || d.hour > 23 || d.minute > 59 || d.second > 59)
            return false;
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

bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c.unicode() >= 0x80;
}

int SkipSpaces(const QString& s, int i)
{
    while (i < s.size() && s.at(i).isSpace())
        ++i;
    return i;
}

// True when s holds the word w (ASCII, any case) at i, ending at a word edge.
bool WordAt(const QString& s, int i, QLatin1String w)
{
    if (i < 0 || i + w.size() > s.size())
        return false;
    if (QStringView(s).mid(i, w.size()).compare(w, Qt::CaseInsensitive) != 0)
        return false;
    return i + w.size() == s.size() || !IsWordChar(s.at(i + w.size()));
}

// True when the text before `end` (trailing blanks ignored) ends with the
// word w; *wordStart receives where that word begins.
bool EndsWithWord(const QString& s, int end, QLatin1String w, int* wordStart)
{
    while (end > 0 && s.at(end - 1).isSpace())
        --end;
    const int start = end - int(w.size());
    if (start < 0 || (start > 0 && IsWordChar(s.at(start - 1))))
        return false;
    if (QStringView(s).mid(start, w.size()).compare(w, Qt::CaseInsensitive) != 0)
        return false;
    *wordStart = start;
    return true;
}

int TrimmedEnd(const QString& s, int end)
{
    while (end > 0 && s.at(end - 1).isSpace())
        --end;
    return end;
}

// Reads a table or column name: a plain name, [name] or "name".
bool ReadName(const QString& s, int* i, QString* name)
{
    int p = *i;
    if (p >= s.size())
        return false;
    const QChar open = s.at(p);
    if (open == QLatin1Char('[') || open == QLatin1Char('"')) {
        const QChar close = open == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('"');
        const int end = s.indexOf(close, p + 1);
        if (end <= p + 1)
            return false;
        *name = s.mid(p + 1, end - p - 1);
        *i = end + 1;
        return true;
    }
    while (p < s.size() && IsWordChar(s.at(p)))
        ++p;
    if (p == *i)
        return false;
    *name = s.mid(*i, p - *i);
    *i = p;
    return true;
}

bool ExpectWord(const QString& s, int* i, QLatin1String w, bool needSpaceBefore)
{
    const int p = SkipSpaces(s, *i);
    if (needSpaceBefore && p == *i)
        return false;
    if (!WordAt(s, p, w))
        return false;
    *i = p + int(w.size());
    return true;
}

bool ExpectChar(const QString& s, int* i, QChar c)
{
    const int p = SkipSpaces(s, *i);
    if (p >= s.size() || s.at(p) != c)
        return false;
    *i = p + 1;
    return true;
}

// "ALTER TABLE t ALTER COLUMN c COUNTER [(1, 1)]" as a whole statement,
// starting at `at` (the first "alter"). On a match *table is t.
bool MatchCounterReset(const QString& s, int at, QString* table)
{
    int i = at + 5;
    QString column;
    if (!ExpectWord(s, &i, QLatin1String("table"), true))
        return false;
    i = SkipSpaces(s, i);
    if (!ReadName(s, &i, table))
        return false;
    if (!ExpectWord(s, &i, QLatin1String("alter"), true) || !ExpectWord(s, &i, QLatin1String("column"), true))
        return false;
    i = SkipSpaces(s, i);
    if (!ReadName(s, &i, &column) || !ExpectWord(s, &i, QLatin1String("counter"), true))
        return false;
    int p = SkipSpaces(s, i);
    if (p < s.size() && s.at(p) == QLatin1Char('(')) {
        i = p + 1;
        if (!ExpectChar(s, &i, QLatin1Char('1')) || !ExpectChar(s, &i, QLatin1Char(','))
            || !ExpectChar(s, &i, QLatin1Char('1')) || !ExpectChar(s, &i, QLatin1Char(')')))
            return false;
    }
    // Nothing but blanks and a closing ";" may follow.
    for (p = i; p < s.size(); ++p) {
        if (!s.at(p).isSpace() && s.at(p) != QLatin1Char(';'))
            return false;
    }
    return true;
}

// Copies a quoted region (quote character q, doubled q inside) unchanged.
int CopyQuoted(const QString& s, int i, QChar q, QString* out)
{
    int j = i + 1;
    while (j < s.size()) {
        if (s.at(j) == q) {
            if (j + 1 < s.size() && s.at(j + 1) == q) {
                j += 2;
                continue;
            }
            break;
        }
        ++j;
    }
    const int end = j < s.size() ? j + 1 : j;
    out->append(QStringView(s).mid(i, end - i));
    return end;
}

QString DateLiteral(const DateParts& d, bool fullForm)
{
    char buf[32];
    if (fullForm || d.hour != 0 || d.minute != 0 || d.second != 0)
        std::snprintf(buf, sizeof buf, "'%04d-%02d-%02d %02d:%02d:%02d'", d.year, d.month, d.day, d.hour, d.minute,
                      d.second);
    else
        std::snprintf(buf, sizeof buf, "'%04d-%02d-%02d'", d.year, d.month, d.day);
    return QString::fromLatin1(buf);
}

}  // namespace

// Date literals. Jet compares a value with a #date# literal as a date-time:
// the literal without a time is midnight of that day, and a stored text
// "yyyy-mm-dd" or "yyyy-mm-dd hh:mm:ss" is converted to a date-time before
// the comparison. Here the values stay texts, and the literal is written so
// that the text comparison gives the same answer for both stored forms:
//   * where the literal is an inclusive upper end ("x <= #d#", "x > #d#",
//     the second end of "between #d1# and #d2#") it becomes the full text
//     'yyyy-mm-dd 00:00:00': "yyyy-mm-dd" and "yyyy-mm-dd 00:00:00" (both
//     exactly midnight) are at or below it, any later time of the day is
//     above it;
//   * everywhere else it becomes 'yyyy-mm-dd', which is at or below every
//     text of that day.
// So "format(mid(sj,1,10),'yyyy-mm-dd') between #d1# and #d2#" takes every
// entry of the days d1 to d2, as Jet does (the formatted value is a date
// without time), while "sj between #d1# and #d2#" over full time stamps
// stops at midnight of d2, as it does in Jet. "x = #d#" only matches the
// text "yyyy-mm-dd". A literal with a time other than midnight is always
// written in full. The parts are zero-padded, so text order is date order.
QString TranslateJetForms(const QString& sql, CounterReset counterReset)
{
    QString out;
    out.reserve(sql.size() + 16);
    const int n = int(sql.size());
    int betweenLiteralEnd = -1;  // end in `out` of a literal that follows "between"
    int i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            i = CopyQuoted(sql, i, c, &out);
            continue;
        }
        if (c == QLatin1Char('[')) {
            const int end = sql.indexOf(QLatin1Char(']'), i + 1);
            const int stop = end < 0 ? n : end + 1;
            out.append(QStringView(sql).mid(i, stop - i));
            i = stop;
            continue;
        }
        if (c == QLatin1Char('#')) {
            const int end = sql.indexOf(QLatin1Char('#'), i + 1);
            DateParts d;
            if (end > i + 1 && end - i < 40) {
                const QByteArray text = QStringView(sql).mid(i + 1, end - i - 1).toLatin1();
                if (ParseDateText(text.constData(), int(text.size()), &d)) {
                    const int e = TrimmedEnd(out, int(out.size()));
                    bool upper = false;
                    bool afterBetween = false;
                    int w = 0;
                    if (e >= 2 && out.at(e - 2) == QLatin1Char('<') && out.at(e - 1) == QLatin1Char('='))
                        upper = true;
                    else if (e >= 1 && out.at(e - 1) == QLatin1Char('>') && (e < 2 || out.at(e - 2) != QLatin1Char('<')))
                        upper = true;
                    else if (EndsWithWord(out, e, QLatin1String("and"), &w) && TrimmedEnd(out, w) == betweenLiteralEnd)
                        upper = true;
                    else if (EndsWithWord(out, e, QLatin1String("between"), &w))
                        afterBetween = true;
                    out += DateLiteral(d, upper);
                    betweenLiteralEnd = afterBetween ? int(out.size()) : -1;
                    i = end + 1;
                    continue;
                }
            }
            out += c;
            ++i;
            continue;
        }
        if (c.isLetter() && (i == 0 || !IsWordChar(sql.at(i - 1)))) {
            int j = i;
            while (j < n && IsWordChar(sql.at(j)))
                ++j;
            if (j - i == 6 && WordAt(sql, i, QLatin1String("delete"))) {
                const int star = SkipSpaces(sql, j);
                if (star < n && sql.at(star) == QLatin1Char('*')) {
                    const int from = SkipSpaces(sql, star + 1);
                    if (WordAt(sql, from, QLatin1String("from"))) {
                        out += QLatin1String("delete from");
                        i = from + 4;
                        continue;
                    }
                }
            } else if (j - i == 5 && WordAt(sql, i, QLatin1String("alter"))) {
                QString table;
                if (MatchCounterReset(sql, i, &table)) {
                    out += counterReset(table);
                    break;
                }
            }
            out.append(QStringView(sql).mid(i, j - i));
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

}  // namespace mx
