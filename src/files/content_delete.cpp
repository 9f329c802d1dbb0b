// Deleting a row with its outside copy: the copy is set aside first and
// put back when the row stays.

#include "files/content_service.h"

#include "files/file_contents_paths.h"
#include "files/file_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

namespace mx {

namespace {

bool renamePath(const QString& from, const QString& to)
{
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()), std::filesystem::path(to.toStdU16String()),
                            error);
    return !error;
}

void removePath(const QString& path)
{
    if (QFileInfo(path).isDir())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

// An outside copy set aside while its row is deleted: put back when the
// row stays, removed when the row has gone.
class SetAside {
public:
    // Moves the folder Data/Lf/<bh>/ (or, when the folder is not this row's
    // alone, the copy itself) to a name of its own beside it. False when it
    // cannot be moved.
    bool take(const QString& outside, const QString& bh, bool wholeFolder)
    {
        const QString folder = LargeFileFolder(bh);
        const bool inFolder = wholeFolder && !folder.isEmpty()
                              && QFileInfo(outside).absolutePath() + QLatin1Char('/') == folder;
        original_ = inFolder ? folder.chopped(1) : outside;
        const QFileInfo info(original_);
        aside_ = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".mx-deleting");
        removePath(aside_);
        if (renamePath(original_, aside_))
            return true;
        aside_.clear();
        return false;
    }
    void restore()
    {
        if (!aside_.isEmpty())
            renamePath(aside_, original_);
        aside_.clear();
    }
    void discard()
    {
        if (!aside_.isEmpty())
            removePath(aside_);
        aside_.clear();
    }

private:
    QString original_;
    QString aside_;
};

// An outside copy of this archive lies in the folder Data/Lf/<bh>/ under the
// program folder; a stored path that names any other file (another
// program folder's Data/Lf/<bh>/ among them) is not deleted with the row.
bool isArchiveCopy(const QString& path, const QString& bh)
{
    const QString own = LargeFileFolder(bh);
    if (own.isEmpty())
        return false;
    const QString folder = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
    return !folder.isEmpty() && folder == QFileInfo(own).canonicalFilePath();
}

// The row's outside copy that goes with it: the copy of the same name in
// this archive's Data/Lf/<bh>/ when there is one, else what lj names.
QString outsideCopyOf(const QString& lj, const QString& bh)
{
    const QString found = ResolveOutsidePath(lj, bh);
    if (lj.isEmpty() || isArchiveCopy(found, bh))
        return found;
    const QString own = LargeFilePath(bh, FileNameOfPath(lj));
    return FileThere(own) ? own : found;
}

}  // namespace

DeletedFile DeleteWithOutsideCopy(DocumentDatabase& db, qint64 id)
{
    DeletedFile file;
    QString lj;
    // A row already gone is deleted again as a no-op, without a log line.
    file.known = ReadFileIdentity(db, id, &lj, &file.bh, &file.mc, &file.lx);
    SetAside aside;
    const QString outside = outsideCopyOf(lj, file.bh);
    if (FileThere(outside)) {
        if (file.bh.isEmpty()) {
            file.result = DeletedFile::Result::EmptyNumber;
            return file;
        }
        if (isArchiveCopy(outside, file.bh) && !aside.take(outside, file.bh, !OtherRowsUseFolder(db, id, file.bh))) {
            file.result = DeletedFile::Result::SetAsideFailed;
            return file;
        }
    }
    if (!DeleteFileRow(db, id)) {
        aside.restore();
        file.result = DeletedFile::Result::RowFailed;
        return file;
    }
    aside.discard();
    file.result = DeletedFile::Result::Deleted;
    return file;
}

}  // namespace mx
