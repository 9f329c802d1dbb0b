// Test runs: sqlite (reads the README, no archive).
// The README's two commands and .ci/run, run with stand-ins for the tools
// they call: as root on a machine without sudo (a container), and as a user
// who may use sudo. Only the package manager runs through sudo.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace {

QString sourceDir()
{
    return qEnvironmentVariable("MX_TEST_SOURCE_DIR");
}

// The first line of the first "```sh" block after the line starting with
// heading, as .ci/run reads it.
QString commandAfter(const QString& heading)
{
    QFile file(sourceDir() + QStringLiteral("/README.md"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    bool found = false;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        found = found || lines[i].startsWith(heading);
        if (found && lines[i].startsWith(QStringLiteral("```sh")))
            return lines[i + 1];
    }
    return {};
}

bool writeScript(const QString& path, const QByteArray& body)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("#!/bin/sh\n" + body) < 0)
        return false;
    file.close();
    return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A stand-in that records its name and arguments, one line per call.
bool writeRecorder(const QString& path, const QString& name)
{
    return writeScript(path, "echo \"" + name.toUtf8() + " $*\" >> \"$MX_LOG\"\n");
}

}  // namespace

class ReadmeCommandsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void commandsRunWithAndWithoutSudo_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("root");
        QTest::addColumn<QString>("last");
        for (const bool root : {true, false}) {
            const char* who = root ? "root without sudo" : "user with sudo";
            QTest::addRow("set-up, %s", who) << "set-up" << root << "moxia";
            QTest::addRow("tests, %s", who) << "tests" << root << "ctest";
            QTest::addRow(".ci/run, %s", who) << "ci" << root << "ctest";
        }
    }
    void commandsRunWithAndWithoutSudo()
    {
        QFETCH(QString, what);
        QFETCH(bool, root);
        QFETCH(QString, last);
        const QString setUp = commandAfter(QStringLiteral("## Set-up"));
        const QString tests = commandAfter(QStringLiteral("Build with AddressSanitizer"));
        QVERIFY(setUp.contains(QStringLiteral("apt-get install")));
        QVERIFY(tests.contains(QStringLiteral("ctest")));

        QTemporaryDir work;
        const QString bin = work.filePath(QStringLiteral("bin"));
        const QString dist = work.filePath(QStringLiteral("build/dist"));
        QVERIFY(QDir().mkpath(bin) && QDir().mkpath(dist));
        for (const char* tool : {"apt-get", "cmake", "ctest"})
            QVERIFY(writeRecorder(bin + QLatin1Char('/') + QLatin1String(tool), QLatin1String(tool)));
        for (const char* program : {"mx_prepare", "moxia"})
            QVERIFY(writeRecorder(dist + QLatin1Char('/') + QLatin1String(program), QLatin1String(program)));
        QVERIFY(writeScript(bin + QStringLiteral("/id"), root ? "echo 0\n" : "echo 1000\n"));
        if (!root)
            QVERIFY(writeScript(bin + QStringLiteral("/sudo"), "echo \"sudo $*\" >> \"$MX_LOG\"\nexec \"$@\"\n"));
        // The test command runs CTest under a throwaway PostgreSQL server.
        QVERIFY(writeScript(bin + QStringLiteral("/pg_virtualenv"), "echo \"pg_virtualenv $*\" >> \"$MX_LOG\"\nwhile [ \"${1#-}\" != \"$1\" ]; do shift; done\nexec \"$@\"\n"));
        // .ci/run also reads the README with these.
        for (const char* tool : {"awk", "dirname"}) {
            const QString real = QStandardPaths::findExecutable(QLatin1String(tool));
            QVERIFY2(!real.isEmpty(), tool);
            QVERIFY(QFile::link(real, bin + QLatin1Char('/') + QLatin1String(tool)));
        }

        QProcess shell;
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), bin);  // no sudo in the root case
        env.insert(QStringLiteral("MX_LOG"), work.filePath(QStringLiteral("log")));
        env.insert(QStringLiteral("HOME"), work.path());
        shell.setProcessEnvironment(env);
        shell.setWorkingDirectory(work.path());
        if (what == QLatin1String("ci"))
            shell.start(QStringLiteral("/bin/bash"), {sourceDir() + QStringLiteral("/.ci/run")});
        else
            shell.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), what == QLatin1String("set-up") ? setUp : tests});
        QVERIFY(shell.waitForFinished(30000));
        const QString err = QString::fromUtf8(shell.readAllStandardError());
        QVERIFY2(shell.exitCode() == 0, qPrintable(err));
        QVERIFY2(!err.contains(QStringLiteral("not found")), qPrintable(err));
        if (what == QLatin1String("ci"))  // exactly the README's test command
            QCOMPARE(QString::fromUtf8(shell.readAllStandardOutput()), QStringLiteral("+ ") + tests + QLatin1Char('\n'));

        QFile logFile(work.filePath(QStringLiteral("log")));
        QVERIFY(logFile.open(QIODevice::ReadOnly));
        const QStringList log = QString::fromUtf8(logFile.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(!log.isEmpty());
        // Every tool ran, the whole chain to its end; the package manager
        // through sudo exactly when the user is not root, nothing else.
        QStringList ran;
        for (qsizetype i = 0; i < log.size(); ++i) {
            const bool viaSudo = log[i].startsWith(QStringLiteral("sudo "));
            if (viaSudo) {
                QVERIFY2(i + 1 < log.size() && QStringLiteral("sudo ") + log[i + 1] == log[i], qPrintable(log[i]));
                continue;
            }
            const bool sudoBefore = i > 0 && log[i - 1].startsWith(QStringLiteral("sudo "));
            QCOMPARE(sudoBefore, !root && log[i].startsWith(QStringLiteral("apt-get")));
            ran << log[i].section(QLatin1Char(' '), 0, 0);
        }
        QCOMPARE(ran.mid(0, 2), (QStringList{QStringLiteral("apt-get"), QStringLiteral("apt-get")}));
        QVERIFY(log.contains(QStringLiteral("apt-get update")));
        QCOMPARE(ran.last(), last);
        QVERIFY(ran.contains(QStringLiteral("cmake")));
    }
};

QTEST_GUILESS_MAIN(ReadmeCommandsTest)
#include "test_readme_commands.moc"
