#include "common/log_writer.h"

#include "app/session.h"
#include "common/date_text.h"
#include "common/sql_text.h"
#include "db/document_database.h"
#include "platform/dialogs.h"

namespace mx {

void LogWriter(const QString& text)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString sj = DateText(now, QStringLiteral("-")) + QLatin1Char(' ') + TimeText(now, 0);
    const QString sql = QStringLiteral("insert into rz(sj,czy,nr) values ('") + sj + QStringLiteral("','")
                        + Sq(session().OperatorName) + QStringLiteral("','") + Sq(text) + QStringLiteral("')");
    if (!session().db || !session().db->ExecuteSql(sql))
        platform::MessageBox(QStringLiteral("写出日志失败!"), QStringLiteral("提示"), platform::Icon::None,
                             platform::Buttons::Ok);
}

}  // namespace mx
