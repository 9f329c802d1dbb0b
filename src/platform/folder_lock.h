#pragma once
// An exclusive lock on a folder's data, held by one program at a time: a
// lock file (".lock") in the folder, locked with flock. The lock belongs to
// the open file, so a second program, or a second FolderLock in the same
// program, finds it taken; it ends with the FolderLock or the process.

#include <QString>
#include <utility>

namespace mx::platform {

class FolderLock {
public:
    enum class Result { Taken, Busy, Unavailable };

    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Busy when another holder has the folder; Unavailable when the lock
    // file cannot be made (a read-only folder), *error then says why.
    Result Take(const QString& folder, QString* error = nullptr);
    void Release();
    bool Held() const { return fd_ >= 0; }
    // Trades the held locks (a restore hands the program the lock it took on
    // the new folder and lets go of the old one afterwards).
    void Swap(FolderLock& other) noexcept { std::swap(fd_, other.fd_); }

    // True when a holder has the folder's lock at this moment. Only looks:
    // the lock file is opened for reading and never made, and nothing is
    // held afterwards.
    static bool HeldElsewhere(const QString& folder);

private:
    int fd_ = -1;
};

}  // namespace mx::platform
