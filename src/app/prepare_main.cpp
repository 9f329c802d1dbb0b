// Prepares a program folder: Config.ini from the shipped defaults, and a new
// database Data/files.dat with every table and fixed row.
//
//   mx_prepare [program folder]
//
// The password of the operator "Admin" comes from MX_ADMIN_PASSWORD, else it
// is asked for on the terminal, else one is generated and printed once.
// MX_DB_PASSWORD, when set, replaces the database password of Config.ini.
#include "db/password_hash.h"
#include "db/schema.h"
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

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (sodium_init() < 0)
        return 2;
    const QString folder = argc > 1 ? QDir(QString::fromLocal8Bit(argv[1])).absolutePath()
                                    : QCoreApplication::applicationDirPath();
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
        mx::platform::WriteConfig(QStringLiteral("HF"), QStringLiteral("hf"), folder + QStringLiteral("/Hf/pixos.she"));
    const QString envDbPassword = qEnvironmentVariable("MX_DB_PASSWORD");
    if (!envDbPassword.isEmpty())
        mx::platform::WriteConfig(QStringLiteral("date"), QStringLiteral("dbpwd"), envDbPassword);
    const QString dbPassword = mx::platform::ReadConfig(QStringLiteral("date"), QStringLiteral("dbpwd"));
    QString dbPath = mx::platform::ReadConfig(QStringLiteral("date"), QStringLiteral("db"));
    if (dbPath.isEmpty()) {
        dbPath = folder + QStringLiteral("/Data/files.dat");
        mx::platform::WriteConfig(QStringLiteral("date"), QStringLiteral("db"), dbPath);
    }
    if (QFileInfo::exists(dbPath)) {
        out << "数据库已存在: " << dbPath << Qt::endl;
        return 0;
    }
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
        out << "数据库准备失败: " << error << Qt::endl;
        return 1;
    }
    out << "已建立数据库: " << dbPath << Qt::endl;
    if (generated)
        out << "操作员 Admin 的初始口令（只显示这一次）: " << admin << Qt::endl;
    return 0;
}
