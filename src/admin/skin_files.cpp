/*
 * Lists, selects, renames and deletes the skin files in the program's Hf folder, and keeps the
 * chosen one's path in the configuration. List entries are bare file names with their extension;
 * each disk operation joins them to SkinFolder, whose trailing slash that relies on.
 */
#include "admin/skin_files.h"

#include "common/safe_name.h"
#include "platform/ini_file.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace mx {

QString SkinFolder()
{
    return platform::ProgramFolder() + QStringLiteral("/Hf/");
}

QStringList ListSkinFiles()
{
    return QDir(SkinFolder()).entryList({QStringLiteral("*.she")}, QDir::Files);
}

QString ReadSkinSetting()
{
    return platform::ReadConfigPath(QStringLiteral("HF"), QStringLiteral("hf"),
                                    QDir::currentPath() + QStringLiteral("/Hf/pixos.she"));
}

bool WriteSkinSetting(const QString& path)
{
    return platform::WriteConfigPath(QStringLiteral("HF"), QStringLiteral("hf"), path);
}

int SkinItemForSetting(const QStringList& items, const QString& setting)
{
    // Accepts either separator; with neither, both searches give -1 and the whole setting is the
    // name.
    const qsizetype cut = std::max(setting.lastIndexOf(QLatin1Char('/')), setting.lastIndexOf(QLatin1Char('\\')));
    const QString name = setting.mid(cut + 1);
    // The skin folder itself (kept by 确定 with nothing selected) names no skin.
    if (name.isEmpty() || QFileInfo(setting).isDir())
        return -1;
    for (int i = 0; i < items.size(); ++i) {
        // A prefix match ignoring case, so "Pixos" finds "pixos.she"; the first hit wins.
        if (items[i].startsWith(name, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

bool DeleteSkinFile(const QString& item)
{
    // A refused name never reaches the remove call.
    return IsSafePathName(item) && QFile::remove(SkinFolder() + item);
}

SkinRename RenameSkinFile(const QString& item, const QString& newName)
{
    const QString target = newName + QStringLiteral(".she");
    if (!IsSafePathName(newName) || !IsSafePathName(item))
        return SkinRename::BadName;
    // Must precede the existence test, or an unchanged name would be reported as taken by the file
    // itself.
    if (target == item)
        return SkinRename::Renamed;
    if (QFileInfo::exists(SkinFolder() + target))
        return SkinRename::NameTaken;
    return QFile::rename(SkinFolder() + item, SkinFolder() + target) ? SkinRename::Renamed : SkinRename::Failed;
}

}  // namespace mx
