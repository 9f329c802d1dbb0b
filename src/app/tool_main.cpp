// mx_tool: work on an archive from the command line, without the windows.
// It links the domain libraries only (no Qt Gui or Widgets).
//   mx_tool verify <program folder>   exit 0 sound, 1 faults, 2 usage
//   mx_tool migrate [--password-stdin] [--shared-folder DIR] <program folder> <server address>
//                                     exit 0 done, 1 failed, 2 usage,
//                                     3 target not empty
//   mx_tool index <program folder> [--rebuild] [--wait]
//                                     exit 0 done, 1 failed, 2 usage
#include "admin/archive_migrate.h"
#include "admin/archive_verify.h"
#include "content/index_command.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <QTextStream>

#include <cstdio>

namespace {

const char* const kUsage =
    "用法 / usage: mx_tool verify <程序文件夹 / program folder>\n"
    "              mx_tool migrate [--password-stdin] [--shared-folder 文件夹 / DIR]\n"
    "                              <程序文件夹 / program folder> <服务器地址 / server address>\n"
    "              mx_tool index <程序文件夹 / program folder> [--rebuild] [--wait]\n"
    "\n"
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
    "\n"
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
    "index   更新内容索引：缺少或过时的文件排入队列，已删除文件的文本移除；--rebuild 全部重新排队；\n"
    "        --wait 在此提取并索引，队列为空后结束（否则由程序在后台完成）。\n"
    "        Brings the content index up to date: files with a missing or stale text are\n"
    "        queued, the texts of deleted files dropped; --rebuild queues every file;\n"
    "        --wait extracts and indexes here and ends when the queue is empty (else the\n"
    "        program does it in the background).\n"
    "        退出码 / exit status: 0 完成 done, 1 失败 failed, 2 用法错误 usage error\n"
    "\n"
    "  --password-stdin  从标准输入读取服务器密码 / read the server password from standard input\n"
    "  --shared-folder DIR  外部文件的共享文件夹 / the shared folder of the outside copies\n"
    "  -h, --help        显示本说明 / show this text\n";

void print(FILE* stream, const QString& text)
{
    std::fputs(text.toUtf8().constData(), stream);
    std::fputc('\n', stream);
}

int usageError(const QString& why)
{
    print(stderr, QStringLiteral("mx_tool: ") + why);
    std::fputs(kUsage, stderr);
    return 2;
}

int verify(const QString& folder)
{
    if (!QFileInfo(folder).isDir())
        return usageError(QStringLiteral("不是文件夹 / not a folder: ") + folder);
    const mx::ArchiveReport report = mx::VerifyArchive(folder);
    if (report.inUse)
        print(stderr, QStringLiteral("注意：另一个程序正在使用此档案，检查期间的改动可能显示为问题。 / "
                                     "Note: another program is using this archive; changes made while it is "
                                     "checked may show as faults."));
    for (const QString& line : report.faults)
        print(stdout, line);
    print(report.sound() ? stdout : stderr, mx::ArchiveSummaryText(report));
    return report.sound() ? 0 : 1;
}

int migrate(const QString& folder, const QString& address, bool passwordOnStdin, const QString& sharedFolder)
{
    if (!QFileInfo(folder).isDir())
        return usageError(QStringLiteral("不是文件夹 / not a folder: ") + folder);
    QString password;
    if (passwordOnStdin) {
        QTextStream in(stdin);
        password = in.readLine();
    }
    if (!sharedFolder.isEmpty() && !QFileInfo(sharedFolder).isDir())
        return usageError(QStringLiteral("共享文件夹不是文件夹 / the shared folder is not a folder: ") + sharedFolder);
    const mx::MigrateReport report = mx::MigrateArchive(
        folder, address, password, [](const QString& line) { print(stderr, line); }, sharedFolder);
    switch (report.outcome) {
    case mx::MigrateReport::Done:
        print(stdout, report.message);
        return 0;
    case mx::MigrateReport::TargetNotEmpty:
        print(stderr, report.message);
        return 3;
    default:
        print(stderr, report.message);
        return 1;
    }
}

// mx_tool index: the content index brought up to date (content/index_command.h).
int index(const QStringList& args)
{
    return mx::RunIndexCommand(args, {[](const QString& line) { print(stdout, line); },
                                      [](const QString& line) { print(stderr, line); }});
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.value(0) == QLatin1String("index"))
        return index(args.mid(1));
    QStringList words;
    bool passwordOnStdin = false;
    QString sharedFolder;
    bool sharedGiven = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        if (arg == QLatin1String("--password-stdin")) {
            passwordOnStdin = true;
            continue;
        }
        if (arg == QLatin1String("--shared-folder")) {
            if (i + 1 >= args.size() || args.at(i + 1).isEmpty())
                return usageError(QStringLiteral("--shared-folder 需要一个文件夹 / --shared-folder takes a folder"));
            sharedFolder = args.at(++i);
            sharedGiven = true;
            continue;
        }
        if (arg == QLatin1String("-h") || arg == QLatin1String("--help")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg.startsWith(QLatin1Char('-')) && arg != QLatin1String("-"))
            return usageError(QStringLiteral("未知选项 / unknown option: ") + arg);
        words.append(arg);
    }
    if (words.isEmpty())
        return usageError(QStringLiteral("缺少命令 / no command given"));
    if (words.first() == QLatin1String("migrate")) {
        if (words.size() != 3)
            return usageError(QStringLiteral("migrate 需要程序文件夹和服务器地址 / migrate takes a program folder and a "
                                             "server address"));
        return migrate(words.at(1), words.at(2), passwordOnStdin, sharedFolder);
    }
    if (words.first() != QLatin1String("verify"))
        return usageError(QStringLiteral("未知命令 / unknown command: ") + words.first());
    if (passwordOnStdin)
        return usageError(QStringLiteral("--password-stdin 只用于 migrate / --password-stdin is for migrate only"));
    if (sharedGiven)
        return usageError(QStringLiteral("--shared-folder 只用于 migrate / --shared-folder is for migrate only"));
    if (words.size() != 2)
        return usageError(QStringLiteral("verify 需要一个程序文件夹 / verify takes one program folder"));
    return verify(words.at(1));
}
