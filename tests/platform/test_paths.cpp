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

mode_t modeOf(const QString& path)
{
    struct stat st {};
    if (lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

bool touch(const QString& path, const QByteArray& bytes = {})
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write(bytes) == bytes.size();
}

}  // namespace

class PathsTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;

private Q_SLOTS:
    void cleanup()
    {
        SetTempFolder(QString());
        SetProgramFolder(QString());
    }

    void tempFolderIsCreatedPrivate()
    {
        const QString folder = dir_.filePath(QStringLiteral("a/b/mxtemp"));
        SetTempFolder(folder + QLatin1Char('/'));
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
        QVERIFY(chmod(QFile::encodeName(folder).constData(), 0777) == 0);
        SetTempFolder(folder);
        QCOMPARE(TempFolder(), folder + QLatin1Char('/'));
        QCOMPARE(modeOf(folder), mode_t(0700));
    }

    void tempFolderThatIsALinkIsRefused()
    {
        const QString target = dir_.filePath(QStringLiteral("planted"));
        QVERIFY(QDir().mkpath(target));
        const QString link = dir_.filePath(QStringLiteral("linked"));
        QVERIFY(QFile::link(target, link));
        SetTempFolder(link);
        QString error;
        QCOMPARE(TempFolder(&error), QString());
        QVERIFY(error.contains(link));
        // A dangling link is refused as well and not replaced by a folder.
        const QString dangling = dir_.filePath(QStringLiteral("dangling"));
        QVERIFY(QFile::link(dir_.filePath(QStringLiteral("nowhere")), dangling));
        SetTempFolder(dangling);
        QCOMPARE(TempFolder(&error), QString());
        QVERIFY(!QFileInfo::exists(dir_.filePath(QStringLiteral("nowhere"))));
    }

    void tempFolderThatIsAFileIsRefused()
    {
        const QString file = dir_.filePath(QStringLiteral("plainfile"));
        QVERIFY(touch(file, "x"));
        SetTempFolder(file);
        QString error;
        QCOMPARE(TempFolder(&error), QString());
        QVERIFY(!error.isEmpty());
    }

    void tempFolderOfAnotherUserIsRefused()
    {
        if (getuid() != 0)
            QSKIP("only root can hand a folder to another user");
        const QString folder = dir_.filePath(QStringLiteral("foreign"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(chmod(QFile::encodeName(folder).constData(), 0700) == 0);
        QVERIFY(chown(QFile::encodeName(folder).constData(), 54321, 54321) == 0);
        SetTempFolder(folder);
        QString error;
        QCOMPARE(TempFolder(&error), QString());
        QVERIFY(!error.isEmpty());
        QVERIFY(!RemoveTempFolder());
        QVERIFY(QFileInfo(folder).isDir());
    }

    void defaultTempFolderUsesRuntimeDir()
    {
        QTemporaryDir runtime;
        const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
        const bool had = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        SetTempFolder(QString());
        const QString folder = TempFolder();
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
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir_.filePath(QStringLiteral("no-such-runtime"))));
        const QString expected = QStringLiteral("/tmp/mxtemp-%1/").arg(uint(getuid()));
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
        QVERIFY(QDir().mkpath(temp + QStringLiteral("Admin/12")));
        QVERIFY(touch(temp + QStringLiteral("Admin/12/报告.doc"), "contents"));
        // A link inside points at a folder that must survive.
        const QString outside = dir_.filePath(QStringLiteral("outside"));
        QVERIFY(QDir().mkpath(outside));
        QVERIFY(touch(outside + QStringLiteral("/keep.txt"), "keep"));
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
        QVERIFY(!RemoveTempFolder());
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(QFileInfo::exists(target + QStringLiteral("/keep.txt")));
    }

    void programFolder()
    {
        QCOMPARE(ProgramFolder(), QCoreApplication::applicationDirPath());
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
        QTest::newRow("roundabout") << "/srv/程序/Hf/../Data/files.dat" << "Data/files.dat";
        QTest::newRow("elsewhere") << "/mnt/共享/files.dat" << "/mnt/共享/files.dat";
        QTest::newRow("same prefix") << "/srv/程序2/Data/files.dat" << "/srv/程序2/Data/files.dat";
        QTest::newRow("the folder itself") << "/srv/程序" << "/srv/程序";
        QTest::newRow("empty") << "" << "";
    }
    void pathsKeptInConfig()
    {
        QFETCH(QString, path);
        QFETCH(QString, stored);
        SetProgramFolder(QStringLiteral("/srv/程序/"));
        QCOMPARE(StoredPath(path), stored);
        QCOMPARE(ResolvedPath(stored), QDir::cleanPath(path));
        // A full path written by an older version is read as it is.
        QCOMPARE(ResolvedPath(QDir::cleanPath(path)), QDir::cleanPath(path));
        // A copy of the folder elsewhere finds its own files.
        SetProgramFolder(QStringLiteral("/home/复制"));
        if (!QDir::isAbsolutePath(stored) && !stored.isEmpty())
            QCOMPARE(ResolvedPath(stored), QStringLiteral("/home/复制/") + stored);
    }

    void envTempFolder_data()
    {
        QTest::addColumn<QString>("temp");
        QTest::addColumn<QString>("TEMP");
        QTest::addColumn<QString>("expected");  // empty: the system's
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
        QTest::newRow("folder with slash") << "m1/x/y/" << "m1/x/y";
        QTest::newRow("file path") << "m2/x/y/file.txt" << "m2/x/y";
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
        QCOMPARE(FileSize64(dir_.filePath(QStringLiteral("missing"))), qint64(-1));
        QCOMPARE(FileSize64(dir_.path()), qint64(-1));
    }
};

QTEST_MAIN(PathsTest)
#include "test_paths.moc"
