#include "common/permission.h"

#include "app/session.h"
#include "common/no_permission_window.h"

namespace mx {

bool RightsHold(const QString& rights, const QString& name)
{
    if (name.isEmpty())
        return false;
    const QStringList entries = rights.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    return entries.contains(name);
}

bool PermissionCheck(const QString& name)
{
    if (session().AllRights)
        return true;
    return RightsHold(session().OperatorRights, name);
}

bool RequirePermission(const QString& name, QWidget* parent)
{
    if (PermissionCheck(name))
        return true;
    NoPermissionWindow window(parent);
    window.exec();
    return false;
}

}  // namespace mx
