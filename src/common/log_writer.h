#pragma once
#include <QString>

namespace mx {

// Adds one row to the activity log rz; on failure shows "写出日志失败!".
void LogWriter(const QString& text);

}  // namespace mx
