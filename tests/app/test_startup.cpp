// Start-up refusals, the sign-in hand-over and leaving the program.
#include "app/main_window.h"
#include "common/session.h"
#include "db/document_database.h"
#include "db/schema.h"
#include "files/file_contents_paths.h"
#include "files/outside_copies.h"
#include "platform/folder_lock.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "program_folder.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace mx;

namespace {
// Call it before Start(): the sign-in is modal, so Start() does not return until the window has
// been answered, and the answer has to be waiting by then. One call is made for each sign-in
// expected.
void signInWhenAsked(const QString& password)
{
    // The password is captured by value because the callback runs after this function has
    // returned.
    mxtest::WhenModal([password](QWidget* login) {
        login->findChild<QLineEdit*>(QStringLiteral("密码编辑框"))->setText(password);
        login->findChild<QPushButton*>(QStringLiteral("登录按钮"))->click();
    });
}
// The cases of the local file's path need Data/files.dat, which a folder
// on the server backend does not have: it is prepared there.
bool prepareLocalFile(const mxtest::ProgramFolder& folder)
{
    // An existing file is left as it is, so on a local archive this does nothing. Otherwise the
    // new file gets the two passwords the tests use, one for the database and one for the Admin
    // sign-in.
    const QString path = folder.path() + QStringLiteral("/Data/files.dat");
    if (QFileInfo::exists(path))
        return true;
    PrepareOptions options;
    options.databasePath = path;
    options.databasePassword = QString::fromUtf8(mxtest::kDbPassword);
    options.adminPassword = QString::fromUtf8(mxtest::kAdminPassword);
    QString error;
    const bool made = PrepareDatabase(options, &error);
    if (!made)
        qWarning("prepare failed: %s", qPrintable(error));
    return made;
}
// Whether another process could lock the folder's lock file now.
bool otherProcessCanLock(const QString& folder)
{
    // The name is encoded before the fork, which leaves the child with little more than system
    // calls to make.
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/.lock"));
    // The child opens the file for itself, so its lock is separate from one held by this process
    // and conflicts with it. Whatever it locks is released when it exits, so asking leaves nothing
    // locked.
    const pid_t child = fork();
    if (child == 0) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT, 0600);
        // LOCK_NB makes a held lock fail at once instead of waiting. _exit() ends the child
        // without running the exit handlers and destructors it copied from the test program.
        // Status 0 means locked; 1 means the file could not be opened or the lock was taken.
        _exit(fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
    }
    int status = 0;
    // False also covers a fork that failed or a child that did not end normally, so only true is a
    // definite answer.
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
}  // namespace

// Where a start is to be refused before the sign-in, no answer is queued with signInWhenAsked().
// Tests that change the archive first close the folder's own connection before starting the
// program.
class StartupTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { mxtest::InstallHooks(); }
    // Runs before each test and each data row, so the lists of shown texts checked below hold that
    // run's dialogs alone.
    void init() { platform::DialogHook::clearShown(); }

    // No database at the path (on a server: an empty database), or one
    // whose tables were never made: nobody could sign in.
    void missingDatabaseStopsBeforeAnyWindow_data()
    {
        QTest::addColumn<bool>("bare");
        QTest::newRow("no archive") << false;
        QTest::newRow("tables never made") << true;
    }
    void missingDatabaseStopsBeforeAnyWindow()
    {
        QFETCH(bool, bare);
        mxtest::ProgramFolder folder(false);
        QString error;
        // In the bare case the database exists and opens with the right password but has no
        // tables. Both cases must end in the same message.
        if (bare)
            QVERIFY2(DocumentDatabase::CreateDatabaseFile(folder.dbPath(), mxtest::DbPassword(), &error), qPrintable(error));
        MainWindow window;
        QVERIFY(!window.Start());
        QCOMPARE(platform::DialogHook::shownTexts(),
                 QStringList{QStringLiteral("启动失败：指定数据库未找到，重新安装本系统可修复此错误。")});
        QCOMPARE(platform::DialogHook::shown().first().title, QStringLiteral("错误信息"));
        QCOMPARE(platform::DialogHook::shown().first().icon, platform::Icon::Error);
        QVERIFY(!window.isVisible());
    }

    // Removing Config.ini takes the database password with it, so that is written back while the
    // "db" key stays away. The path in the session shows which file was opened.
    void missingKeyFallsBackToDataFilesDat()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(prepareLocalFile(folder));
        // A Config.ini without the "db" key: the default path is used.
        QFile::remove(platform::ConfigPath());
        platform::WriteConfig(QStringLiteral("date"), QStringLiteral("dbpwd"), QString::fromUtf8(mxtest::kDbPassword));
        platform::WriteConfig(QStringLiteral("xd"), QStringLiteral("qd"), QStringLiteral("1"));
        MainWindow window;
        signInWhenAsked(QString::fromUtf8(mxtest::kAdminPassword));
        QVERIFY(window.Start());
        QCOMPARE(session().DatabasePath, folder.path() + QStringLiteral("/Data/files.dat"));
    }

    void relativeDatabasePathIsInTheProgramFolder()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(prepareLocalFile(folder));
        platform::WriteConfig(QStringLiteral("date"), QStringLiteral("dbpwd"), QString::fromUtf8(mxtest::kDbPassword));
        // Started from elsewhere, the program still finds Data/ beside it.
        QTemporaryDir elsewhere;
        const QString cwd = QDir::currentPath();
        QDir::setCurrent(elsewhere.path());
        platform::WriteConfig(QStringLiteral("date"), QStringLiteral("db"), QStringLiteral("Data/files.dat"));
        MainWindow window;
        signInWhenAsked(QString::fromUtf8(mxtest::kAdminPassword));
        // The result is kept and checked after the working directory is restored: a failing
        // QVERIFY returns at once and would leave the later tests in a temporary folder that is
        // about to be removed.
        const bool started = window.Start();
        QDir::setCurrent(cwd);
        QVERIFY(started);
        QCOMPARE(session().DatabasePath, folder.path() + QStringLiteral("/Data/files.dat"));
    }

    void wrongDatabasePasswordRefused()
    {
        mxtest::ProgramFolder folder;
        platform::WriteConfig(QStringLiteral("date"), QStringLiteral("dbpwd"), QStringLiteral("wrong"));
        MainWindow window;
        QVERIFY(!window.Start());
        // The cause follows the message.
        QCOMPARE(platform::DialogHook::shownTexts().size(), 1);
        // The first line is fixed and the cause follows after the line break. Its wording depends
        // on the backend, so the test looks just for the word "password" in it.
        QVERIFY2(platform::DialogHook::shownTexts().first().startsWith(QStringLiteral("打开数据库失败。\n")),
                 qPrintable(platform::DialogHook::shownTexts().first()));
        QVERIFY(platform::DialogHook::shownTexts().first().contains(QStringLiteral("password")));
        QCOMPARE(platform::DialogHook::shown().first().title, QStringLiteral("错误信息"));
        // A refused start must not leave a database in the session, which outlives the window.
        QVERIFY(session().db == nullptr);
    }

    void signInShowsWelcomeAndSettings()
    {
        mxtest::ProgramFolder folder;
        // The stored value is a letter followed by the filter. With B the rest becomes the upload
        // filter, so 'B图片(*.jpg)|*.jpg' is expected as '图片(*.jpg)|*.jpg' below.
        QVERIFY(folder.exec(QStringLiteral("update zdbh set nr='B图片(*.jpg)|*.jpg' where xm='文件类型'")));
        // The limit is kept in whole megabytes and the fraction is dropped, not rounded: 25.7
        // gives 25.
        QVERIFY(folder.exec(QStringLiteral("update zdbh set nr='25.7' where xm='文件尺寸'")));
        QVERIFY(folder.exec(QStringLiteral("update zcbj set pxfs='mc asc',ms=2,ylcs=1 where id=1")));
        // The settings are stored and this connection is closed before the program opens the
        // archive and reads them at its start.
        folder.db().CloseDatabase();
        MainWindow window;
        signInWhenAsked(QString::fromUtf8(mxtest::kAdminPassword));
        QVERIFY(window.Start());
        Session& s = session();
        QCOMPARE(s.OperatorName, QStringLiteral("Admin"));
        QVERIFY(s.AllRights);
        QCOMPARE(s.UploadFilter, QStringLiteral("图片(*.jpg)|*.jpg"));
        QCOMPARE(s.SizeLimitMB, qint64(25));
        QCOMPARE(s.SortExpression, QStringLiteral("mc asc"));
        QCOMPARE(s.DisplayMode, 2);
        QCOMPARE(s.ViewCountSwitch, 1);
        QCOMPARE(window.StatusPart(0), QStringLiteral(" 欢迎回来 Admin"));
    }

    // A Config.ini that holds a password and is open to other users (one
    // written by hand) is kept to its owner from the start, and the log
    // says so; one without a password is left as it is.
    void configWithPasswordIsTightened_data()
    {
        QTest::addColumn<bool>("password");
        QTest::newRow("with a password") << true;
        QTest::newRow("without") << false;
    }
    void configWithPasswordIsTightened()
    {
        QFETCH(bool, password);
        mxtest::ProgramFolder folder;
        folder.db().CloseDatabase();
        const QString config = platform::ConfigPath();
        // A local archive needs its password in the file to open at all, so the case without one
        // can run on the server backend alone.
        if (!password) {
            // The role's password from libpq's own sources, or a local file
            // kept without a gate password: neither is in the file.
            if (!mxtest::OnPostgres())
                QSKIP("a local archive always has its gate password in Config.ini");
            platform::WriteConfig(QStringLiteral("date"), QStringLiteral("dbpwd"), QString());
        }
        const QFileDevice::Permissions open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                              | QFileDevice::ReadOther;
        QVERIFY(QFile::setPermissions(config, open));
        MainWindow window;
        signInWhenAsked(QString::fromUtf8(mxtest::kAdminPassword));
        QVERIFY(window.Start());
        // Qt reports the rights of the current user next to those of the owner, so both pairs are
        // expected. With a password, group and others lose their read right; without one, the
        // rights set above stay as they were.
        QCOMPARE(QFile::permissions(config),
                 password ? QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser
                          : open | QFileDevice::ReadUser | QFileDevice::WriteUser);
        // The log is read through the program's own connection. One entry is expected when the
        // rights were changed and none when they were not.
        DocumentDatabase& db = window.database();
        const int h = db.OpenTable(QStringLiteral("select count(*) from rz where nr like '收紧配置文件权限：%'"));
        db.MoveFirst(h);
        QCOMPARE(db.ReadInt(h, 1), password ? 1 : 0);
        db.CloseTable(h);
    }

    // Copies a kill left half stored are finished or removed before the
    // panes list the files, and the log says what was done.
    void startUpFinishesInterruptedOutsideCopies()
    {
        mxtest::ProgramFolder folder;
        const QString bh = QStringLiteral("0000000001");
        // Two files wait in the staging place. The first has a row in wj naming it, so its save
        // was committed and the file has to be moved to its final place. The second has no row and
        // has to be removed.
        const QString committed = StagedCopyPath(bh, QStringLiteral("报告.pdf"));
        const QString leftOver = StagedCopyPath(QStringLiteral("0000000002"), QStringLiteral("半个.bin"));
        for (const QString& path : {committed, leftOver}) {
            QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("bytes") == 5);
        }
        // The row's lj holds the staged path and its dxsz of 5 matches the five bytes written
        // above.
        QVERIFY(folder.db().ExecuteSql(
            QStringLiteral("insert into wj(bh,mc,lx,lj,dxsz) values ('0000000001','报告','pdf',?,5)"), {committed}));
        folder.db().CloseDatabase();
        MainWindow window;
        signInWhenAsked(QString::fromUtf8(mxtest::kAdminPassword));
        QVERIFY(window.Start());
        DocumentDatabase& db = window.database();
        // Gives the first column of the first row, or an empty string when the query finds
        // nothing.
        auto first = [&db](const QString& sql) {
            const int h = db.OpenTable(sql);
            db.MoveFirst(h);
            const QString value = db.IsEOF(h) ? QString() : db.ReadText(h, 1);
            db.CloseTable(h);
            return value;
        };
        // Afterwards the row points at the final path, the file is there and the staging folder is
        // gone. The newest log entry names both the file that was moved and the one removed.
        const QString place = LargeFilePath(bh, QStringLiteral("报告.pdf"));
        QCOMPARE(first(QStringLiteral("select lj from wj")), place);
        QVERIFY(QFileInfo(place).isFile());
        QVERIFY(!QFileInfo::exists(folder.path() + QStringLiteral("/Data/Lf.staged")));
        const QString logged = first(QStringLiteral("select nr from rz order by id desc"));
        QVERIFY2(logged.startsWith(QStringLiteral("整理外部文件")) && logged.contains(place) && logged.contains(leftOver),
                 qPrintable(logged));
    }

    void filterLetterOtherThanBGivesNoFilter()
    {
        mxtest::ProgramFolder folder;
        // The same setting as in signInShowsWelcomeAndSettings(), but with C in front: the text
        // after the letter is then not used as a filter.
        QVERIFY(folder.exec(QStringLiteral("update zdbh set nr='C*.doc' where xm='文件类型'")));
        folder.db().CloseDatabase();
        MainWindow window;
        signInWhenAsked(QString::fromUtf8(mxtest::kAdminPassword));
        QVERIFY(window.Start());
        QVERIFY(session().UploadFilter.isEmpty());
    }

    // A second program on the same archive file says so and leaves it
    // alone; the archive is free again once the first one ends. The
    // workstations share an archive on a server: there both start and write.
    void secondProgramOnTheArchive()
    {
        mxtest::ProgramFolder folder;
        folder.db().CloseDatabase();
        const QString data = folder.path() + QStringLiteral("/Data");
        // On a server both programs sign in, no message appears and both can write. The lock in
        // Data stays free, since the server and not the folder holds the archive. The rest of the
        // test is about the local file.
        if (mxtest::OnPostgres()) {
            MainWindow first;
            signInWhenAsked(QString::fromUtf8(mxtest::kAdminPassword));
            QVERIFY(first.Start());
            MainWindow second;
            signInWhenAsked(QString::fromUtf8(mxtest::kAdminPassword));
            QVERIFY(second.Start());
            QVERIFY(platform::DialogHook::shownTexts().isEmpty());
            QVERIFY(first.database().ExecuteSql(QStringLiteral("update zdbh set nr='1' where xm='文件尺寸'")));
            QVERIFY(second.database().ExecuteSql(QStringLiteral("update zdbh set nr='2' where xm='文件尺寸'")));
            QVERIFY(otherProcessCanLock(data));
            return;
        }
        {
            // The block sets the first program's lifetime: its lock must be gone once the window
            // is destroyed at the closing brace, which the check after it confirms.
            MainWindow first;
            signInWhenAsked(QString::fromUtf8(mxtest::kAdminPassword));
            QVERIFY(first.Start());
            QVERIFY(!otherProcessCanLock(data));
            platform::DialogHook::clearShown();
            MainWindow second;
            // No sign-in is queued for the second program, as it has to be refused before it asks
            // for one.
            QVERIFY(!second.Start());
            QCOMPARE(platform::DialogHook::shownTexts(), QStringList{QStringLiteral("数据库正在被另一个程序使用。")});
            QCOMPARE(platform::DialogHook::shown().first().icon, platform::Icon::Error);
            QVERIFY(!second.database().IsOpen());
            // Both windows share one session in this process. The refused start must leave it
            // pointing at the first program's database, which still has to accept writes.
            QCOMPARE(session().db, &first.database());
            QVERIFY(first.database().ExecuteSql(QStringLiteral("update zdbh set nr='1' where xm='文件尺寸'")));
        }
        QVERIFY(otherProcessCanLock(data));
        // A start-up that stops (here at the sign-in) lets go of the lock too.
        {
            MainWindow cancelled;
            mxtest::WhenModal([](QWidget* login) { login->findChild<QPushButton*>(QStringLiteral("取消按钮"))->click(); });
            QVERIFY(!cancelled.Start());
        }
        QVERIFY(otherProcessCanLock(data));
        // Here the test itself holds the lock, with no other main window running, so the refusal
        // is shown to come from the lock and not from an open database or the session.
        platform::FolderLock held;
        QCOMPARE(held.Take(data), platform::FolderLock::Result::Taken);
        platform::DialogHook::clearShown();
        MainWindow blocked;
        QVERIFY(!blocked.Start());
        QCOMPARE(platform::DialogHook::shownTexts(), QStringList{QStringLiteral("数据库正在被另一个程序使用。")});
    }

    void cancelledLoginEndsStart()
    {
        mxtest::ProgramFolder folder;
        MainWindow window;
        // The queued answer presses the cancel button in the sign-in window. Start() then reports
        // failure and no operator is left in the session.
        mxtest::WhenModal([](QWidget* login) { login->findChild<QPushButton*>(QStringLiteral("取消按钮"))->click(); });
        QVERIFY(!window.Start());
        QVERIFY(session().OperatorName.isEmpty());
    }

    void leavingAsksAndRemovesTempFolder()
    {
        mxtest::ProgramFolder folder;
        const QString temp = platform::TempFolder();
        QVERIFY(!temp.isEmpty());
        // The file makes sure the folder is not empty, so leaving has to remove its contents too.
        // The name is appended directly because TempFolder() ends with a separator.
        QFile f(temp + QStringLiteral("other.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        MainWindow window;
        // MayClose() asks and also cleans up, and works on a window that was never started. Cancel
        // must keep the folder as well as the program; the removal comes after the second question
        // is answered with OK.
        platform::DialogHook::queueAnswer(platform::AnswerCancel);
        QVERIFY(!window.MayClose());
        QVERIFY(QFileInfo::exists(temp));
        platform::DialogHook::queueAnswer(platform::AnswerOk);
        QVERIFY(window.MayClose());
        QVERIFY(!QFileInfo::exists(temp));
        QCOMPARE(platform::DialogHook::shown().last().title, QStringLiteral("询问"));
        QCOMPARE(platform::DialogHook::shown().last().text, QStringLiteral("确定退出本系统吗？"));
        QCOMPARE(platform::DialogHook::shown().last().buttons, platform::Buttons::OkCancel);
    }
};

QTEST_MAIN(StartupTest)
#include "test_startup.moc"
