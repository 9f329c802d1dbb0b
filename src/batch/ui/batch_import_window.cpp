#include "batch/ui/batch_import_window.h"

#include "batch/batch_import.h"
#include "common/session.h"
#include "db/document_database.h"
#include "common/size_text.h"
#include "common/ui/session_checks.h"
#include "common/ui/workspace.h"
#include "files/file_contents_paths.h"
#include "files/ui/content_twin_question.h"
#include "files/ui/file_contents.h"
#include "files/ui/file_list_pane.h"
#include "groups/ui/group_tree_pane.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ui_helpers.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace mx {

namespace {

using platform::Buttons;
using platform::Icon;
using platform::MessageBox;

// The run's questions and reports as the window shows them.
class ImportPromptsUi : public ImportPrompts {
public:
    ImportPromptsUi(BatchImportWindow* window, Workspace& workspace, const QString& groupPath,
                    std::function<bool()> keepRunning)
        : window_(window), workspace_(workspace), groupPath_(groupPath), content_(window),
          keepRunning_(std::move(keepRunning))
    {
    }
    void Tell(Notice notice) override { content_.Tell(notice); }
    bool Ask(Question question) override { return content_.Ask(question); }
    bool CopyOutside(const QString& source, const QString& target) override
    {
        return content_.CopyOutside(source, target);
    }
    bool CopyOutsideWithDigest(const QString& source, const QString& target, QString* digest) override
    {
        return content_.CopyOutsideWithDigest(source, target, digest);
    }
    void TellDiskFull(const QString& folder) override { content_.TellDiskFull(folder); }
    bool AskDuplicate(const DuplicateFile& twin) override
    {
        const QString text = QStringLiteral("系统中存在重名文件! 是否继续?\r\n") + twin.bh + QLatin1Char(' ')
                             + twin.mc + QLatin1Char('.') + twin.lx + QStringLiteral(" 所属分组:\\") + twin.fz
                             + QStringLiteral(" 上传时间:") + twin.scsj;
        return MessageBox(text, QStringLiteral("提示"), Icon::None, Buttons::YesNo) == platform::AnswerYes;
    }
    bool AskSameContents(const ContentTwin& twin) override { return mx::AskSameContents(workspace_, twin); }
    void Importing(int, const QString& path, qint64 size) override
    {
        window_->text()->setText(QStringLiteral("正在批量导入文件 ") + path + QStringLiteral(" 到 ") + groupPath_
                                 + QStringLiteral(" ... 请等待..."));
        window_->sizeText()->setText(SizeText(size));
        platform::ProcessPendingMessages();
    }
    void Imported(int index, const FileFields& f) override
    {
        window_->progress()->setValue(index + 1);
        LogWriter(QStringLiteral("批量增加：") + f.bh + QStringLiteral("，") + StoredFileName(f.mc, f.lx));
    }
    bool KeepRunning() override { return keepRunning_(); }
    void Failed(Failure failure) override
    {
        // The database's own words say why (a lost connection, a refusal).
        const QString why = failure == Failure::GroupGone || !session().db ? QString() : session().db->LastError();
        MessageBox((failure == Failure::CounterFailed ? QStringLiteral("更换编号失败!")
                    : failure == Failure::GroupGone   ? QStringLiteral("分组已被其他用户改名或删除，导入已停止，请刷新分组后再导入。")
                                                      : QStringLiteral("上传文件失败!"))
                       + (why.isEmpty() ? QString() : QStringLiteral("\n") + why),
                   QStringLiteral("提示"), Icon::Error);
    }

private:
    BatchImportWindow* window_;
    Workspace& workspace_;
    QString groupPath_;
    ContentPromptsUi content_;
    std::function<bool()> keepRunning_;
};

}  // namespace

BatchImportWindow::BatchImportWindow(Workspace& workspace, const QStringList& paths, const QString& groupPath,
                                     QWidget* parent)
    : BatchRunWindow("BatchImportWindow", QStringLiteral("批量导入文件"), QStringLiteral("正在批量导入文件"),
                     QStringLiteral("检查重名文件"), false, parent),
      workspace_(workspace), paths_(paths), groupPath_(groupPath)
{
    text()->setText(QStringLiteral("您选中了") + QString::number(paths_.size())
                    + QStringLiteral("个文件,确认导入 ") + groupPath_ + QStringLiteral(" 分组吗? 共:")
                    + SizeText(TotalSizeOf(paths_)) + QStringLiteral("."));
}

void BatchImportWindow::run()
{
    Session& s = session();
    if (!s.db)
        return;
    okButton()->setEnabled(false);
    cancelButton()->setEnabled(false);
    progress()->setRange(0, int(paths_.size()));
    progress()->setValue(0);
    ImportSettings settings;
    settings.groupPath = groupPath_;
    settings.checkDuplicates = option()->isChecked();
    settings.sizeLimitMB = s.SizeLimitMB;
    settings.operatorName = s.OperatorName;
    // The flag is on for the whole run; the close box switches it off and
    // the run stops after the file in hand.
    setRunningFlag(true);
    ImportPromptsUi prompts(this, workspace_, groupPath_, [this] { return runningFlag(); });
    const ImportSummary summary = ImportFiles(*s.db, paths_, settings, prompts);
    // The next number for the record panel, as after a single file.
    s.NextFileNumber = NextFileNumberText(*s.db);
    const bool failed = summary.end == ImportSummary::End::Failed;
    if (failed && summary.stoppedAt.isEmpty())
        return;  // a copy's fault: the window stays, with the flag on, as the message left it
    setRunningFlag(false);
    if (failed) {
        // Stopped by the database: what was stored so far, the file whose
        // fate is not known, and the window left to run again or close
        // (a second run passes over the files stored as same-name files).
        QString said = QStringLiteral("导入在文件 %1 处中断。\n").arg(summary.stoppedAt) + ImportSummaryText(summary);
        if (summary.unknown)
            said += QStringLiteral("\n服务器没有确认文件 %1 的保存，它是否已导入未知：连接恢复后请在分组 %2 的文件列表中查看编号 %1。")
                        .arg(summary.unknownNumber, groupPath_);
        MessageBox(said, QStringLiteral("提示"), Icon::Warning);
        okButton()->setEnabled(true);
        cancelButton()->setEnabled(true);
        text()->setText(QStringLiteral("导入已中断：") + ImportSummaryText(summary));
        return;
    }
    MessageBox(ImportSummaryText(summary), QStringLiteral("提示"), Icon::Information);
    if (workspace_.fileList)
        ShowList(workspace_, ListCondition::OneGroup(groupPath_));
    accept();
}

void BatchImportCommand(Workspace& workspace)
{
    QWidget* window = workspace.window;
    if (!RequirePermission(QStringLiteral("批量导入"), window))
        return;
    const QStringList paths =
        platform::GetOpenFileNames(window, QStringLiteral("请选择文件(按住Ctrl键,单击文件可多选，Ctrl+A键 全选)"),
                                   QString(), DialogFilterText(session().UploadFilter));
    if (paths.isEmpty())
        return;
    const QString group = workspace.groupTree ? workspace.groupTree->SelectedGroupPath() : QString();
    BatchImportWindow importer(workspace, paths, group, window);
    importer.exec();
}

}  // namespace mx
