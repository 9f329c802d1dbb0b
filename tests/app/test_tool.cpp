// mx_tool verify, run as the built program on a program folder: a sound
// archive, each kind of fault (one line each, exit 1), an archive in use,
// no change to anything it reads, the usage texts, and a link line without
// Qt Gui or Widgets.
#include "program_folder.h"
#include "tool_run.h"

#include "db/postgres/pg_access.h"
#include "files/content_digest.h"
#include "files/content_service.h"
#include "files/file_contents_paths.h"
#include "files/file_store.h"
#include "files/outside_copies.h"
#include "platform/folder_lock.h"
#include "platform/ini_file.h"
#include "platform/paths.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using namespace mx;

namespace {

using Run = mxtest::ToolRun;
using mxtest::CopyPrompts;

Run runTool(const QStringList& args)
{
    return mxtest::RunTool(args);
}

// Stores a file as the record panel does; its id (0 on failure).
qint64 storeFile(mxtest::ProgramFolder& folder, const QString& name, const QByteArray& bytes, qint64 limitMB)
{
    const QString source = folder.writeSource(name, bytes);
    const QString number = NextFileNumberText(folder.db());
    FileFields f;
    f.bh = PaddedFileNumber(number);
    SplitSourceName(source, &f.mc, &f.lx);
    CopyPrompts prompts;
    // Placing the contents comes first because InsertFile needs the result for the row. When
    // placing fails, the || below stops before InsertFile is called, so no row is written and 0
    // comes back.
    const std::optional<StoredContents> contents = PlaceNewContents(source, f.bh, f.mc, f.lx, limitMB, prompts);
    qint64 id = 0;
    if (!contents
        || InsertFile(folder.db(), f, *contents, number, QStringLiteral("Admin"), QStringLiteral("2024-01-01 00:00:00"),
                      &id)
               != InsertResult::Stored)
        return 0;
    return id;
}

// Size and seed fix the bytes, so the same arguments give the same contents again. The
// FlippedInRow case uses this to rebuild what file 2 holds instead of reading it back.
QByteArray bytesOf(int size, char seed)
{
    return mxtest::PatternBytes(size, seed);
}

// What the folder holds: every file below Data/ with the digest of its bytes.
QStringList snapshot(const QString& root)
{
    QStringList out;
    // Hidden files and subfolders are walked too, so a stray file left anywhere below Data/ shows
    // up as a difference.
    QDirIterator it(root + QStringLiteral("/Data"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        out.append(path + QLatin1Char(' ')
                   + QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex()));
    }
    // QDirIterator promises no order. Without the sort, two snapshots of an unchanged folder could
    // compare as different.
    out.sort();
    return out;
}

// One value for each row of verify_data(). It travels through the data table as an int and is cast
// back in verify(), which does the matching damage.
enum Damage { None, MissingCopy, TruncatedCopy, FlippedInRow, FlippedOutside, Orphan, Leftover, DamagedDatabase, MissingObject };

}  // namespace

class ToolTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // When this fails, QtTest skips the test functions. An unset MX_TOOL_EXE gives an empty path,
    // which is not executable, so the run stops here and not in each test.
    void initTestCase() { QVERIFY(QFileInfo(qEnvironmentVariable("MX_TOOL_EXE")).isExecutable()); }

    // The expected text is a part to be found in the tool's output, not the whole line. For Orphan
    // and Leftover, verify() appends the stray file's path, which is known only once the temporary
    // folder exists.
    void verify_data()
    {
        QTest::addColumn<int>("damage");
        QTest::addColumn<QString>("expected");
        // Two files stored with limit 10 and one with limit 0 give 2 in the database, 1 outside
        // and 3 in all.
        QTest::newRow("sound") << int(None) << "the archive is sound: 3 file(s) (2 in the database, 1 outside)";
        QTest::newRow("missing outside copy") << int(MissingCopy) << "the outside copy is missing: 0000000003 big.bin";
        QTest::newRow("truncated outside copy") << int(TruncatedCopy)
                                                << "the outside copy has the wrong size: 0000000003 big.bin (id 3): "
                                                   "1000 bytes, the row says 40000";
        QTest::newRow("flipped byte in the row") << int(FlippedInRow)
                                                 << "the contents differ from their digest: 0000000002 二.txt (id 2)";
        QTest::newRow("flipped byte outside") << int(FlippedOutside)
                                              << "the contents differ from their digest: 0000000003 big.bin (id 3)";
        QTest::newRow("orphan") << int(Orphan) << "an outside copy that no row names";
        QTest::newRow("leftover of cut-off work") << int(Leftover) << "a leftover of cut-off work (the program sorts it out at its next start)";
        // A file with overwritten pages; on a server, a database gone.
        QTest::newRow("damaged database") << int(DamagedDatabase)
                                          << (mxtest::OnPostgres() ? "the database cannot be opened" : "database");
        // On a server the first file's large object gone: one fault with
        // the server's words, and the files after it still checked.
        if (mxtest::OnPostgres())
            QTest::newRow("missing large object") << int(MissingObject)
                                                  << "the contents cannot be read: 0000000001 一.txt (id 1): large object";
    }
    // Builds the same three files for each data row, does one kind of damage, closes the database
    // and runs the tool between two snapshots. Output, exit code and snapshots are then checked
    // together.
    void verify()
    {
        QFETCH(int, damage);
        QFETCH(QString, expected);
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        // The order of the three calls matters: the expected texts name id 2 and id 3, and the
        // damage below reaches for rows 1, 2 and 3 by number.
        QVERIFY(storeFile(folder, QStringLiteral("一.txt"), bytesOf(5000, 1), 10) == 1);
        QVERIFY(storeFile(folder, QStringLiteral("二.txt"), bytesOf(7000, 2), 10) == 2);
        QVERIFY(storeFile(folder, QStringLiteral("big.bin"), bytesOf(40000, 3), 0) == 3);
        // The path of big.bin's outside copy, which three of the cases damage. The check below
        // makes sure that limit 0 really put a file there.
        const QString lj = folder.scalar(QStringLiteral("select lj from wj where id=3"));
        QVERIFY(QFileInfo::exists(lj));
        switch (Damage(damage)) {
        case None:
            break;
        case MissingCopy:
            QVERIFY(QFile::remove(lj));
            break;
        case TruncatedCopy:
            QVERIFY(QFile::resize(lj, 1000));
            break;
        case FlippedInRow: {
            // New bytes under the digest of the old ones.
            QByteArray bytes = bytesOf(7000, 2);
            // Flips one bit at offset 4321 of 7000. The length stays the same, so only the digest
            // can tell the difference.
            bytes[4321] = char(bytes[4321] ^ 0x01);
            const std::optional<QString> digest = StoredDigest(folder.db(), 2);
            // The old digest was read before the new bytes go in and is written back after them.
            // In this order the row ends up with the old digest whatever PutContents does to it.
            QVERIFY(digest && folder.db().PutContents(2, bytes) && StoreDigest(folder.db(), 2, *digest));
            break;
        }
        case FlippedOutside: {
            QFile f(lj);
            // Offset 39999 is the last of the 40000 bytes, so the copy keeps its size and the size
            // check cannot catch the change; the digest has to.
            QVERIFY(f.open(QIODevice::ReadWrite) && f.seek(39999) && f.putChar('\x7f'));
            break;
        }
        case Orphan:
        case Leftover: {
            // The rows hold numbers 1 to 3, so no row names a copy under 0000000099. The leftover
            // lies under Data/Lf.aside instead, and is reported with a different text.
            const QString stray = damage == Orphan
                                      ? LargeFilePath(QStringLiteral("0000000099"), QStringLiteral("stray.bin"))
                                      : folder.path() + QStringLiteral("/Data/Lf.aside/0000000004/stray.bin");
            // QFile creates the file but not the folders above it.
            QVERIFY(QDir().mkpath(QFileInfo(stray).path()));
            QFile f(stray);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("x") == 1);
            expected += QStringLiteral(": ") + stray;
            break;
        }
        case MissingObject: {
            // lo_unlink removes the large object but leaves the row in wjnr, which then points at
            // nothing. Being a select, it answers with PGRES_TUPLES_OK on success.
            PGresult* r = PQexec(PostgresHandle(folder.db()), "select lo_unlink(wj) from wjnr where id=1");
            QCOMPARE(PQresultStatus(r), PGRES_TUPLES_OK);
            PQclear(r);
            break;
        }
        case DamagedDatabase: {
            folder.db().CloseDatabase();  // its pages go into the file
            if (mxtest::OnPostgres()) {
                // On a server dbPath() is a URL whose path is a slash and the database name;
                // mid(1) drops the slash.
                const QString name = QUrl(folder.dbPath()).path().mid(1);
                // With force, PostgreSQL ends connections still open to the database, which would
                // otherwise make the drop fail.
                QVERIFY(mxtest::ServerCommand(QStringLiteral("drop database %1 with (force)").arg(name)));
                break;
            }
            QFile f(folder.dbPath());
            QVERIFY(f.open(QIODevice::ReadWrite));
            // The write below covers bytes 32768 to 49151. A file larger than 49152 bytes takes it
            // without growing, and the first two pages, with SQLite's file header, stay whole.
            QVERIFY(f.size() > 3 * 16384);
            QVERIFY(f.seek(2 * 16384));
            QVERIFY(f.write(QByteArray(16384, '\xa5')) == 16384);
            break;
        }
        }
        folder.db().CloseDatabase();
        // Taken after the damage and after closing, so that neither counts as a change made by the
        // tool.
        const QStringList before = snapshot(folder.path());
        const Run run = runTool({QStringLiteral("verify"), folder.path()});
        QVERIFY2(run.out.contains(expected), qPrintable(run.out + run.err));
        if (damage == None) {
            QCOMPARE(run.code, 0);
            // A sound archive prints its summary and nothing else.
            QCOMPARE(run.lines().size(), 1);
        } else {
            QCOMPARE(run.code, 1);
            // The fault lines go to standard output, the closing count to standard error. A
            // damaged database is left out of the line count below, as one bad page may be
            // reported in several lines.
            QVERIFY(run.err.contains(QStringLiteral("fault(s) found")));
            if (damage != DamagedDatabase)
                QCOMPARE(run.lines().size(), 1);  // one line for the one fault
        }
        // Nothing it read was changed (SQLite's reader index files aside).
        QStringList after = snapshot(folder.path());
        // The dash matters: it drops files such as files.dat-shm, while files.dat itself is
        // followed by a space in the snapshot and stays in the comparison.
        after.removeIf([](const QString& line) { return line.contains(QLatin1String("files.dat-")); });
        QStringList was = before;
        was.removeIf([](const QString& line) { return line.contains(QLatin1String("files.dat-")); });
        QCOMPARE(after, was);
    }

    // A copy of a program folder checks its own outside copies: lj names the
    // original's, which changed since, and the copy's own are no orphans.
    void aCopiedFolderChecksItsOwnCopies()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        QVERIFY(storeFile(folder, QStringLiteral("一.txt"), bytesOf(5000, 1), 10) == 1);
        QVERIFY(storeFile(folder, QStringLiteral("big.bin"), bytesOf(40000, 3), 0) == 2);
        // Brings the outside copy to its final path before the folder is copied; the comparison
        // below pins that path down.
        const QString lj = MoveStagedIntoPlace(folder.db(), 2, QStringLiteral("0000000002"),
                                               folder.scalar(QStringLiteral("select lj from wj where id=2")));
        QCOMPARE(lj, folder.path() + QStringLiteral("/Data/Lf/0000000002/big.bin"));
        folder.db().CloseDatabase();
        QTemporaryDir copy;
        // The trailing "/." makes cp copy what is in the folder, not the folder itself, so Data/
        // lands directly under the copy.
        QCOMPARE(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), folder.path() + QStringLiteral("/."), copy.path()}),
                 0);
        // On a server both folders share the rows; a file archive is the copy's own.
        if (!mxtest::OnPostgres())
            platform::IniFile::Write(copy.path() + QStringLiteral("/") + QFileInfo(platform::ConfigPath()).fileName(),
                                     QStringLiteral("date"), QStringLiteral("db"),
                                     copy.path() + QStringLiteral("/Data/files.dat"));
        // Only the original's file shrinks to 1000 bytes; the copy's big.bin keeps 40000. Had the
        // tool followed lj to the original, the run below would report a wrong size.
        QVERIFY(QFile::resize(lj, 1000));
        const Run run = runTool({QStringLiteral("verify"), copy.path()});
        QVERIFY2(run.code == 0, qPrintable(run.out + run.err));
        QVERIFY2(run.out.contains(QStringLiteral("the archive is sound: 2 file(s) (1 in the database, 1 outside)")),
                 qPrintable(run.out));
        // The original's own check sees its changed copy.
        QVERIFY(runTool({QStringLiteral("verify"), folder.path()})
                    .out.contains(QStringLiteral("the outside copy has the wrong size")));
    }

    // Rows without a digest are counted, not given one: the tool writes
    // nothing. An archive another program holds is read all the same.
    void readsOnly()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        QVERIFY(storeFile(folder, QStringLiteral("a.txt"), bytesOf(3000, 4), 10) > 0);
        // Removes the stored digests. The count at the end must still be 0, which shows that the
        // tool did not fill them in.
        QVERIFY(folder.exec(QStringLiteral("delete from wjzy")));
        platform::FolderLock lock;
        // The test itself plays the other program: it holds the lock on Data/, with the database
        // still open, while the tool runs.
        QCOMPARE(lock.Take(folder.path() + QStringLiteral("/Data")), platform::FolderLock::Result::Taken);
        const Run run = runTool({QStringLiteral("verify"), folder.path()});
        QCOMPARE(run.code, 0);
        QVERIFY2(run.out.contains(QStringLiteral("1 without a digest yet")), qPrintable(run.out));
        // Workstations share an archive on a server: no program holds it.
        QCOMPARE(run.err.contains(QStringLiteral("another program is using this archive")), !mxtest::OnPostgres());
        QVERIFY(lock.Held());
        QCOMPARE(folder.count(QStringLiteral("select count(*) from wjzy")), 0);
    }

    // Help that was asked for exits with 0, wrong use with 2. Exit code 1 stays reserved for
    // faults found in an archive.
    void usage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << 0;
        QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << 0;
        QTest::newRow("unknown option") << QStringList{QStringLiteral("verify"), QStringLiteral("--fast"),
                                                       QStringLiteral("/tmp")}
                                        << 2;
        QTest::newRow("no command") << QStringList{} << 2;
        QTest::newRow("unknown command") << QStringList{QStringLiteral("mend"), QStringLiteral("/tmp")} << 2;
        QTest::newRow("no folder") << QStringList{QStringLiteral("verify")} << 2;
        QTest::newRow("not a folder") << QStringList{QStringLiteral("verify"), QStringLiteral("/no/such/folder")} << 2;
    }
    void usage()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        const Run run = runTool(args);
        QCOMPARE(run.code, code);
        // Requested help belongs on standard output; after wrong use the same text goes to
        // standard error. Both the Chinese and the English usage must be there.
        const QString text = code == 0 ? run.out : run.err;
        QVERIFY(text.contains(QStringLiteral("用法")));
        QVERIFY(text.contains(QStringLiteral("usage: mx_tool verify")));
    }

    void linksNoWindowLibraries()
    {
        QProcess ldd;
        ldd.start(QStringLiteral("ldd"), {qEnvironmentVariable("MX_TOOL_EXE")});
        QVERIFY(ldd.waitForFinished(30000));
        const QString libraries = QString::fromLocal8Bit(ldd.readAllStandardOutput());
        // Guards the checks below: if ldd failed or printed nothing, the absence of the window
        // libraries would prove nothing. ldd also lists libraries pulled in indirectly, so those
        // count too.
        QVERIFY(libraries.contains(QStringLiteral("libQt6Core")));
        for (const char* gui : {"libQt6Gui", "libQt6Widgets", "libQt6Multimedia", "libQt6PrintSupport"})
            QVERIFY2(!libraries.contains(QLatin1String(gui)), gui);
    }
};

QTEST_MAIN(ToolTest)
#include "test_tool.moc"
