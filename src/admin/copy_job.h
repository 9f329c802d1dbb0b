#pragma once
// The copy job of backup and restore: the whole contents of one folder
// copied into another, in three phases (counting, creating the folders,
// copying the files). It runs on the copy worker and never touches a
// widget: it tells an observer what to show, and stops between two files
// (or inside one) when asked.

#include <QString>
#include <QStringList>
#include <atomic>

namespace mx {

struct CopyJob {
    QString CopySource;       // folder whose whole contents are copied (no trailing "/")
    QString CopyTarget;       // folder they are copied into (no trailing "/")
    QStringList CopyFolders;  // every folder below CopySource, each before the folders inside it
    QStringList CopyFiles;    // every file of CopySource and of CopyFolders
};

// What the copy window shows. Called on the worker thread.
class CopyObserver {
public:
    virtual ~CopyObserver() = default;
    virtual void Caption(const QString& text) = 0;
    // The lower bar: the items of the current phase (position set to 0).
    virtual void ItemRange(int maximum) = 0;
    virtual void ItemPosition(int position) = 0;
    // The upper bar: percentage of the file being copied.
    virtual void FilePercent(int percent) = 0;
};

struct CopyOutcome {
    QStringList failed;    // files that could not be copied (source paths)
    bool stopped = false;  // asked to stop before the end
};

inline const QString kCaptionCounting = QStringLiteral("正在统计所有文件/文件夹...");
inline const QString kCaptionFolders = QStringLiteral("正在创建所需文件夹...");
inline const QString kCaptionCopying = QStringLiteral("文件复制中...");

// "全部完成..", followed by "    失败:" + n + "个" when n > 0.
QString CopyDoneCaption(int failures);

// Phase 1: fills CopyFolders and CopyFiles from CopySource (depth first,
// the folders of a folder before its files; linked folders are not
// followed).
void ListCopyItems(CopyJob& job);

// The path of a listed item below CopyTarget.
QString CopyTargetPath(const CopyJob& job, const QString& sourcePath);

// Runs the three phases. Every file is written beside its target and put in
// place when complete, so a target file is either the old one or the whole
// copy. Nothing is synced to disk here (see SyncFileSystem).
CopyOutcome RunCopyJob(CopyJob& job, CopyObserver& observer, const std::atomic<bool>& stop);

// Copies one file through a part file beside the target, reporting the
// percentage done; false when it failed or was stopped (the target is then
// as it was).
bool CopyOneFile(const QString& source, const QString& target, CopyObserver* observer, const std::atomic<bool>* stop);

// Flushes every written block of the file system holding path to disk.
bool SyncFileSystem(const QString& path);

}  // namespace mx
