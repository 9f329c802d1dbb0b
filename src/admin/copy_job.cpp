// The copy job: enumeration, folders, files.

#include "admin/copy_job.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace mx {

namespace {

constexpr qint64 kChunk = 1024 * 1024;

void listFolder(const QString& folder, CopyJob& job)
{
    const QDir dir(folder);
    const QStringList folders =
        dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDir::Name);
    for (const QString& name : folders) {
        const QString path = folder + QLatin1Char('/') + name;
        job.CopyFolders.append(path);
        listFolder(path, job);
    }
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : files)
        job.CopyFiles.append(folder + QLatin1Char('/') + name);
}

struct Fd {
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

bool writeAll(int fd, const char* data, ssize_t size)
{
    while (size > 0) {
        const ssize_t put = ::write(fd, data, size_t(size));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += put;
        size -= put;
    }
    return true;
}

}  // namespace

QString CopyDoneCaption(int failures)
{
    QString caption = QStringLiteral("全部完成...");
    if (failures > 0)
        caption += QStringLiteral("    失败:%1个").arg(failures);
    return caption;
}

void ListCopyItems(CopyJob& job)
{
    job.CopyFolders.clear();
    job.CopyFiles.clear();
    listFolder(job.CopySource, job);
}

QString CopyTargetPath(const CopyJob& job, const QString& sourcePath)
{
    QString path = sourcePath;
    const qsizetype at = path.indexOf(job.CopySource);
    if (at >= 0)
        path.replace(at, job.CopySource.size(), job.CopyTarget);
    return path;
}

bool CopyOneFile(const QString& source, const QString& target, CopyObserver* observer, const std::atomic<bool>* stop)
{
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    const QByteArray part = to + ".mxpart";
    Fd in;
    in.fd = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (in.fd < 0)
        return false;
    const qint64 total = QFileInfo(source).size();
    Fd out;
    out.fd = ::open(part.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out.fd < 0)
        return false;
    if (observer)
        observer->FilePercent(0);
    std::vector<char> buffer(static_cast<size_t>(kChunk));
    qint64 done = 0;
    int shown = 0;
    bool ok = true;
    for (;;) {
        if (stop && stop->load()) {
            ok = false;
            break;
        }
        const ssize_t got = ::read(in.fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 || !writeAll(out.fd, buffer.data(), got)) {
            ok = false;
            break;
        }
        if (got == 0)
            break;
        done += got;
        const int percent = total > 0 ? int(qMin<qint64>(done, total) * 100 / total) : 0;
        if (observer && percent != shown) {
            shown = percent;
            observer->FilePercent(percent);
        }
    }
    if (ok) {
        // The copy keeps the source's modification time.
        struct stat st {};
        if (::fstat(in.fd, &st) == 0) {
            const struct timespec times[2] = {st.st_atim, st.st_mtim};
            ::futimens(out.fd, times);
        }
        ok = ::close(out.fd) == 0;
        out.fd = -1;
        ok = ok && ::rename(part.constData(), to.constData()) == 0;
    }
    if (!ok)
        ::unlink(part.constData());
    return ok;
}

CopyOutcome RunCopyJob(CopyJob& job, CopyObserver& observer, const std::atomic<bool>& stop)
{
    CopyOutcome outcome;
    observer.Caption(kCaptionCounting);
    ListCopyItems(job);

    observer.Caption(kCaptionFolders);
    observer.ItemRange(int(job.CopyFolders.size()));
    QDir().mkpath(job.CopyTarget);
    int position = 0;
    for (const QString& folder : job.CopyFolders) {
        QDir().mkpath(CopyTargetPath(job, folder));
        observer.ItemPosition(++position);
    }

    observer.Caption(kCaptionCopying);
    observer.ItemRange(int(job.CopyFiles.size()));
    position = 0;
    for (const QString& file : job.CopyFiles) {
        if (stop.load()) {
            outcome.stopped = true;
            break;
        }
        if (!CopyOneFile(file, CopyTargetPath(job, file), &observer, &stop)) {
            if (stop.load()) {
                outcome.stopped = true;
                break;
            }
            outcome.failed.append(file);
        }
        observer.ItemPosition(++position);
    }
    observer.Caption(CopyDoneCaption(int(outcome.failed.size())));
    return outcome;
}

bool SyncFileSystem(const QString& path)
{
    Fd fd;
    fd.fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd.fd < 0)
        return false;
    return ::syncfs(fd.fd) == 0;
}

}  // namespace mx
