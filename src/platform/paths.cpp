// Places on disk: program folder, the private temporary folder, screen size
// and small file-system helpers.

#include "platform/paths.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace mx::platform {

namespace {

QString& programFolderOverride()
{
    static QString folder;
    return folder;
}

QString& tempFolderOverride()
{
    static QString folder;
    return folder;
}

QString withoutTrailingSlash(QString path)
{
    path = QDir::fromNativeSeparators(path);
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// The temporary folder's path without a trailing "/", not yet checked.
QString tempFolderPath()
{
    if (!tempFolderOverride().isEmpty())
        return tempFolderOverride();
#ifdef Q_OS_UNIX
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return withoutTrailingSlash(runtime) + QStringLiteral("/mxtemp");
    return QStringLiteral("/tmp/mxtemp-%1").arg(uint(getuid()));
#else
    return withoutTrailingSlash(QDir::tempPath()) + QStringLiteral("/mxtemp");
#endif
}

#ifdef Q_OS_UNIX
// Checks that path is a real folder (not a link) owned by us; tightens its
// mode to 0700 when it is ours but open to others.
bool checkOwnFolder(const QByteArray& path, QString* why)
{
    struct stat st {};
    if (lstat(path.constData(), &st) != 0) {
        *why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (S_ISLNK(st.st_mode)) {
        *why = QStringLiteral("是一个链接");
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        *why = QStringLiteral("不是文件夹");
        return false;
    }
    if (st.st_uid != getuid()) {
        *why = QStringLiteral("属于其他用户");
        return false;
    }
    if ((st.st_mode & 0777) != 0700 && chmod(path.constData(), 0700) != 0) {
        *why = QStringLiteral("无法设为私有");
        return false;
    }
    return true;
}
#endif

}  // namespace

QString ProgramFolder()
{
    if (!programFolderOverride().isEmpty())
        return programFolderOverride();
    if (QCoreApplication::instance())
        return withoutTrailingSlash(QCoreApplication::applicationDirPath());
    return withoutTrailingSlash(QDir::currentPath());
}

void SetProgramFolder(const QString& folder)
{
    programFolderOverride() = folder.isEmpty() ? QString() : withoutTrailingSlash(folder);
}

QString ConfigPath()
{
    return ProgramFolder() + QStringLiteral("/Config.ini");
}

bool IsServerAddress(const QString& text)
{
    return text.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
           || text.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

QString StoredPath(const QString& path)
{
    if (path.isEmpty() || IsServerAddress(path))
        return path;
    const QString folder = QDir::cleanPath(ProgramFolder());
    const QString absolute = QDir::cleanPath(QDir(folder).absoluteFilePath(QDir::fromNativeSeparators(path)));
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    if (!absolute.startsWith(prefix) || absolute.size() == prefix.size())
        return absolute;
    return absolute.mid(prefix.size());
}

QString ResolvedPath(const QString& stored)
{
    if (stored.isEmpty() || IsServerAddress(stored))
        return stored;
    const QString path = QDir::fromNativeSeparators(stored);
    if (QDir::isAbsolutePath(path))
        return path;
    return QDir::cleanPath(ProgramFolder() + QLatin1Char('/') + path);
}

namespace {

// The private folder made when the usual one turned out not to be ours;
// used for the rest of the session.
QString& fallbackTempFolder()
{
    static QString folder;
    return folder;
}

}  // namespace

QString TempFolder(QString* error)
{
    const QString path = fallbackTempFolder().isEmpty() ? tempFolderPath() : fallbackTempFolder();
    auto refuse = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("临时文件夹“%1”不可用：%2").arg(path, why);
        return QString();
    };
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (lstat(native.constData(), &st) != 0) {
        if (errno != ENOENT)
            return refuse(QString::fromLocal8Bit(std::strerror(errno)));
        const QString parent = QFileInfo(path).absolutePath();
        if (!QDir().mkpath(parent))
            return refuse(QStringLiteral("无法创建上级文件夹"));
        if (mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
            return refuse(QString::fromLocal8Bit(std::strerror(errno)));
    }
    // Checked again after creating: someone may have been quicker. A folder
    // of that name that is not ours (another user's, a link) is left alone
    // and a fresh private one is made instead.
    QString why;
    if (!checkOwnFolder(native, &why)) {
        if (!fallbackTempFolder().isEmpty())
            return refuse(why);
        QByteArray pattern = QFile::encodeName(QDir::tempPath() + QStringLiteral("/mxtemp-%1-XXXXXX").arg(uint(getuid())));
        if (!mkdtemp(pattern.data()))
            return refuse(why);
        qWarning().noquote() << "[Paths] the temporary folder" << path << "is not ours (" + why + "): using"
                             << QFile::decodeName(pattern);
        fallbackTempFolder() = QFile::decodeName(pattern);
        return TempFolder(error);
    }
#else
    QFileInfo info(path);
    if (info.isSymLink())
        return refuse(QStringLiteral("是一个链接"));
    if (info.exists() && !info.isDir())
        return refuse(QStringLiteral("不是文件夹"));
    if (!info.exists() && !QDir().mkpath(path))
        return refuse(QStringLiteral("无法创建"));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
#endif
    if (error)
        error->clear();
    return path + QLatin1Char('/');
}

void SetTempFolder(const QString& folder)
{
    fallbackTempFolder().clear();
    tempFolderOverride() = folder.isEmpty() ? QString() : withoutTrailingSlash(QDir(folder).absolutePath());
}

bool RemoveTempFolder()
{
    const QString path = fallbackTempFolder().isEmpty() ? tempFolderPath() : fallbackTempFolder();
#ifdef Q_OS_UNIX
    struct stat st {};
    if (lstat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT;
    // A link or a folder of someone else is left alone.
    if (S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode) || st.st_uid != getuid())
        return false;
#else
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    if (info.isSymLink() || !info.isDir())
        return false;
#endif
    // removeRecursively deletes links inside the folder without following them.
    return QDir(path).removeRecursively();
}

QStringList TightenDataModes(const QString& databasePath)
{
    QStringList tightened;
#ifdef Q_OS_UNIX
    auto tighten = [&tightened](const QString& path, mode_t wanted, bool folder) {
        const QByteArray native = QFile::encodeName(path);
        struct stat st {};
        if (lstat(native.constData(), &st) != 0 || S_ISLNK(st.st_mode) || (folder != S_ISDIR(st.st_mode)))
            return;
        if ((st.st_mode & 0077) != 0 && chmod(native.constData(), wanted) == 0)
            tightened << path;
    };
    const QString data = QFileInfo(databasePath).absolutePath();
    tighten(data, 0700, true);
    tighten(data + QStringLiteral("/Lf"), 0700, true);
    for (const char* suffix : {"", "-wal", "-shm"})
        tighten(databasePath + QLatin1String(suffix), 0600, false);
#else
    Q_UNUSED(databasePath);
#endif
    return tightened;
}

QString EnvTempFolder()
{
    for (const char* name : {"temp", "TEMP"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            return withoutTrailingSlash(value);
    }
    return withoutTrailingSlash(QDir::tempPath());
}

bool MakeSureDirectoryPathExists(const QString& path)
{
    const QString normal = QDir::fromNativeSeparators(path);
    const qsizetype slash = normal.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return true;  // a bare file name: its folder is the current one
    const QString folder = slash == 0 ? QStringLiteral("/") : normal.left(slash);
    return QDir().mkpath(folder);
}

qint64 FileSize64(const QString& path)
{
    // Measured with stat, never by opening: closing any descriptor of a file
    // ends every lock this process holds on it (the database's among them).
    const QFileInfo info(path);
    if (!info.isFile())
        return -1;
    return info.size();
}

}  // namespace mx::platform
