#include "search/search_condition.h"

#include "common/date_text.h"
#include "common/sql_text.h"
#include "db/content_match.h"

#include <QRegularExpression>

namespace mx {

namespace {

const QString kAndPrefix = QStringLiteral(" and ");
const QString kOrPrefix = QStringLiteral(" or  ");

QString quotedFragment(const QString& column, const QString& op, const QString& before, const QString& value,
                       const QString& after)
{
    return column + op + QLatin1Char('\'') + before + Sq(value) + after + QLatin1Char('\'');
}

}  // namespace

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

QString RelationPrefix(const QString& relationWord)
{
    if (relationWord == OrWord())
        return kOrPrefix;
    if (relationWord == AndWord())
        return kAndPrefix;
    return QString();
}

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

TermProblem BuildConditionLine(const SearchTerm& term, ConditionLine* line)
{
    if (!SearchOperators(term.type).contains(term.op))
        return TermProblem::UnknownOperator;
    QString shown;
    QString fragment;
    const QString& c = term.column;
    switch (term.type) {
    case SearchFieldType::Number: {
        const QString v = term.value.trimmed();
        if (!IsNumberText(v))
            return TermProblem::NotANumber;
        shown = v;
        fragment = c + QLatin1Char(' ') + term.op + QLatin1Char(' ') + v;
        break;
    }
    case SearchFieldType::Date: {
        if (!term.date.isValid())
            return TermProblem::NoDate;
        const QDateTime day(term.date, QTime(0, 0));
        shown = DateText(day, QString());
        // The day stands for its first instant; "<=" takes in the whole
        // day, as it is read: everything before the next day.
        if (term.op == u"<=") {
            fragment = quotedFragment(c, QStringLiteral(" < "), {}, DateText(day.addDays(1), QStringLiteral("-")), {});
        } else {
            const QString op = QLatin1Char(' ') + term.op + QLatin1Char(' ');
            fragment = quotedFragment(c, op, {}, DateText(day, QStringLiteral("-")), {});
        }
        break;
    }
    case SearchFieldType::Text: {
        const QString& v = term.value;
        if (v.contains(QChar(0x2642)) || v.contains(QChar(0x00A7)))  // ♂ §
            return TermProblem::ReservedCharacter;
        shown = v.isEmpty() ? QStringLiteral("''") : v;
        if (c == QLatin1String(kContentFieldColumn)) {
            if (term.op != u"包含" && term.op != u"不包含")
                return TermProblem::UnknownOperator;
            fragment = ContentMatchCondition(v, term.op == u"包含");
            break;
        }
        const QString like = QStringLiteral(" like ");
        const QString percent = QStringLiteral("%");
        if (term.op == u"包含")
            fragment = quotedFragment(c, like, percent, v, percent);
        else if (term.op == u"左包含")
            fragment = quotedFragment(c, like, percent, v, {});
        else if (term.op == u"右包含")
            fragment = quotedFragment(c, like, {}, v, percent);
        else if (term.op == u"不包含")
            fragment = quotedFragment(c, QStringLiteral(" not like "), percent, v, percent);
        else
            fragment = quotedFragment(c, QStringLiteral(" = "), {}, v, {});
        break;
    }
    }
    const QString readable = term.title + QLatin1Char(' ') + term.op + QLatin1Char(' ') + shown;
    if (term.relation.isEmpty()) {
        *line = {readable, fragment};
    } else {
        *line = {term.relation + QLatin1Char(' ') + readable, RelationPrefix(term.relation) + fragment};
    }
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

ConditionLine AsFirstLine(const ConditionLine& line)
{
    ConditionLine first = line;
    for (const QString& word : {AndWord(), OrWord()}) {
        const QString head = word + QLatin1Char(' ');
        if (first.text.startsWith(head)) {
            first.text.remove(0, head.size());
            break;
        }
    }
    if (first.sql.startsWith(kAndPrefix) || first.sql.startsWith(kOrPrefix))
        first.sql.remove(0, kAndPrefix.size());
    return first;
}

}  // namespace mx
