// Storing survives being killed at any point: a child process stores files
// through the routines of the record panel (PlaceNewContents, InsertFile)
// and is killed at random moments, 50 times. Afterwards the database is
// intact, every row's contents match their source byte for byte, the
// counter equals the highest stored number, and no outside-copy folder is
// left without a row except the one of the number to be handed out next.
#include "common/session.h"
#include "db/document_database.h"
#include "files/file_contents_paths.h"
#include "files/file_store.h"
#include "files/ui/file_contents.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "program_folder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

using namespace mx;

namespace {

constexpr int kRuns = 50;
constexpr qint64 kMaxSize = 2 * 1024 * 1024 + 512 * 1024;

// The contents of file number n: its size and bytes follow from n alone,
// so the parent can check any row it finds.
QByteArray contentsOf(qint64 n)
{
    quint64 state = quint64(n) * 0x9E3779B97F4A7C15ull + 1;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    const quint64 pick = next();
    const qint64 size = pick % 7 == 0 ? 0 : qint64(pick % quint64(kMaxSize));
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; i += 8) {
        const quint64 word = next();
        memcpy(bytes.data() + i, &word, size_t(qMin<qint64>(8, size - i)));
    }
    return bytes;
}

QString nameOf(qint64 n)
{
    return QStringLiteral("文件 %1'").arg(n);
}

// The child: stores file after file until it is killed.
int runChild(const QString& root)
{
    platform::SetProgramFolder(root);
    platform::SetTempFolder(root + QStringLiteral("/mxtemp/"));
    platform::DialogHook::install();
    DocumentDatabase db;
    if (db.NewOpenDatabase(root + QStringLiteral("/Data/files.dat"), QString::fromUtf8(mxtest::kDbPassword)) != 1)
        return 2;
    Session& s = session();
    s.db = &db;
    s.OperatorName = QStringLiteral("Admin");
    s.SizeLimitMB = 1;
    const QString sources = root + QStringLiteral("/sources/");
    QDir().mkpath(sources);
    QTextStream out(stdout);
    out << "storing" << Qt::endl;
    for (;;) {
        const QString next = NextFileNumberText(db);
        const qint64 n = next.toLongLong();
        const QString source = sources + nameOf(n) + QStringLiteral(".bin");
        QFile f(source);
        if (!f.open(QIODevice::WriteOnly) || f.write(contentsOf(n)) != contentsOf(n).size())
            return 3;
        f.close();
        FileFields fields;
        fields.bh = PaddedFileNumber(next);
        fields.mc = nameOf(n);
        fields.lx = QStringLiteral("bin");
        fields.fz = QStringLiteral("测试");
        // The copy a killed run left behind is replaced ("系统存在同名文件...": Yes).
        platform::DialogHook::queueAnswer(platform::AnswerYes);
        const std::optional<StoredContents> contents = PlaceNewContents(source, fields.bh, fields.mc, fields.lx);
        platform::DialogHook::install();  // an answer not asked for goes
        if (!contents)
            return 4;
        if (InsertFile(db, fields, *contents, next, s.OperatorName, QStringLiteral("2024-01-01 00:00:00"))
            != InsertResult::Stored)
            return 5;
        QFile::remove(source);
    }
}


}  // namespace

class CrashStoringTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedWhileStoring()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.valid());
        QRandomGenerator random(20240101);
        int stopped = 0;
        for (int run = 0; run < kRuns; ++run) {
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("MX_CRASH_CHILD"), QStringLiteral("1"));
            child.setProcessEnvironment(env);
            child.start(QCoreApplication::applicationFilePath(), {folder.path()});
            QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
            QVERIFY2(child.waitForReadyRead(60000), "the child did not start storing");
            QTest::qWait(int(random.bounded(5, 400)));
            if (child.state() != QProcess::Running) {
                QFAIL(qPrintable(QStringLiteral("the child ended by itself with %1: %2")
                                     .arg(child.exitCode())
                                     .arg(QString::fromLocal8Bit(child.readAllStandardError().right(2000)))));
            }
            child.kill();
            QVERIFY(child.waitForFinished(30000));
            ++stopped;
        }
        QCOMPARE(stopped, kRuns);

        QVERIFY(folder.openSession());
        DocumentDatabase& db = folder.db();
        QCOMPARE(folder.scalar(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        const int h = db.OpenTable(QStringLiteral("select id,bh,mc,lx,dxsz,lj from wj order by id"));
        QVERIFY(h);
        qint64 highest = 0;
        int rows = 0;
        int outside = 0;
        QSet<QString> numbers;
        for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h)) {
            ++rows;
            const qint64 id = db.ReadInt(h, 1);
            const QString bh = db.ReadText(h, 2);
            const qint64 n = bh.toLongLong();
            QVERIFY2(!numbers.contains(bh), qPrintable(bh));
            numbers.insert(bh);
            highest = qMax(highest, n);
            QCOMPARE(db.ReadText(h, 3), nameOf(n));
            const QByteArray expected = contentsOf(n);
            QCOMPARE(db.ReadInt(h, 5), qint64(expected.size()));
            const QString lj = db.ReadText(h, 6);
            QByteArray stored;
            if (lj.isEmpty()) {
                const QString out = folder.path() + QStringLiteral("/check.bin");
                QVERIFY(ReadContents(db, id, out));
                QFile f(out);
                QVERIFY(f.open(QIODevice::ReadOnly));
                stored = f.readAll();
            } else {
                ++outside;
                QCOMPARE(lj, folder.path() + QStringLiteral("/Data/Lf/") + bh + QLatin1Char('/') + nameOf(n)
                                 + QStringLiteral(".bin"));
                QFile f(lj);
                QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(lj));
                stored = f.readAll();
            }
            QVERIFY2(stored == expected, qPrintable(QStringLiteral("contents of %1 differ").arg(bh)));
        }
        db.CloseTable(h);
        QVERIFY2(rows > 0, "nothing was stored at all");
        QVERIFY2(outside > 0, "no file went to the large-file folder");
        QCOMPARE(folder.scalar(QStringLiteral("select nr from zdbh where xm='文件编号'")).toLongLong(), highest);
        const QString allowed = PaddedFileNumber(QString::number(highest + 1));
        const QStringList folders =
            QDir(folder.path() + QStringLiteral("/Data/Lf")).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const QString& f : folders)
            QVERIFY2(numbers.contains(f) || f == allowed, qPrintable(QStringLiteral("%1 has no row").arg(f)));
        qInfo("%d rows stored (%d outside) in %d killed runs", rows, outside, kRuns);
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet("MX_CRASH_CHILD")) {
        QApplication app(argc, argv);
        return runChild(QString::fromLocal8Bit(argv[argc - 1]));
    }
    QApplication app(argc, argv);
    CrashStoringTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_contents_crash_storing.moc"
