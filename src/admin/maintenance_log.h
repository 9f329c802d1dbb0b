#pragma once
// The log texts of the database maintenance (written with the operator's
// name by the caller): restore, compaction and rebuild (the backup's is
// BackupLogText of admin/archive_backup.h). Paths are
// shown with the platform's separators; no password is ever part of them.

#include <QString>

namespace mx {

// "恢复数据库：" + backup folder
QString RestoreLogText(const QString& source);
// "压缩优化数据库：数据库文件现为" + size text
QString CompactLogText(qint64 size);
// "重建数据库" (+ "，之前已备份到" + folder when a backup was made first)
QString RebuildLogText(const QString& backupFolder = QString());

}  // namespace mx
