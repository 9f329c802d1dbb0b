// Preparing a chosen source and placing the contents of a new or changed
// file: in the row, or as an outside copy in Data/Lf/<bh>/.

#include "files/ui/file_contents.h"

#include "common/session.h"
#include "common/size_text.h"
#include "db/document_database.h"
#include "files/file_contents_paths.h"
#include "files/ui/icon_view_pane.h"
#include "files/ui/record_panel.h"
#include "platform/file_copy.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/shell.h"
#include "platform/ui/ui_helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <filesystem>
#include <system_error>

namespace mx {

namespace {

using platform::Buttons;
using platform::Icon;
using platform::MessageBox;

void stop(const QString& text, const QString& title = QStringLiteral("提示"), Icon icon = Icon::None)
{
    MessageBox(text, title, icon);
}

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
// progress); false after the message "上传文件取消!".
bool stageOutsideCopy(const QString& source, const QString& target, QString* staged)
{
    *staged = stagedNameFor(target);
    QFile::remove(*staged);
    if (!platform::ShellCopy(source, *staged)) {
        QFile::remove(*staged);
        stop(QStringLiteral("上传文件取消!"), QStringLiteral("提示"), Icon::Error);
        return false;
    }
    return true;
}

}  // namespace

QString& OutsidePath()
{
    static QString path;
    return path;
}

ShownFile& ShownFileState()
{
    static ShownFile shown;
    return shown;
}

void ForgetShownFile()
{
    ShownFileState() = ShownFile{};
    OutsidePath().clear();
}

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

int PrepareUpload(const QString& source)
{
    RecordPanel* panel = RecordPanel::current();
    if (!panel)
        return 0;
    Session& s = session();
    const qint64 n = FileSizeOf(source);
    panel->sizeBox()->setText(SizeText(n));
    QString mc;
    QString lx;
    SplitSourceName(QFileInfo(source).fileName(), &mc, &lx);
    panel->nameBox()->setText(mc);
    panel->typeBox()->setText(lx);
    // From here on the boxes show the chosen file: storing takes that file
    // or nothing, never the working copy of a file chosen before.
    ShownFile& shown = ShownFileState();
    const bool large = IsLargeSize(n, s.SizeLimitMB);
    shown.source = source;
    shown.sourceLarge = large;
    shown.sourcePicked = true;
    shown.workingCopy.clear();
    // Nor does the icon view keep the file chosen before: its entry is the
    // prepared file's, or none when preparing stops.
    if (IconViewPane* icons = RecordPanel::iconView())
        icons->RemoveEntry();
    const QString fileName = StoredFileName(mc, lx);
    QString why;
    if (!IsSafePathPart(fileName, &why)) {
        stop(QStringLiteral("文件名“%1”%2，不能上传!").arg(fileName, why), QStringLiteral("提示"), Icon::Information);
        return 0;
    }
    platform::WaitCursor wait;
    const QString bh = panel->numberBox()->text();
    const QString folder = MakeWorkingFolder(s.OperatorName, bh);
    if (folder.isEmpty()) {
        stop(QStringLiteral("创建目录失败!"));
        return 0;
    }
    if (!large) {
        OutsidePath().clear();
        const QString copy = folder + fileName;
        if (!platform::CopyFileWithProgress(source, copy)) {
            stop(QStringLiteral("准备上传失败! 错误代码: 02"), QStringLiteral("失败"), Icon::Error);
            return 0;
        }
        shown.workingCopy = copy;
    } else {
        OutsidePath() = source;
        shown.workingCopy.clear();
    }
    shown.bh = bh;
    // The entry names the file the later steps take: the working copy, or
    // the large source itself.
    if (IconViewPane* icons = RecordPanel::iconView())
        icons->ShowFileIcon(large ? source : shown.workingCopy);
    return 1;
}

std::optional<StoredContents> PlaceNewContents(const QString& source, const QString& bh, const QString& mc,
                                               const QString& lx)
{
    StoredContents contents;
    contents.size = FileSizeOf(source);
    if (!IsLargeSize(contents.size, session().SizeLimitMB)) {
        contents.sourcePath = source;
        return contents;
    }
    const QString folder = LargeFileFolder(bh);
    const QString lj = LargeFilePath(bh, StoredFileName(mc, lx));
    if (folder.isEmpty() || lj.isEmpty() || !platform::MakeSureDirectoryPathExists(folder)) {
        stop(QStringLiteral("创建目录失败!"));
        return std::nullopt;
    }
    if (QFileInfo::exists(lj)) {
        if (MessageBox(QStringLiteral("系统存在同名文件,是否继续?  如果继续操作,以前的同名文件将被覆盖."),
                       QStringLiteral("提示"), Icon::Question, Buttons::YesNo)
            != platform::AnswerYes)
            return std::nullopt;
        if (!QFile::remove(lj)) {
            stop(QStringLiteral("删除原文件失败!"), QStringLiteral("提示"), Icon::Error);
            return std::nullopt;
        }
    }
    // Copied under a name of its own first, so lj never names a half-written file.
    QString staged;
    if (!stageOutsideCopy(source, lj, &staged))
        return std::nullopt;
    if (!moveInto(staged, lj)) {
        QFile::remove(staged);
        stop(QStringLiteral("上传文件取消!"), QStringLiteral("提示"), Icon::Error);
        return std::nullopt;
    }
    contents.lj = lj;
    return contents;
}

std::optional<ChangedContents> PlaceChangedContents(const QString& bh, const QString& mc, const QString& lx)
{
    const ShownFile& shown = ShownFileState();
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
            stop(QStringLiteral("创建目录失败!"));
            return std::nullopt;
        }
        if (!samePath(outside, c.lj) && !stageOutsideCopy(outside, c.lj, &placed.stagedCopy))
            return std::nullopt;
        if (oldInOwnFolder && !samePath(oldOutside, c.lj))
            placed.removeAfter = oldOutside;
        return placed;
    }

    // The contents go into the row, taken from this file's working copy.
    const QString copy = shown.workingCopy;
    if (!FileThere(copy)) {
        if (shown.sourcePicked) {
            stop(QStringLiteral("找不到所选文件的工作副本，文件内容未保存!"), QStringLiteral("提示"), Icon::Error);
            return std::nullopt;
        }
        c.keepStored = true;
        return placed;
    }
    if (shown.storedOutside() && oldInOwnFolder) {
        if (bh.isEmpty()) {
            MessageBox(QStringLiteral("编号为空，禁止删除！"), QString());
            return std::nullopt;
        }
        // The folder goes with the copy, unless another row keeps its copy there too.
        const bool shared = session().db && OtherRowsUseFolder(*session().db, shown.id, bh);
        placed.removeAfter = shared ? oldOutside : ownFolder;
    }
    c.sourcePath = copy;
    c.size = FileSizeOf(copy);
    return placed;
}

bool StoreChangedFile(qint64 id, const FileFields& fields, const ChangedContents& placed, const QString& stamp)
{
    Session& s = session();
    if (!s.db)
        return false;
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
    if (!UpdateFile(*s.db, id, fields, placed.contents, s.OperatorName, stamp, moveStaged)) {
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
    ShownFile& shown = ShownFileState();
    shown.bh = fields.bh;
    shown.sourcePicked = false;
    if (!placed.contents.keepStored) {
        shown.storedLj = placed.contents.lj;
        shown.outsideMissing = false;
        OutsidePath() = placed.contents.lj;
    }
    return true;
}

}  // namespace mx
