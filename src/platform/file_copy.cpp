// The chunked copy with a progress routine.

#include "platform/file_copy.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <unistd.h>

namespace mx::platform {

namespace {

constexpr qint64 kChunk = 1024 * 1024;

}  // namespace

// Copies source over target through a temporary file beside the target, so
// the target is either the complete copy or untouched. Safe off the
// user-interface thread.
bool CopyFileWithProgress(const QString& source, const QString& target,
                          const std::function<bool(qint64 done, qint64 total)>& progress, const CopiedBytes& seen)
{
    if (!QFileInfo(source).isFile())
        return false;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "[Copy] cannot read" << source << in.errorString();
        return false;
    }
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        qWarning().noquote() << "[Copy] cannot write" << target << out.errorString();
        return false;
    }
    const qint64 total = in.size();
    qint64 done = 0;
    QByteArray buffer;
    buffer.resize(kChunk);
    if (total == 0 && progress && !progress(0, 0)) {
        out.cancelWriting();
        return false;
    }
    while (!in.atEnd()) {
        const qint64 got = in.read(buffer.data(), kChunk);
        if (got < 0 || out.write(buffer.constData(), got) != got) {
            qWarning().noquote() << "[Copy] failed" << source << "->" << target << in.errorString()
                                 << out.errorString();
            out.cancelWriting();
            return false;
        }
        if (got == 0)
            break;
        if (seen)
            seen(buffer.constData(), got);
        done += got;
        if (progress && !progress(done, total)) {
            out.cancelWriting();
            return false;
        }
    }
    // The copy keeps the source's modification time (set after the last write).
    if (!out.flush()) {
        out.cancelWriting();
        return false;
    }
    out.setFileTime(QFileInfo(source).lastModified(), QFileDevice::FileModificationTime);
    // commit() flushes the bytes to the disk before the copy takes its name.
    return out.commit();
}

bool SyncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace mx::platform
