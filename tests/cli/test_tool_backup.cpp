// Test runs: sqlite (a local archive's backup).
// mx_tool backup and restore, run as the built program: a backup taken while
// a second process adds files and deletes others with their outside copies
// holds exactly what was committed at its moment (the program's restore and
// verify accept it, owner-only modes), a cut-off backup leaves no files.dat,
// the refusals (target not empty, a wrong password, a missing right, an
// archive held by a program) and the log lines.
#include "program_folder.h"
#include "tool_run.h"

#include "files/content_service.h"
#include "files/file_contents_paths.h"
#include "files/file_store.h"
#include "platform/folder_lock.h"
#include "platform/paths.h"

#include <QDirIterator>
#include <QProcess>
#include <QThread>
#include <QtTest>

#include <sys/stat.h>

using namespace mx;

namespace {

using mxtest::ToolRun;

// The environment of this process plus the operator's password, which the tool takes from
// MX_OPERATOR_PASSWORD and not from its arguments. The default is the right password; a test
// passes another to be refused.
QProcessEnvironment withPassword(const QString& password = QString::fromUtf8(mxtest::kAdminPassword))
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MX_OPERATOR_PASSWORD"), password);
    return env;
}

// Runs the tool with nothing on its standard input, so the password can only come from the
// environment.
ToolRun tool(const QStringList& args, const QProcessEnvironment& env = withPassword())
{
    return mxtest::RunTool(args, {}, env);
}

// Stores a file as the record panel does; its id (0 on failure).
qint64 storeFile(DocumentDatabase& db, const QString& source, qint64 limitMB)
{
    // The number is used in two forms: padded as the record's own number, and as it was handed out
    // for InsertFile.
    const QString number = NextFileNumberText(db);
    FileFields f;
    f.bh = PaddedFileNumber(number);
    f.fz = QStringLiteral("人事档案");
    SplitSourceName(source, &f.mc, &f.lx);
    mxtest::CopyPrompts prompts;
    // The contents are placed before the row is inserted, so an outside copy exists before any row
    // names it. The limit decides the place: with 0 the test files go outside, with 10 MB they
    // stay in the row.
    const std::optional<StoredContents> contents = PlaceNewContents(source, f.bh, f.mc, f.lx, limitMB, prompts);
    qint64 id = 0;
    if (!contents
        || InsertFile(db, f, *contents, number, QStringLiteral("Admin"), QStringLiteral("2024-01-01 00:00:00"), &id)
               != InsertResult::Stored)
        return 0;
    return id;
}

// The second process: adds files (every other one outside) and deletes the
// oldest outside ones with their copies, until it is killed.
int runWriter(const QString& root)
{
    // The same set-up as a program working on this folder, but with a temporary folder of its own.
    platform::SetProgramFolder(root);
    platform::SetTempFolder(root + QStringLiteral("/mxtemp-writer/"));
    SetOutsideKeepingFor(root + QStringLiteral("/Data/files.dat"));
    DocumentDatabase db;
    if (db.NewOpenDatabase(root + QStringLiteral("/Data/files.dat"), QString::fromUtf8(mxtest::kDbPassword)) != 1)
        return 1;
    QDir().mkpath(root + QStringLiteral("/sources"));
    // The loop has no end of its own: it stops at a failure with code 1, or when the test kills
    // the process.
    for (int i = 0;; ++i) {
        const QString source = root + QStringLiteral("/sources/写入 %1.bin").arg(i);
        QFile f(source);
        // The size grows by one byte each round, so no two files written here have the same
        // contents.
        if (!f.open(QIODevice::WriteOnly) || f.write(mxtest::PatternBytes(30000 + i, char(i))) < 0)
            return 1;
        f.close();
        // Odd rounds store outside, even rounds in the row, so a backup meets both kinds while
        // they are being added.
        if (storeFile(db, source, i % 2 ? 0 : 10) == 0)
            return 1;
        QFile::remove(source);
        // Rounds 2, 5, 8 and so on delete the outside file with the lowest id, which at first is
        // one the test stored before starting this process. Six rounds add three outside files and
        // delete two, so copies keep appearing and vanishing without running out.
        if (i % 3 == 2) {
            const int h = db.OpenTable(QStringLiteral("select min(id) from wj where lj<>''"));
            db.MoveFirst(h);
            const qint64 oldest = db.ReadInt(h, 1);
            db.CloseTable(h);
            DeleteWithOutsideCopy(db, oldest);
        }
        // One line per finished round tells the test that a file is stored. Output into a pipe is
        // buffered, so without the flush the test would wait for a line that has not left this
        // process.
        std::fputs("+\n", stdout);
        std::fflush(stdout);
    }
}

// Lists what lies below root, hidden entries included, with a mode other than 0700 for folders or
// 0600 for files, each as path and octal mode. An empty list means all modes fit. The root itself
// is not looked at, so the caller checks it separately.
QStringList modesBelow(const QString& root)
{
    QStringList wrong;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st {};
        ::stat(QFile::encodeName(path).constData(), &st);
        const mode_t expected = S_ISDIR(st.st_mode) ? 0700 : 0600;
        if ((st.st_mode & 0777) != expected)
            wrong << QStringLiteral("%1 %2").arg(path).arg(st.st_mode & 0777, 0, 8);
    }
    return wrong;
}

// Writes only the Config.ini that names an archive; no archive is created, which is enough for a
// test of what the tool makes of the address.
bool WriteConfig(const QString& root, const QString& db)
{
    QFile f(root + QStringLiteral("/Config.ini"));
    return f.open(QIODevice::WriteOnly) && f.write(QByteArray("[date]\ndb=") + db.toUtf8() + "\ndbpwd=x\n") > 0;
}

// The newest log entry, operator and text joined by a space, as in "Admin 恢复数据库：" followed by the
// folder.
QString lastLog(mxtest::ProgramFolder& folder)
{
    return folder.scalar(QStringLiteral("select czy || ' ' || nr from rz order by id desc"));
}

}  // namespace

class ToolBackupTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Without a built tool to run, nothing here can be tested; when initTestCase fails, QtTest
    // runs none of the test functions.
    void initTestCase() { QVERIFY(QFileInfo(qEnvironmentVariable("MX_TOOL_EXE")).isExecutable()); }

    void backupWhileAnotherProgramWrites()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        // Six files of about 200 KB, the odd ones outside. They are there before the writer
        // starts, so the backup has outside copies to take from its first moment.
        for (int i = 0; i < 6; ++i)
            QVERIFY(storeFile(folder.db(), folder.writeSource(QStringLiteral("原有 %1.pdf").arg(i),
                                                              mxtest::PatternBytes(200000 + i, char(i))),
                              i % 2 ? 0 : 10)
                    > 0);
        // This process lets go of the archive before the writer opens it and takes it again with
        // reopen() once the writer is gone.
        folder.db().CloseDatabase();
        QProcess writer;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The writer is this same executable; the variable makes main() run the writer loop
        // instead of the tests.
        env.insert(QStringLiteral("MX_TEST_WRITER"), folder.path());
        writer.setProcessEnvironment(env);
        writer.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(writer.waitForStarted());
        QVERIFY(writer.waitForReadyRead(30000));  // it has committed its first file

        QTemporaryDir place;
        const QString target = place.path() + QStringLiteral("/夜间 备份");
        const ToolRun run = tool({QStringLiteral("backup"), folder.path(), target, QStringLiteral("--operator"),
                                  QStringLiteral("Admin")});
        // The writer goes on for a while after the backup has returned, so the archive moves past
        // the state that was saved. It is then killed, because its loop would not end, and waited
        // for before the archive is opened again.
        QTest::qWait(200);
        writer.kill();
        writer.waitForFinished();
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QVERIFY(run.out.contains(QStringLiteral("backup done")));
        QVERIFY(QFileInfo(target + QStringLiteral("/files.dat")).isFile());
        QCOMPARE(modesBelow(target), QStringList());
        // The target folder itself, which modesBelow() leaves out.
        struct stat st {};
        ::stat(QFile::encodeName(target).constData(), &st);
        QCOMPARE(int(st.st_mode & 0777), 0700);
        QVERIFY(folder.reopen());
        // The backup is logged in the archive it was taken from. Only the start of the entry is
        // compared, so text may follow the folder name.
        QVERIFY2(lastLog(folder).startsWith(QStringLiteral("Admin 备份数据库：") + target), qPrintable(lastLog(folder)));

        // The program's restore takes it, and the restored archive is sound:
        // every row's contents there and equal to their digest, no outside
        // copy that no row names.
        mxtest::ProgramFolder second;
        const ToolRun restored = tool({QStringLiteral("restore"), QStringLiteral("--operator"), QStringLiteral("Admin"),
                                       second.path(), target});
        QVERIFY2(restored.code == 0, qPrintable(restored.err));
        // The rows name the first folder's copies; with those gone the
        // restored archive can only use its own.
        QVERIFY(QDir(folder.path() + QStringLiteral("/Data/Lf")).removeRecursively());
        const ToolRun verified = mxtest::RunTool({QStringLiteral("verify"), second.path()});
        QVERIFY2(verified.code == 0, qPrintable(verified.out + verified.err));
        QVERIFY(second.openSession());
        // The writer deletes one file for every three it adds, and only after adding the third: 6
        // rows become 9, then 8. So at no moment the backup could have caught are there fewer than
        // six.
        QVERIFY(second.count(QStringLiteral("select count(*) from wj")) >= 6);
        // The restore adds its own entry to the restored archive, after those that came with the
        // backup.
        QCOMPARE(lastLog(second), QStringLiteral("Admin 恢复数据库：") + target);
    }

    // Nothing of a backup that does not complete is taken for one.
    void refusedAndCutOffBackups()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        QVERIFY(storeFile(folder.db(), folder.writeSource(QStringLiteral("a.pdf"), mxtest::PatternBytes(5000, 1)), 0) > 0);
        QTemporaryDir place;
        const QString target = place.path() + QStringLiteral("/t");
        QVERIFY(QDir().mkpath(target));
        // A single foreign file is enough to make the target count as not empty. The refusal is
        // given in English and in Chinese.
        QFile stray(target + QStringLiteral("/别的.txt"));
        QVERIFY(stray.open(QIODevice::WriteOnly));
        stray.close();
        const QStringList args{QStringLiteral("backup"), QStringLiteral("--operator"), QStringLiteral("Admin"),
                               folder.path(), target};
        ToolRun run = tool(args);
        QCOMPARE(run.code, 3);
        QVERIFY(run.err.contains(QStringLiteral("the backup target is not empty")));
        QVERIFY(run.err.contains(QStringLiteral("备份目标不是空的")));
        // The target is empty again, so the next refusal can only be due to the password. That an
        // existing but empty folder is accepted shows in the run after it.
        QVERIFY(QFile::remove(stray.fileName()));
        // A wrong password: refused, counted; no backup made.
        run = tool(args, withPassword(QStringLiteral("wrong")));
        QCOMPARE(run.code, 3);
        QVERIFY(run.err.contains(QStringLiteral("wrong operator or password")));
        // The failed attempt is counted in the archive itself; the run before, with the right
        // password, has added nothing to the count.
        QCOMPARE(folder.count(QStringLiteral("select cs from mmcw where dx='Admin'")), 1);
        QVERIFY(!QFileInfo::exists(target + QStringLiteral("/files.dat")));
        // The password as one line of standard input.
        QProcessEnvironment bare = QProcessEnvironment::systemEnvironment();
        // Removed in case the environment of the test run sets it, so that the password can only
        // come from standard input.
        bare.remove(QStringLiteral("MX_OPERATOR_PASSWORD"));
        run = mxtest::RunTool(args, QByteArray(mxtest::kAdminPassword) + '\n', bare);
        QVERIFY2(run.code == 0, qPrintable(run.err));
        // The leftover of a cut-off backup (no files.dat) is started again.
        QVERIFY(QFile::rename(target + QStringLiteral("/files.dat"), target + QStringLiteral("/files.dat.mxpart")));
        run = tool(args);
        QVERIFY2(run.code == 0, qPrintable(run.err + QDir(target).entryList(QDir::AllEntries | QDir::Hidden).join(u',')));
        QVERIFY(!QFileInfo::exists(target + QStringLiteral("/files.dat.mxpart")));
    }

    void missingRight()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        // The rights are a list of names, each closed by a bar. Without 全局参数 the operator may log
        // in but not back up, so the password is accepted and the refusal names the right.
        QVERIFY(folder.exec(QStringLiteral("update czygl set qx='增加|修改|' where yhm='Admin'")));
        QTemporaryDir place;
        const ToolRun run = tool({QStringLiteral("backup"), QStringLiteral("--operator"), QStringLiteral("Admin"),
                                  folder.path(), place.path() + QStringLiteral("/t")});
        QCOMPARE(run.code, 3);
        QVERIFY2(run.err.contains(QStringLiteral("the operator lacks the right: 全局参数")), qPrintable(run.err));
        QVERIFY(!QFileInfo::exists(place.path() + QStringLiteral("/t/files.dat")));
    }

    void restoreRefusedWhileHeld()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        QTemporaryDir place;
        const QString target = place.path() + QStringLiteral("/b");
        QCOMPARE(tool({QStringLiteral("backup"), QStringLiteral("--operator"), QStringLiteral("Admin"), folder.path(), target})
                     .code,
                 0);
        // A row added after the backup was taken marks the present state: it must survive a
        // refused restore and be gone after a successful one.
        QVERIFY(folder.exec(QStringLiteral("insert into wj(bh,mc) values ('0000000009','后来的')")));
        platform::FolderLock lock;
        // The lock is taken by the test itself. The tool runs as a process of its own, so to it
        // this is another program.
        QCOMPARE(lock.Take(folder.path() + QStringLiteral("/Data")), platform::FolderLock::Result::Taken);
        const QStringList args{QStringLiteral("restore"), folder.path(), target, QStringLiteral("--operator"),
                               QStringLiteral("Admin")};
        ToolRun run = tool(args);
        QCOMPARE(run.code, 3);
        QVERIFY(run.err.contains(QStringLiteral("another program holds the archive")));
        QCOMPARE(folder.count(QStringLiteral("select count(*) from wj where bh='0000000009'")), 1);
        lock.Release();
        // The test gives up its own connection as well as the lock, since the restore replaces the
        // database. The arguments stay the same, so only the holding makes the difference between
        // the two runs.
        folder.db().CloseDatabase();
        run = tool(args);
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QVERIFY(folder.reopen());
        QCOMPARE(folder.count(QStringLiteral("select count(*) from wj where bh='0000000009'")), 0);
    }

    // On a terminal the progress line is written over and cleared; into a
    // pipe (the runs above) nothing but the result lines.
    void progressOnATerminal()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        QVERIFY(storeFile(folder.db(), folder.writeSource(QStringLiteral("a.pdf"), mxtest::PatternBytes(5000, 1)), 0) > 0);
        QTemporaryDir place;
        // script passes the command to a shell, so the paths are put in single quotes.
        const QString command = QStringLiteral("'%1' backup --operator Admin '%2' '%3'")
                                    .arg(qEnvironmentVariable("MX_TOOL_EXE"), folder.path(), place.path() + QStringLiteral("/t"));
        QProcess terminal;
        terminal.setProcessEnvironment(withPassword());
        // script runs the command on a pseudo-terminal, which a plain QProcess does not offer.
        // With -q it adds no messages of its own, with -e it returns the exit code of the command,
        // and the recording goes to /dev/null.
        terminal.start(QStringLiteral("script"), {QStringLiteral("-qec"), command, QStringLiteral("/dev/null")});
        QVERIFY(terminal.waitForFinished(60000));
        QCOMPARE(terminal.exitCode(), 0);
        const QString shown = QString::fromUtf8(terminal.readAllStandardOutput());
        // The carriage return goes back to the start of the line and ESC [K clears it to the end,
        // so a shorter text leaves nothing of a longer one behind.
        QVERIFY2(shown.contains(QStringLiteral("\r\033[K正在备份数据库")), qPrintable(shown));
        QVERIFY(shown.contains(QStringLiteral("backup done")));
        // The same check from the other side: with its output in a pipe, the tool writes no
        // carriage return to standard error.
        const ToolRun piped = tool({QStringLiteral("list"), QStringLiteral("--operator"), QStringLiteral("Admin"), folder.path()});
        QVERIFY(!piped.err.contains(QLatin1Char('\r')));
    }

    // An archive on a server: the line says which tools keep it.
    void serverArchiveIsRefused()
    {
        QTemporaryDir root;
        QVERIFY(WriteConfig(root.path(), QStringLiteral("postgresql://localhost/archive")));
        const ToolRun run = tool({QStringLiteral("backup"), QStringLiteral("--operator"), QStringLiteral("Admin"), root.path(),
                                  root.path() + QStringLiteral("/t")});
        QCOMPARE(run.code, 3);
        QVERIFY2(run.err.contains(QStringLiteral("pg_dump")), qPrintable(run.err));
        // The target folder itself must be missing, not just files.dat: the refusal has to come
        // before anything is created.
        QVERIFY(!QFileInfo::exists(root.path() + QStringLiteral("/t")));
    }

    // Asking for help ends with 0, a wrong command line with 2; a command that is understood but
    // refused gives 3 in the tests above. The help option may stand before or after the command.
    // The last row has a password in the environment but names no operator.
    void usage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::newRow("backup --help") << QStringList{QStringLiteral("backup"), QStringLiteral("--help")} << 0;
        QTest::newRow("restore -h") << QStringList{QStringLiteral("-h"), QStringLiteral("restore")} << 0;
        QTest::newRow("backup without target") << QStringList{QStringLiteral("backup"), QStringLiteral("/tmp")} << 2;
        QTest::newRow("backup, unknown option")
            << QStringList{QStringLiteral("backup"), QStringLiteral("--fast"), QStringLiteral("/tmp"), QStringLiteral("/x")}
            << 2;
        QTest::newRow("no operator")
            << QStringList{QStringLiteral("backup"), QStringLiteral("/tmp"), QStringLiteral("/tmp/mx-none")} << 2;
    }
    void usage()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        const ToolRun run = tool(args);
        QCOMPARE(run.code, code);
        // Help that was asked for goes to standard output; after a wrong command line the same
        // usage text goes to standard error.
        const QString text = code == 0 ? run.out : run.err;
        QVERIFY2(text.contains(QStringLiteral("用法")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("mx_tool backup")));
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Set only in the environment given to the writer process, so a normal start falls through to
    // the tests. The value is the program folder to write into.
    if (qEnvironmentVariableIsSet("MX_TEST_WRITER"))
        return runWriter(qEnvironmentVariable("MX_TEST_WRITER"));
    ToolBackupTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_tool_backup.moc"
