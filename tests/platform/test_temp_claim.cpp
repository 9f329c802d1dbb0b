// Test runs: sqlite (the platform layer holds no archive).
// The private temporary folder after a killed run: its working copies (and
// the user's fallback folders of earlier runs) go at the next start, unless
// another program of the user still holds the folder; then they stay, and
// at an exit only the last program out removes the folder.
#include "platform/paths.h"
#include "platform/temp_claim.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using namespace mx::platform;

namespace {

const char* const kHolderVariable = "MX_TEMP_HOLDER";

// The child: another program of the same user, holding the folder until it
// is killed.
int runHolder(const QString& folder)
{
    SetTempFolder(folder);
    ClaimTempFolder();
    QTextStream(stdout) << "holding" << Qt::endl;
    for (;;)
        ::pause();
}

bool writeFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write("working copy") == 12;
}

struct Holder {
    QProcess process;
    explicit Holder(const QString& folder)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kHolderVariable), folder);
        process.setProcessEnvironment(env);
        process.start(QCoreApplication::applicationFilePath(), {});
    }
    bool holding() { return process.waitForReadyRead(30000) && process.readAll().contains("holding"); }
    ~Holder()
    {
        process.kill();
        process.waitForFinished(30000);
    }
};

}  // namespace

class TempClaimTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { ReleaseTempFolder(); }

    void killedRunsCopiesGoAtTheNextStart()
    {
        QTemporaryDir root;
        SetTempFolder(root.filePath(QStringLiteral("mxtemp")));
        const QString temp = TempFolder();
        QVERIFY(writeFile(temp + QStringLiteral("张三/0000000001/合同.doc")));
        // A fallback folder an earlier run made beside the system's files.
        QTemporaryDir stale(QDir::tempPath() + QStringLiteral("/mxtemp-%1-XXXXXX").arg(uint(::getuid())));
        stale.setAutoRemove(false);
        QVERIFY(writeFile(stale.filePath(QStringLiteral("李四/0000000002/照片.jpg"))));
        QVERIFY(ClaimTempFolder());
        QCOMPARE(QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral(".inuse")});
        QVERIFY(!QFileInfo::exists(stale.path()));
        // Claimed once per folder.
        QVERIFY(writeFile(temp + QStringLiteral("张三/0000000003/新的.doc")));
        QVERIFY(!ClaimTempFolder());
        QVERIFY(QFileInfo::exists(temp + QStringLiteral("张三/0000000003/新的.doc")));
        QVERIFY(ReleaseTempFolder());
    }

    void anotherProgramKeepsItsCopies()
    {
        QTemporaryDir root;
        SetTempFolder(root.filePath(QStringLiteral("mxtemp")));
        const QString temp = TempFolder();
        const QString copy = temp + QStringLiteral("张三/0000000001/合同.doc");
        // Another program's own fallback folder is held too.
        QTemporaryDir other(QDir::tempPath() + QStringLiteral("/mxtemp-%1-XXXXXX").arg(uint(::getuid())));
        {
            Holder first(temp);
            QVERIFY(first.holding());
            Holder second(other.path());
            QVERIFY(second.holding());
            // What they opened while they run.
            QVERIFY(writeFile(copy));
            QVERIFY(writeFile(other.filePath(QStringLiteral("王五/0000000004/表.xls"))));
            QVERIFY(!ClaimTempFolder());
            QVERIFY(QFileInfo::exists(copy));
            QVERIFY(QFileInfo::exists(other.filePath(QStringLiteral("王五/0000000004/表.xls"))));
            // Not the last one out: the folder is not to be removed.
            QVERIFY(!ReleaseTempFolder());
        }
        // Both were killed: the next start tidies.
        QVERIFY(ClaimTempFolder());
        QVERIFY(!QFileInfo::exists(copy));
        QVERIFY(!QFileInfo::exists(other.path()));
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(kHolderVariable))
        return runHolder(qEnvironmentVariable(kHolderVariable));
    QCoreApplication app(argc, argv);
    TempClaimTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_temp_claim.moc"
