/*
 * Guards a folder with an flock on its ".lock" file, which is created when needed and left in
 * place afterwards. The lock lasts as long as the descriptor kept in fd_, where -1 means nothing
 * is held.
 */
#include "platform/folder_lock.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace mx::platform {

FolderLock::~FolderLock()
{
    Release();
}

FolderLock::Result FolderLock::Take(const QString& folder, QString* error)
{
    // A lock still held here through another open of the same file would make the new attempt
    // report Busy.
    Release();
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(QStringLiteral(".lock")));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return Result::Unavailable;
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // Saved first, because close may change errno.
        const int code = errno;
        ::close(fd);
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(code));
        return code == EWOULDBLOCK ? Result::Busy : Result::Unavailable;
    }
    fd_ = fd;
    return Result::Taken;
}

bool FolderLock::HeldElsewhere(const QString& folder)
{
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(QStringLiteral(".lock")));
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;  // no lock file: nobody has ever held it here
    int rc;
    do {
        // A shared request conflicts only with an exclusive lock, so simultaneous probes don't see
        // each other as busy.
        rc = ::flock(fd, LOCK_SH | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    const bool busy = rc != 0 && errno == EWOULDBLOCK;
    ::close(fd);  // lets go of the shared lock at once
    return busy;
}

void FolderLock::Release()
{
    if (fd_ >= 0) {
        ::close(fd_);  // closing the only descriptor of the open file ends the lock
        // Makes a second Release, such as the destructor's, do nothing.
        fd_ = -1;
    }
}

}  // namespace mx::platform
