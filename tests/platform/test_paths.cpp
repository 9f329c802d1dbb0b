// Test runs: sqlite (the platform layer holds no archive).
// Places on disk: the private temporary folder and its refusals, its
// removal, the program folder, the environment's temp folder, the screen
// size and the small file-system helpers.
#include "platform/paths.h"
#include "platform/ui/ui_helpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace mx::platform;

namespace {

// lstat looks at the path itself, so a link gives its own mode and not that of its target. The
// mask drops the file type but keeps setuid, setgid and sticky, so a stray special bit fails a
// comparison with 0700. A path that can't be read gives 0, which matches none of the modes
// expected here.
mode_t modeOf(const QString& path)
{
    struct stat st {};
    if (lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

// Creates the file or empties an existing one; its folder must already be there. With the default
// argument the write returns 0, which equals the size, so making an empty file counts as success.
bool touch(const QString& path, const QByteArray& bytes = {})
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write(bytes) == bytes.size();
}

}  // namespace

// The temporary and program folders are set through free functions and outlast a test, so cleanup
// puts both back after each row. The tests share dir_ and keep apart by using different names in
// it. Where an environment variable is changed, it is put back before the comparisons, because a
// failed check leaves the slot at once.
class PathsTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;

private Q_SLOTS:
    // Runs after failed and skipped rows too. An empty string brings back the default, which the
    // tests of the default folders start from.
    void cleanup()
    {
        SetTempFolder(QString());
        SetProgramFolder(QString());
    }

    void tempFolderIsCreatedPrivate()
    {
        // Neither a nor b exists yet, so the call has to make the whole chain.
        const QString folder = dir_.filePath(QStringLiteral("a/b/mxtemp"));
        SetTempFolder(folder + QLatin1Char('/'));
        // Starts with text in it, so the check below proves that a successful call clears the
        // error instead of just leaving it alone.
        QString error = QStringLiteral("stale");
        QCOMPARE(TempFolder(&error), folder + QLatin1Char('/'));
        QVERIFY(error.isEmpty());
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(modeOf(folder), mode_t(0700));
        // A second call finds it and keeps it.
        QCOMPARE(TempFolder(), folder + QLatin1Char('/'));
    }

    void tempFolderOfOursIsMadePrivate()
    {
        const QString folder = dir_.filePath(QStringLiteral("loose"));
        QVERIFY(QDir().mkpath(folder));
        // Set by chmod because the mode mkpath gives depends on the umask. The folder belongs to
        // the user running the test, so it is narrowed from 0777 to 0700 and used, not replaced by
        // another.
        QVERIFY(chmod(QFile::encodeName(folder).constData(), 0777) == 0);
        SetTempFolder(folder);
        QCOMPARE(TempFolder(), folder + QLatin1Char('/'));
        QCOMPARE(modeOf(folder), mode_t(0700));
    }

    // A temporary folder of that name that is not ours is left alone: a
    // fresh private folder is made and used for the rest of the session,
    // and removed on leaving.
    void tempFolderNotOursFallsBack_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a link to a folder") << "link";
        QTest::newRow("a dangling link") << "dangling";
        QTest::newRow("a plain file") << "file";
        QTest::newRow("another user's folder") << "foreign";
    }
    void tempFolderNotOursFallsBack()
    {
        QFETCH(QString, kind);
        const QString planted = dir_.filePath(QStringLiteral("planted"));
        // The kind is part of the name, so a row doesn't meet the entry planted by the row before.
        const QString path = dir_.filePath(QStringLiteral("mxtemp-") + kind);
        if (kind == QLatin1String("link")) {
            QVERIFY(QDir().mkpath(planted));
            QVERIFY(QFile::link(planted, path));
        } else if (kind == QLatin1String("dangling")) {
            QVERIFY(QFile::link(dir_.filePath(QStringLiteral("nowhere")), path));
        } else if (kind == QLatin1String("file")) {
            QVERIFY(touch(path, "x"));
        } else {
            // Giving a folder away needs root. The mode is made 0700 first, so that the owner
            // alone is left as the reason to turn the folder down.
            if (getuid() != 0)
                QSKIP("only root can hand a folder to another user");
            QVERIFY(QDir().mkpath(path));
            QVERIFY(chmod(QFile::encodeName(path).constData(), 0700) == 0);
            QVERIFY(chown(QFile::encodeName(path).constData(), 54321, 54321) == 0);
        }
        SetTempFolder(path);
        QString error;
        const QString temp = TempFolder(&error);
        QVERIFY2(!temp.isEmpty(), qPrintable(error));
        // The slash makes this a test for the planted path itself and what lies below it: for
        // p/mxtemp-link the answer p/mxtemp-link/ fails, while a neighbour such as
        // p/mxtemp-link-1/ would pass.
        QVERIFY(!temp.startsWith(path + QLatin1Char('/')));
        QVERIFY(QFileInfo(temp).isDir());
        // The slash at the end has to come off, since lstat on a link name with a slash follows
        // the link and would report on its target.
        QCOMPARE(modeOf(temp.chopped(1)), mode_t(0700));
        QCOMPARE(TempFolder(), temp);  // the same one from now on
        // Making the folder through the dangling link would have created its target.
        QVERIFY(!QFileInfo::exists(dir_.filePath(QStringLiteral("nowhere"))));
        QVERIFY(RemoveTempFolder());
        QVERIFY(!QFileInfo::exists(temp));
        // What was there before is untouched.
        QVERIFY(QFileInfo(path).isSymLink() || QFileInfo::exists(path));
        if (kind == QLatin1String("link"))
            QVERIFY(QFileInfo(planted).isDir());
    }

    // The archive is kept to its owner: the database with its -wal and -shm
    // files 0600, its folder and Lf/ 0700; what was tightened is listed.
    void dataModesAreTightened()
    {
        const QString data = dir_.filePath(QStringLiteral("Data"));
        QVERIFY(QDir().mkpath(data + QStringLiteral("/Lf")));
        // The starting modes are set one by one, so the umask has no say in what needs tightening.
        QVERIFY(chmod(QFile::encodeName(data).constData(), 0755) == 0);
        const QString db = data + QStringLiteral("/files.dat");
        QVERIFY(touch(db, "x"));
        QVERIFY(touch(db + QStringLiteral("-wal"), "x"));
        QVERIFY(chmod(QFile::encodeName(db).constData(), 0644) == 0);
        // Already as strict as wanted, so this file must not turn up in the list below. No -shm
        // file is made at all, and its absence must not be listed either.
        QVERIFY(chmod(QFile::encodeName(db + QStringLiteral("-wal")).constData(), 0600) == 0);
        QVERIFY(chmod(QFile::encodeName(data + QStringLiteral("/Lf")).constData(), 0777) == 0);
        const QStringList tightened = TightenDataModes(db);
        // The order counts in this comparison: the data folder, then Lf, then the database.
        QCOMPARE(tightened, (QStringList{data, data + QStringLiteral("/Lf"), db}));
        QCOMPARE(modeOf(data), mode_t(0700));
        QCOMPARE(modeOf(data + QStringLiteral("/Lf")), mode_t(0700));
        QCOMPARE(modeOf(db), mode_t(0600));
        // A second run finds nothing to change. The list holds what was altered, not what was
        // looked at.
        QCOMPARE(TightenDataModes(db), QStringList());
    }

    void defaultTempFolderUsesRuntimeDir()
    {
        QTemporaryDir runtime;
        const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
        // An unset variable and an empty one both read as an empty array, so a flag is needed to
        // put the old state back exactly.
        const bool had = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        SetTempFolder(QString());
        const QString folder = TempFolder();
        // Done before the comparisons; a failed one would return from the slot and leave later
        // tests with a runtime folder that is already gone.
        if (had)
            qputenv("XDG_RUNTIME_DIR", saved);
        else
            qunsetenv("XDG_RUNTIME_DIR");
        QCOMPARE(folder, runtime.path() + QStringLiteral("/mxtemp/"));
        QCOMPARE(modeOf(runtime.path() + QStringLiteral("/mxtemp")), mode_t(0700));
    }

    void defaultTempFolderWithoutRuntimeDir()
    {
        const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
        const bool had = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        // The variable is set but names a folder that doesn't exist. The default then moves to
        // /tmp with the user id in the name, for example /tmp/mxtemp-1000/ for user 1000.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir_.filePath(QStringLiteral("no-such-runtime"))));
        const QString expected = QStringLiteral("/tmp/mxtemp-%1/").arg(uint(getuid()));
        // This folder lies outside dir_ and may hold files of a real session, so it is removed
        // below only if it wasn't there before the call.
        const bool existed = QFileInfo::exists(expected);
        const QString folder = TempFolder();
        if (!existed)
            RemoveTempFolder();
        if (had)
            qputenv("XDG_RUNTIME_DIR", saved);
        else
            qunsetenv("XDG_RUNTIME_DIR");
        QCOMPARE(folder, expected);
    }

    void removeTempFolderRemovesEverythingButFollowsNoLink()
    {
        const QString folder = dir_.filePath(QStringLiteral("toremove"));
        SetTempFolder(folder);
        const QString temp = TempFolder();
        QVERIFY(!temp.isEmpty());
        // TempFolder gives its path with a slash at the end, so names are added straight to it.
        // The nested folders make the removal go down more than one level.
        QVERIFY(QDir().mkpath(temp + QStringLiteral("Admin/12")));
        QVERIFY(touch(temp + QStringLiteral("Admin/12/报告.doc"), "contents"));
        // A link inside points at a folder that must survive.
        const QString outside = dir_.filePath(QStringLiteral("outside"));
        QVERIFY(QDir().mkpath(outside));
        QVERIFY(touch(outside + QStringLiteral("/keep.txt"), "keep"));
        // A removal that walked through the link would delete keep.txt along with the rest.
        QVERIFY(QFile::link(outside, temp + QStringLiteral("Admin/link")));

        QVERIFY(RemoveTempFolder());
        QVERIFY(!QFileInfo::exists(folder));
        QVERIFY(QFileInfo::exists(outside + QStringLiteral("/keep.txt")));
        // Nothing left to remove is no failure.
        QVERIFY(RemoveTempFolder());
    }

    void removeTempFolderLeavesALinkAlone()
    {
        const QString target = dir_.filePath(QStringLiteral("linktarget"));
        QVERIFY(QDir().mkpath(target));
        QVERIFY(touch(target + QStringLiteral("/keep.txt")));
        const QString link = dir_.filePath(QStringLiteral("toplink"));
        QVERIFY(QFile::link(target, link));
        SetTempFolder(link);
        // TempFolder isn't called first, so no replacement folder exists and the removal meets the
        // link itself. The answer is false here, while a folder that is simply gone counts as
        // success.
        QVERIFY(!RemoveTempFolder());
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(QFileInfo::exists(target + QStringLiteral("/keep.txt")));
    }

    void programFolder()
    {
        QCOMPARE(ProgramFolder(), QCoreApplication::applicationDirPath());
        // The slash given here must not come back from ProgramFolder, since ConfigPath puts its
        // own in front of the file name.
        SetProgramFolder(dir_.path() + QStringLiteral("/"));
        QCOMPARE(ProgramFolder(), dir_.path());
        QCOMPARE(ConfigPath(), dir_.path() + QStringLiteral("/Config.ini"));
        SetProgramFolder(QString());
        QCOMPARE(ConfigPath(), QCoreApplication::applicationDirPath() + QStringLiteral("/Config.ini"));
    }

    void pathsKeptInConfig_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("stored");
        QTest::newRow("database") << "/srv/程序/Data/files.dat" << "Data/files.dat";
        QTest::newRow("skin") << "/srv/程序/Hf/pixos.she" << "Hf/pixos.she";
        // The path is cleaned before it is cut: Hf/.. cancels out and Data/files.dat is left.
        QTest::newRow("roundabout") << "/srv/程序/Hf/../Data/files.dat" << "Data/files.dat";
        QTest::newRow("elsewhere") << "/mnt/共享/files.dat" << "/mnt/共享/files.dat";
        // A bare prefix test would take this for a file inside the program folder, because the
        // name begins with the same characters. The match has to end at a slash.
        QTest::newRow("same prefix") << "/srv/程序2/Data/files.dat" << "/srv/程序2/Data/files.dat";
        // Nothing relative would be left to store, so the full path is kept.
        QTest::newRow("the folder itself") << "/srv/程序" << "/srv/程序";
        QTest::newRow("empty") << "" << "";
    }
    void pathsKeptInConfig()
    {
        QFETCH(QString, path);
        QFETCH(QString, stored);
        SetProgramFolder(QStringLiteral("/srv/程序/"));
        QCOMPARE(StoredPath(path), stored);
        // The way back gives the cleaned path, not the text passed in: the roundabout row returns
        // /srv/程序/Data/files.dat. An empty path stays empty both ways.
        QCOMPARE(ResolvedPath(stored), QDir::cleanPath(path));
        // A full path written by an older version is read as it is.
        QCOMPARE(ResolvedPath(QDir::cleanPath(path)), QDir::cleanPath(path));
        // A copy of the folder elsewhere finds its own files.
        SetProgramFolder(QStringLiteral("/home/复制"));
        // Only relative entries move with the folder: Data/files.dat now resolves to
        // /home/复制/Data/files.dat. Absolute paths and the empty one don't depend on it and are
        // left out.
        if (!QDir::isAbsolutePath(stored) && !stored.isEmpty())
            QCOMPARE(ResolvedPath(stored), QStringLiteral("/home/复制/") + stored);
    }

    void envTempFolder_data()
    {
        QTest::addColumn<QString>("temp");
        QTest::addColumn<QString>("TEMP");
        QTest::addColumn<QString>("expected");  // empty: the system's
        // With both set, the lower-case name wins. The next row falls through to TEMP and also
        // expects its slash at the end to be dropped.
        QTest::newRow("temp") << "/var/t1" << "/var/t2" << "/var/t1";
        QTest::newRow("TEMP") << "" << "/var/t2/" << "/var/t2";
        QTest::newRow("neither") << "" << "" << "";
    }
    void envTempFolder()
    {
        QFETCH(QString, temp);
        QFETCH(QString, TEMP);
        QFETCH(QString, expected);
        const QByteArray savedLower = qgetenv("temp"), savedUpper = qgetenv("TEMP");
        // An empty value takes the variable away instead of setting it to nothing, so an empty
        // cell in the table means not set.
        auto set = [](const char* name, const QString& value) {
            if (value.isEmpty())
                qunsetenv(name);
            else
                qputenv(name, value.toUtf8());
        };
        set("temp", temp);
        set("TEMP", TEMP);
        const QString folder = EnvTempFolder();
        set("temp", QString::fromUtf8(savedLower));
        set("TEMP", QString::fromUtf8(savedUpper));
        // On Unix Qt takes this path from TMPDIR and not from the two variables changed here, so
        // it can be read after they are put back.
        if (expected.isEmpty())
            QCOMPARE(folder, QDir::tempPath());
        else
            QCOMPARE(folder, expected);
    }

    void screenSize()
    {
        // The tests run on an offscreen screen of 1280 x 1024.
        QCOMPARE(ScreenWidth(), 1280);
        QCOMPARE(ScreenHeight(), 1024);
    }

    void makeSureDirectoryPathExists_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("expectedFolder");
        // What follows the last slash counts as a file name and is not created: m1/x/y/ makes y,
        // and m2/x/y/file.txt stops at y as well.
        QTest::newRow("folder with slash") << "m1/x/y/" << "m1/x/y";
        QTest::newRow("file path") << "m2/x/y/file.txt" << "m2/x/y";
        // Repeats the first row, whose folder is still there because dir_ outlasts the rows. A
        // folder that exists is a success.
        QTest::newRow("existing") << "m1/x/y/" << "m1/x/y";
    }
    void makeSureDirectoryPathExists()
    {
        QFETCH(QString, relative);
        QFETCH(QString, expectedFolder);
        QVERIFY(MakeSureDirectoryPathExists(dir_.filePath(relative)));
        QVERIFY(QFileInfo(dir_.filePath(expectedFolder)).isDir());
        QVERIFY(!QFileInfo::exists(dir_.filePath(QStringLiteral("m2/x/y/file.txt"))));
    }

    void makeSureDirectoryPathFailsUnderAFile()
    {
        const QString file = dir_.filePath(QStringLiteral("blocker"));
        QVERIFY(touch(file));
        // A plain file can't hold a folder, so the call has to report the failure.
        QVERIFY(!MakeSureDirectoryPathExists(file + QStringLiteral("/sub/")));
    }

    void fileSize64()
    {
        const QString empty = dir_.filePath(QStringLiteral("empty"));
        const QString some = dir_.filePath(QStringLiteral("some"));
        QVERIFY(touch(empty));
        QVERIFY(touch(some, QByteArray(5000, 'x')));
        QCOMPARE(FileSize64(empty), qint64(0));
        QCOMPARE(FileSize64(some), qint64(5000));
        // 0 is a real size, so failure needs a value of its own: -1 stands for a missing file and
        // for a folder alike.
        QCOMPARE(FileSize64(dir_.filePath(QStringLiteral("missing"))), qint64(-1));
        QCOMPARE(FileSize64(dir_.path()), qint64(-1));
    }
};

QTEST_MAIN(PathsTest)
#include "test_paths.moc"
