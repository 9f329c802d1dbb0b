#pragma once
#include <QString>

namespace mx {

class DocumentDatabase;

// Adds one row to the activity log rz:
// "insert into rz(sj,czy,nr) values ('" + now + "','" + operator + "','" + text + "')".
// False when the row could not be written.
bool WriteLog(DocumentDatabase& db, const QString& operatorName, const QString& text);

}  // namespace mx
