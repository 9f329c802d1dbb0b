#pragma once
// One condition of the search window, held twice: the readable line the
// operator sees and the SQL fragment it stands for. The fragment of every
// later condition begins with its five-character relation prefix (" and "
// or " or  "); the first has none. No widgets.

#include "files/list_condition.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace mx {

enum class SearchFieldType { Number, Date, Text };

// The type of the field at position (0-based) of the field list: 0, 4 and
// 26 are numbers, 23 and 25 dates, every other position text.
SearchFieldType SearchFieldTypeAt(int position);
// "数值型", "日期型", "文本型".
QString SearchFieldTypeName(SearchFieldType type);
// The operators offered for the type, in the order shown.
QStringList SearchOperators(SearchFieldType type);
// Those of the field "文件内容": "包含", "不包含".
QStringList ContentSearchOperators();

// The two relation words of the window and the prefixes they stand for.
QString AndWord();  // "并且"
QString OrWord();   // "或者"
// " and " for "并且", " or  " for "或者" (five characters each).
QString RelationPrefix(const QString& relationWord);

// What the operator chose for one condition.
struct SearchTerm {
    QString column;  // zdm of the field
    QString title;   // the field's title
    SearchFieldType type = SearchFieldType::Text;
    QString op;      // one of SearchOperators(type)
    QString value;   // the text or number value as typed
    QDate date;      // the value of a date field
    QString relation;  // empty for the first condition, else AndWord() or OrWord()
};

struct ConditionLine {
    QString text;      // readable line
    QString sql;       // fragment, the stored form of line (StoredFragment)
    SearchLine line;   // what the list condition tests
};

// The fragment of a line as it is stored in tj and held in SQL列表框: its
// relation prefix, then c + " > " + v (number), c + " > '" + v + "'"
// (quoted), c + " like '" + pattern + "'", c + " not like '...'" (single
// quotes inside doubled), or ContentMatchCondition for the field "文件内容".
QString StoredFragment(const SearchLine& line);

enum class TermProblem { None, NotANumber, ReservedCharacter, NoDate, UnknownOperator };

// Builds the line of the term; on a problem *line is left alone. The field
// "文件内容" (kContentFieldColumn) takes "包含" and "不包含" only, and stands
// for ContentMatchCondition. A number
// must read as a decimal number; a text value may not hold "♂" or "§"
// (the stored form of saved conditions gives both a meaning).
TermProblem BuildConditionLine(const SearchTerm& term, ConditionLine* line);
// The message shown for a problem ("" for None).
QString TermProblemText(TermProblem problem);

// True for the text of a decimal number: digits with an optional sign,
// point and exponent (surrounding spaces are not part of it).
bool IsNumberText(const QString& text);

// The line as a first condition: the relation word and its space taken
// from the readable line, the prefix from the fragment and the line.
ConditionLine AsFirstLine(const ConditionLine& line);

}  // namespace mx
