/*
 * Turns the search window's fragments and options into the text of one where clause.
 * SearchListCondition joins the fragments, appends the group exclusions, sends the result through
 * ReplaceSearchColumns and adds the same-name clause last; without fragments it builds the clause
 * from the options alone. The functions keep no state and run no statement.
 */
#include "search/search_statement.h"

#include "groups/group_store.h"

namespace mx {

namespace {

bool isNameChar(QChar c)
{
    // Digits belong to a name, so dxsz is compared as a whole and the dx at its start is left
    // alone.
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

QString replacementOf(QStringView name)
{
    if (name == u"dx")
        return QStringLiteral("dxsz");
    if (name == u"scsj" || name == u"xgsj")
        return QStringLiteral("format(mid(") + name.toString() + QStringLiteral(",1,19),'yyyy-mm-dd-hh:mm:ss')");
    return QString();
}

}  // namespace

QString ProtectedGroupExclusion(const QStringList& protectedPaths)
{
    QString x;
    for (const QString& path : protectedPaths)
        x += QStringLiteral(" and fz not like '%") + LikeText(path) + QStringLiteral("%'") + LikeEscape(path)
             + QLatin1Char(' ');
    return x;
}

QString ReplaceSearchColumns(const QString& condition)
{
    QString out;
    out.reserve(condition.size() + 64);
    const qsizetype n = condition.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = condition.at(i);
        if (c == QLatin1Char('\'')) {
            // A quoted value, its doubled quotes inside, copied as it is.
            qsizetype j = i + 1;
            while (j < n) {
                if (condition.at(j) == QLatin1Char('\'')) {
                    // A doubled quote is still inside the value: 'it''s dx' is skipped up to its
                    // last quote, so its dx stays.
                    if (j + 1 < n && condition.at(j + 1) == QLatin1Char('\'')) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // When the closing quote is absent, the rest of the text is copied as the value.
            const qsizetype stop = j < n ? j + 1 : n;
            out += QStringView(condition).mid(i, stop - i);
            i = stop;
            continue;
        }
        if (isNameChar(c)) {
            qsizetype j = i;
            while (j < n && isNameChar(condition.at(j)))
                ++j;
            const QStringView name = QStringView(condition).mid(i, j - i);
            const QString replaced = replacementOf(name);
            // The replacement goes to out and is not scanned again, so the scsj within its own
            // format(...) is not replaced twice.
            out += replaced.isEmpty() ? name.toString() : replaced;
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

QString OneFilePerNameClause()
{
    return QStringLiteral(" and id in (select min(id) from wj group by mc)");
}

QString SearchListCondition(const QStringList& fragments, const SearchOptions& options)
{
    const QString x = options.excludeProtected ? ProtectedGroupExclusion(options.protectedPaths) : QString();
    const QString joined = fragments.join(QString());
    if (!joined.isEmpty()) {
        // Example: "dx > 100" and " or  mc like '%a%'" become "where (dxsz > 100 or  mc like
        // '%a%')", followed by x.
        QString c = ReplaceSearchColumns(QStringLiteral("where (") + joined + QLatin1Char(')') + x);
        if (options.oneFilePerName)
            c += OneFilePerNameClause();
        return c;
    }
    // x is also empty when the option is set but there are no paths; a bare "where " would not be
    // valid SQL.
    if (options.excludeProtected && !x.isEmpty()) {
        QString c = QStringLiteral("where ") + x.mid(QStringLiteral(" and").size());
        if (options.oneFilePerName)
            c += OneFilePerNameClause();
        return c;
    }
    if (options.oneFilePerName)
        return QStringLiteral("where id in (select min(id) from wj group by mc)");
    return QString();
}

}  // namespace mx
