/*
 * Brings one archive's content index up to date from the command line. The arguments are checked
 * first, then the program folder is set, the database path is read from its configuration and the
 * database is opened. Files are queued next, and only with --wait are they indexed here and the
 * index checked afterwards. Each step depends on the one before, and the first that fails ends the
 * command with its exit status.
 */
#include "content/index_command.h"

#include "content/content_index_store.h"
#include "content/content_indexer.h"
#include "db/document_database.h"
#include "files/file_contents_paths.h"
#include "platform/ini_file.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>

namespace mx {

int RunIndexCommand(const QStringList& args, const IndexCommandOutput& out)
{
    QString folder;
    bool rebuild = false;
    bool wait = false;
    // The first argument without a leading '-' is the folder; a second one, or an unknown option,
    // is a usage error.
    for (const QString& arg : args) {
        if (arg == QLatin1String("--rebuild"))
            rebuild = true;
        else if (arg == QLatin1String("--wait"))
            wait = true;
        else if (folder.isEmpty() && !arg.startsWith(QLatin1Char('-')))
            folder = arg;
        else {
            out.line(QStringLiteral("mx_tool: index 需要一个程序文件夹 / index takes one program folder"
                                    " [--rebuild] [--wait]"));
            return 2;
        }
    }
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        out.line(QStringLiteral("mx_tool: 不是文件夹 / not a folder: ") + folder);
        return 2;
    }
    // Must come before the configuration is read, as the default database path is built from
    // ProgramFolder(). The path is made absolute, so a relative argument counts from the current
    // folder.
    platform::SetProgramFolder(QDir(folder).absolutePath());
    const QString path = platform::ReadConfigPath(QStringLiteral("date"), QStringLiteral("db"),
                                                  platform::ProgramFolder() + QStringLiteral("/Data/files.dat"));
    QString why;
    if (!SetOutsideKeepingFor(path, &why)) {
        out.progress(QStringLiteral("共享文件夹无法使用 / the shared folder cannot be used: ") + why);
        return 1;
    }
    DocumentDatabase db;
    if (db.NewOpenDatabase(path, platform::ReadConfig(QStringLiteral("date"), QStringLiteral("dbpwd"))) != 1) {
        out.progress(QStringLiteral("数据库无法打开 / the database cannot be opened: ") + db.LastError());
        return 1;
    }
    if (!HasContentIndex(db)) {
        out.progress(QStringLiteral("此档案没有内容索引 / this archive keeps no content index"));
        return 1;
    }
    const bool queued = rebuild ? QueueAllFiles(db) : MendContentIndex(db);
    if (!queued) {
        out.progress(QStringLiteral("内容索引无法更新 / the content index cannot be updated: ") + db.LastError());
        return 1;
    }
    if (!wait) {
        // arg replaces both %1, so one number fills the Chinese and the English half.
        out.line(QStringLiteral("已排队 %1 个文件 / %1 file(s) queued").arg(QueuedFileCount(db)));
        return 0;
    }
    ContentIndexer indexer(db);
    const bool ok = indexer.IndexAll([&out](qint64 done, qint64 total) {
        out.progress(QStringLiteral("正在建立内容索引 %1 / %2").arg(done).arg(total));
    });
    if (!ok) {
        out.progress(QStringLiteral("内容索引无法更新 / the content index cannot be updated: ") + db.LastError());
        return 1;
    }
    const auto check = CheckContentIndex(db);
    const qint64 texts = ArchiveFileCount(db);
    out.line(QStringLiteral("内容索引已更新：%1 个文件 / the content index is up to date: %1 file(s)").arg(texts));
    // A check that gives no result counts like one that is not ok: both end with 1.
    return check && check->ok() ? 0 : 1;
}

}  // namespace mx
