// mx_tool backup and restore: the program's own backup service and its
// staged restore, for an operator holding the right of the window that
// offers them.

#include "admin/archive_backup.h"
#include "admin/data_folder.h"
#include "cli/tool_session.h"
#include "cli/tool_verbs.h"
#include "platform/folder_lock.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>

namespace mx::cli {

namespace {

// Both verbs pass this right to SignIn, and neither starts copying unless that returns ExitDone.
const QString kRight = QStringLiteral("全局参数");

// The progress line of the copy on a terminal.
class ToolObserver : public CopyObserver {
public:
    explicit ToolObserver(Progress& progress) : progress_(progress) {}
    void Caption(const QString& text) override
    {
        caption_ = text;
        progress_.Show(caption_);
    }
    void ItemRange(int maximum) override { maximum_ = maximum; }
    void ItemPosition(int position) override
    {
        // Without a positive maximum no count is shown. After ItemRange(40), position 7 shows the
        // caption followed by " 7/40"; the maximum stays in force until the next ItemRange.
        if (maximum_ > 0)
            progress_.Show(caption_ + QStringLiteral(" %1/%2").arg(position).arg(maximum_));
    }
    void FilePercent(int) override {}

private:
    Progress& progress_;
    QString caption_;
    int maximum_ = 0;
};

// Reads the archive of FOLDER (the first word); an archive on a server is
// refused with the tools that keep it.
int readLocalArchive(const ToolCommand& command, ToolSession* s)
{
    const int code = ReadArchive(command.words.at(0), s);
    // One return serves two cases: a failed read hands on its own code, and a local archive hands
    // on ExitDone. Only an archive that was read and lies on a server goes further.
    if (code != ExitDone || !platform::IsServerAddress(s->databasePath))
        return code;
    PrintLine(stderr, QStringLiteral("mx_tool: ") + ServerBackupText());
    return ExitRefused;
}

}  // namespace

// Needs two words in the command, the archive folder and the target, as at() does not check for a
// missing one in a usable way. The archive is read first, then the operator signs in, and only
// then does the copy begin.
int RunBackup(const ToolCommand& command)
{
    ToolSession s;
    int code = readLocalArchive(command, &s);
    if (code != ExitDone)
        return code;
    if ((code = SignIn(&s, command.value(QStringLiteral("--operator")), kRight)) != ExitDone)
        return code;
    // A relative target is resolved against the working folder: from /srv/x, "../out/" becomes
    // /srv/out. The log and the messages then name the full path.
    const QString target = QDir::cleanPath(QFileInfo(command.words.at(1)).absoluteFilePath());
    InstallStopSignals();
    Progress progress;
    ToolObserver observer(progress);
    const BackupReport report =
        BackupArchive(s.databasePath, s.databasePassword, target, BackupTarget::MustBeEmpty, observer, StopRequested());
    progress.Done();
    // Logged before the outcome is looked at, so refused, stopped and failed backups leave an
    // entry too.
    s.Log(BackupLogText(report, target));
    for (const QString& line : report.problems)
        PrintLine(stderr, QStringLiteral("mx_tool: ") + line);
    // The problems are already printed, so Refused and the default only choose the exit code.
    switch (report.outcome) {
    case BackupReport::Done:
        // Each count stands in both the Chinese and the English half, and one arg() fills both.
        // The path goes in last, so a percent sign in it is not taken for a place marker.
        PrintLine(stdout, QStringLiteral("备份完成：%1 个文件，%2 个外部文件 / backup done: %1 file(s), %2 outside copies: %3")
                              .arg(report.rows)
                              .arg(report.copies)
                              .arg(target));
        return ExitDone;
    case BackupReport::Refused:
        return ExitRefused;
    case BackupReport::Stopped:
        PrintProblem("备份已中止，目标中没有完整的备份", "the backup was stopped; the target holds no complete backup", target);
        return ExitFailed;
    default:
        return ExitFailed;
    }
}

// Keeps the old Data until the restored database has been opened: the backup is staged beside it,
// swapped in, tried, and only then is the old Data dropped. A failure before that last step ends
// with ExitFailed and a reason in refusal.
int RunRestore(const ToolCommand& command)
{
    ToolSession s;
    int code = readLocalArchive(command, &s);
    if (code != ExitDone)
        return code;
    const QString backup = QDir::cleanPath(QFileInfo(command.words.at(1)).absoluteFilePath());
    // Only the presence of files.dat is tested here, before the lock is taken; whether the
    // database in it can be used shows in staged.damage.
    if (!QFileInfo(backup + QStringLiteral("/files.dat")).isFile()) {
        PrintProblem("不是本系统的备份目录", "not a backup of this system", backup);
        return ExitRefused;
    }
    const QString data = DataFolder(s.programFolder);
    // No program may hold the archive while its Data is replaced.
    platform::FolderLock lock;
    QString why;
    if (lock.Take(data, &why) != platform::FolderLock::Result::Taken) {
        PrintProblem("另一个程序正在使用此档案，不能恢复", "another program holds the archive: it cannot be restored", data);
        return ExitRefused;
    }
    if ((code = SignIn(&s, command.value(QStringLiteral("--operator")), kRight)) != ExitDone)
        return code;
    // The session's own connection must not stay on the database while Data is replaced; it is
    // opened again below.
    s.db.CloseDatabase();
    InstallStopSignals();
    Progress progress;
    ToolObserver observer(progress);
    const DataCopyReport staged = StageRestore(s.programFolder, backup, s.databasePassword, observer, StopRequested());
    progress.Done();
    // Empty means that all has gone well so far, and each later step runs only while it is. A stop
    // is tested first, so it is reported as a stop even if files failed too. With 35 failed files
    // the text gives the count 35 but lists 20 names.
    QString refusal;
    if (staged.stopped)
        refusal = QStringLiteral("恢复已中止，当前数据没有改变 / the restore was stopped; the archive is unchanged");
    else if (!staged.failed.isEmpty())
        refusal = QStringLiteral("恢复失败，%1 个文件未能复制，当前数据没有改变 / the restore failed: %1 file(s) could not be "
                                 "copied; the archive is unchanged: ")
                      .arg(staged.failed.size())
                  + staged.failed.mid(0, 20).join(QStringLiteral(", "));
    else if (!staged.damage.isEmpty())
        refusal = QStringLiteral("备份中的数据库不能使用，当前数据没有改变 / the backup's database cannot be used; the archive "
                                 "is unchanged: ")
                  + staged.damage;
    if (refusal.isEmpty() && !SwapInRestoredData(s.programFolder, &why))
        refusal = QStringLiteral("数据目录不能替换，当前数据没有改变 / the Data folder cannot be replaced; the archive is "
                                 "unchanged: ")
                  + why;
    // NewOpenDatabase returns 1 on success. The password is the one read with the current archive,
    // so a backup that needs another one does not pass and is swapped back.
    if (refusal.isEmpty() && s.db.NewOpenDatabase(s.databasePath, s.databasePassword) != 1) {
        // The restored database does not open: the old Data comes back.
        SwapBackReplacedData(s.programFolder);
        refusal = QStringLiteral("恢复的数据库不能打开，当前数据没有改变 / the restored database does not open; the archive "
                                 "is unchanged");
    }
    if (!refusal.isEmpty()) {
        PrintLine(stderr, QStringLiteral("mx_tool: ") + refusal);
        // The connection was closed before staging, so it is opened again to log the failure in
        // the archive that stayed. If that fails too, the entry is left out and the exit code is
        // the same.
        if (s.db.IsOpen() || s.db.NewOpenDatabase(s.databasePath, s.databasePassword) == 1)
            s.Log(QStringLiteral("恢复数据库失败：") + backup);
        return ExitFailed;
    }
    // No way back after this call, so it must stay behind the check of refusal. The log entry that
    // follows goes into the restored database, which is the one now open.
    DropReplacedData(s.programFolder);
    s.Log(QStringLiteral("恢复数据库：") + backup);
    PrintLine(stdout, QStringLiteral("恢复成功 / restored from: ") + backup);
    return ExitDone;
}

}  // namespace mx::cli
