// GlobalParametersWindow: backup and restore of the Data folder, the
// maintenance of the database, and the doors to the other windows.

#include "admin/archive_backup.h"
#include "admin/data_folder.h"
#include "admin/ui/field_options_window.h"
#include "admin/ui/field_titles.h"
#include "admin/global_settings_store.h"
#include "admin/maintenance_log.h"
#include "admin/ui/copy_progress_window.h"
#include "admin/ui/global_parameters_window.h"
#include "common/session.h"
#include "common/ui/session_checks.h"
#include "common/ui/workspace.h"
#include "db/document_database.h"
#include "files/ui/file_list_model.h"
#include "files/ui/file_list_pane.h"
#include "files/ui/quick_filter_bar.h"
#include "files/ui/record_panel.h"
#include "files/ui/sort_order_window.h"
#include "groups/ui/group_tree_pane.h"
#include "common/size_text.h"
#include "platform/ui/dialogs.h"
#include "platform/ini_file.h"
#include "platform/folder_lock.h"
#include "platform/paths.h"
#include "platform/ui/ui_helpers.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace mx {

namespace {

QString DatabasePassword()
{
    return platform::ReadConfig(QStringLiteral("date"), QStringLiteral("dbpwd"));
}

// The failed files below folder, one a line, at most twenty.
QString FailedNames(const QStringList& failed, const QString& folder)
{
    QStringList names;
    for (const QString& f : failed.mid(0, 20))
        names << (f.startsWith(folder + QLatin1Char('/')) ? f.mid(folder.size() + 1) : f);
    if (failed.size() > 20)
        names << QStringLiteral("……");
    return names.join(QLatin1Char('\n'));
}

// The backup, the restore, the compaction and the rebuilding work on the
// database file; an archive on a server is kept with the server's tools.
bool RefusedOnServer()
{
    if (!platform::IsServerAddress(session().DatabasePath))
        return false;
    platform::MessageBox(QStringLiteral("数据库在服务器上，请用服务器的工具（如 pg_dump、pg_restore）备份、恢复和维护。"),
                         QStringLiteral("提示"), platform::Icon::Information);
    return true;
}

}  // namespace

DataCopyReport GlobalParametersWindow::runCopy(
    const std::function<DataCopyReport(CopyObserver&, const std::atomic<bool>&)>& task)
{
    // No other connection of the program is on the file while it is copied.
    const DocumentDatabase::QuickChecksPaused noChecks;
    session().db->CloseDatabase();
    session().CurrentResultSet = 0;
    DataCopyReport report;
    // No owner: the window stands on its own while the connection is closed.
    CopyProgressWindow window([&](CopyObserver& observer, const std::atomic<bool>& stop) { report = task(observer, stop); },
                              nullptr);
    window.exec();
    if (window.forced())
        report.stopped = true;
    return report;
}

bool GlobalParametersWindow::reopenDatabase()
{
    Session& s = session();
    if (!s.db)
        return false;
    s.CurrentResultSet = 0;
    return s.db->NewOpenDatabase(s.DatabasePath, DatabasePassword()) == 1;
}

void GlobalParametersWindow::endProgram()
{
    platform::MessageBox(QStringLiteral("数据库打开失败!"), QStringLiteral("提示"), platform::Icon::Error);
    QCoreApplication::exit(1);
    reject();
}

// Backs the archive up into target (the backup service, on the copy
// worker, with a connection of its own while the program's stays open);
// true when the backup is complete and checked.
bool GlobalParametersWindow::backupTo(const QString& target)
{
    const QString data = DataFolder(platform::ProgramFolder());
    if (IsSameOrInside(target, data)) {
        platform::MessageBox(QStringLiteral("备份目标目录不能是数据目录或其中的文件夹，请另选目录!"), QStringLiteral("提示"),
                             platform::Icon::Error);
        return false;
    }
    const QString password = DatabasePassword();
    const QString database = session().DatabasePath;
    BackupReport report;
    CopyProgressWindow window(
        [&](CopyObserver& observer, const std::atomic<bool>& stop) {
            report = BackupArchive(database, password, target, BackupTarget::MayHoldFiles, observer, stop);
        },
        nullptr);
    window.exec();
    if (window.forced() && report.ok())
        report.outcome = BackupReport::Stopped;
    if (report.outcome == BackupReport::Stopped) {
        platform::MessageBox(QStringLiteral("备份已中止，备份目录中的数据不完整!"), QStringLiteral("提示"),
                             platform::Icon::Warning);
    } else if (!report.failed.isEmpty()) {
        platform::MessageBox(QStringLiteral("备份失败! 共有%1个文件未能复制:\n").arg(report.failed.size())
                                 + FailedNames(report.failed, data),
                             QStringLiteral("提示"), platform::Icon::Error);
    } else if (!report.ok()) {
        platform::MessageBox(QStringLiteral("备份失败! ") + report.problems.join(QLatin1Char('\n')), QStringLiteral("提示"),
                             platform::Icon::Error);
    } else {
        platform::MessageBox(QStringLiteral("备份成功!"), QStringLiteral("提示"), platform::Icon::Information);
    }
    LogWriter(BackupLogText(report, target));
    return report.ok();
}

void GlobalParametersWindow::备份按钮_clicked()
{
    if (RefusedOnServer())
        return;
    const QString target = platform::GetExistingDirectory(this, QStringLiteral("请选择备份目标目录:"), QString());
    if (target.isEmpty())
        return;
    backupTo(QDir::cleanPath(target));
}

void GlobalParametersWindow::恢复按钮_clicked()
{
    if (RefusedOnServer())
        return;
    QString source = platform::GetExistingDirectory(this, QStringLiteral("请选择源备份目录:"), QString());
    if (source.isEmpty())
        return;
    source = QDir::cleanPath(source);
    if (!QFileInfo(source + QStringLiteral("/files.dat")).isFile()) {
        platform::MessageBox(QStringLiteral("不是本系统的备份目录! 请重新选择..."), QStringLiteral("提示"),
                             platform::Icon::Information);
        return;
    }
    const QString folder = platform::ProgramFolder();
    const QString password = DatabasePassword();
    const DataCopyReport report = runCopy([&](CopyObserver& observer, const std::atomic<bool>& stop) {
        return StageRestore(folder, source, password, observer, stop);
    });
    QString refusal;
    if (report.stopped)
        refusal = QStringLiteral("恢复已中止，当前数据没有改变。");
    else if (!report.failed.isEmpty())
        refusal = QStringLiteral("恢复失败! 共有%1个文件未能复制，当前数据没有改变:\n").arg(report.failed.size())
                  + FailedNames(report.failed, source);
    else if (!report.damage.isEmpty())
        refusal = QStringLiteral("恢复失败! 备份目录中的数据库不能使用（%1），当前数据没有改变。").arg(report.damage);
    else if (!report.damaged.isEmpty())
        refusal = QStringLiteral("恢复失败! 备份中有%1个文件缺失或内容与校验值不符，当前数据没有改变:\n").arg(report.damaged.size())
                  + report.damaged.mid(0, 20).join(QLatin1Char('\n'));
    // The archive stays locked across the swap: the program's lock moves
    // to the restored folder, the old one goes with the replaced folder.
    platform::FolderLock unused;
    platform::FolderLock& held = session().DataLock && IsSameOrInside(QFileInfo(session().DatabasePath).absolutePath(),
                                                                      DataFolder(folder))
                                     ? *session().DataLock
                                     : unused;
    platform::FolderLock oldLock;
    QString error;
    if (refusal.isEmpty() && !SwapInRestoredData(folder, held, oldLock, &error))
        refusal = QStringLiteral("恢复失败! 数据目录不能替换（%1），当前数据没有改变。").arg(error);
    if (refusal.isEmpty() && !reopenDatabase()) {
        // The restored database does not open: the old Data comes back,
        // with its lock.
        held.Swap(oldLock);
        if (!SwapBackReplacedData(folder) || !reopenDatabase()) {
            endProgram();
            return;
        }
        refusal = QStringLiteral("恢复失败! 恢复的数据库不能打开，当前数据没有改变。");
    }
    if (!refusal.isEmpty()) {
        platform::MessageBox(refusal, QStringLiteral("提示"), platform::Icon::Error);
        if (!session().db->IsOpen() && !reopenDatabase())
            endProgram();
        return;
    }
    DropReplacedData(folder);
    oldLock.Release();
    LogWriter(RestoreLogText(source));
    reloadAfterDataChange();
    platform::MessageBox(QStringLiteral("恢复成功!"), QStringLiteral("提示"), platform::Icon::Information);
}

void GlobalParametersWindow::压缩按钮_clicked()
{
    if (RefusedOnServer())
        return;
    Session& s = session();
    QString error;
    bool ok;
    {
        platform::WaitCursor wait;
        s.CurrentResultSet = 0;
        const DocumentDatabase::QuickChecksPaused noChecks;
        ok = CompactDatabase(*s.db, s.DatabasePath, DatabasePassword(), &error);
    }
    if (!s.db->IsOpen()) {
        endProgram();
        return;
    }
    if (!ok) {
        platform::MessageBox(QStringLiteral("压缩优化数据库失败! ") + error, QStringLiteral("提示"), platform::Icon::Error);
        return;
    }
    // Measured with stat: opening the file would end the connection's locks.
    const qint64 size = platform::FileSize64(s.DatabasePath);
    LogWriter(CompactLogText(size));
    platform::MessageBox(QStringLiteral("压缩优化数据库完成! 数据库文件现为") + SizeText(size), QStringLiteral("提示"),
                         platform::Icon::Information);
}

void GlobalParametersWindow::重建按钮_clicked()
{
    if (RefusedOnServer())
        return;
    if (platform::MessageBox(QStringLiteral("重建数据库将清空当前数据, 恢复至系统初始状态! 是否继续?"), QStringLiteral("提示"),
                             platform::Icon::Warning, platform::Buttons::YesNo)
        != platform::AnswerYes)
        return;
    const int backup = platform::MessageBox(QStringLiteral("重建之前是否先备份数据库?"), QStringLiteral("提示"),
                                            platform::Icon::Question, platform::Buttons::YesNoCancel);
    if (backup == platform::AnswerCancel)
        return;
    QString backupFolder;
    if (backup == platform::AnswerYes) {
        const QString target = platform::GetExistingDirectory(this, QStringLiteral("请选择备份目标目录:"), QString());
        if (target.isEmpty() || !backupTo(QDir::cleanPath(target)))
            return;  // no complete backup: nothing is cleared
        backupFolder = QDir::cleanPath(target);
    }
    Session& s = session();
    QString mm, qrmm;
    if (!ReadAdminPassword(*s.db, &mm, &qrmm)) {
        platform::MessageBox(QStringLiteral("重建失败! 读不到操作员 Admin 的口令。"), QStringLiteral("提示"),
                             platform::Icon::Error);
        return;
    }
    QString error;
    bool rebuilt;
    {
        platform::WaitCursor wait;
        const DocumentDatabase::QuickChecksPaused noChecks;
        s.db->CloseDatabase();
        s.CurrentResultSet = 0;
        rebuilt = RebuildDatabaseFile(s.DatabasePath, DatabasePassword(), mm, qrmm,
                                      DataFolder(platform::ProgramFolder()) + QStringLiteral("/Lf"), &error);
    }
    if (!reopenDatabase()) {
        endProgram();
        return;
    }
    if (!rebuilt) {
        platform::MessageBox(QStringLiteral("重建失败，当前数据没有改变。") + error, QStringLiteral("提示"),
                             platform::Icon::Error);
        return;
    }
    LogWriter(RebuildLogText(backupFolder));
    reloadAfterDataChange();
    platform::MessageBox(QStringLiteral("重建数据库完成!"), QStringLiteral("提示"), platform::Icon::Information);
}

void GlobalParametersWindow::阅览量清零按钮_clicked()
{
    if (platform::MessageBox(QStringLiteral("确定清零文件阅览次数吗?"), QStringLiteral("提示"), platform::Icon::Question,
                             platform::Buttons::YesNo)
        != platform::AnswerYes)
        return;
    if (!ResetViewCounts(*session().db)) {
        platform::MessageBox(QStringLiteral("阅览次数清零失败!"), QStringLiteral("提示"), platform::Icon::Error);
        return;
    }
    if (workspace_ && workspace_->fileList->listModel()->rowCount() > 0)
        ReloadFileList(workspace_->fileList);
    platform::MessageBox(QStringLiteral("阅览次数已清零!"), QStringLiteral("提示"), platform::Icon::Information);
}

// After a restore or rebuild: the settings, the banner and every pane read
// the database again.
void GlobalParametersWindow::reloadAfterDataChange()
{
    Session& s = session();
    DocumentDatabase& db = *s.db;
    BannerSettings banner;
    if (ReadBannerSettings(db, &banner)) {
        s.DisplayMode = banner.ms;
        s.ViewCountSwitch = banner.ylcs;
    }
    s.SortExpression = ReadSortExpression(db);
    UploadSettings upload;
    if (ReadUploadSettings(db, &upload)) {
        s.UploadFilter = upload.restricted ? upload.filter : QString();
        s.SizeLimitMB = SizeLimitFromText(upload.sizeText);
    }
    load();
    Q_EMIT bannerChanged(banner.wz, banner.bjfs, banner.bjys, banner.bjtp);
    Q_EMIT displayModeChanged(s.DisplayMode);
    if (!workspace_)
        return;
    if (QAction* one = workspace_->menuAction(QStringLiteral("界面"), QStringLiteral("显示模式一")))
        one->setChecked(s.DisplayMode == 1);
    if (QAction* two = workspace_->menuAction(QStringLiteral("界面"), QStringLiteral("显示模式二")))
        two->setChecked(s.DisplayMode != 1);
    s.TreeLastItem = workspace_->groupTree->LoadGroupTree(QStringLiteral("wjfz"));
    // The list starts empty again, as after the start-up.
    workspace_->fileList->setListCondition(ListCondition::All());
    BuildListColumns(workspace_->fileList, QStringLiteral("wj"));
    LoadFieldTitles(workspace_->recordPanel);
    workspace_->recordPanel->ShowViewState();
    workspace_->quickFilter->FillFieldChooser();
}

void GlobalParametersWindow::修改自定义项按钮_clicked()
{
    FieldOptionsWindow window(this, QString());
    if (workspace_)
        window.SetFieldRenameWindow(workspace_->hooks.openFieldRename);
    window.exec();
}

// The entries of MainWindow's menu "设置" that the buttons stand for, with
// their own permission tests; an entry whose window is not built does nothing.
void GlobalParametersWindow::runMenuEntry(const QString& entry)
{
    if (!workspace_)
        return;
    if (QAction* action = workspace_->menuAction(QStringLiteral("设置"), entry))
        action->trigger();
}

void GlobalParametersWindow::排序方式按钮_clicked()
{
    if (!workspace_)
        return;
    SortOrderWindow window(workspace_->fileList, this);
    window.exec();
}

}  // namespace mx
