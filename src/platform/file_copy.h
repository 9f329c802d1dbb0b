#pragma once
// A file copy in chunks with a progress routine, without any window.

#include <QString>
#include <functional>

namespace mx::platform {

// Every chunk of a copy as it was written (a digest taken on the way).
using CopiedBytes = std::function<void(const char* data, qint64 size)>;

// Copies in chunks, calling progress(done, total) after every chunk; a false
// answer stops the copy and fails it. seen gets every chunk written. The
// target is replaced, its bytes flushed to the disk first.
bool CopyFileWithProgress(const QString& source, const QString& target,
                          const std::function<bool(qint64 done, qint64 total)>& progress = {},
                          const CopiedBytes& seen = {});

// Flushes a folder's entries (a file just made, moved or removed there) to
// the disk; false when it cannot be opened or flushed.
bool SyncFolder(const QString& folder);

}  // namespace mx::platform
