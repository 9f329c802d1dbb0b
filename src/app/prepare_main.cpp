// Prepares a program folder: Config.ini from the shipped defaults, a new
// database Data/files.dat with every table and fixed row, and the launcher
// entry moxia.desktop.
//
//   mx_prepare [--db ADDRESS] [program folder]   (default: the folder of mx_prepare)
//
// With a server address (postgresql://host[:port]/archive, in Config.ini's
// db or given with --db) the tables are made in that database on the server,
// which must exist and be empty; dbpwd is then the role's password.
// The password of the operator "Admin" comes from MX_ADMIN_PASSWORD, else it
// is asked for on the terminal, else one is generated and printed once.
// MX_DB_PASSWORD, when set, replaces the database password of Config.ini;
// set and empty, it means no password: on a server libpq then takes the
// role's password from ~/.pgpass or PGPASSWORD. Without it a server address
// given with --db never takes the shipped password of a local file.
#include "db/password_hash.h"
#include "db/postgres/pg_backend.h"
#include "db/schema.h"
#include "platform/desktop_entry.h"
#include "platform/ini_file.h"
#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <sodium.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

QString generatedPassword()
{
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    QString out;
    for (int i = 0; i < 12; ++i)
        out += QLatin1Char(alphabet[randombytes_uniform(sizeof(alphabet) - 1)]);
    return out;
}

QString askPassword()
{
    if (!isatty(STDIN_FILENO))
        return {};
    std::cout << "Admin 的口令（留空则自动生成）: " << std::flush;
    // What is typed is not shown on the terminal.
    termios shown{};
    const bool quiet = tcgetattr(STDIN_FILENO, &shown) == 0;
    if (quiet) {
        termios hidden = shown;
        hidden.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &hidden);
    }
    std::string line;
    std::getline(std::cin, line);
    if (quiet) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &shown);
        std::cout << std::endl;
    }
    return QString::fromStdString(line).trimmed();
}

const char kUsage[] =
    "用法: mx_prepare [选项] [程序文件夹]\n"
    "\n"
    "准备程序文件夹（默认为 mx_prepare 所在的文件夹）：由 Config.default.ini\n"
    "建立 Config.ini，在 Data/files.dat 建立新数据库（已有的数据库保持不变），\n"
    "并写出桌面启动项 moxia.desktop。\n"
    "\n"
    "选项:\n"
    "  -h, --help      显示本说明\n"
    "  --db 地址       数据库放在 PostgreSQL 服务器上（postgresql://主机[:端口]/库名，\n"
    "                  库须已建立且为空），写入 Config.ini 的 db；dbpwd 为该角色的口令\n"
    "  --              其后的参数都是文件夹名\n"
    "\n"
    "环境变量:\n"
    "  MX_ADMIN_PASSWORD  操作员 Admin 的口令（未设定时在终端询问，留空则自动生成并显示一次）\n"
    "  MX_DB_PASSWORD     数据库口令，写入 Config.ini 的 dbpwd；设为空值表示不用口令\n"
    "                     （服务器上由 ~/.pgpass 或 PGPASSWORD 提供角色的口令）\n";

// The folder named on the command line ("" for the default); false with a
// message on stderr for an unknown option or a second folder, *help set for
// -h / --help.
bool parseArguments(const QStringList& arguments, QString* folder, QString* server, bool* help)
{
    bool optionsEnded = false;
    const QStringList given = arguments.mid(1);
    for (qsizetype k = 0; k < given.size(); ++k) {
        const QString& argument = given.at(k);
        if (!optionsEnded && argument == QLatin1String("--db")) {
            if (k + 1 >= given.size() || !mx::platform::IsServerAddress(given.at(k + 1))) {
                std::cerr << "mx_prepare: --db 后须是服务器地址 postgresql://主机[:端口]/库名" << std::endl;
                return false;
            }
            *server = given.at(++k);
        } else if (!optionsEnded && argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (!optionsEnded && (argument == QLatin1String("-h") || argument == QLatin1String("--help"))) {
            *help = true;
        } else if (!optionsEnded && argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            std::cerr << "mx_prepare: 未知选项 " << argument.toStdString() << "（用法见 mx_prepare --help）"
                      << std::endl;
            return false;
        } else if (!folder->isEmpty()) {
            std::cerr << "mx_prepare: 只能指定一个程序文件夹，多余的参数: " << argument.toStdString() << std::endl;
            return false;
        } else {
            *folder = argument;
        }
    }
    return true;
}

// Keeps a path key of Config.ini in the stored form (relative inside the
// program folder), rewriting a full path of this folder written before.
void storePathKey(const QString& section, const QString& key)
{
    const QString stored = mx::platform::ReadConfig(section, key);
    const QString wanted = mx::platform::StoredPath(mx::platform::ResolvedPath(stored));
    if (stored != wanted)
        mx::platform::WriteConfig(section, key, wanted);
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (sodium_init() < 0)
        return 2;
    QString given;
    QString server;
    bool help = false;
    if (!parseArguments(QCoreApplication::arguments(), &given, &server, &help))
        return 2;
    if (help) {
        std::cout << kUsage << std::flush;
        return 0;
    }
    const QString folder = QDir::cleanPath(given.isEmpty() ? QCoreApplication::applicationDirPath()
                                                           : QDir(given).absolutePath());
    if (!QFileInfo(folder).isDir()) {
        std::cerr << "mx_prepare: 程序文件夹不存在: " << folder.toStdString() << std::endl;
        return 1;
    }
    mx::platform::SetProgramFolder(folder);
    QTextStream out(stdout);

    const QString config = mx::platform::ConfigPath();
    if (!QFileInfo::exists(config)) {
        const QString defaults = folder + QStringLiteral("/Config.default.ini");
        if (!QFile::copy(defaults, config)) {
            out << "无法写出 " << config << Qt::endl;
            return 1;
        }
        QFile::setPermissions(config, QFile::ReadOwner | QFile::WriteOwner);
    }
    // The skins shipped in Hf/ beside the program.
    if (mx::platform::ReadConfig(QStringLiteral("HF"), QStringLiteral("hf")).isEmpty()
        && QFileInfo::exists(folder + QStringLiteral("/Hf/pixos.she")))
        mx::platform::WriteConfigPath(QStringLiteral("HF"), QStringLiteral("hf"), folder + QStringLiteral("/Hf/pixos.she"));
    storePathKey(QStringLiteral("HF"), QStringLiteral("hf"));
    if (!mx::platform::WriteDesktopEntry(folder))
        out << "无法写出 " << folder << "/moxia.desktop" << Qt::endl;
    const QString shippedDbPassword = mx::platform::IniFile::Read(folder + QStringLiteral("/Config.default.ini"),
                                                                  QStringLiteral("date"), QStringLiteral("dbpwd"));
    if (qEnvironmentVariableIsSet("MX_DB_PASSWORD"))
        mx::platform::WriteConfig(QStringLiteral("date"), QStringLiteral("dbpwd"), qEnvironmentVariable("MX_DB_PASSWORD"));
    else if (!server.isEmpty()
             && mx::platform::ReadConfig(QStringLiteral("date"), QStringLiteral("dbpwd")) == shippedDbPassword)
        mx::platform::WriteConfig(QStringLiteral("date"), QStringLiteral("dbpwd"), QString());
    const QString dbPassword = mx::platform::ReadConfig(QStringLiteral("date"), QStringLiteral("dbpwd"));
    if (!server.isEmpty())
        mx::platform::WriteConfig(QStringLiteral("date"), QStringLiteral("db"), server);
    if (mx::platform::ReadConfig(QStringLiteral("date"), QStringLiteral("db")).isEmpty())
        mx::platform::WriteConfigPath(QStringLiteral("date"), QStringLiteral("db"), folder + QStringLiteral("/Data/files.dat"));
    storePathKey(QStringLiteral("date"), QStringLiteral("db"));
    const QString dbPath = mx::platform::ReadConfigPath(QStringLiteral("date"), QStringLiteral("db"));
    // A full path outside the folder was chosen on purpose; say where it is.
    const QString outside = QDir::isAbsolutePath(mx::platform::StoredPath(dbPath))
                                ? QStringLiteral("（在本程序文件夹之外，由 Config.ini 的 db 指定）")
                                : QString();
    const bool onServer = mx::platform::IsServerAddress(dbPath);
    const QString shownPath = onServer ? mx::postgres::RedactedAddress(dbPath) : dbPath;
    if (!onServer && QFileInfo::exists(dbPath)) {
        out << "数据库已存在" << outside << ": " << dbPath << Qt::endl;
        return 0;
    }
    if (!onServer)
        QDir().mkpath(QFileInfo(dbPath).absolutePath());
    QDir().mkpath(folder + QStringLiteral("/Data/Lf"));

    QString admin = qEnvironmentVariable("MX_ADMIN_PASSWORD");
    bool generated = false;
    if (admin.isEmpty())
        admin = askPassword();
    if (admin.isEmpty()) {
        admin = generatedPassword();
        generated = true;
    }
    if (qEnvironmentVariableIsSet("MX_FAST_HASH"))
        mx::UseFastPasswordHashing(true);
    mx::PrepareOptions options;
    options.databasePath = dbPath;
    options.databasePassword = dbPassword;
    options.adminPassword = admin;
    QString error;
    if (!mx::PrepareDatabase(options, &error)) {
        if (onServer && error.contains(QLatin1String("holds an archive already"))) {
            out << "数据库已存在（服务器上）: " << shownPath << Qt::endl;
            return 0;
        }
        out << "数据库准备失败: " << error << Qt::endl;
        return 1;
    }
    if (!onServer)
        mx::platform::TightenDataModes(dbPath);
    out << "已建立数据库: " << shownPath << Qt::endl;
    if (onServer) {
        const QString warning = mx::postgres::PostgresBackend::TrigramWarning(dbPath, dbPassword);
        if (!warning.isEmpty())
            out << "注意：“包含”搜索用不上索引（" << warning << "），见 README 的服务器一节。" << Qt::endl;
    }
    if (generated)
        out << "操作员 Admin 的初始口令（只显示这一次）: " << admin << Qt::endl;
    return 0;
}
