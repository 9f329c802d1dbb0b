// Paths of working copies and outside copies, built from checked parts.

#include "files/file_contents_paths.h"

#include "platform/ini_file.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryFile>

namespace mx {

namespace {

constexpr int kMaxNameBytes = 255;

QString checkedFolder(const QString& base, const QString& part)
{
    if (base.isEmpty() || !IsSafePathPart(part))
        return {};
    return base + part + QLatin1Char('/');
}

}  // namespace

bool IsSafePathPart(const QString& part, QString* why)
{
    auto refuse = [why](const QString& text) {
        if (why)
            *why = text;
        return false;
    };
    if (part.isEmpty())
        return refuse(QStringLiteral("为空"));
    if (part == QLatin1String(".") || part == QLatin1String(".."))
        return refuse(QStringLiteral("不能是“%1”").arg(part));
    for (const QChar c : part) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            return refuse(QStringLiteral("不能含有路径分隔符“%1”").arg(c));
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return refuse(QStringLiteral("不能含有控制字符"));
#ifdef Q_OS_WIN
        if (QStringLiteral("<>:\"|?*").contains(c))
            return refuse(QStringLiteral("不能含有字符“%1”").arg(c));
#endif
    }
#ifdef Q_OS_WIN
    if (part.endsWith(QLatin1Char('.')) || part.endsWith(QLatin1Char(' ')))
        return refuse(QStringLiteral("不能以“.”或空格结尾"));
#endif
    if (part.toUtf8().size() > kMaxNameBytes)
        return refuse(QStringLiteral("太长"));
    if (why)
        why->clear();
    return true;
}

QString StoredFileName(const QString& mc, const QString& lx)
{
    return lx.isEmpty() ? mc : mc + QLatin1Char('.') + lx;
}

QString SafeFileName(const QString& name)
{
    if (IsSafePathPart(name))
        return name;
    QString out = name;
    for (QChar& c : out) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char('_');
#ifdef Q_OS_WIN
        if (QStringLiteral("<>:\"|?*").contains(c))
            c = QLatin1Char('_');
#endif
    }
    while (out.toUtf8().size() > kMaxNameBytes)
        out.chop(1);
    if (!IsSafePathPart(out))
        return QStringLiteral("_");
    return out;
}

QString FileNameOfPath(const QString& path)
{
    const qsizetype cut = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

void SplitSourceName(const QString& path, QString* mc, QString* lx)
{
    const QString name = FileNameOfPath(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0) {
        *mc = name;
        lx->clear();
        return;
    }
    *mc = name.left(dot);
    *lx = name.mid(dot + 1);
}

QString MakeWorkingFolder(const QString& operatorName, const QString& bh)
{
    const QString temp = platform::TempFolder();
    const QString folder = checkedFolder(checkedFolder(temp, operatorName), bh);
    if (folder.isEmpty() || !platform::MakeSureDirectoryPathExists(folder))
        return {};
    return folder;
}

QString WorkingCopyPath(const QString& operatorName, const QString& bh, const QString& fileName)
{
    if (!IsSafePathPart(fileName))
        return {};
    const QString folder = checkedFolder(checkedFolder(platform::TempFolder(), operatorName), bh);
    return folder.isEmpty() ? QString() : folder + fileName;
}

namespace {

struct Keeping {
    OutsideKeeping kind = OutsideKeeping::DataFolder;
    QString sharedFolder;
};

Keeping& keeping()
{
    static Keeping k;
    return k;
}

}  // namespace

void SetOutsideKeeping(OutsideKeeping kind, const QString& sharedFolder)
{
    keeping().kind = kind;
    QString folder = QDir::cleanPath(QDir::fromNativeSeparators(sharedFolder));
    keeping().sharedFolder = kind == OutsideKeeping::SharedFolder ? folder : QString();
}

OutsideKeeping CurrentOutsideKeeping()
{
    return keeping().kind;
}

QString OutsideBase()
{
    if (keeping().kind == OutsideKeeping::SharedFolder)
        return keeping().sharedFolder;
    return platform::ProgramFolder() + QStringLiteral("/Data");
}

QString ConfiguredSharedFolder()
{
    const QString folder = platform::ReadConfigPath(QStringLiteral("date"), QStringLiteral("lfdir"), QString()).trimmed();
    return folder.isEmpty() ? QString() : QDir::cleanPath(folder);
}

bool SharedFolderUsable(const QString& folder, QString* why)
{
    auto refuse = [why](const QString& text) {
        if (why)
            *why = text;
        return false;
    };
    const QFileInfo info(folder);
    if (!info.exists())
        return refuse(QStringLiteral("不存在或无法访问"));
    if (!info.isDir())
        return refuse(QStringLiteral("不是文件夹"));
    // A folder that is there but takes nothing (a share mounted read-only,
    // a full disk) would refuse every large file later: it is found now.
    QTemporaryFile probe(folder + QStringLiteral("/.mx-probe-XXXXXX"));
    if (!probe.open() || probe.write("x", 1) != 1 || !probe.flush())
        return refuse(QStringLiteral("无法写入"));
    return true;
}

bool SetOutsideKeepingFor(const QString& databasePath, QString* why)
{
    if (!platform::IsServerAddress(databasePath)) {
        SetOutsideKeeping(OutsideKeeping::DataFolder);
        return true;
    }
    const QString shared = ConfiguredSharedFolder();
    if (shared.isEmpty()) {
        SetOutsideKeeping(OutsideKeeping::InServer);
        return true;
    }
    if (!SharedFolderUsable(shared, why))
        return false;
    SetOutsideKeeping(OutsideKeeping::SharedFolder, shared);
    return true;
}

QString LargeFileFolder(const QString& bh)
{
    return checkedFolder(OutsideBase() + QStringLiteral("/Lf/"), bh);
}

QString LargeFilePath(const QString& bh, const QString& fileName)
{
    const QString folder = LargeFileFolder(bh);
    if (folder.isEmpty() || !IsSafePathPart(fileName))
        return {};
    return folder + fileName;
}

namespace {

// True when path lies below folder.
bool liesBelow(const QString& path, const QString& folder)
{
    return !folder.isEmpty() && QDir::cleanPath(path).startsWith(QDir::cleanPath(folder) + QLatin1Char('/'));
}

}  // namespace

QString ResolveOutsidePath(const QString& lj, const QString& bh)
{
    if (lj.isEmpty())
        return {};
    const QString stored = QDir::fromNativeSeparators(lj);
    // This archive's own place first: a copied or restored program folder,
    // or a shared folder reached by another path, uses its own copies and
    // never those of the folder lj was written in.
    const QString here = LargeFilePath(bh, FileNameOfPath(lj));
    if (!here.isEmpty() && FileThere(here))
        return here;
    // A copy staged (by this or another workstation) and not yet moved into
    // place: Lf.staged/[<workstation>/]<bh>/<name>, in this archive's own area.
    const QStringList parts = stored.split(QLatin1Char('/'));
    const qsizetype depth = keeping().kind == OutsideKeeping::SharedFolder ? 4 : 3;
    if (parts.size() > depth && parts[parts.size() - depth] == QLatin1String("Lf.staged")
        && parts[parts.size() - 2] == bh) {
        bool safe = true;
        for (qsizetype i = parts.size() - depth + 1; i < parts.size(); ++i)
            safe = safe && IsSafePathPart(parts[i]);
        const QString staged =
            OutsideBase() + QLatin1Char('/') + parts.mid(parts.size() - depth).join(QLatin1Char('/'));
        if (safe && FileThere(staged))
            return staged;
    }
    // lj itself only inside this archive's own folders: the shared folder
    // or the program folder (rows stored before a shared folder was set keep
    // their copies in its Data).
    const bool own = liesBelow(stored, OutsideBase()) || liesBelow(stored, platform::ProgramFolder());
    if (own && FileThere(stored))
        return stored;
    // Nowhere: the place the copy belongs, which is not there.
    if (!here.isEmpty())
        return here;
    return own ? stored : QString();
}

bool IsLargeSize(qint64 n, qint64 limitMB)
{
    if (keeping().kind == OutsideKeeping::InServer)
        return false;
    return n > kLargestInsideBytes || double(n) - double(limitMB) * 1048576.0 > 0.0000001;
}

qint64 FileSizeOf(const QString& path)
{
    // Never by opening the file: closing a descriptor of the open database
    // (picked as a source) would end the connection's locks.
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || !info.isReadable())
        return 0;
    return info.size();
}

bool FileThere(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

}  // namespace mx
