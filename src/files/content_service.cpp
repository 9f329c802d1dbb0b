// Placing the contents of a new or changed file (in the row, or as an
// outside copy in Data/Lf/<bh>/) and the working copies.

#include "files/content_service.h"

#include "files/file_contents_paths.h"
#include "platform/file_copy.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <filesystem>
#include <system_error>

namespace mx {

namespace {

using Notice = ContentPrompts::Notice;
using Question = ContentPrompts::Question;

bool samePath(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// A copy beside target under a name of its own, moved over target later.
QString stagedNameFor(const QString& target)
{
    const QFileInfo info(target);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".mx-new");
}

// Replaces target by staged in one step.
bool moveInto(const QString& staged, const QString& target)
{
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(staged.toStdU16String()),
                            std::filesystem::path(target.toStdU16String()), error);
    return !error;
}

// Copies source to a staged name beside target (the shell copy with its
// progress); false after UploadCancelled.
bool stageOutsideCopy(const QString& source, const QString& target, QString* staged, ContentPrompts& prompts)
{
    *staged = stagedNameFor(target);
    QFile::remove(*staged);
    if (!prompts.CopyOutside(source, *staged)) {
        QFile::remove(*staged);
        prompts.Tell(Notice::UploadCancelled);
        return false;
    }
    return true;
}

}  // namespace

QString DialogFilterText(const QString& storedFilter)
{
    if (storedFilter.trimmed().isEmpty())
        return {};
    if (!storedFilter.contains(QLatin1Char('|')))
        return storedFilter;
    const QStringList parts = storedFilter.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns) {
            p = p.trimmed();
            if (p == QLatin1String("*.*"))
                p = QStringLiteral("*");
        }
        filters.append(parts[i].trimmed() + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    }
    return filters.join(QStringLiteral(";;"));
}

std::optional<QString> PrepareWorkingCopy(const QString& operatorName, const QString& bh, const QString& source,
                                          const QString& fileName, bool large, ContentPrompts& prompts)
{
    const QString folder = MakeWorkingFolder(operatorName, bh);
    if (folder.isEmpty()) {
        prompts.Tell(Notice::FolderFailed);
        return std::nullopt;
    }
    if (large)
        return QString();
    const QString copy = folder + fileName;
    if (!platform::CopyFileWithProgress(source, copy)) {
        prompts.Tell(Notice::PrepareFailed);
        return std::nullopt;
    }
    return copy;
}

QString ExtractToWorkingCopy(DocumentDatabase& db, qint64 id, const QString& folder, const FileFields& fields)
{
    const QString copy = folder.isEmpty() ? QString() : folder + SafeFileName(StoredFileName(fields.mc, fields.lx));
    if (copy.isEmpty() || !ReadContents(db, id, copy))
        return {};
    return copy;
}

std::optional<StoredContents> PlaceNewContents(const QString& source, const QString& bh, const QString& mc,
                                               const QString& lx, qint64 limitMB, ContentPrompts& prompts)
{
    StoredContents contents;
    contents.size = FileSizeOf(source);
    if (!IsLargeSize(contents.size, limitMB)) {
        contents.sourcePath = source;
        return contents;
    }
    const QString folder = LargeFileFolder(bh);
    const QString lj = LargeFilePath(bh, StoredFileName(mc, lx));
    if (folder.isEmpty() || lj.isEmpty() || !platform::MakeSureDirectoryPathExists(folder)) {
        prompts.Tell(Notice::FolderFailed);
        return std::nullopt;
    }
    if (QFileInfo::exists(lj)) {
        if (!prompts.Ask(Question::ReplaceSameName))
            return std::nullopt;
        if (!QFile::remove(lj)) {
            prompts.Tell(Notice::OldCopyNotRemoved);
            return std::nullopt;
        }
    }
    // Copied under a name of its own first, so lj never names a half-written file.
    QString staged;
    if (!stageOutsideCopy(source, lj, &staged, prompts))
        return std::nullopt;
    if (!moveInto(staged, lj)) {
        QFile::remove(staged);
        prompts.Tell(Notice::UploadCancelled);
        return std::nullopt;
    }
    contents.lj = lj;
    return contents;
}

std::optional<ChangedContents> PlaceChangedContents(DocumentDatabase& db, const ShownFile& shown, const QString& bh,
                                                    const QString& mc, const QString& lx, ContentPrompts& prompts)
{
    ChangedContents placed;
    StoredContents& c = placed.contents;
    // The outside copy the row names now, when it lies in this file's folder.
    const QString oldOutside = shown.storedOutside() ? ResolveOutsidePath(shown.storedLj, shown.bh) : QString();
    const QString ownFolder = LargeFileFolder(bh);
    const bool oldInOwnFolder = !oldOutside.isEmpty() && !ownFolder.isEmpty()
                                && QFileInfo(oldOutside).absolutePath() + QLatin1Char('/') == ownFolder;

    QString outside;  // the file whose copy the row is to name
    if (shown.sourcePicked && shown.sourceLarge) {
        outside = shown.source;
    } else if (!shown.sourcePicked && shown.storedOutside()) {
        if (!FileThere(oldOutside)) {
            // Nothing to store: the fields change, the stored contents stay as they are.
            c.keepStored = true;
            return placed;
        }
        outside = oldOutside;
    }

    if (!outside.isEmpty()) {
        c.size = FileSizeOf(outside);
        const QString name = shown.sourcePicked ? StoredFileName(mc, lx) : FileNameOfPath(outside);
        c.lj = LargeFilePath(bh, name);
        if (c.lj.isEmpty() || !platform::MakeSureDirectoryPathExists(ownFolder)) {
            prompts.Tell(Notice::FolderFailed);
            return std::nullopt;
        }
        if (!samePath(outside, c.lj) && !stageOutsideCopy(outside, c.lj, &placed.stagedCopy, prompts))
            return std::nullopt;
        if (oldInOwnFolder && !samePath(oldOutside, c.lj))
            placed.removeAfter = oldOutside;
        return placed;
    }

    // The contents go into the row, taken from this file's working copy.
    const QString copy = shown.workingCopy;
    if (!FileThere(copy)) {
        if (shown.sourcePicked) {
            prompts.Tell(Notice::WorkingCopyMissing);
            return std::nullopt;
        }
        c.keepStored = true;
        return placed;
    }
    if (shown.storedOutside() && oldInOwnFolder) {
        if (bh.isEmpty()) {
            prompts.Tell(Notice::EmptyNumber);
            return std::nullopt;
        }
        // The folder goes with the copy, unless another row keeps its copy there too.
        const bool shared = OtherRowsUseFolder(db, shown.id, bh);
        placed.removeAfter = shared ? oldOutside : ownFolder;
    }
    c.sourcePath = copy;
    c.size = FileSizeOf(copy);
    return placed;
}

bool StoreChangedContents(DocumentDatabase& db, qint64 id, const FileFields& fields, const ChangedContents& placed,
                          const QString& operatorName, const QString& stamp)
{
    // The new outside copy takes its place just before the change is
    // committed; a copy of the same name is set aside meanwhile, so a failed
    // commit puts it back and the row still finds its own bytes.
    const QString& lj = placed.contents.lj;
    QString setAside;
    bool movedIn = false;
    auto moveStaged = [&] {
        if (placed.stagedCopy.isEmpty())
            return true;
        if (FileThere(lj)) {
            setAside = QFileInfo(lj).absolutePath() + QStringLiteral("/.") + QFileInfo(lj).fileName()
                       + QStringLiteral(".mx-old");
            QFile::remove(setAside);
            if (!moveInto(lj, setAside)) {
                setAside.clear();
                return false;
            }
        }
        movedIn = moveInto(placed.stagedCopy, lj);
        if (!movedIn && !setAside.isEmpty() && moveInto(setAside, lj))
            setAside.clear();
        return movedIn;
    };
    if (!UpdateFile(db, id, fields, placed.contents, operatorName, stamp, moveStaged)) {
        QFile::remove(movedIn ? lj : placed.stagedCopy);
        if (!setAside.isEmpty())
            moveInto(setAside, lj);
        return false;
    }
    if (!setAside.isEmpty())
        QFile::remove(setAside);
    // Only now that the new contents are stored does the old copy go.
    if (!placed.removeAfter.isEmpty()) {
        if (placed.removeAfter.endsWith(QLatin1Char('/')))
            QDir(placed.removeAfter).removeRecursively();
        else
            QFile::remove(placed.removeAfter);
    }
    return true;
}

}  // namespace mx
