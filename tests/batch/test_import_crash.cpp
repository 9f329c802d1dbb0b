// Batch import survives being killed at any point: a child process imports
// the same few hundred files again and again (every file is stored anew,
// the duplicate question answered Yes) and is killed at random moments, 50
// times. Afterwards, once the start-up's recovery pass has finished what
// the last kill cut off, the database is intact, every committed row's contents equal its source
// byte for byte (in the row or in Data/Lf/), no number repeats, the counter
// equals the highest number stored, and no row lacks its contents.
#include "batch/batch_import.h"
#include "common/session.h"
#include "db/document_database.h"
#include "files/file_contents_paths.h"
#include "files/file_store.h"
#include "files/outside_copies.h"
#include "platform/file_copy.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

using namespace mx;

namespace {

constexpr int kRuns = 50;
constexpr int kFiles = 200;

QByteArray contentsOf(int i)
{
    quint64 state = quint64(i) * 0x9E3779B97F4A7C15ull + 7;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    // Mostly small files, one in five just above the 1 MB limit, some empty.
    const quint64 pick = next();
    const qint64 size = pick % 9 == 0 ? 0
                        : pick % 5 == 0 ? 1024 * 1024 + qint64(pick % (256 * 1024))
                                        : qint64(pick % (32 * 1024));
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 k = 0; k < size; k += 8) {
        const quint64 word = next();
        memcpy(bytes.data() + k, &word, size_t(qMin<qint64>(8, size - k)));
    }
    return bytes;
}

QString nameOf(int i)
{
    return QStringLiteral("导入 %1'号").arg(i);
}

class ChildPrompts : public ImportPrompts {
public:
    void Tell(Notice) override {}
    bool Ask(Question) override { return true; }
    bool CopyOutside(const QString& source, const QString& target) override
    {
        return platform::CopyFileWithProgress(source, target, {});
    }
    bool AskDuplicate(const DuplicateFile&) override { return true; }
    bool AskSameContents(const ContentTwin&) override { return true; }
    void Importing(int, const QString&, qint64) override {}
    void Imported(int, const FileFields&) override {}
    bool KeepRunning() override { return true; }
    void Failed(Failure) override {}
};

int runChild(const QString& root)
{
    platform::SetProgramFolder(root);
    platform::SetTempFolder(root + QStringLiteral("/mxtemp/"));
    DocumentDatabase db;
    // The archive of the folder's Config.ini, as the program opens it.
    const QString address = platform::ReadConfigPath(QStringLiteral("date"), QStringLiteral("db"));
    if (!SetOutsideKeepingFor(address)
        || db.NewOpenDatabase(address, platform::ReadConfig(QStringLiteral("date"), QStringLiteral("dbpwd"))) != 1)
        return 2;
    QStringList paths;
    for (int i = 0; i < kFiles; ++i)
        paths << root + QStringLiteral("/sources/") + nameOf(i) + QStringLiteral(".bin");
    ImportSettings settings;
    settings.groupPath = QStringLiteral("导入");
    settings.sizeLimitMB = 1;
    settings.checkDuplicates = true;
    settings.operatorName = QStringLiteral("Admin");
    ChildPrompts prompts;
    QTextStream(stdout) << "importing" << Qt::endl;
    for (;;) {
        const ImportSummary summary = ImportFiles(db, paths, settings, prompts);
        if (summary.end != ImportSummary::End::Done || summary.imported != kFiles)
            return 3;
    }
}


}  // namespace

class ImportCrashTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedWhileImporting()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.valid());
        // The group the files go into is in the tree (on a server the import
        // stops at a group that is not).
        QVERIFY(folder.exec(QStringLiteral("insert into wjfz(fxmid,xmmc,tpid,xztp,mm) values (0,'导入',1,2,'')")));
        for (int i = 0; i < kFiles; ++i)
            QVERIFY(!folder.writeSource(nameOf(i) + QStringLiteral(".bin"), contentsOf(i)).isEmpty());
        QRandomGenerator random(20261230);
        for (int run = 0; run < kRuns; ++run) {
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("MX_CRASH_CHILD"), QStringLiteral("1"));
            child.setProcessEnvironment(env);
            child.start(QCoreApplication::applicationFilePath(), {folder.path()});
            QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
            QVERIFY2(child.waitForReadyRead(60000), "the child did not start importing");
            QTest::qWait(int(random.bounded(5, 300)));
            QVERIFY2(child.state() == QProcess::Running,
                     qPrintable(QStringLiteral("the child ended by itself with %1").arg(child.exitCode())));
            child.kill();
            QVERIFY(child.waitForFinished(30000));
        }

        QVERIFY(folder.openSession());
        DocumentDatabase& db = folder.db();
        QVERIFY(!RecoverOutsideCopies(db).failed);
        // (A server keeps its own pages sound.)
        if (!db.OnServer())
            QCOMPARE(folder.scalar(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        const int h = db.OpenTable(QStringLiteral("select id,bh,mc,dxsz,lj from wj order by id"));
        QVERIFY(h);
        qint64 highest = 0;
        int rows = 0;
        int outside = 0;
        QSet<QString> numbers;
        for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h)) {
            ++rows;
            const qint64 id = db.ReadInt(h, 1);
            const QString bh = db.ReadText(h, 2);
            QVERIFY2(!numbers.contains(bh), qPrintable(bh));
            numbers.insert(bh);
            highest = qMax(highest, bh.toLongLong());
            const QString mc = db.ReadText(h, 3);
            const int i = mc.section(QLatin1Char(' '), 1).section(QLatin1Char('\''), 0, 0).toInt();
            QCOMPARE(mc, nameOf(i));
            const QByteArray expected = contentsOf(i);
            QCOMPARE(db.ReadInt(h, 4), qint64(expected.size()));
            const QString lj = db.ReadText(h, 5);
            QByteArray stored;
            if (lj.isEmpty()) {
                const QString out = folder.path() + QStringLiteral("/check.bin");
                QVERIFY(ReadContents(db, id, out));
                QFile f(out);
                QVERIFY(f.open(QIODevice::ReadOnly));
                stored = f.readAll();
            } else {
                ++outside;
                QFile f(lj);
                QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(lj));
                stored = f.readAll();
            }
            QVERIFY2(stored == expected, qPrintable(QStringLiteral("contents of %1 differ").arg(bh)));
        }
        db.CloseTable(h);
        QVERIFY2(rows > 0, "nothing was imported at all");
        QCOMPARE(folder.scalar(QStringLiteral("select nr from zdbh where xm='文件编号'")).toLongLong(), highest);
        qInfo("%d rows imported (%d outside) in %d killed runs", rows, outside, kRuns);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("MX_CRASH_CHILD"))
        return runChild(QString::fromLocal8Bit(argv[argc - 1]));
    ImportCrashTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_import_crash.moc"
