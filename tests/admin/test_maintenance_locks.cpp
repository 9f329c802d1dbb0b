// Test runs: sqlite (the local archive's file locks).
// The archive keeps its locks through the maintenance of GlobalParametersWindow.
// After each action another process opens the database read and write (as
// the sqlite3 shell or a script would) and closes it: the program's -wal and
// -shm stay, and a change the program writes afterwards is in the files on
// disk, where a new process (and the program after a kill) reads it. After a
// restore a second program is still refused, and a refused second program
// leaves a restore's folders alone.
#include "admin/data_folder.h"
#include "common/session.h"
#include "data_folder_fixture.h"
#include "db/document_database.h"
#include "files/ui/file_contents.h"
#include "global_parameters_fixture.h"

#include <QProcess>
#include <QTemporaryDir>
#include <sqlite3.h>

using namespace mx;
using platform::DialogHook;
using Screen = mxtest::GlobalParametersScreen;

namespace {

const char* const kChildVariable = "MX_OUTSIDE_CONNECTION";

// The child: opens the file read and write, counts the rows of wj, prints
// the count and closes the connection.
int runChild(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 3;
    sqlite3_busy_timeout(db, 10000);
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "select count(*) from wj", -1, &stmt, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(stmt);
    const qint64 count = rc == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    QTextStream(stdout) << count << Qt::endl;
    return count >= 0 ? 0 : 4;
}

// The rows of wj as an outside connection counts them, -1 when it failed.
qint64 outsideCount(const QString& path)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildVariable), path);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForFinished(60000) || child.exitCode() != 0)
        return -1;
    return child.readAllStandardOutput().trimmed().toLongLong();
}

qint64 programCount()
{
    DocumentDatabase& db = *session().db;
    const int h = db.OpenTable(QStringLiteral("select count(*) from wj"));
    if (!h)
        return -1;
    db.MoveFirst(h);
    const qint64 n = db.ReadInt(h, 1);
    db.CloseTable(h);
    return n;
}

}  // namespace

class MaintenanceLocksTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void outsideConnectionAfterMaintenance_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("log");  // the log line it writes
        QTest::newRow("compact") << QStringLiteral("压缩按钮") << QStringLiteral("压缩优化数据库：数据库文件现为");
        QTest::newRow("backup") << QStringLiteral("备份按钮") << QStringLiteral("备份数据库：");
        QTest::newRow("restore") << QStringLiteral("恢复按钮") << QStringLiteral("恢复数据库：");
        QTest::newRow("rebuild") << QStringLiteral("重建按钮") << QStringLiteral("重建数据库");
        QTest::newRow("view counts") << QStringLiteral("阅览量清零按钮") << QString();
    }

    void outsideConnectionAfterMaintenance()
    {
        QFETCH(QString, action);
        QFETCH(QString, log);
        Screen s;
        QVERIFY(s.start());
        s.folder.db().CloseDatabase();  // only the program's connection
        session().db = &s.main->database();
        const QString db = s.folder.dbPath();
        QVERIFY2(session().db->ExecuteSql(QStringLiteral("insert into wj(bh,mc) values ('0000000001','一')")), qPrintable(session().db->LastError()));
        s.open();
        QTemporaryDir backup;
        if (action == QStringLiteral("恢复按钮")) {
            DialogHook::queueFile(backup.path());
            s.click("备份按钮");
            QVERIFY(QFileInfo::exists(backup.path() + QStringLiteral("/files.dat")));
        }
        if (action == QStringLiteral("重建按钮")) {
            DialogHook::queueAnswer(platform::AnswerYes);
            DialogHook::queueAnswer(platform::AnswerNo);  // no backup first
        } else if (action == QStringLiteral("阅览量清零按钮")) {
            DialogHook::queueAnswer(platform::AnswerYes);
        } else if (action != QStringLiteral("压缩按钮")) {
            DialogHook::queueFile(backup.path());
        }
        s.click(action.toUtf8().constData());
        QVERIFY(session().db->IsOpen());
        const QStringList shown = DialogHook::shownTexts();
        QVERIFY2(shown.last().contains(QStringLiteral("成功")) || shown.last().contains(QStringLiteral("完成"))
                     || shown.last().contains(QStringLiteral("已清零")),
                 qPrintable(shown.join(u'|')));
        if (!log.isEmpty()) {
            DocumentDatabase& program = *session().db;
            const int h = program.OpenTable(QStringLiteral("select nr,czy from rz order by id desc"));
            QVERIFY(h);
            program.MoveFirst(h);
            QVERIFY2(program.ReadText(h, 1).startsWith(log), qPrintable(program.ReadText(h, 1)));
            QCOMPARE(program.ReadText(h, 2), QStringLiteral("Admin"));
            program.CloseTable(h);
        }
        const qint64 before = programCount();
        QVERIFY(before >= 0);
        // A change, so that the journal holds something of the program's.
        QVERIFY(session().db->ExecuteSql(QStringLiteral("insert into wj(bh,mc) values ('0000000002','二')")));

        QCOMPARE(outsideCount(db), before + 1);
        QVERIFY2(QFileInfo::exists(db + QStringLiteral("-wal")), "the outside connection removed the program's -wal");
        QVERIFY2(QFileInfo::exists(db + QStringLiteral("-shm")), "the outside connection removed the program's -shm");
        // A later change lies in the files a new process (or the program
        // after a kill) reads.
        QVERIFY(session().db->ExecuteSql(QStringLiteral("insert into wj(bh,mc) values ('0000000003','三')")));
        QCOMPARE(outsideCount(db), before + 2);
    }

    // The database file or its journals picked as a file to add are
    // refused before they are read (measuring them opened them).
    void databasePickedAsASourceIsRefused_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("files.dat") << QString();
        QTest::newRow("-wal") << QStringLiteral("-wal");
        QTest::newRow("-shm") << QStringLiteral("-shm");
    }

    void databasePickedAsASourceIsRefused()
    {
        QFETCH(QString, suffix);
        Screen s;
        QVERIFY(s.start());
        s.folder.db().CloseDatabase();
        session().db = &s.main->database();
        QVERIFY(session().db->ExecuteSql(QStringLiteral("insert into wj(bh,mc) values ('0000000001','一')")));
        const QString source = s.folder.dbPath() + suffix;
        DialogHook::clearShown();
        QCOMPARE(PrepareUpload(s.main->workspace(), source), 0);
        QCOMPARE(DialogHook::shownTexts().size(), 1);
        QVERIFY(DialogHook::shownTexts().first().contains(QStringLiteral("正在使用的数据库文件")));
        const qint64 rows = programCount();
        QCOMPARE(outsideCount(s.folder.dbPath()), rows);
        QVERIFY(QFileInfo::exists(s.folder.dbPath() + QStringLiteral("-wal")));
        QVERIFY(session().db->ExecuteSql(QStringLiteral("insert into wj(bh,mc) values ('0000000002','二')")));
        QCOMPARE(outsideCount(s.folder.dbPath()), rows + 1);
    }

    // After "恢复成功!" the archive is still the program's: a second
    // program is refused and no other process takes the lock.
    void restoredArchiveStaysLocked()
    {
        Screen s;
        QVERIFY(s.start());
        s.open();
        QTemporaryDir backup;
        DialogHook::queueFile(backup.path());
        s.click("备份按钮");
        DialogHook::clearShown();
        DialogHook::queueFile(backup.path());
        s.click("恢复按钮");
        QCOMPARE(DialogHook::shownTexts(), QStringList{QStringLiteral("恢复成功!")});
        const QString data = DataFolder(s.folder.path());
        QVERIFY(platform::FolderLock::HeldElsewhere(data));
        platform::FolderLock other;
        QCOMPARE(other.Take(data), platform::FolderLock::Result::Busy);
        DialogHook::clearShown();
        MainWindow second;
        QVERIFY(!second.Start());
        QVERIFY(second.StartRefused());
        QCOMPARE(DialogHook::shownTexts(), QStringList{QStringLiteral("数据库正在被另一个程序使用。")});
        // The program goes on writing where the restored rows are.
        QVERIFY(session().db->ExecuteSql(QStringLiteral("insert into wj(bh,mc) values ('0000000005','五')")));
        QCOMPARE(outsideCount(s.folder.dbPath()), programCount());
    }

    // A second program that is refused touches nothing: not a restore's
    // staged folder, not the replaced one.
    void refusedSecondProgramTidiesNothing()
    {
        Screen s;
        QVERIFY(s.start());
        const QString root = s.folder.path();
        QVERIFY(mxtest::WriteFile(StagingFolder(root) + QStringLiteral("/files.dat"), "being copied"));
        QVERIFY(mxtest::WriteFile(ReplacedFolder(root) + QStringLiteral("/files.dat"), "old"));
        DialogHook::clearShown();
        MainWindow second;
        QVERIFY(!second.Start());
        QCOMPARE(mxtest::TreeOf(StagingFolder(root)).value(QStringLiteral("files.dat")), QByteArray("being copied"));
        QCOMPARE(mxtest::TreeOf(ReplacedFolder(root)).value(QStringLiteral("files.dat")), QByteArray("old"));
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(kChildVariable))
        return runChild(qEnvironmentVariable(kChildVariable));
    QApplication app(argc, argv);
    MaintenanceLocksTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_maintenance_locks.moc"
