#include "batch/batch_import.h"

#include "common/date_text.h"
#include "common/size_text.h"
#include "db/document_database.h"
#include "files/file_contents_paths.h"
#include "files/outside_copies.h"

namespace mx {

namespace {

using Notice = ContentPrompts::Notice;
using Question = ContentPrompts::Question;

// The content service's prompts during one file: a same-name outside copy
// is a duplicate (skipped without a question unless the run checks
// duplicates), and the notices are remembered so the run knows how it ended.
class FilePrompts : public ContentPrompts {
public:
    FilePrompts(ImportPrompts& outer, bool checkDuplicates) : outer_(outer), check_(checkDuplicates) {}
    void Tell(Notice notice) override
    {
        notice_ = notice;
        told_ = true;
        outer_.Tell(notice);
    }
    bool Ask(Question question) override
    {
        if (!check_) {
            duplicate_ = true;
            return false;
        }
        return outer_.Ask(question);
    }
    bool CopyOutside(const QString& source, const QString& target) override
    {
        return outer_.CopyOutside(source, target);
    }
    bool CopyOutsideWithDigest(const QString& source, const QString& target, QString* digest) override
    {
        return outer_.CopyOutsideWithDigest(source, target, digest);
    }
    void TellDiskFull(const QString& folder) override
    {
        notice_ = Notice::DiskFull;
        told_ = true;
        outer_.TellDiskFull(folder);
    }
    bool told() const { return told_; }
    Notice notice() const { return notice_; }
    bool skippedAsDuplicate() const { return duplicate_; }

private:
    ImportPrompts& outer_;
    bool check_;
    bool told_ = false;
    bool duplicate_ = false;
    Notice notice_ = Notice::FolderFailed;
};

}  // namespace

qint64 TotalSizeOf(const QStringList& paths)
{
    qint64 total = 0;
    for (const QString& path : paths)
        total += FileSizeOf(path);
    return total;
}

QString ImportSummaryText(const ImportSummary& s)
{
    return QStringLiteral("文件总数:") + QString::number(s.files) + QStringLiteral("个,同名文件:")
           + QString::number(s.duplicates) + QStringLiteral(",成功导入") + QString::number(s.imported)
           + QStringLiteral("个, 共: ") + SizeText(s.total) + QStringLiteral(".");
}

ImportSummary ImportFiles(DocumentDatabase& db, const QStringList& paths, const ImportSettings& settings,
                          ImportPrompts& prompts)
{
    ImportSummary summary;
    summary.files = int(paths.size());
    for (int i = 0; i < paths.size(); ++i) {
        const QString& path = paths.at(i);
        // The archive's own database (a folder holding Data picked) is
        // never read by another handle: that would end the connection's locks.
        if (db.HoldsFile(path)) {
            if (!prompts.KeepRunning())
                break;
            continue;
        }
        const QString number = NextFileNumberText(db);
        if (number.isEmpty()) {
            summary.stoppedAt = path;
            prompts.Failed(ImportPrompts::Failure::CounterFailed);
            summary.end = ImportSummary::End::Failed;
            return summary;
        }
        FileFields f;
        f.bh = PaddedFileNumber(number);
        f.fz = settings.groupPath;
        SplitSourceName(path, &f.mc, &f.lx);

        DuplicateFile twin;
        if (FindDuplicate(db, f.mc, f.lx, &twin)) {
            if (!settings.checkDuplicates) {
                ++summary.duplicates;
                if (!prompts.KeepRunning())
                    break;
                continue;
            }
            if (!prompts.AskDuplicate(twin)) {
                if (!prompts.KeepRunning())
                    break;
                continue;
            }
        }
        const qint64 size = FileSizeOf(path);
        summary.total += size;
        f.dx = SizeText(size);

        FilePrompts filePrompts(prompts, settings.checkDuplicates);
        std::optional<StoredContents> contents =
            PlaceNewContents(path, f.bh, f.mc, f.lx, settings.sizeLimitMB, filePrompts);
        if (!contents) {
            if (filePrompts.skippedAsDuplicate())
                ++summary.duplicates;
            if (filePrompts.told()) {
                // A cancelled copy ends the run with its summary; any other
                // notice stops it where it is.
                summary.end = filePrompts.notice() == Notice::UploadCancelled ? ImportSummary::End::Cancelled
                                                                              : ImportSummary::End::Failed;
                return summary;
            }
            if (!prompts.KeepRunning())
                break;
            continue;
        }
        // The same contents stored already: the digest is taken once (for a
        // large file in the staging pass), and the question is asked before
        // any transaction opens.
        ContentTwin same;
        if (FindContentTwin(db, DigestOfPlaced(*contents), &same)
            && (!settings.checkDuplicates || !prompts.AskSameContents(same))) {
            if (!contents->lj.isEmpty())
                DropStagedCopy(contents->lj);
            summary.total -= size;
            if (!settings.checkDuplicates)
                ++summary.duplicates;
            if (!prompts.KeepRunning())
                break;
            continue;
        }
        prompts.Importing(i, path, size);
        // On a server another workstation may store files meanwhile: a file
        // kept in the row then takes the next number, and a group renamed or
        // deleted there stops the run.
        InsertOptions options;
        options.groupMustExist = db.OnServer();
        options.renumber = true;
        QString used = number;
        options.usedNumber = &used;
        const InsertResult result =
            StoreNewContents(db, f, &*contents, number, settings.operatorName, NowStamp(), nullptr, options);
        f.bh = PaddedFileNumber(used);
        if (result != InsertResult::Stored) {
            summary.stoppedAt = path;
            summary.unknown = db.OutcomeUnknown();
            summary.unknownNumber = summary.unknown ? f.bh : QString();
            prompts.Failed(result == InsertResult::CounterFailed ? ImportPrompts::Failure::CounterFailed
                           : result == InsertResult::GroupGone   ? ImportPrompts::Failure::GroupGone
                                                                 : ImportPrompts::Failure::InsertFailed);
            summary.end = ImportSummary::End::Failed;
            return summary;
        }
        ++summary.imported;
        prompts.Imported(i, f);
        if (!prompts.KeepRunning())
            break;
    }
    return summary;
}

}  // namespace mx
