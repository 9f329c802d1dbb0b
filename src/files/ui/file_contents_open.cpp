// Opening the file list's current file into the record panel and its
// working copy, launching it and saving it elsewhere.

#include "files/ui/file_contents.h"

#include "common/session.h"
#include "common/size_text.h"
#include "common/ui/session_checks.h"
#include "common/ui/workspace.h"
#include "db/document_database.h"
#include "files/content_digest.h"
#include "files/file_contents_paths.h"
#include "files/ui/file_list_pane.h"
#include "files/ui/icon_view_pane.h"
#include "files/ui/record_panel.h"
#include "platform/file_copy.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/shell.h"
#include "platform/ui/ui_helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <cmath>
#include <optional>

namespace mx {

namespace {

using platform::Buttons;
using platform::Icon;
using platform::MessageBox;

// The shown file's working copy, by the icon view's entry.
QString workingCopyOfEntry(const Workspace& workspace)
{
    RecordPanel* panel = workspace.recordPanel;
    IconViewPane* icons = workspace.iconView;
    if (!panel || !icons || icons->EntryText().isEmpty())
        return {};
    return WorkingCopyPath(session().OperatorName, panel->numberBox()->text(), icons->EntryText());
}

// ASCII letters in upper case, everything else as it is.
QString asciiUpper(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return out;
}

// What the associated program opens for a file kept outside: a working copy
// of the outside copy, made when the file is first launched after it was
// opened, so that an edit there never touches the stored copy (修改 + 保存
// stores the edited bytes, with their digest). A large source just chosen
// is the operator's own file and opens where it is. "" after a message.
QString outsideLaunchCopy()
{
    ShownFile& shown = ShownFileState();
    const QString outside = OutsidePath();
    if (shown.sourcePicked)
        return outside;
    if (FileThere(shown.workingCopy))
        return shown.workingCopy;
    const QString name = FileNameOfPath(outside);
    const QString folder = MakeWorkingFolder(session().OperatorName, shown.bh);
    const QString copy = folder.isEmpty() || !IsSafePathPart(name) ? QString() : folder + name;
    std::optional<platform::WaitCursor> wait(std::in_place);
    if (copy.isEmpty() || !platform::CopyFileWithProgress(outside, copy)) {
        if (!copy.isEmpty())
            QFile::remove(copy);
        wait.reset();
        MessageBox(QStringLiteral("下载文件失败! 错误代码: 01"), QStringLiteral("失败"), Icon::Error);
        return {};
    }
    // Only bytes that match the row's digest are handed out: the outside
    // copy may have changed since it was opened.
    if (session().db && shown.id > 0
        && CheckOutsideCopy(*session().db, shown.id, copy, false) == DigestCheck::Damaged) {
        QFile::remove(copy);
        wait.reset();
        MessageBox(DamagedContentsText(shown.bh, name), QStringLiteral("失败"), Icon::Error);
        return {};
    }
    shown.workingCopy = copy;
    return copy;
}

// The view count raised with a light commit: the operator waits for the
// file, not for a counter to reach the disk. A kill keeps the count; a power
// cut may take back its last steps, never a stored file.
bool RaiseViewCountLightly(DocumentDatabase& db, qint64 id, qint64 views)
{
    DocumentDatabase::LightCommits light(db);
    return RaiseViewCount(db, id, views);
}

}  // namespace

bool OpenCurrentFile(Workspace& workspace)
{
    Session& s = session();
    RecordPanel* panel = workspace.recordPanel;
    FileListPane* list = workspace.fileList;
    IconViewPane* icons = workspace.iconView;
    if (!panel || !list || !s.db)
        return false;
    DocumentDatabase& db = *s.db;
    const int row = list->currentRow();
    if (row < 0)
        return false;
    const qint64 id = list->rowId(row);
    StoredRow stored;
    bool gone = false;
    if (!ReadFileRow(db, id, &stored, &gone)) {
        // The list still shows a row another workstation deleted; or the
        // row could not be read (the server away): said with its cause.
        if (gone)
            MessageBox(QStringLiteral("该文件已被其他用户删除，无法打开。"), QStringLiteral("提示"), Icon::Information);
        else
            MessageBox(QStringLiteral("读取文件记录失败：") + db.LastError(), QStringLiteral("提示"), Icon::Error);
        return false;
    }
    const FileFields& f = stored.fields;
    panel->ShowFields(f);
    panel->ShowContentText(id);
    ShownFile& shown = ShownFileState();
    shown = ShownFile{};
    shown.id = id;
    shown.bh = f.bh;
    shown.storedLj = stored.lj;

    std::optional<platform::WaitCursor> wait(std::in_place);
    const QString folder = MakeWorkingFolder(s.OperatorName, f.bh);
    if (!stored.lj.isEmpty()) {
        // Kept outside: decided by the row, whatever the limit is now.
        OutsidePath() = ResolveOutsidePath(stored.lj, f.bh);
        if (FileThere(OutsidePath())) {
            // The copy is used in place: only bytes that match the row's
            // digest are shown, launched or saved out.
            if (CheckOutsideCopy(db, id, OutsidePath()) == DigestCheck::Damaged) {
                OutsidePath().clear();
                if (icons)
                    icons->RemoveEntry();
                wait.reset();
                MessageBox(DamagedContentsText(f.bh, StoredFileName(f.mc, f.lx)), QStringLiteral("失败"), Icon::Error);
                return false;
            }
            if (icons)
                icons->ShowFileIcon(OutsidePath());
        } else {
            shown.outsideMissing = true;
            if (icons)
                icons->RemoveEntry();
            wait.reset();
            const QString size = NumberText(std::round(double(stored.dxsz) / 1048576.0 * 100.0) / 100.0);
            const QString text = QStringLiteral("源文件: ") + stored.lj + QStringLiteral(" Size: ") + size
                                 + QStringLiteral("M, 已经被移动或删除,是否保留此条文件记录?");
            if (MessageBox(text, QStringLiteral("提示"), Icon::Information, Buttons::YesNo) != platform::AnswerYes) {
                DeleteSelectedFiles(workspace);
                return false;
            }
            wait.emplace();
        }
    } else {
        OutsidePath().clear();
        ReadFault fault = ReadFault::None;
        const QString copy = ExtractToWorkingCopy(db, id, folder, f, &fault);
        if (copy.isEmpty()) {
            if (icons)
                icons->RemoveEntry();
            wait.reset();
            if (fault == ReadFault::Damaged)
                MessageBox(DamagedContentsText(f.bh, StoredFileName(f.mc, f.lx)), QStringLiteral("失败"), Icon::Error);
            else
                MessageBox(QStringLiteral("下载文件失败! 错误代码: 01"), QStringLiteral("失败"), Icon::Error);
            return false;
        }
        shown.workingCopy = copy;
        if (icons)
            icons->ShowFileIcon(copy);
    }
    // The row as shown, for a change made from it: the fields as read above
    // and the digest the contents were checked against (recorded just now
    // for a row that had none).
    shown.seen.row = stored;
    shown.seen.digest = StoredDigest(db, id);
    if (s.ViewCountSwitch == 0 && !RaiseViewCountLightly(db, id, stored.ylcs)) {
        wait.reset();
        MessageBox(QStringLiteral("更新访问数失败"), QStringLiteral("提示"));
        return true;
    }
    LogWriter(QStringLiteral("阅览文件：") + f.bh + QStringLiteral("，") + f.mc + QLatin1Char('.') + f.lx);
    return true;
}

void OpenFileEntry(Workspace& workspace)
{
    if (!RequirePermission(QStringLiteral("打开文件"), workspace.window))
        return;
    OpenCurrentFile(workspace);
    if (RecordPanel* panel = workspace.recordPanel)
        panel->ShowViewState();
}

void LaunchCurrentFile(Workspace& workspace)
{
    if (!RequirePermission(QStringLiteral("打开文件"), workspace.window))
        return;
    const QString path = FileThere(OutsidePath()) ? outsideLaunchCopy() : workingCopyOfEntry(workspace);
    if (path.isEmpty() || platform::OpenWithAssociatedProgram(path))
        return;
    // Where no program opens the type, the operator can still open it by hand.
    platform::MessageBox(QStringLiteral("系统中没有与此类文件关联的程序，无法打开。\n文件位于：")
                             + QDir::toNativeSeparators(path) + QStringLiteral("\n可以用合适的程序手动打开它。"),
                         QStringLiteral("提示"), platform::Icon::Error);
}

void SaveCurrentFileAs(Workspace& workspace)
{
    if (!RequirePermission(QStringLiteral("文件另存"), workspace.window))
        return;
    RecordPanel* panel = workspace.recordPanel;
    IconViewPane* icons = workspace.iconView;
    if (!panel || !icons)
        return;
    const QString lx = panel->typeBox()->text();
    const QString mc = panel->nameBox()->text();
    const QString filter = lx.isEmpty() ? QStringLiteral("所有文件 (*)")
                                        : asciiUpper(lx) + QStringLiteral("文件 (*.") + lx + QLatin1Char(')');
    QString target = platform::GetSaveFileName(panel, QStringLiteral("请选择保存位置"), SafeFileName(mc), filter);
    if (target.isEmpty())
        return;
    // The type is added as the dialog's default extension, only when it is
    // a plain one: a stored type never leads the target out of its folder.
    if (!lx.isEmpty() && QFileInfo(target).suffix().isEmpty()
        && IsSafePathPart(StoredFileName(FileNameOfPath(target), lx)))
        target += QLatin1Char('.') + lx;
    const QString source = FileThere(OutsidePath()) ? OutsidePath() : workingCopyOfEntry(workspace);
    // An outside copy is checked again: it may have changed since it was opened.
    const ShownFile& shown = ShownFileState();
    if (session().db && source == OutsidePath() && !source.isEmpty() && shown.id > 0 && !shown.sourcePicked
        && CheckOutsideCopy(*session().db, shown.id, source) == DigestCheck::Damaged) {
        MessageBox(DamagedContentsText(panel->numberBox()->text(), icons->EntryText()), QStringLiteral("失败"),
                   Icon::Error);
    } else if (!source.isEmpty() && platform::ShellCopy(source, target, workspace.window)) {
        MessageBox(target + QStringLiteral(" 另存成功 !"), QStringLiteral("提示"), Icon::Information);
    }
    LogWriter(QStringLiteral("导出文件：") + panel->numberBox()->text() + QStringLiteral("，") + icons->EntryText());
}

void SaveAsEntry(Workspace& workspace)
{
    IconViewPane* icons = workspace.iconView;
    FileListPane* list = workspace.fileList;
    const int row = list ? list->currentRow() : -1;
    // The file saved is the current row's: open it first when the panel shows another one.
    const bool shownIsCurrent = row >= 0 && ShownFileState().id == list->rowId(row);
    if (!icons || icons->currentRow() != 0 || !shownIsCurrent) {
        if (!RequirePermission(QStringLiteral("打开文件"), workspace.window))
            return;
        const bool opened = OpenCurrentFile(workspace);
        if (RecordPanel* panel = workspace.recordPanel)
            panel->ShowViewState();
        if (!opened)
            return;
    }
    SaveCurrentFileAs(workspace);
}

}  // namespace mx
