/*
 * Gives the command-line verbs their printing, progress line, stop flag and the way from a program
 * folder to a signed-in operator. ReadArchive has to run first, because SignIn opens the database
 * with the path and password it stored in the session. SignIn then fills in the operator's name
 * and rights, on which holds and Log depend. Both print one failure line and return an exit
 * status, so a verb can pass that status on.
 */
#include "cli/tool_session.h"

#include "auth/operator_store.h"
#include "auth/password_attempts.h"
#include "auth/password_throttle.h"
#include "common/log_writer.h"
#include "common/permission.h"
#include "db/permission_names.h"
#include "files/file_contents_paths.h"
#include "platform/ini_file.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace mx::cli {

namespace {

// Atomic because the signal handler writes it while ordinary code reads it through StopRequested.
std::atomic<bool> stopFlag{false};

void onStopSignal(int)
{
    stopFlag = true;
}

}  // namespace

void PrintLine(FILE* stream, const QString& text)
{
    std::fputs(text.toUtf8().constData(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

void PrintProblem(const char* zh, const char* en, const QString& detail)
{
    QString line = QStringLiteral("mx_tool: ") + QString::fromUtf8(zh) + QStringLiteral(" / ") + QString::fromUtf8(en);
    if (!detail.isEmpty())
        line += QStringLiteral(": ") + detail;
    PrintLine(stderr, line);
}

QString ReadInputLine()
{
    // Static because QTextStream reads ahead: a new stream for each call would lose the lines the
    // previous one had already buffered.
    static QTextStream in(stdin);
    QString line = in.readLine();
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line;
}

Progress::Progress() : terminal_(::isatty(2) == 1) {}

Progress::~Progress()
{
    Done();
}

void Progress::Show(const QString& text)
{
    if (!terminal_)
        return;
    // "\r" goes back to the first column and ESC[K erases the rest, so a short text leaves nothing
    // of a longer one behind.
    std::fprintf(stderr, "\r\033[K%s", text.toUtf8().constData());
    std::fflush(stderr);
    shown_ = true;
}

void Progress::Done()
{
    // Testing shown_ makes a second call harmless, as when the destructor follows an explicit
    // Done.
    if (shown_)
        std::fputs("\r\033[K", stderr);
    shown_ = false;
}

const std::atomic<bool>& StopRequested()
{
    return stopFlag;
}

void InstallStopSignals()
{
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

bool ToolSession::holds(const QString& right) const
{
    return PermissionCheck(rights, allRights, right);
}

void ToolSession::Log(const QString& text)
{
    // If the entry cannot be stored, its text still reaches standard error.
    if (!db.IsOpen() || !WriteLog(db, operatorName, text))
        PrintProblem("日志无法写入", "the log line cannot be written", text);
}

int ReadArchive(const QString& programFolder, ToolSession* s)
{
    if (!QFileInfo(programFolder).isDir()) {
        PrintProblem("不是文件夹", "not a folder", programFolder);
        return ExitUsage;
    }
    // Made absolute so that the default database path below does not depend on the working
    // directory.
    s->programFolder = QDir(programFolder).absolutePath();
    platform::SetProgramFolder(s->programFolder);
    s->databasePath = platform::ReadConfigPath(QStringLiteral("date"), QStringLiteral("db"),
                                               s->programFolder + QStringLiteral("/Data/files.dat"));
    s->databasePassword = platform::ReadConfig(QStringLiteral("date"), QStringLiteral("dbpwd"));
    QString why;
    if (!SetOutsideKeepingFor(s->databasePath, &why)) {
        PrintProblem("共享文件夹无法使用", "the shared folder cannot be used", ConfiguredSharedFolder() + QStringLiteral(": ") + why);
        return ExitFailed;
    }
    return ExitDone;
}

int SignIn(ToolSession* s, const QString& operatorName, const QString& requiredRight)
{
    if (operatorName.isEmpty()) {
        PrintProblem("缺少 --operator", "--operator NAME is needed");
        return ExitUsage;
    }
    QString password = qEnvironmentVariable("MX_OPERATOR_PASSWORD");
    // A variable that is set but empty counts as an empty password; standard input is read only
    // when it is unset.
    if (!qEnvironmentVariableIsSet("MX_OPERATOR_PASSWORD"))
        password = ReadInputLine();
    if (s->db.NewOpenDatabase(s->databasePath, s->databasePassword) != 1) {
        PrintProblem("数据库无法打开", "the database cannot be opened", s->databasePath + QStringLiteral(": ") + s->db.LastError());
        return ExitFailed;
    }
    const AttemptSubject who = OperatorAttempts(operatorName);
    // Checked before the password, so during the wait even the right one is refused and no further
    // failure is recorded.
    const int wait = AttemptWaitSeconds(s->db, who, PasswordClockMs());
    if (wait > 0) {
        PrintProblem(PasswordWaitText(wait).toUtf8().constData(), "too many wrong passwords: try again later",
                     QStringLiteral("%1 s").arg(wait));
        return ExitRefused;
    }
    const std::optional<OperatorSignIn> signIn = ReadOperatorSignIn(s->db, operatorName);
    const bool active = ReadActiveOperatorNames(s->db).contains(operatorName);
    // An unknown name, an inactive operator and a wrong password share one message, and each is
    // recorded as a failed attempt.
    if (!signIn || !active || !OperatorPasswordMatches(s->db, operatorName, password)) {
        const FailedAttempt failed = RecordFailedAttempt(s->db, who, PasswordClockMs());
        PrintProblem("操作员或口令不对", "wrong operator or password",
                     failed.delaySeconds > 0 ? QStringLiteral("wait %1 s").arg(failed.delaySeconds) : QString());
        return ExitRefused;
    }
    ClearFailedAttempts(s->db, who);
    UpgradeClearTextPassword(s->db, operatorName, password, signIn->storedPassword);
    s->operatorName = operatorName;
    s->rights = signIn->rights;
    s->allRights = RightsHold(signIn->rights, AdminPermission());
    // The session already carries the operator's name and rights here, so a caller must go by the
    // returned status, not by those fields.
    if (!requiredRight.isEmpty() && !s->holds(requiredRight)) {
        PrintProblem("没有权限", "the operator lacks the right", requiredRight);
        return ExitRefused;
    }
    return ExitDone;
}

}  // namespace mx::cli
