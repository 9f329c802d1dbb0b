// The store module and the path rules without any window: numbers, names,
// the storage rule, the outside-copy lookup and the streamed statements.
#include "db/document_database.h"
#include "files/file_contents_paths.h"
#include "files/file_store.h"
#include "files/outside_copies.h"
#include "platform/paths.h"
#include "program_folder.h"
#include "stored_rows.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QtTest>
#include <limits>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace mx;

namespace {

// Creates the parent folders as needed, replaces an existing file and returns the path, so that a
// call can stand where a path is expected. The file is closed when f goes out of scope, so the
// bytes are on hand for the next reader. An empty result means it could not be opened.
QString writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(bytes);
    return path;
}

// A file that cannot be opened and an empty file give the same empty result, so the tests compare
// with contents that are not empty.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The fields of a record that differs only in its name. bh is the same in every record made here,
// and the quote in the first custom field would break a statement that pasted values into its text
// instead of binding them.
FileFields fields(const QString& mc)
{
    FileFields f;
    f.bh = QStringLiteral("0000000001");
    f.mc = mc;
    f.lx = QStringLiteral("bin");
    f.fz = QStringLiteral("组");
    f.b = QStringList{QStringLiteral("b1'")};
    return f;
}

}  // namespace

// The path functions take no root folder as an argument; they follow the ProgramFolder that the
// test has created, so it must exist before they are called. Tests that use the database open a
// session on it as well, while the pure rules on numbers and names need neither.
class ContentsStoreTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Numbers are filled up with zeros to ten digits. Longer ones are left whole, since cutting
    // 12345678901 to ten digits would give the number of another file.
    void paddedNumbers_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("padded");
        QTest::newRow("37") << "37" << "0000000037";
        QTest::newRow("1") << "1" << "0000000001";
        QTest::newRow("ten digits") << "1234567890" << "1234567890";
        QTest::newRow("eleven") << "12345678901" << "12345678901";
    }
    void paddedNumbers()
    {
        QFETCH(QString, number);
        QFETCH(QString, padded);
        QCOMPARE(PaddedFileNumber(number), padded);
    }

    // The counter holds the last number used, so the next one is a step higher: 36 gives 37. An
    // empty counter counts as 0 and gives 1, and blanks around the digits are ignored.
    void nextNumberFromTheCounter_data()
    {
        QTest::addColumn<QString>("nr");
        QTest::addColumn<QString>("next");
        QTest::newRow("36") << "36" << "37";
        QTest::newRow("empty") << "" << "1";
        QTest::newRow("blank") << " 5 " << "6";
    }
    void nextNumberFromTheCounter()
    {
        QFETCH(QString, nr);
        QFETCH(QString, next);
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        // The value is bound as a parameter, so the blanks and the empty text reach the column
        // exactly as written in the table.
        QVERIFY(folder.db().ExecuteSql(QStringLiteral("update zdbh set nr=? where xm='文件编号'"), {nr}));
        QCOMPARE(NextFileNumberText(folder.db()), next);
    }

    // The name is split at its last dot, and only within the file name: the dot in the folder a.d
    // plays no part. A leading dot belongs to the name, so .profile has no extension; a trailing
    // dot is dropped and leaves the extension empty.
    void sourceNames_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("mc");
        QTest::addColumn<QString>("lx");
        QTest::newRow("two dots") << "/a/b/report.final.doc" << "report.final" << "doc";
        QTest::newRow("no dot") << "/a.d/README" << "README" << "";
        QTest::newRow("leading dot") << "/a/.profile" << ".profile" << "";
        QTest::newRow("trailing dot") << "/a/name." << "name" << "";
        QTest::newRow("quote and blanks") << "/a/O'Brien 的 报告.txt" << "O'Brien 的 报告" << "txt";
    }
    void sourceNames()
    {
        QFETCH(QString, path);
        QFETCH(QString, mc);
        QFETCH(QString, lx);
        QString gotMc;
        QString gotLx;
        SplitSourceName(path, &gotMc, &gotLx);
        QCOMPARE(gotMc, mc);
        QCOMPARE(gotLx, lx);
    }

    // A part is a single name within a path. Separators of both kinds and control characters are
    // refused, and so are the names . and .. when they stand alone, while a..b is an ordinary
    // name.
    void pathParts_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<bool>("safe");
        QTest::newRow("plain") << "0000000001" << true;
        QTest::newRow("Chinese, quote, blank") << "张三's 文件.doc" << true;
        QTest::newRow("dots inside") << "a..b" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("backslash") << "a\\b" << false;
        QTest::newRow("up") << "../a" << false;
        QTest::newRow("newline") << "a\nb" << false;
        // Built from a QChar, because a string literal would end at the zero character and test
        // the empty string instead.
        QTest::newRow("nul") << QString(QChar(0)) << false;
        QTest::newRow("too long") << QString(86, QChar(0x4E2D)) << false;  // 258 bytes
        // The length is measured in UTF-8 bytes, not characters. This character takes three, so 85
        // of them make 255 bytes and just pass, while the 86 above make 258.
        QTest::newRow("long enough") << QString(85, QChar(0x4E2D)) << true;
    }
    void pathParts()
    {
        QFETCH(QString, part);
        QFETCH(bool, safe);
        QCOMPARE(IsSafePathPart(part), safe);
        // Whatever goes in, also an empty text or .., SafeFileName must return a part that passes
        // the check. A name that already passes comes back unchanged, so ordinary files are not
        // renamed.
        QVERIFY(IsSafePathPart(SafeFileName(part)));
        if (safe)
            QCOMPARE(SafeFileName(part), part);
    }

    void pathsAreBuiltFromCheckedParts()
    {
        mxtest::ProgramFolder folder;
        QCOMPARE(LargeFilePath(QStringLiteral("0000000001"), QStringLiteral("a.txt")),
                 folder.path() + QStringLiteral("/Data/Lf/0000000001/a.txt"));
        // A refused part gives an empty path, not a corrected one. Number and name are each
        // checked, since either could otherwise lead out of Data/Lf.
        QCOMPARE(LargeFilePath(QStringLiteral(".."), QStringLiteral("a.txt")), QString());
        QCOMPARE(LargeFilePath(QStringLiteral("1"), QStringLiteral("../a.txt")), QString());
        QCOMPARE(WorkingCopyPath(QStringLiteral("a/b"), QStringLiteral("1"), QStringLiteral("a.txt")), QString());
        // This function also creates folders, so the check has to come before anything is made on
        // the disk.
        QCOMPARE(MakeWorkingFolder(QStringLiteral(".."), QStringLiteral("1")), QString());
        const QString made = MakeWorkingFolder(QStringLiteral("张三"), QStringLiteral("0000000002"));
        // The folder is returned with a closing slash, so a file name can be appended directly.
        QCOMPARE(made, platform::TempFolder() + QStringLiteral("张三/0000000002/"));
        QVERIFY(QFileInfo(made).isDir());
        // Without an extension no dot is added, so README, split into a name and an empty
        // extension, is put together as README again.
        QCOMPARE(StoredFileName(QStringLiteral("a"), QString()), QStringLiteral("a"));
        QCOMPARE(StoredFileName(QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("a.b"));
    }

    // Two bounds work together: the limit in MB that can be set, and kLargestInsideBytes, which
    // holds however high the limit is. A size equal to either bound still stays inside.
    void storageRule_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("large");
        QTest::newRow("at the limit") << qint64(10485760) << 10 << false;
        QTest::newRow("one more") << qint64(10485761) << 10 << true;
        QTest::newRow("limit 0, one byte") << qint64(1) << 0 << true;
        QTest::newRow("limit 0, nothing") << qint64(0) << 0 << false;
        // The limit of 2000000 MB is far above the size, so in this row and the next the
        // database's own bound alone decides.
        QTest::newRow("the most the database takes") << kLargestInsideBytes << 2000000 << false;
        QTest::newRow("more than the database takes") << kLargestInsideBytes + 1 << 2000000 << true;
        // The largest int times 1048576 does not fit in 32 bits. If the product wrapped round, a
        // single byte could come out as large.
        QTest::newRow("one byte, the largest limit") << qint64(1) << std::numeric_limits<int>::max() << false;
        // 4096 MB are 4294967296 bytes, so 2147483648 is well below the limit and still large,
        // because the database's bound is lower.
        QTest::newRow("2 GB under a larger limit") << qint64(2147483648) << 4096 << true;
    }
    void storageRule()
    {
        QFETCH(qint64, size);
        QFETCH(int, limit);
        QFETCH(bool, large);
        QCOMPARE(IsLargeSize(size, limit), large);
    }

    void unreadableFilesMeasureNothing()
    {
        mxtest::ProgramFolder folder;
        // Nothing there, a folder and a file that cannot be opened all measure 0. As 0 is not
        // above any limit, such a path is never sent to the outside storage, not even under limit
        // 0.
        QCOMPARE(FileSizeOf(folder.path() + QStringLiteral("/missing")), 0);
        QCOMPARE(FileSizeOf(folder.path() + QStringLiteral("/Data")), 0);  // a folder
        // A socket's file cannot be opened, even by root.
        const QString path = folder.path() + QStringLiteral("/socket");
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        // A failing QVERIFY returns from the function at once, so the descriptor is closed by a
        // guard rather than by a call at the end.
        auto closeSocket = qScopeGuard([fd] { ::close(fd); });
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        // sun_path is an array of fixed size. Strictly less leaves room for the closing zero that
        // qstrcpy writes; a long temporary path fails here instead of running over the array.
        QVERIFY(size_t(name.size()) < sizeof(address.sun_path));
        qstrcpy(address.sun_path, name.constData());
        // Binding the socket is what creates its file on the disk.
        QVERIFY(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0);
        // These two checks make sure of the case itself: the file exists and yet cannot be opened.
        // Otherwise the 0 measured next could simply mean that there is no file.
        QVERIFY(QFileInfo::exists(path));
        QVERIFY(!QFile(path).open(QIODevice::ReadOnly));
        QCOMPARE(FileSizeOf(path), 0);
        QVERIFY(!IsLargeSize(FileSizeOf(path), 0));
    }

    // The archive's own copy first, wherever lj was written: a copy of
    // another program folder is never taken, also when it is still there.
    void outsideCopyLookup()
    {
        mxtest::ProgramFolder folder;
        QTemporaryDir original;
        const QString here = writeFile(folder.path() + QStringLiteral("/Data/Lf/0000000003/b.bin"), "x");
        const QString there = writeFile(original.path() + QStringLiteral("/Data/Lf/0000000003/b.bin"), "y");
        // Only the file name is taken from lj. The folder comes from the number and the current
        // program folder, so an archive that was copied elsewhere finds its own files.
        QCOMPARE(ResolveOutsidePath(there, QStringLiteral("0000000003")), here);
        // A path written with a drive letter and backslashes must be split as well, though on this
        // platform a backslash is no separator.
        QCOMPARE(ResolveOutsidePath(QStringLiteral("D:\\a\\Data\\Lf\\0000000003\\b.bin"), QStringLiteral("0000000003")), here);
        QFile::remove(here);
        // Gone from here: the place it belongs, not the other folder's copy.
        QCOMPARE(ResolveOutsidePath(there, QStringLiteral("0000000003")), here);
        // A number that is no valid path part, or an empty lj, gives an empty path.
        QCOMPARE(ResolveOutsidePath(there, QStringLiteral("..")), QString());
        QCOMPARE(ResolveOutsidePath(QString(), QStringLiteral("1")), QString());
        // A staged copy not yet moved into place: this archive's own, also
        // when lj names the one of the folder it was copied from.
        const QString staged = writeFile(StagedCopyPath(QStringLiteral("0000000003"), QStringLiteral("c.bin")), "s");
        QVERIFY(staged.startsWith(folder.path() + QStringLiteral("/Data/")));
        // Cutting off the program folder leaves the relative place of the staged copy, so the
        // other folder gets a file at the same place with different contents.
        const QString theirs = writeFile(original.path() + staged.mid(folder.path().size()), "t");
        QCOMPARE(ResolveOutsidePath(staged, QStringLiteral("0000000003")), staged);
        // Both files exist here, yet the one in this archive wins even though lj names the other.
        QCOMPARE(ResolveOutsidePath(theirs, QStringLiteral("0000000003")), staged);
    }

    void contentsAreStreamedBothWays()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        // 3145745 bytes, which is 17 more than 3 MB, so copying in pieces of a round size ends
        // with a short last piece. The array starts uninitialized and the loop below fills every
        // byte.
        QByteArray bytes(3 * 1024 * 1024 + 17, Qt::Uninitialized);
        // i * 7 alone would repeat every 256 bytes. The added i >> 9 shifts the pattern every 512
        // bytes, so neighbouring blocks differ and one that was skipped or written twice shows up
        // in the comparison.
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 7 + (i >> 9));
        const QString source = writeFile(folder.path() + QStringLiteral("/s.bin"), bytes);
        StoredContents c;
        c.sourcePath = source;
        c.size = bytes.size();
        qint64 id = 0;
        QCOMPARE(InsertFile(folder.db(), fields(QStringLiteral("O'x")), c, QStringLiteral("1"), QStringLiteral("张三"),
                            QStringLiteral("2024-01-02 03:04:05"), &id),
                 InsertResult::Stored);
        QVERIFY(id > 0);
        // Reads four columns as one text. A null in any of them would make the whole result null,
        // so this also shows that each was filled, and that both quotes came through unharmed.
        QCOMPARE(folder.scalar(QStringLiteral("select mc||'|'||b1||'|'||scr||'|'||dxsz from wj where id=%1").arg(id)),
                 QStringLiteral("O'x|b1'|张三|%1").arg(bytes.size()));
        // The number handed to InsertFile becomes the new value of the counter.
        QCOMPARE(folder.scalar(QStringLiteral("select nr from zdbh where xm='文件编号'")), QStringLiteral("1"));
        const QString out = folder.path() + QStringLiteral("/out.bin");
        QVERIFY(ReadContents(folder.db(), id, out));
        QCOMPARE(readFile(out), bytes);
        StoredRow row;
        QVERIFY(ReadFileRow(folder.db(), id, &row));
        QCOMPARE(row.fields.mc, QStringLiteral("O'x"));
        QCOMPARE(row.dxsz, qint64(bytes.size()));
        DuplicateFile twin;
        QVERIFY(FindDuplicate(folder.db(), QStringLiteral("O'x"), QStringLiteral("bin"), &twin));
        QCOMPARE(twin.scsj, QStringLiteral("2024-01-02 03:04:05"));
        // A duplicate needs the same name and the same extension; O'x with txt is another file.
        QVERIFY(!FindDuplicate(folder.db(), QStringLiteral("O'x"), QStringLiteral("txt"), &twin));
    }

    void aVanishedSourceStoresNothing()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        StoredContents c;
        // The path is never created, although the contents claim 10 bytes, as if the file had
        // vanished after it was measured.
        c.sourcePath = folder.path() + QStringLiteral("/gone.bin");
        c.size = 10;
        QCOMPARE(InsertFile(folder.db(), fields(QStringLiteral("a")), c, QStringLiteral("1"), QStringLiteral("A"),
                            QStringLiteral("t")),
                 InsertResult::InsertFailed);
        QCOMPARE(folder.count(QStringLiteral("select count(*) from wj")), 0);
        // The counter stays at 0, so a failed add does not use up a number and the next one can
        // take it.
        QCOMPARE(folder.scalar(QStringLiteral("select nr from zdbh where xm='文件编号'")), QStringLiteral("0"));
    }

    void aFailedChangeKeepsTheStoredContents()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        const QByteArray first(5000, 'a');
        StoredContents c;
        c.sourcePath = writeFile(folder.path() + QStringLiteral("/1.bin"), first);
        c.size = first.size();
        qint64 id = 0;
        QCOMPARE(InsertFile(folder.db(), fields(QStringLiteral("a")), c, QStringLiteral("1"), QStringLiteral("A"),
                            QStringLiteral("t"), &id),
                 InsertResult::Stored);
        StoredContents next;
        next.sourcePath = writeFile(folder.path() + QStringLiteral("/2.bin"), QByteArray(9000, 'b'));
        next.size = 9000;
        // The hook returns false and so turns down a change that was ready to be committed. Name,
        // contents and size must all fall back to the first version, not just some of them.
        QCOMPARE(UpdateFile(folder.db(), id, fields(QStringLiteral("b")), next, QStringLiteral("A"), QStringLiteral("t"),
                            {.beforeCommit = [] { return false; }}),
                 UpdateResult::Failed);
        const QString out = folder.path() + QStringLiteral("/out.bin");
        QVERIFY(ReadContents(folder.db(), id, out));
        QCOMPARE(readFile(out), first);
        QCOMPARE(folder.scalar(QStringLiteral("select mc from wj where id=%1").arg(id)), QStringLiteral("a"));
        // The refused change has to end its transaction, because the next update runs on the same
        // connection.
        QVERIFY(!folder.db().InTransaction());

        // Keeping the stored contents changes the fields only.
        StoredContents keep;
        // Path and size are left unset, and with keepStored they must not be used: the row keeps
        // its 5000 bytes and its dxsz.
        keep.keepStored = true;
        QCOMPARE(UpdateFile(folder.db(), id, fields(QStringLiteral("c")), keep, QStringLiteral("B"), QStringLiteral("t2")),
                 UpdateResult::Stored);
        QVERIFY(ReadContents(folder.db(), id, out));
        QCOMPARE(readFile(out), first);
        // The joined text c5000B is the new name c, the old size 5000 and the new editor B.
        QCOMPARE(folder.scalar(QStringLiteral("select mc||dxsz||xgr from wj where id=%1").arg(id)),
                 QStringLiteral("c5000B"));
    }

    // Two workstations on one database: the number handed out to the slower
    // one has been stored by the other meanwhile, so its add is refused
    // with the counter untouched, and goes in with the number read again.
    void aFileNumberIsNeverStoredTwice()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        // A second connection to the same database plays the other workstation.
        DocumentDatabase other;
        QCOMPARE(other.NewOpenDatabase(folder.dbPath(), mxtest::DbPassword()), 1);
        StoredContents c;
        c.sourcePath = writeFile(folder.path() + QStringLiteral("/s.bin"), "abc");
        c.size = 3;
        // The number is only read here, not reserved, so both connections get the same one. It is
        // taken for good when an add moves the counter.
        const QString handedOut = NextFileNumberText(folder.db());
        QCOMPARE(NextFileNumberText(other), handedOut);
        QCOMPARE(InsertFile(other, fields(QStringLiteral("first")), c, handedOut, QStringLiteral("B"), QStringLiteral("t")),
                 InsertResult::Stored);
        // By now the counter already stands at the number handed out, so it cannot be moved there
        // again. The row of this add must vanish too, which the joined names below confirm by
        // showing just the first one.
        QCOMPARE(InsertFile(folder.db(), fields(QStringLiteral("second")), c, handedOut, QStringLiteral("A"),
                            QStringLiteral("t")),
                 InsertResult::CounterFailed);
        QVERIFY(!folder.db().InTransaction());
        QCOMPARE(folder.scalar(QStringLiteral("select ") + folder.db().Dialect().StringAggregate(QStringLiteral("mc"), QStringLiteral("','")) + QStringLiteral(" from wj")), QStringLiteral("first"));
        QCOMPARE(folder.scalar(QStringLiteral("select nr from zdbh where xm='文件编号'")), handedOut);
        // The number is read afresh and is now 2. This add has the same bh from fields() as the
        // refused one and still goes in, so it is the counter that turns the slower workstation
        // away, not bh.
        QCOMPARE(InsertFile(folder.db(), fields(QStringLiteral("second")), c, NextFileNumberText(folder.db()),
                            QStringLiteral("A"), QStringLiteral("t")),
                 InsertResult::Stored);
        QCOMPARE(folder.scalar(QStringLiteral("select nr from zdbh where xm='文件编号'")), QStringLiteral("2"));
    }

    void aFailedWriteLeavesNoHalfFile()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        qint64 id = 0;
        QVERIFY(mxtest::InsertWithContents(folder.db(), QStringLiteral("insert into wj(bh,mc) values ('1','a')"), {},
                                           QByteArray("new"), &id));
        // The target already exists with other contents, to show what a failed read does to it.
        const QString out = writeFile(folder.path() + QStringLiteral("/keep.bin"), "old");
        // No row has this id. The read has to fail before the target is emptied, so the old bytes
        // survive.
        QVERIFY(!ReadContents(folder.db(), id + 100, out));
        QCOMPARE(readFile(out), QByteArray("old"));
        // A read that succeeds replaces the existing file.
        QVERIFY(ReadContents(folder.db(), id, out));
        QCOMPARE(readFile(out), QByteArray("new"));
    }
};

// As the test class is declared in this .cpp file, its generated .moc file has to be included
// after it.
QTEST_MAIN(ContentsStoreTest)
#include "test_contents_store.moc"
