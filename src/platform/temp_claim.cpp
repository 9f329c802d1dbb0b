/*
 * Keeps a lock on the ".inuse" file of the temporary folder for the life of the program, so other
 * runs can tell whether the folder is in use. ClaimTempFolder first tries an exclusive lock; if it
 * gets it, it clears leftovers, then settles for a shared lock. The open descriptor is the share:
 * it stays in a static until ReleaseTempFolder closes it.
 */
#include "platform/temp_claim.h"

#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mx::platform {

namespace {

const QString kInUse = QStringLiteral(".inuse");

// The descriptor carrying the share; -1 means none is held.
int& heldShare()
{
    static int fd = -1;
    return fd;
}

// The folder the share is held on.
QString& claimedFolder()
{
    static QString folder;
    return folder;
}

// A signal can interrupt flock, so EINTR is retried; any other failure is returned with errno
// intact.
int lockFile(int fd, int operation)
{
    int rc;
    do
        rc = ::flock(fd, operation);
    while (rc != 0 && errno == EINTR);
    return rc;
}

// Removes an entry without following a link.
void removeEntry(const QString& path)
{
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    // lstat looks at the entry itself, so a link to a folder is unlinked and the folder it points
    // to keeps its contents.
    if (::lstat(native.constData(), &st) != 0)
        return;
    if (S_ISDIR(st.st_mode))
        QDir(path).removeRecursively();
    else
        ::unlink(native.constData());
}

// Whether nobody holds a share of the folder (no lock file counts as free).
bool freeOfShares(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder + QLatin1Char('/') + kInUse).constData(),
                          O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    // Any other failure, such as a link refused by O_NOFOLLOW, counts as held, and the folder is
    // kept.
    if (fd < 0)
        return errno == ENOENT;
    const bool free = lockFile(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

// The user's fallback folders of earlier runs (mxtemp-<uid>-XXXXXX beside
// the system's temporary files) that nobody holds, except current.
void removeStaleFallbacks(const QString& current)
{
    // For user id 1000 the prefix is "mxtemp-1000-".
    const QString prefix = QStringLiteral("mxtemp-%1-").arg(uint(::getuid()));
    QDir system(QDir::tempPath());
    for (const QString& name : system.entryList({prefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks)) {
        const QString path = system.filePath(name);
        struct stat st {};
        if (QDir::cleanPath(path) == QDir::cleanPath(current) || ::lstat(QFile::encodeName(path).constData(), &st) != 0
            || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
            continue;
        if (freeOfShares(path))
            QDir(path).removeRecursively();
    }
}

}  // namespace

bool ClaimTempFolder()
{
    const QString folder = TempFolder();
    if (folder.isEmpty())
        return false;
    if (heldShare() >= 0) {
        if (claimedFolder() == folder)
            return false;
        ::close(heldShare());  // the temporary folder was set anew
        heldShare() = -1;
    }
    // O_CLOEXEC keeps programs started from here from inheriting the descriptor, and with it the
    // share.
    const int fd = ::open(QFile::encodeName(folder + kInUse).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    bool tidied = false;
    if (lockFile(fd, LOCK_EX | LOCK_NB) == 0) {
        // Nobody else: what lies here is a killed run's.
        QDir dir(folder);
        for (const QString& name : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
            // The lock file stays: a later program would otherwise lock a new file and not see
            // this share.
            if (name != kInUse)
                removeEntry(dir.filePath(name));
        }
        removeStaleFallbacks(folder);
        tidied = true;
    }
    // Turns the exclusive lock into a shared one, or waits here while another program is still
    // tidying.
    lockFile(fd, LOCK_SH);
    heldShare() = fd;
    claimedFolder() = folder;
    return tidied;
}

bool ReleaseTempFolder()
{
    int& fd = heldShare();
    if (fd < 0)
        return true;
    // The upgrade succeeds only when no other descriptor holds a share.
    const bool last = lockFile(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    fd = -1;
    return last;
}

// Works from the top down by recursion: for "/a/b/c.txt" it makes "/a", then "/a/b".
bool MakePrivateFolders(const QString& path)
{
    const QString normal = QDir::fromNativeSeparators(path);
    const qsizetype slash = normal.lastIndexOf(QLatin1Char('/'));
    if (slash <= 0)
        return true;
    const QString folder = QDir::cleanPath(normal.left(slash));
    if (QFileInfo(folder).isDir())
        return true;
    if (!MakePrivateFolders(folder))
        return false;
    // EEXIST is accepted because another program may create the folder after the check above.
    return ::mkdir(QFile::encodeName(folder).constData(), 0700) == 0 || errno == EEXIST;
}

}  // namespace mx::platform
