// The prepared database and the program that prepares a program folder.
#include "app/getting_started_window.h"
#include "db/document_database.h"
#include "db/password_hash.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "program_folder.h"

#include <QCheckBox>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

using namespace mx;

namespace {

// Returns the first column of each row of sql as text, in the query's order. Column indexes start
// at 1 here. An empty result gives an empty list.
QStringList column(mxtest::ProgramFolder& folder, const QString& sql)
{
    DocumentDatabase& db = folder.db();
    QStringList out;
    const int h = db.OpenTable(sql);
    for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h))
        out << db.ReadColByIndex(h, 1).toString();
    db.CloseTable(h);
    return out;
}

// What one run of mx_prepare left behind. A code of -1 means it did not start, crashed or ran out
// of time.
struct Run {
    int code = -1;
    QString out;
    QString err;
};

// Runs mx_prepare with the arguments in the working folder cwd.
Run prepare(const QStringList& arguments, const QString& cwd = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MX_FAST_HASH"), QStringLiteral("1"));
    // The child inherits this process's environment as it is at the call, which is how the server
    // tests hand over MX_DB_PASSWORD with qputenv. The administrator's password is taken out,
    // because tests look for a generated one in the output.
    env.remove(QStringLiteral("MX_ADMIN_PASSWORD"));
    p.setProcessEnvironment(env);
    if (!cwd.isEmpty())
        p.setWorkingDirectory(cwd);
    p.start(qEnvironmentVariable("MX_PREPARE_EXE"), arguments);
    // With its input closed the child reads end of file instead of waiting for someone to type.
    p.closeWriteChannel();
    Run run;
    // After a failed start or 60 seconds the defaults are returned, code -1 and empty texts, so a
    // caller's check of the code fails.
    if (!p.waitForFinished(60000))
        return run;
    // exitCode() means nothing after a crash, so a crash is reported as -1 too.
    run.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}

// A folder holding the shipped default configuration, as the build leaves it.
bool shippedDefaults(const QString& folder)
{
    // QFile::copy does not overwrite: it returns false if the folder already has a
    // Config.default.ini.
    return QFile::copy(qEnvironmentVariable("MX_TEST_SOURCE_DIR") + QStringLiteral("/resources/Config.ini"),
                       folder + QStringLiteral("/Config.default.ini"));
}

// The program a launcher starts for the entry's Exec line: the value's
// escapes undone, then the one quoted argument read.
QString execProgram(const QString& entry)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^Exec=(.*)$"),
                                                         QRegularExpression::MultilineOption).match(entry);
    if (!m.hasMatch())
        return {};
    QString value;
    const QString raw = m.captured(1);
    // First layer: a backslash stands for the character after it, so \\$HOME in the file becomes
    // \$HOME. A lone backslash at the very end is kept.
    for (qsizetype i = 0; i < raw.size(); ++i)
        value += raw[i] == QLatin1Char('\\') && i + 1 < raw.size() ? raw[++i] : raw[i];
    // Anything but one argument in double quotes gives an empty string, which then differs from
    // the expected path.
    if (!value.startsWith(QLatin1Char('"')) || !value.endsWith(QLatin1Char('"')))
        return {};
    QString program;
    // Second layer, inside the quotes: \$HOME becomes $HOME, \" becomes a plain quote and %%u
    // becomes %u. The bounds leave out the first and last character, the quotes themselves. The
    // two layers must be undone in this order, as the first one produces the backslashes the
    // second one reads.
    for (qsizetype i = 1; i + 1 < value.size(); ++i) {
        if (value[i] == QLatin1Char('\\'))
            ++i;
        else if (value[i] == QLatin1Char('%'))
            ++i;  // "%%" is one "%"
        program += value[i];
    }
    return program;
}

}  // namespace

// The tests work in two ways. Some open a mxtest::ProgramFolder and check rows or a window in this
// process; the others run mx_prepare in a temporary folder through prepare() and look at its exit
// code, its output and the files it leaves. The latter need MX_PREPARE_EXE and MX_TEST_SOURCE_DIR
// in the environment.
class PrepareTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { mxtest::InstallHooks(); }

    void listFieldsKeepTheirPositions()
    {
        mxtest::ProgramFolder folder;
        const QStringList fields = column(folder, QStringLiteral("select zdm from lbsz where bm='wj' order by bh asc"));
        // Checked before the indexing below, since reading a QStringList past its end is not
        // allowed; 26 is the last valid index.
        QCOMPARE(fields.size(), 27);
        // Numbers at 0, 4 and 26, dates at 23 and 25, the custom fields at
        // bh 6 to 20, the file name third (the quick filter's default).
        QCOMPARE(fields[0], QStringLiteral("id"));
        QCOMPARE(fields[4], QStringLiteral("dx"));
        QCOMPARE(fields[26], QStringLiteral("ylcs"));
        QCOMPARE(fields[23], QStringLiteral("scsj"));
        QCOMPARE(fields[25], QStringLiteral("xgsj"));
        QCOMPARE(fields[2], QStringLiteral("mc"));
        // Asks by bh itself and not by place in the list: bh 6 must be b1 and bh 20 must be b15.
        for (int bh = 6; bh <= 20; ++bh)
            QCOMPARE(folder.scalar(QStringLiteral("select zdm from lbsz where bm='wj' and bh=%1").arg(bh)),
                     QStringLiteral("b%1").arg(bh - 5));
        QCOMPARE(folder.count(QStringLiteral("select count(*) from lbsz where xs=true and bm='wj'")), qint64(8));
        // This count has no condition on bm, so a row of another bm with the same title and a bh
        // in this range would change it as well.
        QCOMPARE(folder.count(QStringLiteral("select count(*) from lbsz where bh between 6 and 20 and btm='备用字段'")),
                 qint64(15));
    }

    void fixedRows()
    {
        mxtest::ProgramFolder folder;
        QCOMPARE(folder.scalar(QStringLiteral("select nr from zdbh where xm='文件编号'")), QStringLiteral("0"));
        // Only the first letter is fixed here; the rest of the value may change without breaking
        // the test.
        QVERIFY(folder.scalar(QStringLiteral("select nr from zdbh where xm='文件类型'")).startsWith(QLatin1Char('A')));
        QCOMPARE(folder.scalar(QStringLiteral("select nr from zdbh where xm='文件尺寸'")), QStringLiteral("10"));
        QCOMPARE(column(folder, QStringLiteral("select bh from xx order by id asc")).size(), 15);
        QCOMPARE(folder.scalar(QStringLiteral("select xm from xx where bh=20")), QStringLiteral("备用字段"));
        QCOMPARE(folder.count(QStringLiteral("select count(*) from zcbj where id=1")), qint64(1));
        QCOMPARE(folder.scalar(QStringLiteral("select xmmc from wjfz where id=1")), QStringLiteral("文件服务器"));
        QCOMPARE(folder.scalar(QStringLiteral("select fxmid from wjfz where id=1")), QStringLiteral("-1"));
        const QString rights = folder.scalar(QStringLiteral("select qx from czygl where yhm='Admin'"));
        QCOMPARE(rights, mxtest::AllRightsText());
        const QString stored = folder.scalar(QStringLiteral("select mm from czygl where yhm='Admin'"));
        // The stored text must be a hash, and the known password is checked against it with
        // PasswordMatches instead of comparing texts.
        QVERIFY(IsHashedPassword(stored));
        QVERIFY(PasswordMatches(QString::fromUtf8(mxtest::kAdminPassword), stored));
        QCOMPARE(folder.scalar(QStringLiteral("select zt from czygl where yhm='Admin'")), QStringLiteral("可用"));
    }

    void prepareProgramWritesConfigAndDatabase()
    {
        QTemporaryDir dir;
        QVERIFY(shippedDefaults(dir.path()));
        Run run = prepare({dir.path()});
        QCOMPARE(run.code, 0);
        // A generated password is printed once.
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("初始口令[^:：]*[:：] (\\S+)")).match(run.out);
        QVERIFY2(m.hasMatch(), qPrintable(run.out));
        // The database is named relative to the folder, so the folder can move.
        const QString config = dir.path() + QStringLiteral("/Config.ini");
        QCOMPARE(platform::IniFile::Read(config, QStringLiteral("date"), QStringLiteral("db")),
                 QStringLiteral("Data/files.dat"));
        const QString db = dir.path() + QStringLiteral("/Data/files.dat");
        const QString dbpwd = platform::IniFile::Read(config, QStringLiteral("date"), QStringLiteral("dbpwd"));
        QCOMPARE(dbpwd, QStringLiteral("dbkx7315"));
        DocumentDatabase opened;
        // Opened with the password just read from Config.ini, so the file and its configuration
        // are shown to agree.
        QCOMPARE(opened.NewOpenDatabase(db, dbpwd), 1);
        const int h = opened.OpenTable(QStringLiteral("select mm from czygl where yhm='Admin'"));
        opened.MoveFirst(h);
        // The printed password is the one whose hash was stored; a password printed but not saved
        // would fail here.
        QVERIFY(PasswordMatches(m.captured(1), opened.ReadText(h, 1)));
        opened.CloseTable(h);
        // Table and database are closed before the second run, so this process does not hold the
        // file while mx_prepare works on it.
        opened.CloseDatabase();
        // A second run leaves the database alone and prints no password.
        run = prepare({dir.path()});
        QCOMPARE(run.code, 0);
        QVERIFY(!run.out.contains(QStringLiteral("初始口令")));
    }

    // With a server address the tables go into that database on the server;
    // the address stays in Config.ini as it is given, and a second run
    // leaves the archive alone.
    void prepareOnAServer()
    {
        if (!mxtest::OnPostgres())
            QSKIP("runs on the postgres backend");
        mxtest::ServerDatabase server;
        QTemporaryDir dir;
        QVERIFY(shippedDefaults(dir.path()));
        qputenv("MX_DB_PASSWORD", mxtest::DbPassword().toUtf8());
        Run run = prepare({QStringLiteral("--db"), server.address(), dir.path()});
        // Unset before the first check, because a failing QVERIFY returns at once and would leave
        // the variable set for the tests that follow.
        qunsetenv("MX_DB_PASSWORD");
        QVERIFY2(run.code == 0, qPrintable(run.out + run.err));
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("初始口令[^:：]*[:：] (\\S+)")).match(run.out);
        QVERIFY2(m.hasMatch(), qPrintable(run.out));
        const QString config = dir.path() + QStringLiteral("/Config.ini");
        QCOMPARE(platform::IniFile::Read(config, QStringLiteral("date"), QStringLiteral("db")), server.address());
        DocumentDatabase opened;
        QCOMPARE(opened.NewOpenDatabase(server.address(), mxtest::DbPassword()), 1);
        const int h = opened.OpenTable(QStringLiteral("select mm from czygl where yhm='Admin'"));
        opened.MoveFirst(h);
        QVERIFY(PasswordMatches(m.captured(1), opened.ReadText(h, 1)));
        opened.CloseTable(h);
        opened.CloseDatabase();
        qputenv("MX_DB_PASSWORD", mxtest::DbPassword().toUtf8());
        // No --db this time: the address has to come from the Config.ini the first run wrote. The
        // password is given again through the environment.
        run = prepare({dir.path()});
        qunsetenv("MX_DB_PASSWORD");
        QCOMPARE(run.code, 0);
        QVERIFY2(run.out.contains(QStringLiteral("数据库已存在")), qPrintable(run.out));
        QVERIFY(!run.out.contains(QStringLiteral("初始口令")));
    }

    // The README's command as written: no password in Config.ini (the
    // shipped one is a local file's), the role's comes from PGPASSWORD or
    // ~/.pgpass; an empty MX_DB_PASSWORD says the same.
    void prepareOnAServerWithLibpqsPassword_data()
    {
        QTest::addColumn<bool>("emptyGiven");
        QTest::newRow("MX_DB_PASSWORD unset") << false;
        QTest::newRow("MX_DB_PASSWORD empty") << true;
    }
    void prepareOnAServerWithLibpqsPassword()
    {
        if (!mxtest::OnPostgres())
            QSKIP("runs on the postgres backend");
        QFETCH(bool, emptyGiven);
        mxtest::ServerDatabase server;
        QTemporaryDir dir;
        QVERIFY(shippedDefaults(dir.path()));
        // On Unix this sets the variable to an empty value, which is not the same as leaving it
        // unset; the two rows cover both cases.
        if (emptyGiven)
            qputenv("MX_DB_PASSWORD", QByteArray());
        const Run run = prepare({QStringLiteral("--db"), server.address(), dir.path()});
        qunsetenv("MX_DB_PASSWORD");
        QVERIFY2(run.code == 0, qPrintable(run.out + run.err));
        QVERIFY(run.out.contains(QStringLiteral("初始口令")));
        const QString config = dir.path() + QStringLiteral("/Config.ini");
        QCOMPARE(platform::IniFile::Read(config, QStringLiteral("date"), QStringLiteral("dbpwd")), QString());
        QVERIFY2(!run.out.contains(QStringLiteral("注意")), qPrintable(run.out));
        DocumentDatabase opened;
        // This process also connects with an empty password, so it relies on the same libpq
        // sources as the child, which inherits its environment.
        QCOMPARE(opened.NewOpenDatabase(server.address(), QString()), 1);
        opened.CloseDatabase();
    }

    // A database whose character class is C: the trigram indexes would
    // see no Chinese, and mx_prepare says so.
    void prepareWarnsOfACharacterClassC()
    {
        if (!mxtest::OnPostgres())
            QSKIP("runs on the postgres backend");
        // The process id keeps test runs that share one server from using the same database name.
        const QString name = QStringLiteral("mx_test_ctype_c_%1").arg(QCoreApplication::applicationPid());
        // PostgreSQL accepts a locale or encoding that differs from the template's only when
        // copying template0.
        QVERIFY(mxtest::ServerCommand(
            QStringLiteral("create database %1 template template0 encoding 'UTF8' lc_collate 'C' lc_ctype 'C'").arg(name)));
        QTemporaryDir dir;
        QVERIFY(shippedDefaults(dir.path()));
        const Run run = prepare({QStringLiteral("--db"), mxtest::ServerAddress(name), dir.path()});
        // Dropped before the checks, since a failing one returns and would leave the database on
        // the server. "force" ends sessions that are still connected.
        mxtest::ServerCommand(QStringLiteral("drop database %1 with (force)").arg(name));
        // The character class brings a warning, not a failure: the exit code stays 0.
        QVERIFY2(run.code == 0, qPrintable(run.out + run.err));
        QVERIFY2(run.out.contains(QStringLiteral("LC_CTYPE")) && run.out.contains(QStringLiteral("C.UTF-8")), qPrintable(run.out));
    }

    void copiedFolderIsPreparedOnItsOwn()
    {
        QTemporaryDir first;
        QVERIFY(shippedDefaults(first.path()));
        QDir().mkpath(first.path() + QStringLiteral("/Hf"));
        // Opening for writing creates an empty file, and the temporary QFile closes it at the end
        // of the statement.
        QFile(first.path() + QStringLiteral("/Hf/pixos.she")).open(QIODevice::WriteOnly);
        QCOMPARE(prepare({first.path()}).code, 0);
        // The program folder copied without its data, then prepared there.
        QTemporaryDir copy;
        // The Config.ini already written for the first folder comes along. If it named the
        // database by full path, the copy would still point at the first folder.
        for (const char* name : {"Config.ini", "Config.default.ini"})
            QVERIFY(QFile::copy(first.path() + QLatin1Char('/') + QLatin1String(name),
                                copy.path() + QLatin1Char('/') + QLatin1String(name)));
        const Run run = prepare({copy.path()});
        QCOMPARE(run.code, 0);
        // The message must name the copy's own path, which shows that a new database was made
        // there and the first one was not taken as existing.
        QVERIFY2(run.out.contains(QStringLiteral("已建立数据库: ") + copy.path() + QStringLiteral("/Data/files.dat")),
                 qPrintable(run.out));
        QVERIFY(QFileInfo::exists(copy.path() + QStringLiteral("/Data/files.dat")));
        QVERIFY(QFileInfo(copy.path() + QStringLiteral("/Data/Lf")).isDir());
        const QString config = copy.path() + QStringLiteral("/Config.ini");
        // The skin setting stays relative as well, although Hf itself was not copied.
        QCOMPARE(platform::IniFile::Read(config, QStringLiteral("HF"), QStringLiteral("hf")),
                 QStringLiteral("Hf/pixos.she"));
    }

    void fullPathsOfAnOlderPrepareBecomeRelative()
    {
        QTemporaryDir dir;
        QVERIFY(shippedDefaults(dir.path()));
        const QString config = dir.path() + QStringLiteral("/Config.ini");
        // Config.ini is put in place before the run, so mx_prepare meets an existing configuration
        // and has to rewrite its path.
        QVERIFY(QFile::copy(dir.path() + QStringLiteral("/Config.default.ini"), config));
        // The full path lies inside the folder being prepared, so cutting off the folder leaves
        // Data/files.dat. The database does not exist yet and is created by the same run.
        platform::IniFile::Write(config, QStringLiteral("date"), QStringLiteral("db"),
                                 dir.path() + QStringLiteral("/Data/files.dat"));
        QCOMPARE(prepare({dir.path()}).code, 0);
        QCOMPARE(platform::IniFile::Read(config, QStringLiteral("date"), QStringLiteral("db")),
                 QStringLiteral("Data/files.dat"));
        QVERIFY(QFileInfo::exists(dir.path() + QStringLiteral("/Data/files.dat")));
    }

    void launcherEntryNamesTheFolder()
    {
        QTemporaryDir parent;
        // Characters a launcher's command line would take apart if unquoted.
        const QString folder = parent.path() + QStringLiteral("/程序 文件夹 $HOME \"%u\"");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(shippedDefaults(folder));
        QCOMPARE(prepare({folder}).code, 0);
        QFile file(folder + QStringLiteral("/moxia.desktop"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString entry = QString::fromUtf8(file.readAll());
        QVERIFY(entry.startsWith(QStringLiteral("[Desktop Entry]\n")));
        // The line breaks on both sides make this match whole lines only. The entry's first line
        // is checked above, so each of these has a break before it.
        for (const char* line : {"Type=Application", "Name=墨匣文件管理系统", "Terminal=false"})
            QVERIFY2(entry.contains(QLatin1Char('\n') + QString::fromUtf8(line) + QLatin1Char('\n')), line);
        // The path must survive the entry's escaping and quoting unchanged; execProgram() undoes
        // both the way a launcher would.
        QCOMPARE(execProgram(entry), folder + QStringLiteral("/moxia"));
        // Unlike Exec, Icon and Path are not command lines: the folder's quotes, dollar and
        // percent signs stand there as they are.
        QVERIFY(entry.contains(QStringLiteral("\nIcon=") + folder + QStringLiteral("/moxia.png\n")));
        QVERIFY(entry.contains(QStringLiteral("\nPath=") + folder + QStringLiteral("\n")));
        // The icon it names is installed beside mx_prepare by the build.
        const QString dist = QFileInfo(qEnvironmentVariable("MX_PREPARE_EXE")).absolutePath();
        // A missing or unreadable image has size 0 by 0, so this checks that the icon exists as
        // well as its size.
        QCOMPARE(QImage(dist + QStringLiteral("/moxia.png")).size(), QSize(256, 256));
    }

    // Help exits with 0 and writes to standard output only; a wrong argument exits with 2 and
    // writes to standard error only.
    void arguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << 0 << "用法: mx_prepare" << "";
        QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << 0 << "用法: mx_prepare" << "";
        // Help wins even when a folder was named before it, and that folder is not prepared.
        QTest::newRow("help after a folder") << QStringList{QStringLiteral("x"), QStringLiteral("-h")} << 0
                                             << "用法: mx_prepare" << "";
        QTest::newRow("unknown long option") << QStringList{QStringLiteral("--folder=x")} << 2 << ""
                                             << "未知选项 --folder=x";
        QTest::newRow("unknown short option") << QStringList{QStringLiteral("-x")} << 2 << "" << "未知选项 -x";
        QTest::newRow("two folders") << QStringList{QStringLiteral("a"), QStringLiteral("b")} << 2 << ""
                                     << "多余的参数: b";
    }
    void arguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QTemporaryDir cwd;
        const Run run = prepare(arguments, cwd.path());
        QCOMPARE(run.code, code);
        // An empty expectation means the stream must be empty. Otherwise standard output has to
        // begin with the text, while standard error only has to contain it.
        QVERIFY2(out.isEmpty() ? run.out.isEmpty() : run.out.startsWith(out), qPrintable(run.out));
        QVERIFY2(err.isEmpty() ? run.err.isEmpty() : run.err.contains(err), qPrintable(run.err));
        // Nothing is prepared in the working folder.
        QVERIFY(QDir(cwd.path()).isEmpty());
    }

    // Without "--" a name with a leading dash is refused as an unknown option, as the "-x" row of
    // arguments shows. The name is relative, so it is looked up in the working folder given to
    // prepare().
    void folderAfterDoubleDashMayStartWithADash()
    {
        QTemporaryDir cwd;
        QVERIFY(QDir(cwd.path()).mkdir(QStringLiteral("-程序")));
        QVERIFY(shippedDefaults(cwd.path() + QStringLiteral("/-程序")));
        QCOMPARE(prepare({QStringLiteral("--"), QStringLiteral("-程序")}, cwd.path()).code, 0);
        QVERIFY(QFileInfo::exists(cwd.path() + QStringLiteral("/-程序/Data/files.dat")));
    }

    void gettingStartedRemembersTheChoice_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("check");
        QTest::addColumn<QString>("written");
        // Each row starts from the opposite of what it sets, so the value read back at the end
        // must have been written by the window.
        QTest::newRow("tick it") << "0" << true << "1";
        QTest::newRow("untick it") << "1" << false << "0";
    }
    void gettingStartedRemembersTheChoice()
    {
        QFETCH(QString, stored);
        QFETCH(bool, check);
        QFETCH(QString, written);
        mxtest::ProgramFolder folder(false);
        // Stored before the window is built, because the box is expected to show the setting as
        // soon as the constructor returns.
        platform::WriteConfig(QStringLiteral("xd"), QStringLiteral("qd"), stored);
        auto* window = new GettingStartedWindow;
        auto* box = window->findChild<QCheckBox*>(QStringLiteral("选择框1"));
        QCOMPARE(box->isChecked(), stored == QLatin1String("1"));
        box->setChecked(check);
        // The choice is read back only after the confirm button. click() calls directly connected
        // slots before it returns, so no waiting is needed.
        window->findChild<QPushButton*>(QStringLiteral("确定按钮"))->click();
        QCOMPARE(platform::ReadConfig(QStringLiteral("xd"), QStringLiteral("qd")), written);
    }
};

QTEST_MAIN(PrepareTest)
#include "test_prepare.moc"
