#include "batch/ui/batch_export_window.h"

#include "batch/batch_export.h"
#include "common/session.h"
#include "common/ui/session_checks.h"
#include "common/ui/workspace.h"
#include "files/content_digest.h"
#include "files/file_contents_paths.h"
#include "files/ui/file_list_pane.h"
#include "groups/ui/group_tree.h"
#include "groups/ui/group_tree_pane.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/shell.h"
#include "platform/ui/ui_helpers.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>

namespace mx {

namespace {

using platform::Icon;
using platform::MessageBox;

class ExportPromptsUi : public ExportPrompts {
public:
    ExportPromptsUi(BatchExportWindow* window, std::function<bool()> flag) : window_(window), flag_(std::move(flag))
    {
    }
    void Exporting(int done, const ExportRow& row, const QString& folder) override
    {
        platform::ProcessPendingMessages();
        window_->text()->setText(QStringLiteral("正在批量导出文件 ") + StoredFileName(row.mc, row.lx)
                                 + QStringLiteral(" 到 ") + folder + QStringLiteral(" ... 请等待..."));
        window_->sizeText()->setText(row.dx);
        window_->progress()->setValue(qMin(done + 1, window_->progress()->maximum()));
    }
    bool CopyOutside(const QString& source, const QString& target) override
    {
        return platform::ShellCopy(source, target, window_);
    }
    void Exported(const ExportRow& row) override
    {
        LogWriter(QStringLiteral("批量导出：") + row.bh + QStringLiteral("，") + StoredFileName(row.mc, row.lx));
    }
    // Refused rows are told together, in the summary, not one box each.
    void Skipped(const ExportRow& row, Skip why) override
    {
        const QString name = row.bh + QLatin1Char(' ') + StoredFileName(row.mc, row.lx);
        switch (why) {
        case Skip::OutsideMissing:
            refused_ << QStringLiteral("文件 ") + name + QStringLiteral(" 的外部文件不存在");
            return;
        case Skip::UnsafePath:
            refused_ << QStringLiteral("文件 ") + name + QStringLiteral(" 的分组或名称不能作为导出路径");
            return;
        case Skip::Damaged:
            refused_ << DamagedContentsText(row.bh, StoredFileName(row.mc, row.lx));
            return;
        }
    }
    // The refused rows as lines under the summary (the first of many).
    QString RefusedLines() const
    {
        constexpr int kShown = 10;
        QString text;
        for (int i = 0; i < refused_.size() && i < kShown; ++i)
            text += QStringLiteral("\r\n") + refused_.at(i);
        if (refused_.size() > kShown)
            text += QStringLiteral("\r\n…… 共 %1 个文件未导出").arg(refused_.size());
        return text;
    }
    void Failed(Failure failure) override
    {
        switch (failure) {
        case Failure::FolderFailed:
            MessageBox(QStringLiteral("创建目录失败!"));
            return;
        case Failure::CopyFailed:
            MessageBox(QStringLiteral("导出文件取消!"), QStringLiteral("提示"), Icon::Error);
            return;
        case Failure::WriteFailed:
            MessageBox(QStringLiteral("导出文件失败! 错误代码: 01"), QStringLiteral("失败"), Icon::Error);
            return;
        }
    }
    bool KeepRunning() override { return flag_(); }

private:
    BatchExportWindow* window_;
    std::function<bool()> flag_;
    QStringList refused_;
};

}  // namespace

BatchExportWindow::BatchExportWindow(Workspace& workspace, const QString& groupPath, const QStringList& closedGroups,
                                     const QString& exportFolder, QWidget* parent)
    : BatchRunWindow("BatchExportWindow", QStringLiteral("批量导出文件"), QStringLiteral("正在批量导出文件"),
                     QStringLiteral("按文件分组创建下级目录"), true, parent),
      workspace_(workspace), groupPath_(groupPath), closedGroups_(closedGroups), exportFolder_(exportFolder)
{
    text()->setText(QStringLiteral("确认导出 ") + groupPath_ + QStringLiteral(" 的文件到 ") + exportFolder_
                    + QStringLiteral(" ? 如果有重名文件将被覆盖!"));
}

void BatchExportWindow::run()
{
    Session& s = session();
    if (!s.db)
        return;
    const int listed = workspace_.fileList ? workspace_.fileList->rowCountNow() : 0;
    progress()->setRange(0, qMax(listed, 1));
    progress()->setValue(0);
    std::vector<ExportRow> rows;
    int closed = 0;
    // What the operator's list can show, and no more: his own files only
    // without "全局参数".
    const QString owner = PermissionCheck(QStringLiteral("全局参数")) ? QString() : s.OperatorName;
    if (!ReadExportRows(*s.db, groupPath_, closedGroups_, &rows, &closed, owner)) {
        MessageBox(QStringLiteral("导出文件失败! 错误代码: 01"), QStringLiteral("失败"), Icon::Error);
        return;
    }
    // The flag is on for the whole run; the close box switches it off and
    // the run stops after the file in hand.
    setRunningFlag(true);
    ExportPromptsUi prompts(this, [this] { return runningFlag(); });
    ExportSummary summary = ExportFiles(*s.db, rows, exportFolder_, option()->isChecked(), prompts);
    summary.closed = closed;
    if (summary.failed)
        return;  // the window stays with the flag on, as the message left it
    setRunningFlag(false);
    if (!option()->isChecked() && summary.exported > 0)
        summary.lastFolder = exportFolder_;
    MessageBox(ExportSummaryText(summary) + prompts.RefusedLines(), QStringLiteral("提示"), Icon::Information);
    accept();
}

void BatchExportCommand(Workspace& workspace)
{
    QWidget* window = workspace.window;
    if (!RequirePermission(QStringLiteral("批量导出"), window))
        return;
    const QString folder = platform::GetExistingDirectory(window, QStringLiteral("请选择导出的文件目录:"), QString());
    if (folder.isEmpty())
        return;
    GroupTreePane* tree = workspace.groupTree;
    const QString group = tree ? tree->SelectedGroupPath() : QString();
    BatchExportWindow exporter(workspace, group, ClosedGroupPaths(tree), folder, window);
    exporter.exec();
}

}  // namespace mx
