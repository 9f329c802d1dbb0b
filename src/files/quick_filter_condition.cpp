/*
 * Puts together the text of a where clause from a column, a search text and the group paths to
 * leave out; it runs no query itself.
 */
#include "files/quick_filter_condition.h"

#include "common/sql_text.h"
#include "db/content_match.h"
#include "groups/group_store.h"

namespace mx {

QString QuickFilterCondition(const QString& field, const QString& text, const QStringList& excludedPaths)
{
    QString condition;
    // "1=1" keeps the clause complete, so that the exclusions can still follow with "and".
    if (field == QLatin1String(kContentFieldColumn))
        condition = QStringLiteral(" where ") + (text.isEmpty() ? QStringLiteral("1=1") : ContentMatchCondition(text));
    else
        condition = QStringLiteral(" where ") + field + QStringLiteral(" like '%") + Sq(text) + QStringLiteral("%'");
    for (const QString& path : excludedPaths)
        condition += QStringLiteral(" and ") + GroupAndSubGroupsLeftOut(path) + QLatin1Char(' ');
    return condition;
}

}  // namespace mx
