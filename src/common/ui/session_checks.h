#pragma once
// The signed-in operator's checks as the windows use them: the permission
// test with its window, and the log line with its message.

#include <QString>

class QWidget;

namespace mx {

class DocumentDatabase;

// True when the signed-in operator may use the feature.
bool PermissionCheck(const QString& name);

// PermissionCheck, and on false NoPermissionWindow shown modally.
bool RequirePermission(const QString& name, QWidget* parent = nullptr);

// Adds one row to the activity log rz for the signed-in operator; on
// failure shows "写出日志失败!".
void LogWriter(const QString& text);
// The same into the given connection (a window that works on its own).
void LogWriter(DocumentDatabase& db, const QString& text);

}  // namespace mx
