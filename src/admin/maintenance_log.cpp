/*
 * Builds the log sentence for each maintenance action from a fixed text and, where there is one, a
 * path or size; nothing is written to the log here.
 */
#include "admin/maintenance_log.h"

#include "common/size_text.h"

#include <QDir>

namespace mx {

QString BackupLogText(const QString& target)
{
    return QStringLiteral("备份数据库：") + QDir::toNativeSeparators(target);
}

QString RestoreLogText(const QString& source)
{
    return QStringLiteral("恢复数据库：") + QDir::toNativeSeparators(source);
}

QString CompactLogText(qint64 size)
{
    return QStringLiteral("压缩优化数据库：数据库文件现为") + SizeText(size);
}

QString RebuildLogText(const QString& backupFolder)
{
    QString text = QStringLiteral("重建数据库");
    // An empty folder means no backup was made, so the clause is left out.
    if (!backupFolder.isEmpty())
        text += QStringLiteral("，之前已备份到") + QDir::toNativeSeparators(backupFolder);
    return text;
}

}  // namespace mx
