/*
 * Turns one condition of the search window into a line to show, an SQL fragment and a structured
 * SearchLine. The field's type decides which operators are offered, and BuildConditionLine checks
 * the term against that same list. It then fills the SearchLine, from which StoredFragment writes
 * the SQL. Fragments are made to be strung together, each with its joining word in front, so
 * AsFirstLine has to strip that word when a line moves to the top.
 */
#include "search/search_condition.h"

#include "common/date_text.h"
#include "common/sql_text.h"
#include "db/content_match.h"

#include <QRegularExpression>

namespace mx {

namespace {

// Both prefixes are five characters long, the second by its extra space. AsFirstLine removes
// either by the length of this one, so they must stay equally long.
const QString kAndPrefix = QStringLiteral(" and ");
const QString kOrPrefix = QStringLiteral(" or  ");

QString OperatorText(SearchLine::Test test)
{
    switch (test) {
    case SearchLine::Test::Greater: return QStringLiteral(">");
    case SearchLine::Test::Less: return QStringLiteral("<");
    case SearchLine::Test::AtLeast: return QStringLiteral(">=");
    case SearchLine::Test::AtMost: return QStringLiteral("<=");
    case SearchLine::Test::Equal: return QStringLiteral("=");
    case SearchLine::Test::NotEqual: return QStringLiteral("<>");
    case SearchLine::Test::Like: return QStringLiteral("like");
    case SearchLine::Test::NotLike: return QStringLiteral("not like");
    // The two tests of the contents have no operator; StoredFragment handles them before it asks
    // for one.
    default: return QString();
    }
}

// The test of a comparison operator of the window (">" ... "<>").
SearchLine::Test ComparisonOf(const QString& op)
{
    if (op == u">")
        return SearchLine::Test::Greater;
    if (op == u"<")
        return SearchLine::Test::Less;
    if (op == u">=")
        return SearchLine::Test::AtLeast;
    if (op == u"<=")
        return SearchLine::Test::AtMost;
    if (op == u"<>")
        return SearchLine::Test::NotEqual;
    // Takes "=" and any text not listed above, so callers check the operator first.
    return SearchLine::Test::Equal;
}

}  // namespace

// A position not listed, even one out of range, counts as text.
SearchFieldType SearchFieldTypeAt(int position)
{
    switch (position) {
    case 0:
    case 4:
    case 26:
        return SearchFieldType::Number;
    case 23:
    case 25:
        return SearchFieldType::Date;
    default:
        return SearchFieldType::Text;
    }
}

QString SearchFieldTypeName(SearchFieldType type)
{
    switch (type) {
    case SearchFieldType::Number:
        return QStringLiteral("数值型");
    case SearchFieldType::Date:
        return QStringLiteral("日期型");
    default:
        return QStringLiteral("文本型");
    }
}

// BuildConditionLine refuses what is not in these lists, so an operator added here also needs its
// case there; an unhandled one would end up as "=".
QStringList SearchOperators(SearchFieldType type)
{
    switch (type) {
    case SearchFieldType::Number:
        return {QStringLiteral(">"), QStringLiteral("<"), QStringLiteral(">="), QStringLiteral("<="),
                QStringLiteral("="), QStringLiteral("<>")};
    case SearchFieldType::Date:
        return {QStringLiteral(">"), QStringLiteral("<"), QStringLiteral(">="), QStringLiteral("<=")};
    default:
        return {QStringLiteral("包含"), QStringLiteral("左包含"), QStringLiteral("右包含"), QStringLiteral("不包含"),
                QStringLiteral("=")};
    }
}

// A part of the text operators; BuildConditionLine tests for the same two words.
QStringList ContentSearchOperators()
{
    return {QStringLiteral("包含"), QStringLiteral("不包含")};
}

QString AndWord()
{
    return QStringLiteral("并且");
}

QString OrWord()
{
    return QStringLiteral("或者");
}

// An empty or unknown word gives no prefix.
QString RelationPrefix(const QString& relationWord)
{
    if (relationWord == OrWord())
        return kOrPrefix;
    if (relationWord == AndWord())
        return kAndPrefix;
    return QString();
}

// Accepts the forms "12", "-3.", ".5" and "1e3"; refuses an empty text, "." alone, "1,000" and
// "0x1F". The check matters because StoredFragment writes a number into the SQL without quotes.
bool IsNumberText(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    if (!number.match(text).hasMatch())
        return false;
    // A value past the range of a double ("1e400") is no number to the
    // database either.
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && qIsFinite(value);
}

// A first line gets no prefix. Column b1, test Like and value %ab% joined by And give " and b1
// like '%ab%'".
QString StoredFragment(const SearchLine& line)
{
    QString prefix;
    if (line.join == SearchLine::Join::And)
        prefix = kAndPrefix;
    else if (line.join == SearchLine::Join::Or)
        prefix = kOrPrefix;
    // ContentMatchCondition supplies the whole condition here, so the column and the operator are
    // not used.
    if (line.test == SearchLine::Test::HasText || line.test == SearchLine::Test::LacksText)
        return prefix + ContentMatchCondition(line.value, line.test == SearchLine::Test::HasText);
    // The LIKE tests are quoted whatever the flag says. Other values are quoted only when
    // line.quoted is set and otherwise stand in the SQL as they are, so the caller must have
    // checked them.
    const bool quoted = line.quoted || line.test == SearchLine::Test::Like || line.test == SearchLine::Test::NotLike;
    const QString value = quoted ? QLatin1Char('\'') + Sq(line.value) + QLatin1Char('\'') : line.value;
    return prefix + line.column + QLatin1Char(' ') + OperatorText(line.test) + QLatin1Char(' ') + value;
}

// *line is written only at the end, so it is unchanged when a problem is returned.
TermProblem BuildConditionLine(const SearchTerm& term, ConditionLine* line)
{
    if (!SearchOperators(term.type).contains(term.op))
        return TermProblem::UnknownOperator;
    QString shown;
    SearchLine tested;
    tested.column = term.column;
    // A relation that is neither empty nor the word for "or" joins with And.
    tested.join = term.relation.isEmpty()          ? SearchLine::Join::First
                  : RelationPrefix(term.relation) == kOrPrefix ? SearchLine::Join::Or
                                                               : SearchLine::Join::And;
    const QString& c = term.column;
    switch (term.type) {
    case SearchFieldType::Number: {
        // Numbers are trimmed for the display and for the test alike; text values keep their
        // spaces, which may be part of the search.
        const QString v = term.value.trimmed();
        if (!IsNumberText(v))
            return TermProblem::NotANumber;
        shown = v;
        tested.test = ComparisonOf(term.op);
        tested.value = v;
        break;
    }
    case SearchFieldType::Date: {
        if (!term.date.isValid())
            return TermProblem::NoDate;
        const QDateTime day(term.date, QTime(0, 0));
        shown = DateText(day, QString());
        // The day stands for its first instant; "<=" takes in the whole
        // day, as it is read: everything before the next day.
        tested.quoted = true;
        // "<=" with 5 March becomes "< 6 March", so that a time such as 5 March 14:30 is still
        // taken in. The shown text keeps the operator and the day that were chosen.
        if (term.op == u"<=") {
            tested.test = SearchLine::Test::Less;
            tested.value = DateText(day.addDays(1), QStringLiteral("-"));
        } else {
            tested.test = ComparisonOf(term.op);
            tested.value = DateText(day, QStringLiteral("-"));
        }
        break;
    }
    case SearchFieldType::Text: {
        const QString& v = term.value;
        if (v.contains(QChar(0x2642)) || v.contains(QChar(0x00A7)))  // ♂ §
            return TermProblem::ReservedCharacter;
        // Only the shown text gets the two quotes, so that an empty value is visible; the test
        // keeps the empty value.
        shown = v.isEmpty() ? QStringLiteral("''") : v;
        // The list checked at the start allows all text operators, but the contents can be tested
        // only for having or lacking a text.
        if (c == QLatin1String(kContentFieldColumn)) {
            if (term.op != u"包含" && term.op != u"不包含")
                return TermProblem::UnknownOperator;
            tested.test = term.op == u"包含" ? SearchLine::Test::HasText : SearchLine::Test::LacksText;
            tested.value = v;
            break;
        }
        const QString percent = QStringLiteral("%");
        // For the value ab: 包含 gives %ab%, 左包含 gives %ab (texts ending in ab), 右包含 gives ab%
        // (texts beginning with ab), and 不包含 gives %ab% under "not like".
        tested.test = SearchLine::Test::Like;
        if (term.op == u"包含") {
            tested.value = percent + v + percent;
        } else if (term.op == u"左包含") {
            tested.value = percent + v;
        } else if (term.op == u"右包含") {
            tested.value = v + percent;
        } else if (term.op == u"不包含") {
            tested.test = SearchLine::Test::NotLike;
            tested.value = percent + v + percent;
        } else {
            // Equality needs the flag set, since StoredFragment quotes only the LIKE tests by
            // itself.
            tested.test = SearchLine::Test::Equal;
            tested.quoted = true;
            tested.value = v;
        }
        break;
    }
    }
    const QString readable = term.title + QLatin1Char(' ') + term.op + QLatin1Char(' ') + shown;
    const QString words = term.relation.isEmpty() ? QString() : term.relation + QLatin1Char(' ');
    *line = {words + readable, StoredFragment(tested), tested};
    return TermProblem::None;
}

QString TermProblemText(TermProblem problem)
{
    switch (problem) {
    case TermProblem::NotANumber:
        return QStringLiteral("请输入数值! 数值型字段的条件值必须是数字。");
    case TermProblem::ReservedCharacter:
        return QStringLiteral("条件值不能包含字符 ♂ 或 § !");
    case TermProblem::NoDate:
        return QStringLiteral("请选择日期!");
    case TermProblem::UnknownOperator:
        return QStringLiteral("请选择条件关系!");
    default:
        return QString();
    }
}

// The joining word is held in three places, the text, the SQL and the structured line, and all
// three must lose it together. A line that is already first passes through with its SQL as it was.
ConditionLine AsFirstLine(const ConditionLine& line)
{
    ConditionLine first = line;
    for (const QString& word : {AndWord(), OrWord()}) {
        const QString head = word + QLatin1Char(' ');
        if (first.text.startsWith(head)) {
            first.text.remove(0, head.size());
            // At most one word is taken off, so a title that itself begins with such a word is
            // kept after it.
            break;
        }
    }
    if (first.sql.startsWith(kAndPrefix) || first.sql.startsWith(kOrPrefix))
        first.sql.remove(0, kAndPrefix.size());
    first.line.join = SearchLine::Join::First;
    return first;
}

}  // namespace mx
