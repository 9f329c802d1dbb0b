#include "common/log_writer.h"

#include "common/date_text.h"
#include "common/sql_text.h"
#include "db/document_database.h"

namespace mx {

bool WriteLog(DocumentDatabase& db, const QString& operatorName, const QString& text)
{
    const QString sql = QStringLiteral("insert into rz(sj,czy,nr) values ('") + NowStamp() + QStringLiteral("','")
                        + Sq(operatorName) + QStringLiteral("','") + Sq(text) + QStringLiteral("')");
    return db.ExecuteSql(sql);
}

}  // namespace mx
