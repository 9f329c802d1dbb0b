/*
 * Notices when the write-ahead log of an open database has been deleted or replaced under its
 * name. A wrapper around the default VFS records the device and inode of each main database and
 * log file right after opening it, in extra bytes behind the system's file object.
 * LogStillInPlace() later compares that record with what the path leads to now. The connection
 * must have been opened with GuardedVfsName(); otherwise the check has nothing to compare and
 * returns true.
 */
#include "db/sqlite/sqlite_wal_guard.h"

#include <QFile>

#include <cstring>
#include <mutex>
#include <sys/stat.h>

namespace mx::sqlite {

namespace {

constexpr quint32 kNoted = 0x6d784944;  // "mxID"

// Kept behind the system VFS's own part of each open file.
struct Identity {
    quint32 noted;
    int flags;
    dev_t device;
    ino_t inode;
};

sqlite3_vfs g_guarded;
sqlite3_vfs* g_system = nullptr;
int g_offset = 0;

Identity* identityOf(sqlite3_file* file)
{
    return reinterpret_cast<Identity*>(reinterpret_cast<char*>(file) + g_offset);
}

int guardedOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    // The system's own file object, methods and all: only its tail is ours.
    Identity* identity = identityOf(file);
    // Cleared first, so a file that is not recorded below never shows kNoted.
    std::memset(identity, 0, sizeof(Identity));
    const int rc = g_system->xOpen(g_system, name, file, flags, outFlags);
    struct stat st {};
    if (rc == SQLITE_OK && name && (flags & (SQLITE_OPEN_WAL | SQLITE_OPEN_MAIN_DB)) && ::stat(name, &st) == 0) {
        identity->flags = flags;
        identity->device = st.st_dev;
        identity->inode = st.st_ino;
        identity->noted = kNoted;
    }
    return rc;
}

void registerGuarded()
{
    g_system = sqlite3_vfs_find(nullptr);
    g_guarded = *g_system;
    // Rounded up to a multiple of 8 to align Identity: 121 becomes 128, 120 stays.
    g_offset = (g_system->szOsFile + 7) & ~7;
    g_guarded.szOsFile = g_offset + int(sizeof(Identity));
    g_guarded.zName = "mx-noted";
    g_guarded.pNext = nullptr;
    g_guarded.xOpen = guardedOpen;
    sqlite3_vfs_register(&g_guarded, 0);
}

}  // namespace

const char* GuardedVfsName()
{
    static std::once_flag once;
    std::call_once(once, registerGuarded);
    return g_guarded.zName;
}

bool LogStillInPlace(sqlite3* db, const QString& databasePath, QString* error)
{
    sqlite3_vfs* vfs = nullptr;
    // Files of another VFS have no such tail, so identityOf() may be used only after this
    // comparison.
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_VFS_POINTER, &vfs) != SQLITE_OK || vfs != &g_guarded)
        return true;
    sqlite3_file* log = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK || !log || !log->pMethods)
        return true;
    const Identity* identity = identityOf(log);
    if (identity->noted != kNoted || !(identity->flags & SQLITE_OPEN_WAL))
        return true;  // a rollback journal, or no log opened yet
    const QString path = databasePath + QStringLiteral("-wal");
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        *error = QStringLiteral("数据库的日志文件已被删除: %1").arg(path);
        return false;
    }
    // Inode numbers are unique only within one device, hence both are compared.
    if (st.st_dev != identity->device || st.st_ino != identity->inode) {
        *error = QStringLiteral("数据库的日志文件已被替换: %1").arg(path);
        return false;
    }
    return true;
}

}  // namespace mx::sqlite
