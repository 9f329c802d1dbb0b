// Test runs: sqlite (what it checks does not depend on the backend).
// The exit clean-up of the program entry runs while the session still lives.
#include "common/session.h"

#include <QProcess>
#include <QtTest>

namespace {

const char* const kEntryArgument = "--as-program-entry";

// What the program entry does with the session before anything else has
// touched it, then an ordinary end of the process.
int RunAsProgramEntry()
{
    mx::RegisterExitCleanup();
    mx::session().OperatorName = QStringLiteral("操作员").repeated(40);
    mx::session().DatabasePath = QStringLiteral("/nowhere/Data/files.dat");
    mx::session().QuickSearchColumns = {QStringLiteral("bh"), QStringLiteral("mc"), QStringLiteral("fz")};
    return 0;
}

}  // namespace

class StartupExitTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A clean-up that ran after the session's own destruction would release
    // its texts a second time (the sanitizer build reports it and fails).
    void processEndsCleanly()
    {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kEntryArgument)});
        QVERIFY(child.waitForFinished(60000));
        const QByteArray errors = child.readAllStandardError();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit, errors.constData());
        QVERIFY2(child.exitCode() == 0, errors.constData());
    }
};

int main(int argc, char* argv[])
{
    if (argc == 2 && qstrcmp(argv[1], kEntryArgument) == 0)
        return RunAsProgramEntry();
    QCoreApplication app(argc, argv);
    StartupExitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_startup_exit.moc"
