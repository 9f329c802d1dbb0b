// The label "保存" of the record panel: storing a new file or a changed one,
// with its questions, the statements of file_store.h and the messages.

#include "files/ui/record_panel.h"

#include "common/date_text.h"
#include "common/session.h"
#include "common/size_text.h"
#include "common/ui/session_checks.h"
#include "common/ui/workspace.h"
#include "db/document_database.h"
#include "files/file_contents_paths.h"
#include "files/outside_copies.h"
#include "files/ui/content_twin_question.h"
#include "files/ui/file_contents.h"
#include "files/ui/file_list_pane.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ui_helpers.h"

#include <QDateTime>
#include <QLineEdit>
#include <optional>

namespace mx {

namespace {

using platform::Buttons;
using platform::Icon;
using platform::MessageBox;

QString nowStamp()
{
    const QDateTime now = QDateTime::currentDateTime();
    return DateText(now, QStringLiteral("-")) + QLatin1Char(' ') + TimeText(now, 0);
}

QString dotted(const FileFields& f)
{
    return f.mc + QLatin1Char('.') + f.lx;
}

// Makes the list row of the file current again, so that rereading the
// current row refreshes this file's row.
void makeRowCurrent(FileListPane* list, qint64 id)
{
    if (!list || id <= 0)
        return;
    const int row = list->currentRow();
    if (row >= 0 && list->rowId(row) == id)
        return;
    for (int r = 0; r < list->rowCountNow(); ++r) {
        if (list->rowId(r) == id) {
            list->setCurrentRow(r);
            return;
        }
    }
}

// The working copy of a new file moved to the working folder of the number
// it was stored under, where opening and launching look for it. Its path
// afterwards (as it was when it cannot be moved).
QString moveWorkingCopy(const QString& copy, const QString& operatorName, const QString& bh)
{
    if (!FileThere(copy))
        return copy;
    const QString folder = MakeWorkingFolder(operatorName, bh);
    const QString moved = folder.isEmpty() ? QString() : folder + FileNameOfPath(copy);
    return !moved.isEmpty() && MovePath(copy, moved) ? moved : copy;
}

}  // namespace

// The name and type become file names on disk: they must stay inside their folder.
bool RecordPanel::checkNames()
{
    const QString mc = 名称编辑框->text();
    const QString lx = 类型编辑框->text();
    QString why;
    const bool ok = IsSafePathPart(mc, &why) && (lx.isEmpty() || IsSafePathPart(lx, &why))
                    && IsSafePathPart(StoredFileName(mc, lx), &why);
    if (ok)
        return true;
    MessageBox(QStringLiteral("文件名称或文件类型%1，不能用作文件名，请修改后再保存!").arg(why),
               QStringLiteral("提示"), Icon::Information);
    名称编辑框->setFocus();
    return false;
}

void RecordPanel::SaveRecord()
{
    if (名称编辑框->text().isEmpty()) {
        MessageBox(QStringLiteral("文件名称不能为空!"), QStringLiteral("提示"), Icon::Information);
        名称编辑框->setFocus();
        return;
    }
    const QString mode = EditMode();
    if (mode != QStringLiteral("增加") && mode != QStringLiteral("修改"))
        return;
    // A new file whose choice was abandoned with "…" has no number any more:
    // it is not stored without one.
    if (mode == QStringLiteral("增加") && 编号编辑框->text().isEmpty()) {
        MessageBox(QStringLiteral("文件编号为空，请重新选择要增加的文件!"), QStringLiteral("提示"), Icon::Information);
        return;
    }
    if (!checkNames())
        return;
    const FileFields fields = Fields();
    if (mode == QStringLiteral("增加"))
        saveNewFile(fields);
    else
        saveChangedFile(fields);
}

void RecordPanel::saveNewFile(const FileFields& f)
{
    Session& s = session();
    if (!s.db)
        return;
    DocumentDatabase& db = *s.db;
    if (MessageBox(QStringLiteral("确定要保存吗?"), QStringLiteral("新增保存"), Icon::Question, Buttons::YesNo)
        != platform::AnswerYes)
        return;
    DuplicateFile twin;
    if (FindDuplicate(db, f.mc, f.lx, &twin)) {
        const QString text = QStringLiteral("系统中存在重名文件! 是否继续?\r\n") + twin.bh + QLatin1Char(' ') + twin.mc
                             + QLatin1Char('.') + twin.lx + QStringLiteral(" 所属分组:") + twin.fz
                             + QStringLiteral(" 上传时间:") + twin.scsj;
        if (MessageBox(text, QStringLiteral("提示"), Icon::None, Buttons::YesNo) != platform::AnswerYes)
            return;
    }
    // Another workstation may have stored a file with the number shown, or
    // renamed or deleted the group, since it was handed out: the file then
    // takes the number now next (or the next one again, should that go too
    // before the write lock is taken), and into a group that has gone it is
    // not stored. It is placed under that number already, so that the
    // question about an outside copy of the same name never concerns the
    // copy of the file that took the number shown.
    const QString current = NextFileNumberText(db);
    const QString number = current.isEmpty() ? s.NextFileNumber : current;
    FileFields numbered = f;
    numbered.bh = number == s.NextFileNumber ? f.bh : PaddedFileNumber(number);
    const QString source = ShownFileState().source;
    std::optional<StoredContents> contents = PlaceNewContents(source, numbered.bh, f.mc, f.lx);
    if (!contents)
        return;
    // The same contents stored already: asked before any transaction opens,
    // the digest taken once (for a large file in the staging pass).
    ContentTwin same;
    if (FindContentTwin(db, DigestOfPlaced(*contents), &same) && !AskSameContents(workspace_, same)) {
        if (!contents->lj.isEmpty())
            DropStagedCopy(contents->lj);
        return;
    }
    platform::WaitCursor wait;
    qint64 id = 0;
    InsertOptions options;
    options.renumber = true;
    options.groupMustExist = true;
    QString used = number;
    options.usedNumber = &used;
    const InsertResult result =
        StoreNewContents(db, numbered, &*contents, number, s.OperatorName, nowStamp(), &id, options);
    if (result == InsertResult::InsertFailed) {
        // A commit the server did not confirm may have stored the file.
        MessageBox(QStringLiteral("上传文件失败! 01\n") + db.LastError()
                       + (db.OutcomeUnknown() ? QStringLiteral("\n文件 %1 是否已保存未知：连接恢复后请在分组 %2 的文件列表中查看编号 %1。")
                                                    .arg(PaddedFileNumber(used), f.fz)
                                              : QString()),
                   QStringLiteral("提示"), Icon::Error);
        return;
    }
    if (result == InsertResult::CounterFailed) {
        MessageBox(QStringLiteral("更换编号失败!"), QStringLiteral("提示"), Icon::Error);
        return;
    }
    if (result == InsertResult::GroupGone) {
        MessageBox(QStringLiteral("所属分组 %1 已被其他用户删除或改名，文件未保存。").arg(f.fz), QStringLiteral("提示"),
                   Icon::Error);
        return;
    }
    QString saved = dotted(f) + QStringLiteral(" 保存成功!");
    const QString bh = used == number ? numbered.bh : PaddedFileNumber(used);
    ShownFile& shown = ShownFileState();
    if (bh != f.bh) {
        saved = QStringLiteral("编号 %1 已被其他用户使用，文件已保存为编号 %2。\r\n").arg(f.bh, bh) + saved;
        编号编辑框->setText(bh);
        shown.workingCopy = moveWorkingCopy(shown.workingCopy, s.OperatorName, bh);
    }
    // The panel now shows the stored file.
    shown.id = id;
    shown.bh = bh;
    shown.storedLj = contents->lj;
    shown.sourcePicked = false;
    shown.outsideMissing = false;
    if (!contents->lj.isEmpty())
        OutsidePath() = contents->lj;
    LoadFileList(workspace_.fileList, QStringLiteral("wj"), ListCondition::All(), 1);
    ShowFileCounts(workspace_);
    HandOutFileNumber();
    LogWriter(QStringLiteral("增加文件：") + bh + QStringLiteral("，") + dotted(f));
    MessageBox(saved, QStringLiteral("提示"), Icon::Information);
    ShowViewState();
}

void RecordPanel::saveChangedFile(const FileFields& f)
{
    Session& s = session();
    if (!s.db)
        return;
    const qint64 id = ShownFileState().id;
    if (id <= 0)
        return;
    if (MessageBox(f.bh + QLatin1Char(' ') + dotted(f) + QStringLiteral(",已被修改,确定重新保存到数据库吗?"),
                   QStringLiteral("提示"), Icon::Question, Buttons::YesNo)
        != platform::AnswerYes)
        return;
    const std::optional<ChangedContents> placed = PlaceChangedContents(f.bh, f.mc, f.lx);
    if (!placed)
        return;
    // The size text follows the contents stored (a working copy edited
    // where it was launched has a size of its own).
    FileFields changed = f;
    if (!placed->contents.keepStored)
        changed.dx = SizeText(placed->contents.size);
    const SeenRow seen = ShownFileState().seen;
    std::optional<platform::WaitCursor> wait(std::in_place);
    const UpdateResult result = StoreChangedFile(id, changed, *placed, nowStamp());
    if (result != UpdateResult::Stored) {
        wait.reset();
        if (result == UpdateResult::Failed)
            MessageBox(QStringLiteral("修改文件失败!\n") + s.db->LastError()
                           + (s.db->OutcomeUnknown() ? QStringLiteral("\n修改是否已保存未知：连接恢复后请重新打开文件 %1 查看。").arg(f.bh)
                                                     : QString()),
                       QStringLiteral("提示"), Icon::Error);
        else
            tellChangedElsewhere(result, seen.taken() ? seen.row.fields : f, true);
        return;
    }
    大小编辑框->setText(changed.dx);
    FileListPane* list = workspace_.fileList;
    makeRowCurrent(list, id);
    LoadFileList(list, QStringLiteral("wj"), ListCondition::All(), 2);
    ShowFileCounts(workspace_);
    LogWriter(QStringLiteral("修改文件：") + f.bh + QStringLiteral("，") + dotted(f));
    MessageBox(f.bh + QLatin1Char(' ') + dotted(f) + QStringLiteral(" 保存成功!"), QStringLiteral("提示"),
               Icon::Information);
    ShowViewState();
}

// The panel stays in its editing state with the operator's values, so they
// can be copied before the file is opened again: the message says so.
void RecordPanel::tellChangedElsewhere(UpdateResult why, const FileFields& named, bool typed)
{
    const QString file = QStringLiteral("文件 ") + named.bh + QStringLiteral("，") + dotted(named);
    if (!typed) {
        MessageBox(file + QStringLiteral(" 已被其他用户删除。"), QStringLiteral("提示"), Icon::Information);
        return;
    }
    const QString kept = QStringLiteral("\n本次填写的内容仍留在面板中，可以复制后再点“取消”。");
    if (why == UpdateResult::DeletedMeanwhile)
        MessageBox(file + QStringLiteral(" 已被其他用户删除，本次修改未保存。") + kept, QStringLiteral("提示"), Icon::Error);
    else
        MessageBox(file + QStringLiteral(" 已被其他用户修改，本次修改未保存。请重新打开该文件后再修改。") + kept,
                   QStringLiteral("提示"), Icon::Error);
}

}  // namespace mx
