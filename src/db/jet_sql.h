#pragma once
// The statement text kept in the archive in the Jet forms of its first
// database: the saved search conditions (tj.sq), the sort expression of
// the list (zcbj.pxfs) and the list statements built from them (a list
// condition, the owner filter, the order). Such text is translated into the
// open backend's dialect by an explicit call (DocumentDatabase::
// TranslateStored); no other statement is rewritten.
//
// Accepted, outside quoted values:
//   'text' (a doubled ' inside), numbers, ?      as they are
//   the columns of wj (id xh bh mc fz lx dx dxsz b1..b15 bz scr scsj xgr
//   xgsj ylcs lj), wj.id, and the content index's names (nrwb, nrwbsy,
//   wb, rowid, the aliases s and t)               as they are
//   select [distinct] from where and or not in is null between group by
//   order by asc desc join on match true false    as they are
//   count( sum( min( max( instr(                   as they are
//   = <> < > <= >= + - * / % || ( ) , .            as they are
//   x [not] like 'p' [escape 'c']                 -> SqlDialect::Like (case folded,
//                                                    no escape character unless given)
//   format(x, 'pattern')                          -> SqlDialect::DateFormat
//   mid(x, a[, n])                                -> SqlDialect::TextPart
//   #2021-03-05#                                  -> '2021-03-05' (see the .cpp)
// Everything else is refused with the form named: another word (top,
// limit, union, delete, a table's name...), ";", a comment, [name] or
// "name", a like whose pattern is not a quoted text.

#include <QString>

namespace mx {

class SqlDialect;

}  // namespace mx

namespace mx::jet {

// A date text: yyyy-m-d or yyyy/m/d (or Jet's m/d/yyyy), optionally followed
// by h:m[:s]; every part within its range.
struct DateParts {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool hasTime = false;
};

bool ParseDateText(const char* p, int n, DateParts* out);
int DaysInMonth(int year, int month);

}  // namespace mx::jet

namespace mx {

// The stored text in the dialect's form; false with *refusal saying which
// form is not accepted (then *out is untouched).
bool TranslateStoredText(const QString& text, const SqlDialect& dialect, QString* out, QString* refusal);

}  // namespace mx
