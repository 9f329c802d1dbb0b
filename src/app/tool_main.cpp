// mx_tool: work on an archive from the command line, without the windows.
// It links the domain libraries only (no Qt Gui or Widgets).
//   mx_tool verify <program folder>   exit 0 sound, 1 faults, 2 usage
#include "admin/archive_verify.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

namespace {

const char* const kUsage =
    "用法 / usage: mx_tool verify <程序文件夹 / program folder>\n"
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
    "退出码 / exit status: 0 完好 sound, 1 发现问题 faults found, 2 用法错误 usage error\n"
    "\n"
    "  -h, --help  显示本说明 / show this text\n";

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

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    QStringList words;
    for (const QString& arg : args) {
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
    if (words.first() != QLatin1String("verify"))
        return usageError(QStringLiteral("未知命令 / unknown command: ") + words.first());
    if (words.size() != 2)
        return usageError(QStringLiteral("verify 需要一个程序文件夹 / verify takes one program folder"));
    return verify(words.at(1));
}
