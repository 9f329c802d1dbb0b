#include "search/stored_condition.h"

#include <QRegularExpression>

namespace mx {

namespace {

const QChar kLineEnd(0x00A7);  // §
const QChar kQuoteMark(0x2642);  // ♂

}  // namespace

QString EncodeConditionLines(const QStringList& lines)
{
    QString out;
    for (const QString& line : lines)
        out += line + kLineEnd;
    out.replace(QLatin1Char('\''), kQuoteMark);
    return out;
}

QStringList DecodeConditionLines(const QString& stored)
{
    if (stored.isEmpty())
        return {};
    QString text = stored;
    text.replace(kQuoteMark, QLatin1Char('\''));
    if (text.endsWith(kLineEnd))
        text.chop(1);
    return text.split(kLineEnd);
}

bool IsSearchFragment(const QString& fragment, bool first, const QStringList& columns)
{
    static const QRegularExpression shape(QStringLiteral(
        "^( and | or  )?([A-Za-z_][A-Za-z0-9_]*)"
        "(?: (?:>=|<=|<>|>|<|=) (?:[+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?|'(?:[^']|'')*')"
        "| (?:not )?like '(?:[^']|'')*')$"));
    const QRegularExpressionMatch m = shape.match(fragment);
    if (!m.hasMatch())
        return false;
    if (m.capturedLength(1) > 0 ? first : !first)
        return false;
    return columns.contains(m.captured(2));
}

bool IsValidConditionSet(const QStringList& lines, const QStringList& fragments, const QStringList& columns)
{
    if (lines.size() != fragments.size())
        return false;
    for (qsizetype i = 0; i < fragments.size(); ++i) {
        if (!IsSearchFragment(fragments.at(i), i == 0, columns))
            return false;
    }
    return true;
}

}  // namespace mx
