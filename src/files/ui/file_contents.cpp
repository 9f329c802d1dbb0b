// Preparing a chosen source and placing the contents of a new or changed
// file for the record panel, and the content service's prompts as message boxes.

#include "files/ui/file_contents.h"

#include "common/session.h"
#include "common/size_text.h"
#include "common/ui/workspace.h"
#include "db/document_database.h"
#include "files/file_contents_paths.h"
#include "files/ui/icon_view_pane.h"
#include "files/ui/record_panel.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/shell.h"
#include "platform/ui/ui_helpers.h"
#include "recycle/recycle_service.h"
#include "recycle/recycle_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QLineEdit>

namespace mx {

namespace {

using platform::Buttons;
using platform::Icon;
using platform::MessageBox;

void stop(const QString& text, const QString& title = QStringLiteral("提示"), Icon icon = Icon::None)
{
    MessageBox(text, title, icon);
}

}  // namespace

void ContentPromptsUi::Tell(Notice notice)
{
    switch (notice) {
    case Notice::FolderFailed:
        stop(QStringLiteral("创建目录失败!"));
        return;
    case Notice::UploadCancelled:
        stop(QStringLiteral("上传文件取消!"), QStringLiteral("提示"), Icon::Error);
        return;
    case Notice::OldCopyNotRemoved:
        stop(QStringLiteral("删除原文件失败!"), QStringLiteral("提示"), Icon::Error);
        return;
    case Notice::WorkingCopyMissing:
        stop(QStringLiteral("找不到所选文件的工作副本，文件内容未保存!"), QStringLiteral("提示"), Icon::Error);
        return;
    case Notice::EmptyNumber:
        // No title of its own: the box shows the default title.
        MessageBox(QStringLiteral("编号为空，禁止删除！"), QStringLiteral("信息："));
        return;
    case Notice::PrepareFailed:
        stop(QStringLiteral("准备上传失败! 错误代码: 02"), QStringLiteral("失败"), Icon::Error);
        return;
    case Notice::ContentsDamaged:
        stop(QStringLiteral("外部文件的内容已损坏（与保存时的校验值不符），修改未保存!"), QStringLiteral("失败"),
             Icon::Error);
        return;
    case Notice::DiskFull:
        stop(QStringLiteral("磁盘空间不足，文件未能保存!"), QStringLiteral("提示"), Icon::Error);
        return;
    }
}

void ContentPromptsUi::TellDiskFull(const QString& folder)
{
    const QStorageInfo disk = DiskHolding(folder);
    stop(QStringLiteral("磁盘空间不足，文件未能保存：%1 所在的磁盘（%2）只剩 %3。请腾出空间后再试。")
             .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(disk.rootPath()),
                  SizeText(disk.bytesAvailable())),
         QStringLiteral("提示"), Icon::Error);
}

bool ContentPromptsUi::Ask(Question question)
{
    switch (question) {
    case Question::ReplaceSameName:
        return MessageBox(QStringLiteral("系统存在同名文件,是否继续?  如果继续操作,以前的同名文件将被覆盖."),
                          QStringLiteral("提示"), Icon::Question, Buttons::YesNo)
               == platform::AnswerYes;
    }
    return false;
}

bool ContentPromptsUi::CopyOutside(const QString& source, const QString& target)
{
    return platform::ShellCopy(source, target, parent_);
}

bool ContentPromptsUi::CopyOutsideWithDigest(const QString& source, const QString& target, QString* digest)
{
    return DigestWhileCopying(digest, [&](const platform::CopiedBytes& seen) {
        return platform::ShellCopy(source, target, parent_, seen);
    });
}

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

int PrepareUpload(Workspace& workspace, const QString& source)
{
    RecordPanel* panel = workspace.recordPanel;
    if (!panel)
        return 0;
    Session& s = session();
    // The archive's own database is never read by another handle (closing
    // it would end the connection's locks), nor stored in itself.
    if (s.db && s.db->HoldsFile(source)) {
        stop(QStringLiteral("“%1”是本系统正在使用的数据库文件，不能上传!").arg(QDir::toNativeSeparators(source)),
             QStringLiteral("提示"), Icon::Information);
        return 0;
    }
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
    if (IconViewPane* icons = workspace.iconView)
        icons->RemoveEntry();
    const QString fileName = StoredFileName(mc, lx);
    QString why;
    if (!IsSafePathPart(fileName, &why)) {
        stop(QStringLiteral("文件名“%1”%2，不能上传!").arg(fileName, why), QStringLiteral("提示"), Icon::Information);
        return 0;
    }
    platform::WaitCursor wait;
    const QString bh = panel->numberBox()->text();
    // A file that is not large has no outside copy, whether its working copy can be made or not.
    if (!large)
        OutsidePath().clear();
    ContentPromptsUi prompts;
    const std::optional<QString> copy = PrepareWorkingCopy(s.OperatorName, bh, source, fileName, large, prompts);
    if (!copy)
        return 0;
    if (large)
        OutsidePath() = source;
    shown.workingCopy = *copy;
    shown.bh = bh;
    // The entry names the file the later steps take: the working copy, or
    // the large source itself.
    if (IconViewPane* icons = workspace.iconView)
        icons->ShowFileIcon(large ? source : shown.workingCopy);
    return 1;
}

std::optional<StoredContents> PlaceNewContents(const QString& source, const QString& bh, const QString& mc,
                                               const QString& lx)
{
    ContentPromptsUi prompts;
    return PlaceNewContents(source, bh, mc, lx, session().SizeLimitMB, prompts);
}

std::optional<ChangedContents> PlaceChangedContents(const QString& bh, const QString& mc, const QString& lx)
{
    if (!session().db)
        return std::nullopt;
    ContentPromptsUi prompts;
    return PlaceChangedContents(*session().db, ShownFileState(), bh, mc, lx, prompts);
}

UpdateResult StoreChangedFile(qint64 id, const FileFields& fields, const ChangedContents& given,
                              const QString& stamp)
{
    Session& s = session();
    if (!s.db)
        return UpdateResult::Failed;
    ShownFile& shown = ShownFileState();
    // The record panel opens the file before it is changed, so the row as
    // it was read is always there to be checked against.
    const SeenRow* seen = shown.seen.taken() && shown.seen.row.id == id ? &shown.seen : nullptr;
    ChangedContents placed = given;
    SeenRow stored;
    // The contents replaced are kept as a version (recycle/recycle_service.h).
    const UpdateResult result = StoreChangeKeepingVersions(*s.db, id, fields, placed, s.OperatorName, stamp,
                                                           ReadRecycleSettings(*s.db).versionLimit, seen, &stored);
    if (result != UpdateResult::Stored)
        return result;
    shown.seen = stored;
    shown.bh = fields.bh;
    shown.sourcePicked = false;
    if (!placed.contents.keepStored) {
        shown.storedLj = placed.contents.lj;
        shown.outsideMissing = false;
        OutsidePath() = placed.contents.lj;
    }
    return result;
}

}  // namespace mx
