#pragma once
// Rows of wj with contents for the fixtures: the row is inserted by the
// statement given (without the contents), then its contents are stored
// under its id through the database's own operation, in one transaction
// unless one is open.

#include "db/document_database.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace mxtest {

// Runs the insert and stores contents for the new row; false (rolled back)
// when either fails. *id receives the new row's id.
bool InsertWithContents(mx::DocumentDatabase& db, const QString& insert, const std::vector<mx::SqlParam>& params,
                        const QByteArray& contents, qint64* id = nullptr);
// Replaces the contents of every row of wj that the condition (a "where"
// text with its parameters) picks; false when none is picked or one fails.
bool SetContentsWhere(mx::DocumentDatabase& db, const QString& where, const std::vector<mx::SqlParam>& params,
                      const QByteArray& contents);
// The contents stored under key, read whole (empty when it holds none or
// cannot be read).
QByteArray StoredBytes(mx::DocumentDatabase& db, qint64 key);

}  // namespace mxtest
