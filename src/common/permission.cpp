/*
 * Tests a "|"-separated list of rights for a name, with allRights overriding the list.
 */
#include "common/permission.h"

#include <QStringList>

namespace mx {

bool RightsHold(const QString& rights, const QString& name)
{
    if (name.isEmpty())
        return false;
    const QStringList entries = rights.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    // Whole entries are compared: "ab|c|" holds "ab" but not "a".
    return entries.contains(name);
}

bool PermissionCheck(const QString& rights, bool allRights, const QString& name)
{
    if (allRights)
        return true;
    return RightsHold(rights, name);
}

}  // namespace mx
