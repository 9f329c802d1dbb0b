// mx_tool: work on an archive from the command line, without the windows.
// It links the domain libraries only (no Qt Gui or Widgets); the verbs that
// act for an operator are in cli/.
//   mx_tool verify <program folder>   exit 0 sound, 1 faults, 2 usage
//   mx_tool migrate [--password-stdin] [--shared-folder DIR] <program folder> <server address>
//                                     exit 0 done, 1 failed, 2 usage,
//                                     3 target not empty
//   mx_tool backup|restore|import|export|list ...  (see the usage text)
//                                     exit 0 done, 1 failed, 2 usage, 3 refused
//   mx_tool index <program folder> [--rebuild] [--wait]
//                                     exit 0 done, 1 failed, 2 usage
//   mx_tool role-password <server address> <operator>   (the password on stdin)
//                                     exit 0 done, 1 failed, 2 usage, 3 refused
#include "admin/archive_migrate.h"
#include "admin/archive_verify.h"
#include "cli/tool_options.h"
#include "cli/tool_verbs.h"
#include "content/index_command.h"
#include "db/server_sign_in.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMap>
#include <QStringList>

#include <QTextStream>

#include <cstdio>

namespace {

// Printed first whichever verb the usage is for, so one verb's help still shows how the others are
// called. An option added to shapeOf has to be added to these texts by hand, as nothing ties the
// two together.
const char* const kSynopsis =
    "用法 / usage: mx_tool verify <程序文件夹 / program folder>\n"
    "              mx_tool migrate [--password-stdin] [--shared-folder 文件夹 / DIR]\n"
    "                              <程序文件夹 / program folder> <服务器地址 / server address>\n"
    "              mx_tool backup  --operator NAME FOLDER TARGET\n"
    "              mx_tool restore --operator NAME FOLDER BACKUP\n"
    "              mx_tool import  --operator NAME [--recursive] [--create-groups] [--duplicates=skip|add]\n"
    "                              [--group-password] FOLDER GROUP FILE|DIR...\n"
    "              mx_tool export  --operator NAME [--subfolders] [--group-password] FOLDER GROUP DIR\n"
    "              mx_tool list    --operator NAME [--group G] [--filter TEXT] [--format tsv|json]\n"
    "                              [--group-password] FOLDER\n"
    "              mx_tool index <程序文件夹 / program folder> [--rebuild] [--wait]\n"
    "              mx_tool role-password <服务器地址 / server address> <操作员 / operator>\n"
    "\n";

// The exit statuses named here are the ones verify() and usageError() return, so a change to
// either belongs in this text too.
const char* const kVerify =
    "verify  检查档案，不做任何修改：按 Config.ini 找到数据库，只读打开（不加写锁），\n"
    "        运行数据库完整性检查，核对每个文件的内容（在数据库中，或为大小正确的外部文件）\n"
    "        与其校验值是否一致，并列出没有记录对应的外部文件。每个问题输出一行。\n"
    "        Checks the archive without changing anything: finds the database through\n"
    "        Config.ini, opens it for reading only (no write lock), runs the database's\n"
    "        integrity check, checks that every file's contents are there (in the\n"
    "        database, or as an outside copy of the right size) and match their digest,\n"
    "        and lists outside copies that no row names. One line per fault.\n"
    "\n"
    "        退出码 / exit status: 0 完好 sound, 1 发现问题 faults found, 2 用法错误 usage error\n"
    "\n";
// The four statuses at the end mirror the switch in migrate() together with usageError(). The two
// options described last are the ones shapeOf accepts for this verb.
const char* const kMigrate =
    "migrate 把 SQLite 档案复制到 PostgreSQL 服务器上一个空的数据库（postgresql://主机[:端口]/库名）：\n"
    "        所有表保留原有的 id 和编号，文件内容连同外部文件一并存入服务器，在一个事务中完成；\n"
    "        提交前核对每张表的记录数和每个文件的校验值。源档案只读打开，不做任何修改。\n"
    "        角色密码取自环境变量 PGPASSWORD，或用 --password-stdin 从标准输入读取一行；\n"
    "        不要把密码写在命令行上。进度输出到标准错误。\n"
    "        Copies an SQLite archive into an empty database on a PostgreSQL server\n"
    "        (postgresql://host[:port]/name) in one transaction: every table with its ids\n"
    "        and numbers, the contents and the outside copies into the server. Before\n"
    "        the commit it checks the row count of every table and every file's digest.\n"
    "        The source is opened for reading only and never changed. The role's\n"
    "        password comes from PGPASSWORD, or one line on standard input with\n"
    "        --password-stdin; never put it on the command line. Progress goes to\n"
    "        standard error.\n"
    "        给出 --shared-folder 时，外部文件复制到该共享文件夹的 Lf/<编号>/ 中（记录指向那里），\n"
    "        不存入服务器；各工作站的 Config.ini 用 lfdir= 指向同一个文件夹。\n"
    "        With --shared-folder the outside copies are copied into Lf/<number>/ of that\n"
    "        shared folder (their rows name them there) rather than into the server; the\n"
    "        Config.ini of every workstation names the same folder with lfdir=.\n"
    "        退出码 / exit status: 0 完成 done, 1 失败（目标保持为空）failed (the target is left\n"
    "        empty), 2 用法错误 usage error, 3 目标或共享文件夹不是空的 the target or the shared\n"
    "        folder is not empty\n"
    "\n"
    "  --password-stdin  从标准输入读取服务器密码 / read the server password from standard input\n"
    "  --shared-folder DIR  外部文件的共享文件夹 / the shared folder of the outside copies\n"
    "\n";

// This text and those of restore, import, export and list name no exit statuses of their own:
// printUsage puts kActing after them, which lists the statuses they share.
const char* const kBackup =
    "backup  备份正在使用的档案：数据库在一个时刻的完整副本（SQLite 在线备份，不妨碍其他人继续工作），\n"
    "        检查其页面，再复制该副本中记录所指的每个外部文件（复制时按校验值核对），全部写入磁盘，\n"
    "        只有本人可读（文件夹 0700，文件 0600）。TARGET 不存在时建立，不是空的则拒绝。\n"
    "        结果可由程序的恢复和 mx_tool restore、mx_tool verify 使用。服务器上的档案请用服务器的工具。\n"
    "        Backs up a live archive: the database as of one moment (SQLite's online backup;\n"
    "        nobody waits for it), its pages checked, then every outside copy that copy's rows\n"
    "        name, each checked against its digest as it is copied; all flushed to disk,\n"
    "        readable by the owner only. TARGET is made when missing and refused when not\n"
    "        empty. The program's restore, mx_tool restore and verify accept the result. An\n"
    "        archive on a server is backed up with the server's tools. Needs the right 全局参数.\n"
    "\n";
const char* const kRestore =
    "restore 用程序的恢复把备份换入 Data：先复制到旁边的文件夹并检查，再一步替换；任何程序\n"
    "        正在使用档案时拒绝。Replaces Data by the backup with the program's restore (a staged,\n"
    "        checked copy swapped in in one step); refused while any program holds the\n"
    "        archive. Needs the right 全局参数.\n"
    "\n";
const char* const kImport =
    "import  把文件（或文件夹中的文件）导入分组 GROUP（如 人事档案/合同），规则与批量导入相同：\n"
    "        编号、大小限制、校验值、日志。--recursive 把子文件夹导入同名的子分组（须已存在，或用\n"
    "        --create-groups 建立）。同名或内容相同的文件按 --duplicates：skip 跳过（默认），\n"
    "        add 照样导入。\n"
    "        Files (or a folder's files) into GROUP with the batch import's rules. --recursive\n"
    "        takes sub-folders into sub-groups of the same names (which must exist, or\n"
    "        --create-groups makes them). --duplicates=skip (default) leaves out a file whose\n"
    "        name or contents are stored already, add stores it all the same. Needs the\n"
    "        right 批量导入.\n"
    "\n";
const char* const kExport =
    "export  把分组 GROUP 及其子分组的文件写到 DIR，--subfolders 按分组路径分文件夹。\n"
    "        Writes the files of GROUP and of its sub-groups into DIR, with --subfolders in\n"
    "        one folder per group path. Needs the right 批量导出.\n"
    "\n";
// Carries its own exit statuses because index does not sign in as an operator, so kActing is not
// printed after it.
const char* const kIndex =
    "index   更新内容索引：缺少或过时的文件排入队列，已删除文件的文本移除；--rebuild 全部重新排队；\n"
    "        --wait 在此提取并索引，队列为空后结束（否则由程序在后台完成）。\n"
    "        Brings the content index up to date: files with a missing or stale text are\n"
    "        queued, the texts of deleted files dropped; --rebuild queues every file;\n"
    "        --wait extracts and indexes here and ends when the queue is empty (else the\n"
    "        program does it in the background).\n"
    "        退出码 / exit status: 0 完成 done, 1 失败 failed, 2 用法错误 usage error\n"
    "\n";
// Status 3 here is the WrongPassword case of rolePassword(); every other failure reported by the
// switch there ends with 1.
const char* const kRolePassword =
    "role-password 给服务器上操作员的角色设置口令（如迁移之后，角色还没有口令）：口令从标准输入读取一行，\n"
    "        须是该操作员登录用的口令；不要把口令写在命令行上。连接服务器所用的口令取自 PGPASSWORD\n"
    "        或 ~/.pgpass。\n"
    "        Gives the operator's role on the server its password (as after a migration, whose\n"
    "        roles have none): one line read from standard input, which must be the password\n"
    "        the operator signs in with; never put it on the command line. The connection's\n"
    "        own password comes from PGPASSWORD or ~/.pgpass.\n"
    "        退出码 / exit status: 0 完成 done, 1 失败 failed, 2 用法错误 usage error,\n"
    "        3 口令不符 not the operator's password\n"
    "\n";
const char* const kList =
    "list    列出文件（列表的列；--group 分组及子分组，--filter 文件名包含的文字，\n"
    "        --content 文件内容包含的文字，另加一列摘要），--format tsv（默认，第一行为列名）\n"
    "        或 json；合计输出到标准错误。\n"
    "        Lists the files with the list's columns (--group: a group and its sub-groups;\n"
    "        --filter: text the file name contains; --content: text the file's contents\n"
    "        hold, with a snippet column) as tsv (the default, titles first) or json; the\n"
    "        totals go to standard error.\n"
    "\n";
// What the five operator verbs have in common, kept once. It also closes the full usage text,
// which is why the line for -h stands at its end.
const char* const kActing =
    "backup、restore、import、export、list 以操作员身份登录：--operator NAME，口令取自环境变量\n"
    "MX_OPERATOR_PASSWORD，或标准输入的一行（不要写在命令行上）；口令错误后等待时间递增。\n"
    "操作员的权限和受保护的分组与窗口中相同：进入受密码保护的分组需要 --group-password，\n"
    "其口令为标准输入的下一行。每个操作都记入日志。选项可放在参数之前或之后。\n"
    "These verbs sign in as an operator: --operator NAME, the password from\n"
    "MX_OPERATOR_PASSWORD or one line of standard input (never the command line), with\n"
    "the sign-in's growing wait after wrong passwords. The operator's rights and the\n"
    "protected groups apply as in the windows: a protected group needs --group-password,\n"
    "its password being the next line of standard input. Every action is logged. Options\n"
    "may stand before or after the arguments. A progress line goes to standard error when\n"
    "it is a terminal; Ctrl+C stops between two steps and leaves nothing half done.\n"
    "退出码 / exit status: 0 完成 done, 1 失败 failed, 2 用法错误 usage error, 3 拒绝 refused\n"
    "(没有权限、口令不对、分组受保护、档案正被使用、目标不是空的 / a missing right, a wrong\n"
    "password, a closed protected group, the archive held, the target not empty)\n"
    "\n"
    "  -h, --help        显示本说明 / show this text\n";

// Writes the synopsis, then the part for one verb, or every part when the verb is empty or has no
// text. The caller picks the stream: stdout when help was asked for, stderr after a usage error,
// so that a mistake never mixes usage text into a verb's redirected output.
void printUsage(FILE* stream, const QString& verb)
{
    std::fputs(kSynopsis, stream);
    // A verb missing from this map is not an error: its help falls through to the full text below.
    const QMap<QString, const char*> texts = {
        {QStringLiteral("verify"), kVerify},   {QStringLiteral("migrate"), kMigrate}, {QStringLiteral("backup"), kBackup},
        {QStringLiteral("restore"), kRestore}, {QStringLiteral("import"), kImport},   {QStringLiteral("export"), kExport},
        {QStringLiteral("list"), kList},       {QStringLiteral("index"), kIndex},
        {QStringLiteral("role-password"), kRolePassword}};
    if (texts.contains(verb)) {
        std::fputs(texts.value(verb), stream);
        // The four verbs excluded here take no --operator, so the sign-in rules would mislead. For
        // example, "list" prints the synopsis, kList and kActing, while "verify" prints the
        // synopsis and kVerify only. A new verb without an operator must be added to this test as
        // well.
        if (verb != QLatin1String("verify") && verb != QLatin1String("migrate") && verb != QLatin1String("index")
            && verb != QLatin1String("role-password"))
            std::fputs(kActing, stream);
        return;
    }
    // The verbs without an operator come first and the five with one follow, so that kActing
    // stands directly after the verbs it speaks of.
    for (const char* text : {kVerify, kMigrate, kIndex, kRolePassword, kBackup, kRestore, kImport, kExport, kList, kActing})
        std::fputs(text, stream);
}

// Tells the parser what a verb accepts; null means the verb is unknown, which main also uses as
// its test for a known verb. There is no row for index, because main hands that verb over before
// anything is parsed.
const mx::cli::VerbShape* shapeOf(const QString& verb)
{
    // Has to be initialised before the map below, whose rows copy it.
    static const QStringList acting = {QStringLiteral("--operator")};
    // Each row holds the options that take a value, the plain flags, and the least and greatest
    // number of words after the verb, with -1 for no upper limit. So "import FOLDER GROUP a.pdf
    // b.pdf" has four words, which fits 3 and -1, while export takes exactly three. main reads
    // words by fixed position and relies on these minimums.
    static const QMap<QString, mx::cli::VerbShape> shapes = {
        {QStringLiteral("verify"), {{}, {}, 1, 1}},
        {QStringLiteral("role-password"), {{}, {}, 2, 2}},
        {QStringLiteral("migrate"), {{QStringLiteral("--shared-folder")}, {QStringLiteral("--password-stdin")}, 2, 2}},
        {QStringLiteral("backup"), {acting, {}, 2, 2}},
        {QStringLiteral("restore"), {acting, {}, 2, 2}},
        {QStringLiteral("import"),
         {{QStringLiteral("--operator"), QStringLiteral("--duplicates")},
          {QStringLiteral("--recursive"), QStringLiteral("--create-groups"), QStringLiteral("--group-password")},
          3,
          -1}},
        {QStringLiteral("export"), {acting, {QStringLiteral("--subfolders"), QStringLiteral("--group-password")}, 3, 3}},
        {QStringLiteral("list"),
         {{QStringLiteral("--operator"), QStringLiteral("--group"), QStringLiteral("--filter"), QStringLiteral("--format"),
           QStringLiteral("--content")},
          {QStringLiteral("--group-password")},
          1,
          1}},
    };
    // The pointer leads into the static map, which is never changed after it is built, so it stays
    // valid for as long as the verbs run.
    const auto it = shapes.find(verb);
    return it == shapes.end() ? nullptr : &it.value();
}

// Writes one line as UTF-8 whatever the locale is. The temporary byte array lives until the end of
// the fputs statement, so its data pointer is good for that call but must not be kept.
void print(FILE* stream, const QString& text)
{
    std::fputs(text.toUtf8().constData(), stream);
    std::fputc('\n', stream);
}

// The verb whose help a usage error shows. main sets it once, right after parsing and before the
// first call that can reach usageError; empty means the full text.
QString currentVerb;

// Returns the exit status for wrong usage, so a caller can report and leave in a single return
// statement. The reason is printed before the usage text, which can be long.
int usageError(const QString& why)
{
    print(stderr, QStringLiteral("mx_tool: ") + why);
    printUsage(stderr, currentVerb);
    return 2;
}

// A path that is not a folder counts as wrong usage and ends with 2, not 1, so a script can tell a
// mistyped path from an archive with faults.
int verify(const QString& folder)
{
    if (!QFileInfo(folder).isDir())
        return usageError(QStringLiteral("不是文件夹 / not a folder: ") + folder);
    const mx::ArchiveReport report = mx::VerifyArchive(folder);
    // Only a warning: use by another program does not change the exit status by itself, but
    // changes made during the check can turn up as faults below. It goes to stderr to keep the
    // fault lines on stdout by themselves.
    if (report.inUse)
        print(stderr, QStringLiteral("注意：另一个程序正在使用此档案，检查期间的改动可能显示为问题。 / "
                                     "Note: another program is using this archive; changes made while it is "
                                     "checked may show as faults."));
    for (const QString& line : report.faults)
        print(stdout, line);
    // With faults the summary goes to stderr, so stdout then holds exactly one line per fault and
    // can be counted or piped. For a sound report the summary goes to stdout.
    print(report.sound() ? stdout : stderr, mx::ArchiveSummaryText(report));
    return report.sound() ? 0 : 1;
}

// Checks the arguments that can be checked locally, then leaves the copying to MigrateArchive and
// turns its outcome into an exit status. The folder is tested before standard input is touched, so
// a mistyped path fails without waiting for a password.
int migrate(const QString& folder, const QString& address, bool passwordOnStdin, const QString& sharedFolder)
{
    if (!QFileInfo(folder).isDir())
        return usageError(QStringLiteral("不是文件夹 / not a folder: ") + folder);
    // Stays empty without --password-stdin, and also when standard input ends before a line was
    // given; neither case is refused here.
    QString password;
    if (passwordOnStdin) {
        QTextStream in(stdin);
        // Drops the line end but keeps spaces, which therefore count as part of the password. The
        // stream may read ahead past this line, so nothing else should read standard input
        // afterwards.
        password = in.readLine();
    }
    // An empty value means that no shared folder is wanted and skips the test. A folder that is
    // named must exist already, as it is not made here.
    if (!sharedFolder.isEmpty() && !QFileInfo(sharedFolder).isDir())
        return usageError(QStringLiteral("共享文件夹不是文件夹 / the shared folder is not a folder: ") + sharedFolder);
    // Progress lines go to stderr as they arrive, which leaves stdout to the final message of a
    // migration that succeeded.
    const mx::MigrateReport report = mx::MigrateArchive(
        folder, address, password, [](const QString& line) { print(stderr, line); }, sharedFolder);
    switch (report.outcome) {
    case mx::MigrateReport::Done:
        print(stdout, report.message);
        return 0;
    // Kept apart from other failures so that a script can tell by status 3 that it has to choose
    // another target.
    case mx::MigrateReport::TargetNotEmpty:
        print(stderr, report.message);
        return 3;
    // Any outcome without a case of its own counts as failed, so one added later cannot pass for
    // success by accident.
    default:
        print(stderr, report.message);
        return 1;
    }
}

// mx_tool role-password: the operator's role given its password, read from
// standard input.
int rolePassword(const QString& address, const QString& name)
{
    // The password is read from standard input without a prompt. Only the line end is removed, so
    // a trailing space would be part of the password, and an empty line is passed on as it is.
    QTextStream in(stdin);
    const QString password = in.readLine();
    QString message;
    // The call fills in the message, which the failing cases print; the text for success is made
    // here from the operator's name.
    switch (mx::SetOperatorRolePassword(address, name, password, &message)) {
    case mx::RolePasswordSet::Done:
        print(stdout, QStringLiteral("已设置 %1 的角色口令 / the role of %1 has its password").arg(name));
        return 0;
    case mx::RolePasswordSet::WrongPassword:
        print(stderr, message);
        return 3;
    // Everything but success and a wrong password ends with 1.
    default:
        print(stderr, message);
        return 1;
    }
}

// mx_tool index: the content index brought up to date (content/index_command.h).
int index(const QStringList& args)
{
    // The arguments come without the verb itself. The two callbacks are for stdout and stderr, in
    // that order, and the command's own result becomes the exit status.
    return mx::RunIndexCommand(args, {[](const QString& line) { print(stdout, line); },
                                      [](const QString& line) { print(stderr, line); }});
}

}  // namespace

// Runs one verb and returns its exit status. index goes its own way first; the rest is parsed
// against shapeOf, then help, parse errors and a missing verb are dealt with in that order. The
// verbs without an operator are dispatched next, and the remaining ones only after --operator has
// been checked.
int main(int argc, char* argv[])
{
    // Must exist before arguments() is called below, which returns nothing without an application
    // object.
    QCoreApplication app(argc, argv);
    // Drops the program name, so the first element is the verb. With no arguments the list is
    // empty, and value(0) below yields an empty string where at(0) would be out of range.
    const QStringList args = QCoreApplication::arguments().mid(1);
    // The content index has options of its own.
    if (args.value(0) == QLatin1String("index"))
        return index(args.mid(1));
    const mx::cli::ToolCommand command = mx::cli::ParseToolCommand(args, shapeOf);
    // An unknown verb is replaced by an empty string, so the usage shown after an error covers all
    // verbs.
    currentVerb = shapeOf(command.verb) ? command.verb : QString();
    // Help that was asked for is a success on stdout. If the command line also has an error, this
    // test fails and the next one ends the run with 2.
    if (command.help && command.error.isEmpty()) {
        printUsage(stdout, currentVerb);
        return 0;
    }
    if (!command.error.isEmpty())
        return usageError(command.error);
    // Reached when parsing found no error but there is no verb either, as when the tool is started
    // without arguments.
    if (command.verb.isEmpty())
        return usageError(QStringLiteral("缺少命令 / no command given"));
    const QString& verb = command.verb;
    // Positions 0 and 1 exist because the shape of migrate asks for exactly two words; lowering
    // that count in shapeOf would make these at() calls run out of range.
    if (verb == QLatin1String("migrate"))
        return migrate(command.words.at(0), command.words.at(1), command.has(QStringLiteral("--password-stdin")),
                       command.value(QStringLiteral("--shared-folder")));
    if (verb == QLatin1String("verify"))
        return verify(command.words.at(0));
    if (verb == QLatin1String("role-password"))
        return rolePassword(command.words.at(0), command.words.at(1));
    // One test for all the verbs below, so none of them starts without an operator's name. An
    // option given with an empty value is refused like a missing one. A verb that needs no
    // operator has to be dispatched above this line.
    if (command.value(QStringLiteral("--operator")).isEmpty())
        return usageError(QStringLiteral("缺少 --operator / --operator NAME is needed"));
    if (verb == QLatin1String("backup"))
        return mx::cli::RunBackup(command);
    if (verb == QLatin1String("restore"))
        return mx::cli::RunRestore(command);
    if (verb == QLatin1String("import"))
        return mx::cli::RunImport(command);
    if (verb == QLatin1String("export"))
        return mx::cli::RunExport(command);
    // list is the one verb of shapeOf left at this point, so it needs no test. A new verb given a
    // shape but no branch above would end up here and run as list.
    return mx::cli::RunList(command);
}
