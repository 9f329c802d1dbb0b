// Test runs: sqlite (the platform layer holds no archive).
// IniFile: reading with defaults, case-insensitive names, the value cap and
// writes that keep every other line of the file.
#include "platform/ini_file.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using mx::platform::IniFile;

namespace {

// Puts exact bytes into INI files in a temporary folder, has IniFile read or change them, and
// compares the value or the whole file afterwards. The byte helpers go around IniFile, so line
// ends, byte order marks and malformed lines arrive as written. Most tests share one path, and its
// file is deleted before each data row, so rows do not build on one another. The last two tests
// work through the config functions, which find Config.ini by the program folder; that folder has
// to be set before they are used and is cleared at the end.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Gives empty bytes if the file cannot be opened. The contents compared with it are never empty,
// so a missing file fails the test.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

}  // namespace

class IniFileTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    QString ini() const { return dir_.filePath(QStringLiteral("test.ini")); }

private Q_SLOTS:
    // Runs before each data row as well. The rows of write_data without a file to start from rely
    // on the path being free.
    void init() { QFile::remove(ini()); }

    void readMissingFileGivesDefault()
    {
        QCOMPARE(IniFile::Read(dir_.filePath(QStringLiteral("none.ini")), QStringLiteral("a"), QStringLiteral("b"),
                               QStringLiteral("默认")),
                 QStringLiteral("默认"));
        // Without a default argument, a missing file reads as an empty string.
        QCOMPARE(IniFile::Read(dir_.filePath(QStringLiteral("none.ini")), QStringLiteral("a"), QStringLiteral("b")),
                 QString());
    }

    void read_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");  // default is "DEF"
        QTest::newRow("plain") << QByteArray("[a]\nk=v\n") << "a" << "k" << "v";
        QTest::newRow("missing key") << QByteArray("[a]\nx=1\n") << "a" << "y" << "DEF";
        QTest::newRow("missing section") << QByteArray("[a]\nk=1\n") << "b" << "k" << "DEF";
        // The search ends with the section: k exists under [a], but asking for it under [b] gives
        // the default.
        QTest::newRow("key of another section") << QByteArray("[a]\nk=1\n[b]\nj=2\n") << "b" << "k" << "DEF";
        // A key above the first header belongs to no section and is not found under the next one.
        QTest::newRow("key before any section") << QByteArray("k=1\n[s]\nj=2\n") << "s" << "k" << "DEF";
        QTest::newRow("case of section and key") << QByteArray("[Date]\nDB=/p/files.dat\n") << "date" << "db"
                                                 << "/p/files.dat";
        // Folding case for ASCII letters alone would miss Ä and Ö.
        QTest::newRow("unicode case") << QByteArray("[Äpfel]\nÖl=ja\n") << "äPFEL" << "öL" << "ja";
        QTest::newRow("chinese key and value") << QByteArray("[dc]\n文件名称=1\n备注=是的\n") << "dc" << "备注"
                                               << "是的";
        QTest::newRow("chinese path value") << QByteArray("[HF]\nhf=/程序/Hf/皮肤.she\n") << "HF" << "hf"
                                            << "/程序/Hf/皮肤.she";
        // The line is split at its first equals sign; the later ones belong to the value.
        QTest::newRow("equals inside value") << QByteArray("[s]\nk=a=b=c\n") << "s" << "k" << "a=b=c";
        // Blanks are trimmed around the key but kept in the value, so "  k  = v " reads as " v "
        // under k.
        QTest::newRow("blanks around key, value as written") << QByteArray("[s]\n  k  = v \n") << "s" << "k"
                                                             << " v ";
        // A key that is present with nothing after the equals sign is an answer of its own and
        // does not bring in the default.
        QTest::newRow("empty value is not the default") << QByteArray("[HF]\nhf=\n") << "HF" << "hf" << "";
        // The carriage return has to go with the line end, or the value would read as "v" plus a
        // stray character.
        QTest::newRow("crlf lines") << QByteArray("[s]\r\nk=v\r\nj=w\r\n") << "s" << "k" << "v";
        // The mark stands right before the first bracket and has to be skipped for the header to
        // be recognised.
        QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF[s]\nk=v\n") << "s" << "k" << "v";
        QTest::newRow("blanks in header") << QByteArray("[ s ]\nk=v\n") << "s" << "k" << "v";
        QTest::newRow("first of two keys") << QByteArray("[s]\nk=1\nk=2\n") << "s" << "k" << "1";
        QTest::newRow("comment is no key") << QByteArray("[s]\n;k=1\n") << "s" << "k" << "DEF";
        QTest::newRow("no final line end") << QByteArray("[s]\nk=last") << "s" << "k" << "last";
    }
    void read()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        writeBytes(ini(), content);
        // DEF occurs in none of the contents, so a result of DEF means the key was not found.
        QCOMPARE(IniFile::Read(ini(), section, key, QStringLiteral("DEF")), expected);
    }

    void write_data()
    {
        QTest::addColumn<QByteArray>("before");  // null: no file yet
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");
        // A null QByteArray tells write() to create no file beforehand, so Write has to make the
        // file and its section.
        QTest::newRow("new file") << QByteArray() << "s" << "k" << "v" << QByteArray("[s]\nk=v\n");
        // Section and key are matched without regard to case. The header keeps its spelling, while
        // the replaced line takes the caller's: k=old becomes K=new. The k under [b] stays as it
        // was.
        QTest::newRow("replace in place, other lines kept")
            << QByteArray("; comment\n[a]\nx=1\nk=old\ny=2\n[b]\nk=b\n") << "A" << "K" << "new"
            << QByteArray("; comment\n[a]\nx=1\nK=new\ny=2\n[b]\nk=b\n");
        // The new key goes after the last line with content, so the blank line before [b] still
        // separates the sections.
        QTest::newRow("append at end of section")
            << QByteArray("[a]\nx=1\n\n[b]\ny=2\n") << "a" << "k" << "v" << QByteArray("[a]\nx=1\nk=v\n\n[b]\ny=2\n");
        QTest::newRow("append to last section") << QByteArray("[a]\nx=1\n") << "a" << "k" << "v"
                                                << QByteArray("[a]\nx=1\nk=v\n");
        // An unknown section is added at the end of the file, with no blank line before it.
        QTest::newRow("new section at end") << QByteArray("[a]\nx=1\n") << "新节" << "键" << "值"
                                            << QByteArray("[a]\nx=1\n[新节]\n键=值\n");
        QTest::newRow("unknown lines kept") << QByteArray("garbage line\n[a]\nnot a key\nx=1\n") << "a" << "x"
                                            << "2" << QByteArray("garbage line\n[a]\nnot a key\nx=2\n");
        // An added line takes over the line ends the file already uses.
        QTest::newRow("crlf kept") << QByteArray("[a]\r\nx=1\r\n") << "a" << "y" << "2"
                                   << QByteArray("[a]\r\nx=1\r\ny=2\r\n");
        QTest::newRow("bom kept") << QByteArray("\xEF\xBB\xBF[a]\nx=1\n") << "a" << "x" << "2"
                                  << QByteArray("\xEF\xBB\xBF[a]\nx=2\n");
        // A last line without a line end gets one when the file is written.
        QTest::newRow("no final line end") << QByteArray("[a]\nx=1") << "a" << "x" << "2"
                                           << QByteArray("[a]\nx=2\n");
        QTest::newRow("empty value") << QByteArray("[HF]\nhf=/a.she\n") << "HF" << "hf" << ""
                                     << QByteArray("[HF]\nhf=\n");
        QTest::newRow("value with equals") << QByteArray() << "s" << "k" << "a=b" << QByteArray("[s]\nk=a=b\n");
        // Changes the same section that Read would look in, so the value read back is the one just
        // written.
        QTest::newRow("only the first section of a name")
            << QByteArray("[a]\nx=1\n[b]\n[a]\nx=2\n") << "a" << "x" << "9"
            << QByteArray("[a]\nx=9\n[b]\n[a]\nx=2\n");
    }
    void write()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        // isNull and not isEmpty: null stands for no file at all, which differs from a file
        // without content.
        if (!before.isNull())
            writeBytes(ini(), before);
        QVERIFY(IniFile::Write(ini(), section, key, value));
        QCOMPARE(readBytes(ini()), after);
        // The byte comparison fixes the layout; this one makes sure that Read finds the value
        // under the same names.
        QCOMPARE(IniFile::Read(ini(), section, key, QStringLiteral("DEF")), value);
        // Written through a temporary file that does not stay behind.
        QCOMPARE(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("test.ini")});
    }

    void valuesAreCappedAt10240Bytes_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ascii") << QString(20000, QLatin1Char('a')) << QString(10240, QLatin1Char('a'));
        QTest::newRow("exactly the cap") << QString(10240, QLatin1Char('b')) << QString(10240, QLatin1Char('b'));
        // 3 bytes per character: 3413 whole characters fit (10239 bytes).
        QTest::newRow("chinese, whole characters") << QString(4000, QChar(0x6587)) << QString(3413, QChar(0x6587));
    }
    void valuesAreCappedAt10240Bytes()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        // Only the round trip is checked, so the test holds whether the cap is applied on writing
        // or on reading.
        QVERIFY(IniFile::Write(ini(), QStringLiteral("s"), QStringLiteral("k"), value));
        const QString read = IniFile::Read(ini(), QStringLiteral("s"), QStringLiteral("k"));
        // The cap counts UTF-8 bytes, not characters. With three bytes each, 3413 characters take
        // 10239 bytes and a 3414th would make 10242, so it is dropped whole rather than cut in the
        // middle.
        QVERIFY(read.toUtf8().size() <= 10240);
        QCOMPARE(read, expected);
    }

    void unwritablePathFails()
    {
        // A parent that is a regular file blocks the write even for root.
        const QString blocker = dir_.filePath(QStringLiteral("blocker"));
        writeBytes(blocker, "not a folder");
        QVERIFY(!IniFile::Write(blocker + QStringLiteral("/Config.ini"), QStringLiteral("s"), QStringLiteral("k"),
                                QStringLiteral("v")));
        // Write does not create missing parent folders; it reports failure.
        QVERIFY(!IniFile::Write(dir_.filePath(QStringLiteral("no/such/folder/x.ini")), QStringLiteral("s"),
                                QStringLiteral("k"), QStringLiteral("v")));
        // The file itself being a folder.
        QDir().mkpath(dir_.filePath(QStringLiteral("folder.ini")));
        QVERIFY(!IniFile::Write(dir_.filePath(QStringLiteral("folder.ini")), QStringLiteral("s"), QStringLiteral("k"),
                                QStringLiteral("v")));
    }

    void readOnlyFolderFails()
    {
        QTemporaryDir locked;
        // Without the write permission no file can be created in the folder, which is what Write
        // should run into.
        QVERIFY(QFile::setPermissions(locked.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const QString path = locked.filePath(QStringLiteral("Config.ini"));
        QFile probe(path);
        // Finds out by trying whether the mode has any effect, since a privileged user can create
        // the file regardless.
        const bool rootIgnoresModes = probe.open(QIODevice::WriteOnly);
        probe.close();
        // Removes what the probe may have created.
        QFile::remove(path);
        if (rootIgnoresModes) {
            // QSKIP leaves the function at once, so the permissions are put back before it.
            QFile::setPermissions(locked.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            QSKIP("running with privileges that ignore folder modes");
        }
        QVERIFY(!IniFile::Write(path, QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v")));
        QFile::setPermissions(locked.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // Each row would write a line that reads back as something else. The key "a=b" with value v,
    // for example, gives a=b=v, which Read splits into key a and value b=v; a line break would
    // push the rest onto a line of its own.
    void namesThatCannotBeReadBackAreRefused_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("empty key") << "s" << "" << "v";
        QTest::newRow("equals in key") << "s" << "a=b" << "v";
        QTest::newRow("line break in value") << "s" << "k" << "one\ntwo";
        QTest::newRow("line break in key") << "s" << "k\nx" << "v";
        QTest::newRow("bracket in section") << "a]b" << "k" << "v";
    }
    void namesThatCannotBeReadBackAreRefused()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        writeBytes(ini(), "[s]\nk=old\n");
        QVERIFY(!IniFile::Write(ini(), section, key, value));
        // A refused write leaves the existing file byte for byte as it was.
        QCOMPARE(readBytes(ini()), QByteArray("[s]\nk=old\n"));
    }

    void configOverProgramFolder()
    {
        QTemporaryDir program;
        mx::platform::SetProgramFolder(program.path());
        QCOMPARE(mx::platform::ConfigPath(), program.path() + QStringLiteral("/Config.ini"));
        // The new program folder holds no Config.ini yet, so the default comes back.
        QCOMPARE(mx::platform::ReadConfig(QStringLiteral("HF"), QStringLiteral("hf"), QStringLiteral("默认")),
                 QStringLiteral("默认"));
        QVERIFY(mx::platform::WriteConfig(QStringLiteral("HF"), QStringLiteral("hf"), QStringLiteral("/x/pixos.she")));
        QCOMPARE(readBytes(program.filePath(QStringLiteral("Config.ini"))), QByteArray("[HF]\nhf=/x/pixos.she\n"));
        // Section and key are given in the opposite case from how they were written, so the lookup
        // has to ignore case here too.
        QCOMPARE(mx::platform::ReadConfig(QStringLiteral("hf"), QStringLiteral("HF")), QStringLiteral("/x/pixos.she"));
        // The folder setting outlives the test, while the temporary folder is deleted at its end.
        mx::platform::SetProgramFolder(QString());
    }

    void configPathsFollowTheProgramFolder()
    {
        QTemporaryDir program;
        QTemporaryDir copy;
        mx::platform::SetProgramFolder(program.path());
        // A path below the program folder is stored relative to it: the folder's own path is cut
        // off and Data/files.dat remains.
        QVERIFY(mx::platform::WriteConfigPath(QStringLiteral("date"), QStringLiteral("db"),
                                              program.path() + QStringLiteral("/Data/files.dat")));
        // A path outside the program folder has no relative form to follow it and is stored in
        // full.
        QVERIFY(mx::platform::WriteConfigPath(QStringLiteral("HF"), QStringLiteral("hf"), QStringLiteral("/opt/皮肤.she")));
        QCOMPARE(readBytes(program.filePath(QStringLiteral("Config.ini"))),
                 QByteArray("[date]\ndb=Data/files.dat\n[HF]\nhf=/opt/皮肤.she\n"));
        QCOMPARE(mx::platform::ReadConfigPath(QStringLiteral("date"), QStringLiteral("db")),
                 program.path() + QStringLiteral("/Data/files.dat"));
        // The same Config.ini in another folder names that folder's database.
        QVERIFY(QFile::copy(program.filePath(QStringLiteral("Config.ini")), copy.filePath(QStringLiteral("Config.ini"))));
        // From here on the relative entry is completed with the folder of the copy, although the
        // bytes of Config.ini are the same.
        mx::platform::SetProgramFolder(copy.path());
        QCOMPARE(mx::platform::ReadConfigPath(QStringLiteral("date"), QStringLiteral("db")),
                 copy.path() + QStringLiteral("/Data/files.dat"));
        // The full path is returned unchanged, whichever folder is set.
        QCOMPARE(mx::platform::ReadConfigPath(QStringLiteral("HF"), QStringLiteral("hf")), QStringLiteral("/opt/皮肤.she"));
        // Neither section nor key exists, so the default is returned as given.
        QCOMPARE(mx::platform::ReadConfigPath(QStringLiteral("cx"), QStringLiteral("none"), QStringLiteral("/d/默认")),
                 QStringLiteral("/d/默认"));
        mx::platform::SetProgramFolder(QString());
    }
};

QTEST_MAIN(IniFileTest)
#include "test_ini_file.moc"
