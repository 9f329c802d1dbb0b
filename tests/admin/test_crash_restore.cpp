// Test runs: sqlite (kills a program restoring a local archive).
// A restore survives being killed at any point: a child process restores
// one backup after the other into the program folder and is killed at
// random moments, 30 times. After each kill the start-up recovery runs as
// the program's start does, and Data then holds exactly one of the two
// backups (database and every file byte for byte, with the file that only
// Data had), never a mix, and mx_tool verify finds it sound; the program
// then starts on it. Just before each kill a second program's start is
// refused without touching anything: the child holds the archive's lock as
// the program does, across every step of the swap.
#include "admin/data_folder.h"
#include "common/session.h"
#include "data_folder_fixture.h"
#include "db/document_database.h"
#include "db/password_hash.h"
#include "db/schema.h"
#include "main_window_fixture.h"
#include "platform/paths.h"
#include "files/content_digest.h"
#include "platform/folder_lock.h"
#include "program_folder.h"
#include "stored_rows.h"
#include "tool_run.h"

#include <QApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

using namespace mx;
using mxtest::Bytes;
using mxtest::TreeOf;
using mxtest::WriteFile;

namespace {

constexpr int kRuns = 30;
const QString kPassword = QString::fromUtf8(mxtest::kDbPassword);

class QuietObserver : public CopyObserver {
public:
    void Caption(const QString&) override {}
    void ItemRange(int) override {}
    void ItemPosition(int) override {}
    void FilePercent(int) override {}
};

// Backup "A" or "B": a prepared database with its own rows and the same
// large-file names with other contents.
bool MakeBackup(const QString& folder, const QString& which, const QString& dataFolder)
{
    QDir().mkpath(folder);
    PrepareOptions options;
    options.databasePath = folder + QStringLiteral("/files.dat");
    options.databasePassword = kPassword;
    options.adminPassword = QStringLiteral("admin-pass");
    if (!PrepareDatabase(options, nullptr))
        return false;
    DocumentDatabase db;
    if (db.NewOpenDatabase(options.databasePath, kPassword) != 1)
        return false;
    const quint32 seed = which == QLatin1String("A") ? 100 : 200;
    for (int i = 0; i < 40; ++i) {
        if (!mxtest::InsertWithContents(db,
                                        QStringLiteral("insert into wj(bh,mc,dxsz) values ('%1','%2 文件 %1',20000)").arg(i).arg(which),
                                        {}, Bytes(20000, seed + quint32(i))))
            return false;
    }
    // Outside copies named by their rows, where the program keeps them.
    for (int i = 0; i < 12; ++i) {
        const QString bh = QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0'));
        const QString file = folder + QStringLiteral("/Lf/%1/大文件 %1.bin").arg(bh);
        if (!WriteFile(file, Bytes(1024 * 1024 + i, seed + 50 + quint32(i))))
            return false;
        const QString lj = dataFolder + QStringLiteral("/Lf/%1/大文件 %1.bin").arg(bh);
        if (!db.ExecuteSql(QStringLiteral("insert into wj(bh,mc,lx,dxsz,lj) values (?,?,'bin',%1,?)").arg(1024 * 1024 + i),
                           {bh, QStringLiteral("大文件 ") + bh, lj})
            || !StoreDigest(db, db.LastInsertId(), FileDigest(file)))
            return false;
    }
    db.CloseDatabase();
    return true;
}

// The child: restores the backups by turns, starting with argv's, as the
// restore button does (stage, swap, open, drop the old folder).
int runChild(const QString& root, const QString& first, const QString& second)
{
    platform::SetProgramFolder(root);
    QuietObserver observer;
    std::atomic<bool> stop{false};
    // The archive's lock, as the program holds it from its start.
    platform::FolderLock lock;
    if (LockAndRecoverData(root, root + QStringLiteral("/Data/files.dat"), lock) != platform::FolderLock::Result::Taken)
        return 2;
    QTextStream(stdout) << "restoring" << Qt::endl;
    for (int turn = 0;; ++turn) {
        const QString backup = turn % 2 == 0 ? first : second;
        const DataCopyReport staged = StageRestore(root, backup, kPassword, observer, stop);
        if (!staged.ok()) {
            QTextStream(stderr) << staged.failed.join(u',') << staged.damage << staged.damaged.join(u',') << Qt::endl;
            return 3;
        }
        QString error;
        platform::FolderLock oldLock;
        if (!SwapInRestoredData(root, lock, oldLock, &error))
            return 4;
        DocumentDatabase db;
        if (db.NewOpenDatabase(root + QStringLiteral("/Data/files.dat"), kPassword) != 1)
            return 5;
        db.CloseDatabase();
        DropReplacedData(root);
        oldLock.Release();
    }
}

}  // namespace

class CrashRestoreTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedWhileRestoring()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.valid());
        const QString root = folder.path();
        const QString a = root + QStringLiteral("/backupA");
        const QString b = root + QStringLiteral("/backupB");
        const QString data = root + QStringLiteral("/Data");
        QVERIFY(MakeBackup(a, QStringLiteral("A"), data));
        QVERIFY(MakeBackup(b, QStringLiteral("B"), data));
        // Data starts as backup A, with a file of its own.
        QDir(root + QStringLiteral("/Data")).removeRecursively();
        {
            QuietObserver observer;
            std::atomic<bool> stop{false};
            CopyJob job{a, root + QStringLiteral("/Data"), {}, {}};
            QVERIFY(RunCopyJob(job, observer, stop).failed.isEmpty());
        }
        QVERIFY(WriteFile(root + QStringLiteral("/Data/只在这里.txt"), "kept"));
        QMap<QString, QByteArray> expectA = TreeOf(a);
        QMap<QString, QByteArray> expectB = TreeOf(b);
        expectA.insert(QStringLiteral("只在这里.txt"), "kept");
        expectB.insert(QStringLiteral("只在这里.txt"), "kept");
        QCOMPARE(TreeOf(root + QStringLiteral("/Data")), expectA);
        // From the first start on, Data holds its (empty) lock file.
        expectA.insert(QStringLiteral(".lock"), QByteArray());
        expectB.insert(QStringLiteral(".lock"), QByteArray());

        QRandomGenerator random(20240202);
        QString now = QStringLiteral("A");
        int changed = 0;
        for (int run = 0; run < kRuns; ++run) {
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("MX_CRASH_CHILD"), QStringLiteral("1"));
            child.setProcessEnvironment(env);
            const bool fromA = now == QLatin1String("A");
            child.start(QCoreApplication::applicationFilePath(), {root, fromA ? b : a, fromA ? a : b});
            QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
            QVERIFY2(child.waitForReadyRead(60000), "the child did not start restoring");
            QTest::qWait(int(random.bounded(5, 900)));
            if (child.state() != QProcess::Running)
                QFAIL(qPrintable(QStringLiteral("the child ended by itself with %1: ").arg(child.exitCode())
                                 + QString::fromUtf8(child.readAllStandardError())));
            // A second program's start at this moment is refused and
            // touches nothing: the archive is locked at every step.
            {
                platform::FolderLock second;
                const auto result = LockAndRecoverData(root, data + QStringLiteral("/files.dat"), second);
                child.kill();
                QVERIFY(child.waitForFinished(30000));
                QVERIFY2(result == platform::FolderLock::Result::Busy,
                         qPrintable(QStringLiteral("run %1: a second program could start").arg(run)));
            }

            // What the program's start finds.
            {
                platform::FolderLock start;
                QCOMPARE(LockAndRecoverData(root, data + QStringLiteral("/files.dat"), start),
                         platform::FolderLock::Result::Taken);
            }
            const QMap<QString, QByteArray> found = TreeOf(root + QStringLiteral("/Data"));
            const QString state = found == expectA ? QStringLiteral("A") : (found == expectB ? QStringLiteral("B") : QString());
            QVERIFY2(!state.isEmpty(), qPrintable(QStringLiteral("run %1: Data is a mix of both backups").arg(run)));
            QVERIFY(!QFileInfo::exists(StagingFolder(root)));
            QVERIFY(!QFileInfo::exists(ReplacedFolder(root)));
            const mxtest::ToolRun verify = mxtest::RunTool({QStringLiteral("verify"), root});
            QVERIFY2(verify.code == 0, qPrintable(QStringLiteral("run %1: ").arg(run) + verify.out + verify.err));
            if (state != now)
                ++changed;
            now = state;
        }
        QVERIFY2(changed > 0, "no restore was ever completed");
        qInfo("%d of %d killed runs found the other backup restored", changed, kRuns);

        // The program starts on what is there.
        auto window = mxtest::StartMainWindow(folder);
        QVERIFY(window);
        DocumentDatabase& db = *session().db;
        const int h = db.OpenTable(QStringLiteral("select mc from wj where bh='7'"));
        QVERIFY(h);
        db.MoveFirst(h);
        QCOMPARE(db.ReadText(h, 1), now + QStringLiteral(" 文件 7"));
        db.CloseTable(h);
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("MX_CRASH_CHILD"))
        return runChild(QString::fromLocal8Bit(argv[argc - 3]), QString::fromLocal8Bit(argv[argc - 2]),
                        QString::fromLocal8Bit(argv[argc - 1]));
    CrashRestoreTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_crash_restore.moc"
