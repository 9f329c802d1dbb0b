#pragma once
// The log texts of the database maintenance (written with the operator's
// name by the caller): backup, restore, compaction and rebuild. Paths are
// shown with the platform's separators; no password is ever part of them.

#include <QString>

namespace mx {

// "备份数据库：" + target folder
QString BackupLogText(const QString& target);
// "恢复数据库：" + backup folder
QString RestoreLogText(const QString& source);
// "压缩优化数据库：数据库文件现为" + size text
QString CompactLogText(qint64 size);
// "重建数据库" (+ "，之前已备份到" + folder when a backup was made first)
QString RebuildLogText(const QString& backupFolder = QString());

}  // namespace mx
