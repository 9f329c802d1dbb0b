/*
 * Applies the permission and log functions to the operator in the shared session, adding the
 * windows that report a refusal or a failed write.
 */
#include "common/ui/session_checks.h"

#include "common/log_writer.h"
#include "common/permission.h"
#include "common/session.h"
#include "common/ui/no_permission_window.h"
#include "platform/ui/dialogs.h"

namespace mx {

bool PermissionCheck(const QString& name)
{
    const Session& s = session();
    return PermissionCheck(s.OperatorRights, s.AllRights, name);
}

bool RequirePermission(const QString& name, QWidget* parent)
{
    if (PermissionCheck(name))
        return true;
    NoPermissionWindow window(parent);
    // Blocks until the notice closes, so the caller gets false only after that.
    window.exec();
    return false;
}

void LogWriter(const QString& text)
{
    const Session& s = session();
    // Having no connection counts as a failed write and shows the same message.
    if (!s.db || !WriteLog(*s.db, s.OperatorName, text))
        platform::MessageBox(QStringLiteral("写出日志失败!"), QStringLiteral("提示"), platform::Icon::None,
                             platform::Buttons::Ok);
}

void LogWriter(DocumentDatabase& db, const QString& text)
{
    // Just the connection differs from the overload above; the operator's name still comes from
    // the session.
    if (!WriteLog(db, session().OperatorName, text))
        platform::MessageBox(QStringLiteral("写出日志失败!"), QStringLiteral("提示"), platform::Icon::None,
                             platform::Buttons::Ok);
}

}  // namespace mx
