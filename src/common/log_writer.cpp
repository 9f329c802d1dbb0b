/*
 * Adds activity log entries, with the values bound to "?" marks so that quotes in a text need no
 * doubling.
 */
#include "common/log_writer.h"

#include "common/date_text.h"
#include "db/document_database.h"

namespace mx {

bool WriteLog(DocumentDatabase& db, const QString& operatorName, const QString& text)
{
    return db.ExecuteSql(QStringLiteral("insert into rz(sj,czy,nr) values (?,?,?)"), {NowStamp(), operatorName, text});
}

}  // namespace mx
