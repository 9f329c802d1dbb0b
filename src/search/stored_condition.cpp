/*
 * Converts saved condition sets between their stored text and the window's lines.
 * DecodeConditionLines undoes EncodeConditionLines; ReadConditionSet then pairs the decoded
 * readable lines with the fragments and has ReadSearchFragment parse each fragment against one
 * fixed pattern and the known columns. One fragment that does not fit rejects the whole set.
 */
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
    // Splitting an empty text would give one empty line instead of none.
    if (stored.isEmpty())
        return {};
    QString text = stored;
    text.replace(kQuoteMark, QLatin1Char('\''));
    // The last "§" ends a line and does not separate two: "a§b§" would otherwise split into "a",
    // "b" and an empty third line.
    if (text.endsWith(kLineEnd))
        text.chop(1);
    return text.split(kLineEnd);
}

std::optional<SearchLine> ReadSearchFragment(const QString& fragment, bool first, const QStringList& columns)
{
    static const QRegularExpression shape(QStringLiteral(
        "^( and | or  )?([A-Za-z_][A-Za-z0-9_]*)"
        "(?: (>=|<=|<>|>|<|=) (?:([+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?)|'((?:[^']|'')*)')"
        "| (not )?like '((?:[^']|'')*)')$"));
    // Groups: 1 prefix, 2 column, 3 comparison operator, 4 number, 5 quoted value, 6 "not ", 7
    // like pattern.
    const QRegularExpressionMatch m = shape.match(fragment);
    if (!m.hasMatch())
        return std::nullopt;
    // Refuses a prefix on the first fragment and a later fragment without one.
    if (m.capturedLength(1) > 0 ? first : !first)
        return std::nullopt;
    SearchLine line;
    line.column = m.captured(2);
    if (!columns.contains(line.column))
        return std::nullopt;
    const QString prefix = m.captured(1);
    line.join = prefix.isEmpty() ? SearchLine::Join::First
                : prefix.startsWith(QLatin1String(" or")) ? SearchLine::Join::Or
                                                          : SearchLine::Join::And;
    auto unquoted = [](QString text) { return text.replace(QStringLiteral("''"), QStringLiteral("'")); };
    if (m.capturedLength(3) > 0) {
        static const QStringList ops{QStringLiteral(">"), QStringLiteral("<"), QStringLiteral(">="),
                                     QStringLiteral("<="), QStringLiteral("="), QStringLiteral("<>")};
        // The cast relies on both orders agreeing: "<=" is at index 3 and becomes the fourth Test
        // value. Reordering either one changes the meaning of loaded conditions without an error.
        line.test = SearchLine::Test(ops.indexOf(m.captured(3)));  // in the order of SearchLine::Test
        // Tests the start, not the length: in "mc = ''" group 5 took part but is empty, and its
        // start is -1 only when a number matched.
        line.quoted = m.capturedStart(5) >= 0;
        line.value = line.quoted ? unquoted(m.captured(5)) : m.captured(4);
    } else {
        line.test = m.capturedLength(6) > 0 ? SearchLine::Test::NotLike : SearchLine::Test::Like;
        line.value = unquoted(m.captured(7));
    }
    return line;
}

bool ReadConditionSet(const QStringList& lines, const QStringList& fragments, const QStringList& columns,
                      QList<ConditionLine>* read)
{
    if (lines.size() != fragments.size())
        return false;
    // Collected apart from *read, which therefore keeps its content when a fragment fails.
    QList<ConditionLine> out;
    for (qsizetype i = 0; i < fragments.size(); ++i) {
        const std::optional<SearchLine> line = ReadSearchFragment(fragments.at(i), i == 0, columns);
        if (!line)
            return false;
        out.append({lines.at(i), fragments.at(i), *line});
    }
    *read = std::move(out);
    return true;
}

}  // namespace mx
