#pragma once
// A file copy in chunks with a progress routine, without any window.

#include <QString>
#include <functional>

namespace mx::platform {

// Copies in chunks, calling progress(done, total) after every chunk; a false
// answer stops the copy and fails it. The target is replaced.
bool CopyFileWithProgress(const QString& source, const QString& target,
                          const std::function<bool(qint64 done, qint64 total)>& progress = {});

}  // namespace mx::platform
