// Deleting a row with its outside copy: the copy is set aside first and
// put back when the row stays.

#include "files/content_service.h"

#include "files/file_contents_paths.h"
#include "files/file_store.h"
#include "files/outside_copies.h"

#include <QFileInfo>

namespace mx {

namespace {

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
    // An interrupted change of the number is finished first, so the row
    // names its copy in place.
    if (file.known && !file.bh.isEmpty() && RecoverOutsideCopies(db, file.bh).finished.size() > 0)
        ReadFileIdentity(db, id, &lj, &file.bh, &file.mc, &file.lx);
    SetAsideCopy aside;
    const QString outside = outsideCopyOf(lj, file.bh);
    if (FileThere(outside)) {
        if (file.bh.isEmpty()) {
            file.result = DeletedFile::Result::EmptyNumber;
            return file;
        }
        // The folder goes with the copy, unless another row keeps its copy there too.
        const QString folder = LargeFileFolder(file.bh);
        const bool wholeFolder = QFileInfo(outside).absolutePath() + QLatin1Char('/') == folder
                                 && !OtherRowsUseFolder(db, id, file.bh);
        if (isArchiveCopy(outside, file.bh) && !aside.take(wholeFolder ? folder : outside, file.bh)) {
            file.result = DeletedFile::Result::SetAsideFailed;
            return file;
        }
        if (!PassOutsideStep(OutsideStep::SetAside))
            return file;
    }
    if (!DeleteFileRow(db, id)) {
        aside.restore();
        file.result = DeletedFile::Result::RowFailed;
        return file;
    }
    if (!PassOutsideStep(OutsideStep::Committed))
        return file;
    aside.discard();
    file.result = DeletedFile::Result::Deleted;
    return file;
}

}  // namespace mx
