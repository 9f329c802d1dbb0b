#include "db/sqlite/sqlite_copy_vfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mx::sqlite {

namespace {

// The file control that writes everything out (far from SQLite's own).
constexpr int kWriteOut = 0x6d784331;

// A block of pages written with one call (a copy's pages arrive in order);
// two of them stay in the processor's cache.
constexpr size_t kBlock = size_t(256) << 10;

bool writeAll(int fd, const char* data, size_t size, off_t at)
{
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        data += n;
        size -= size_t(n);
        at += n;
    }
    return true;
}

// A read as SQLite wants it: past the end the rest is zeros.
int readAll(int fd, void* data, int amount, sqlite3_int64 at)
{
    char* bytes = static_cast<char*>(data);
    int done = 0;
    while (done < amount) {
        const ssize_t n = ::pread(fd, bytes + done, size_t(amount - done), off_t(at + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return SQLITE_IOERR_READ;
        if (n == 0)
            break;
        done += int(n);
    }
    if (done < amount) {
        std::memset(bytes + done, 0, size_t(amount - done));
        return SQLITE_IOERR_SHORT_READ;
    }
    return SQLITE_OK;
}

bool overlaps(sqlite3_int64 at, sqlite3_int64 size, sqlite3_int64 blockAt, sqlite3_int64 blockSize)
{
    return blockSize > 0 && at < blockAt + blockSize && blockAt < at + size;
}

int writeError(int error)
{
    return error == ENOSPC || error == EDQUOT ? SQLITE_FULL : SQLITE_IOERR_WRITE;
}

// One open file: the block being filled by the connection, and the block
// the writer thread writes. The writer takes one block at a time, in the
// order they are handed over, so a later write to the same range lands last.
class CopyTarget {
public:
    CopyTarget(int fd, sqlite3_int64 size) : fd_(fd), size_(size) {}

    int Write(const void* data, int amount, sqlite3_int64 at)
    {
        if (const int error = failed())
            return writeError(error);
        const char* bytes = static_cast<const char*>(data);
        const sqlite3_int64 end = fillingAt_ + sqlite3_int64(filling_.size());
        if (!filling_.empty() && at == end && filling_.size() + size_t(amount) <= kBlock) {
            filling_.insert(filling_.end(), bytes, bytes + amount);
        } else if (!filling_.empty() && at >= fillingAt_ && at + amount <= end) {
            std::memcpy(filling_.data() + (at - fillingAt_), bytes, size_t(amount));
        } else {
            if (!filling_.empty())
                handOver();
            if (filling_.capacity() < kBlock)
                filling_.reserve(kBlock);
            filling_.assign(bytes, bytes + amount);
            fillingAt_ = at;
        }
        size_ = std::max(size_, at + amount);
        if (filling_.size() >= kBlock)
            handOver();
        return SQLITE_OK;
    }

    int Read(void* data, int amount, sqlite3_int64 at)
    {
        if (overlaps(at, amount, fillingAt_, sqlite3_int64(filling_.size())))
            handOver();
        {
            std::unique_lock lock(mutex_);
            if (busy_ && overlaps(at, amount, writingAt_, sqlite3_int64(writing_.size())))
                changed_.wait(lock, [this] { return !busy_; });
        }
        return readAll(fd_, data, amount, at);
    }

    // Everything handed to the disk's cache; the first failure's code.
    int Drain()
    {
        if (!filling_.empty())
            handOver();
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !busy_; });
        return error_ ? writeError(error_) : SQLITE_OK;
    }

    int Truncate(sqlite3_int64 size)
    {
        if (const int rc = Drain())
            return rc;
        if (::ftruncate(fd_, off_t(size)) != 0)
            return SQLITE_IOERR_TRUNCATE;
        size_ = size;
        return SQLITE_OK;
    }

    int Sync(int flags)
    {
        if (const int rc = Drain())
            return rc;
        const int rc = (flags & SQLITE_SYNC_DATAONLY) ? ::fdatasync(fd_) : ::fsync(fd_);
        return rc == 0 ? SQLITE_OK : SQLITE_IOERR_FSYNC;
    }

    sqlite3_int64 Size() const { return size_; }

    int Close()
    {
        const int rc = Drain();
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        changed_.notify_all();
        if (writer_.joinable())
            writer_.join();
        return ::close(fd_) == 0 ? rc : SQLITE_IOERR_CLOSE;
    }

private:
    int failed()
    {
        std::lock_guard lock(mutex_);
        return error_;
    }

    // Gives the block being filled to the writer, once it has written the
    // one before.
    void handOver()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !busy_; });
        std::swap(filling_, writing_);
        writingAt_ = fillingAt_;
        filling_.clear();
        busy_ = true;
        if (!writer_.joinable())
            writer_ = std::thread([this] { write(); });
        changed_.notify_all();
    }

    // The writer thread: each block with one call. (Starting each block's
    // write-back at once made the copy wait for the disk: the flush at the
    // end runs beside the check instead.)
    void write()
    {
        std::unique_lock lock(mutex_);
        while (true) {
            changed_.wait(lock, [this] { return busy_ || quit_; });
            if (!busy_)
                return;
            const bool go = error_ == 0;
            lock.unlock();
            int error = 0;
            if (go && !writeAll(fd_, writing_.data(), writing_.size(), off_t(writingAt_)))
                error = errno ? errno : EIO;
            lock.lock();
            if (error && !error_)
                error_ = error;
            busy_ = false;
            changed_.notify_all();
        }
    }

    const int fd_;
    sqlite3_int64 size_;  // the file's length with every write so far
    std::vector<char> filling_;
    sqlite3_int64 fillingAt_ = 0;
    // Shared with the writer thread (writing_ is its own while busy_).
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<char> writing_;
    sqlite3_int64 writingAt_ = 0;
    bool busy_ = false;
    bool quit_ = false;
    int error_ = 0;
    std::thread writer_;
};

struct CopyFile {
    sqlite3_file base;
    CopyTarget* target;
};

CopyTarget* targetOf(sqlite3_file* file)
{
    return reinterpret_cast<CopyFile*>(file)->target;
}

int copyClose(sqlite3_file* file)
{
    CopyTarget* target = targetOf(file);
    const int rc = target->Close();
    delete target;
    file->pMethods = nullptr;
    return rc;
}

int copyRead(sqlite3_file* file, void* data, int amount, sqlite3_int64 at)
{
    return targetOf(file)->Read(data, amount, at);
}

int copyWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 at)
{
    return targetOf(file)->Write(data, amount, at);
}

int copyTruncate(sqlite3_file* file, sqlite3_int64 size)
{
    return targetOf(file)->Truncate(size);
}

int copySync(sqlite3_file* file, int flags)
{
    return targetOf(file)->Sync(flags);
}

int copyFileSize(sqlite3_file* file, sqlite3_int64* size)
{
    *size = targetOf(file)->Size();
    return SQLITE_OK;
}

// The connection is the file's only user: its locks need no one else's.
int copyLock(sqlite3_file*, int)
{
    return SQLITE_OK;
}

int copyCheckReserved(sqlite3_file*, int* reserved)
{
    *reserved = 0;
    return SQLITE_OK;
}

int copyFileControl(sqlite3_file* file, int op, void*)
{
    return op == kWriteOut ? targetOf(file)->Drain() : SQLITE_NOTFOUND;
}

int copySectorSize(sqlite3_file*)
{
    return 4096;
}

int copyDeviceCharacteristics(sqlite3_file*)
{
    return 0;
}

const sqlite3_io_methods kCopyMethods = {
    1,
    copyClose,
    copyRead,
    copyWrite,
    copyTruncate,
    copySync,
    copyFileSize,
    copyLock,
    copyLock,
    copyCheckReserved,
    copyFileControl,
    copySectorSize,
    copyDeviceCharacteristics,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

sqlite3_vfs g_copy;
sqlite3_vfs* g_system = nullptr;

int copyOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    // Journals and temporary files are the system's.
    if (!(flags & SQLITE_OPEN_MAIN_DB) || !name)
        return g_system->xOpen(g_system, name, file, flags, outFlags);
    file->pMethods = nullptr;
    const bool writing = flags & SQLITE_OPEN_READWRITE;
    const int fd = ::open(name, (writing ? O_RDWR : O_RDONLY) | ((flags & SQLITE_OPEN_CREATE) ? O_CREAT : 0) | O_CLOEXEC,
                          0600);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        if (fd >= 0)
            ::close(fd);
        return SQLITE_CANTOPEN;
    }
    reinterpret_cast<CopyFile*>(file)->target = new CopyTarget(fd, sqlite3_int64(st.st_size));
    file->pMethods = &kCopyMethods;
    if (outFlags)
        *outFlags = flags;
    return SQLITE_OK;
}

void registerCopy()
{
    g_system = sqlite3_vfs_find(nullptr);
    g_copy = *g_system;
    g_copy.szOsFile = std::max(g_system->szOsFile, int(sizeof(CopyFile)));
    g_copy.zName = "mx-copy";
    g_copy.pNext = nullptr;
    g_copy.xOpen = copyOpen;
    sqlite3_vfs_register(&g_copy, 0);
}

}  // namespace

int WriteOutCopy(sqlite3* db)
{
    return sqlite3_file_control(db, "main", kWriteOut, nullptr);
}

const char* CopyVfsName()
{
    static std::once_flag once;
    std::call_once(once, registerCopy);
    return g_copy.zName;
}

}  // namespace mx::sqlite
