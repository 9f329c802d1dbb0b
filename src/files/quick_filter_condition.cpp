#include "files/quick_filter_condition.h"

#include "common/sql_text.h"

namespace mx {

QString QuickFilterCondition(const QString& field, const QString& text, const QStringList& excludedPaths)
{
    QString condition = QStringLiteral(" where ") + field + QStringLiteral(" like '%") + Sq(text) + QStringLiteral("%'");
    for (const QString& path : excludedPaths)
        condition += QStringLiteral(" and fz <> '") + Sq(path) + QStringLiteral("' ");
    return condition;
}

}  // namespace mx
