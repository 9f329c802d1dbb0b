#include "db/sqlite/sqlite_dialect.h"

#include "db/jet_sql.h"
#include "db/sql_dialect.h"

#include <sqlite3.h>

#include <cstdint>
#include <string>

namespace mx {

using jet::DateParts;
using jet::DaysInMonth;
using jet::ParseDateText;

namespace {

class Sqlite final : public SqlDialect {
public:
    // like folds the case of Latin letters and knows no escape character
    // unless given one.
    QString Like(const QString& subject, const QString& pattern, const QString& escape, bool negated) const override
    {
        return subject + (negated ? QLatin1String(" not like ") : QLatin1String(" like ")) + pattern
               + (escape.isEmpty() ? QString() : QStringLiteral(" escape ") + escape);
    }
    // The tables are made with INTEGER PRIMARY KEY AUTOINCREMENT; forgetting
    // the table's sequence makes the next id one more than the highest id
    // left, so 1 for an emptied table.
    QString CounterReset(const QString& table) const override
    {
        QString name = table;
        name.replace(QLatin1Char('\''), QLatin1String("''"));
        return QLatin1String("delete from sqlite_sequence where name='") + name + QLatin1Char('\'');
    }
    QString StringAggregate(const QString& expression, const QString& separator) const override
    {
        return QStringLiteral("group_concat(%1,%2)").arg(expression, separator);
    }
    QString DateFormat(const QString& expression, const QString& pattern) const override
    {
        return QStringLiteral("format(%1,%2)").arg(expression, pattern);
    }
    QString TextPart(const QString& text, const QString& start, const QString& length) const override
    {
        return length.isEmpty() ? QStringLiteral("mid(%1,%2)").arg(text, start)
                                : QStringLiteral("mid(%1,%2,%3)").arg(text, start, length);
    }
};

}  // namespace

const SqlDialect& SqliteDialect()
{
    static const Sqlite dialect;
    return dialect;
}

// ---------------------------------------------------------------------------
// Functions registered on the connection
// ---------------------------------------------------------------------------

namespace {

// "%0*d" without snprintf: format() runs once per row of a search over a
// time column, and writing the six parts of a time stamp was half its cost.
void AppendNumber(std::string* out, int value, int width)
{
    char digits[12];
    int n = 0;
    unsigned v = value < 0 ? 0u - unsigned(value) : unsigned(value);
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (value < 0)
        out->push_back('-');
    for (int pad = n + (value < 0 ? 1 : 0); pad < width; ++pad)
        out->push_back('0');
    while (n > 0)
        out->push_back(digits[--n]);
}

int DayOfYear(const DateParts& d)
{
    int day = d.day;
    for (int m = 1; m < d.month; ++m)
        day += DaysInMonth(d.year, m);
    return day;
}

// Writes the date in an Access-style pattern: yyyy, yy, mm / m (months, or
// minutes right after an hour), dd / d, hh / h, nn / n, ss / s; "text" and
// \c are written as they are, every other character too.
std::string FormatDateText(const DateParts& d, const char* pattern, int n)
{
    std::string out;
    out.reserve(size_t(n) + 8);
    bool afterHour = false;  // "m" right after an hour (separators between) means minutes
    int i = 0;
    while (i < n) {
        const char c = pattern[i];
        const char lc = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
        if (c == '"') {
            int j = i + 1;
            while (j < n && pattern[j] != '"')
                out += pattern[j++];
            i = j < n ? j + 1 : j;
            continue;
        }
        if (c == '\\') {
            if (i + 1 < n)
                out += pattern[i + 1];
            i += 2;
            continue;
        }
        if (lc != 'y' && lc != 'm' && lc != 'd' && lc != 'h' && lc != 'n' && lc != 's') {
            out += c;
            ++i;
            continue;
        }
        int run = 1;
        while (i + run < n && (pattern[i + run] | 0x20) == lc)
            ++run;
        const int width = run >= 2 ? 2 : 1;
        switch (lc) {
        case 'y':
            if (run >= 3)
                AppendNumber(&out, d.year, 4);
            else if (run == 2)
                AppendNumber(&out, d.year % 100, 2);
            else
                AppendNumber(&out, DayOfYear(d), 1);
            afterHour = false;
            break;
        case 'm':
            AppendNumber(&out, afterHour ? d.minute : d.month, width);
            afterHour = false;
            break;
        case 'd':
            AppendNumber(&out, d.day, width);
            afterHour = false;
            break;
        case 'h':
            AppendNumber(&out, d.hour, width);
            afterHour = true;
            break;
        case 'n':
            AppendNumber(&out, d.minute, width);
            afterHour = false;
            break;
        default:  // 's'
            AppendNumber(&out, d.second, width);
            afterHour = false;
            break;
        }
        i += run;
    }
    return out;
}

// format(value, pattern): a date text (yyyy-mm-dd with an optional
// hh:mm[:ss]) written in the pattern; NULL stays NULL, any other value is
// returned unchanged.
void JetFormat(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_value* value = argv[0];
    if (sqlite3_value_type(value) != SQLITE_TEXT || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_value(ctx, value);
        return;
    }
    const char* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    const int bytes = sqlite3_value_bytes(value);
    DateParts d;
    if (!text || !ParseDateText(text, bytes, &d)) {
        sqlite3_result_value(ctx, value);
        return;
    }
    const char* pattern = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    const int patternBytes = sqlite3_value_bytes(argv[1]);
    const std::string out = FormatDateText(d, pattern ? pattern : "", pattern ? patternBytes : 0);
    sqlite3_result_text(ctx, out.data(), int(out.size()), SQLITE_TRANSIENT);
}

// Advances over `count` UTF-8 characters from byte p; returns the new byte.
int SkipChars(const unsigned char* s, int bytes, int p, sqlite3_int64 count)
{
    while (p < bytes && count > 0) {
        ++p;
        while (p < bytes && (s[p] & 0xC0) == 0x80)
            ++p;
        --count;
    }
    return p;
}

// mid(text, start[, length]): characters from the 1-based start; NULL in,
// NULL out; a start below 1 or a negative length is an error, as in Jet.
void JetMid(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    for (int k = 0; k < argc; ++k) {
        if (sqlite3_value_type(argv[k]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
    }
    const sqlite3_int64 start = sqlite3_value_int64(argv[1]);
    const sqlite3_int64 length = argc == 3 ? sqlite3_value_int64(argv[2]) : INT64_MAX;
    if (start < 1 || length < 0) {
        sqlite3_result_error(ctx, "mid: invalid start or length", -1);
        return;
    }
    const unsigned char* s = sqlite3_value_text(argv[0]);
    const int bytes = sqlite3_value_bytes(argv[0]);
    if (!s) {
        sqlite3_result_null(ctx);
        return;
    }
    const int from = SkipChars(s, bytes, 0, start - 1);
    const int to = SkipChars(s, bytes, from, length);
    sqlite3_result_text(ctx, reinterpret_cast<const char*>(s) + from, to - from, SQLITE_TRANSIENT);
}

}  // namespace

bool RegisterJetFunctions(sqlite3* db)
{
    if (!db)
        return false;
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    return sqlite3_create_function_v2(db, "format", 2, flags, nullptr, JetFormat, nullptr, nullptr, nullptr) == SQLITE_OK
           && sqlite3_create_function_v2(db, "mid", 2, flags, nullptr, JetMid, nullptr, nullptr, nullptr) == SQLITE_OK
           && sqlite3_create_function_v2(db, "mid", 3, flags, nullptr, JetMid, nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace mx
