// Test runs: sqlite (the local archive's Data folder).
// Backup and restore of the Data folder without windows: byte-for-byte
// copies, failures counted, damaged backups refused with Data untouched,
// the folder swap and its recovery, and the rebuild of the database.
#include "admin/data_folder.h"
#include "admin/global_settings_store.h"
#include "common/session.h"
#include "db/document_database.h"
#include "db/password_hash.h"
#include "db/schema.h"
#include "files/content_digest.h"
#include "data_folder_fixture.h"
#include "program_folder.h"
#include "stored_rows.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

using namespace mx;
using mxtest::Bytes;
using mxtest::TreeOf;
using mxtest::WriteFile;

namespace {

const QString kPassword = QString::fromUtf8(mxtest::kDbPassword);

// Adds large files and a few Chinese names to the folder's Data.
void fillData(const QString& root)
{
    // The size, 3145745 bytes, is odd, so a copy that works in blocks has to end on a partial one.
    // A failing QVERIFY in this helper returns from the helper only; the test that called it goes
    // on, already marked as failed.
    QVERIFY(WriteFile(root + QStringLiteral("/Data/Lf/0000000001/年度报告 2024.pdf"), Bytes(3 * 1024 * 1024 + 17, 1)));
    QVERIFY(WriteFile(root + QStringLiteral("/Data/Lf/0000000002/照片.jpg"), Bytes(70000, 2)));
    // A file of zero bytes still has to arrive as a file, and the folder without any file made
    // below is missed by a copy that walks over files alone.
    QVERIFY(WriteFile(root + QStringLiteral("/Data/Lf/0000000003/空文件.txt"), QByteArray()));
    QVERIFY(WriteFile(root + QStringLiteral("/Data/说明.txt"), QByteArray("档案说明")));
    QVERIFY(QDir().mkpath(root + QStringLiteral("/Data/Lf/空文件夹")));
}

bool chattr(const QString& flag, const QString& path)
{
    return QProcess::execute(QStringLiteral("chattr"), {flag, path}) == 0;
}

}  // namespace

// Each test builds its own folders on disk, so no state passes between them. The restore tests set
// up a Data folder and a backup, change one or both, call StageRestore and compare whole trees
// with TreeOf, so an extra, missing or altered file shows up. StageRestore fills only a staging
// folder beside Data; Data changes in SwapInRestoredData, and DropReplacedData then clears what
// was swapped out. The other tests cover the recovery after a cut-off swap, the compacting of the
// database file and its rebuild.
class DataFolderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The restored archive is sound: the outside copies its rows name come
    // from the backup or, where the backup lacks them, from Data; what
    // Data's later rows kept in Lf does not stay behind as an orphan.
    void restoreSwapsInTheBackup()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.valid());
        fillData(folder.path());
        const QString root = folder.path();
        QVERIFY(folder.openSession());
        const QString report = root + QStringLiteral("/Data/Lf/0000000001/年度报告 2024.pdf");
        const QString photo = root + QStringLiteral("/Data/Lf/0000000002/照片.jpg");
        // The rows must name the two outside copies before the backup is taken: it is the row in
        // the backup's own database that makes the restore look for the report its folder lacks.
        QVERIFY(mxtest::NameOutsideCopy(folder.db(), QStringLiteral("0000000001"), QStringLiteral("年度报告 2024"),
                                        QStringLiteral("pdf"), report));
        QVERIFY(mxtest::NameOutsideCopy(folder.db(), QStringLiteral("0000000002"), QStringLiteral("照片"),
                                        QStringLiteral("jpg"), photo));
        // Closed first, so that the folder is copied while no connection is writing to the
        // database file.
        folder.db().CloseDatabase();
        QTemporaryDir backup;
        QVERIFY(mxtest::CopyDataTree(root + QStringLiteral("/Data"), backup.path()));
        // The backup holds the database and the photo, not the report.
        QVERIFY(QFile::remove(backup.path() + QStringLiteral("/Lf/0000000001/年度报告 2024.pdf")));
        // The expected tree starts as the backup's, database file included, so the restored
        // files.dat has to equal the backup's byte for byte. Two entries are added: the report,
        // with the bytes Data holds now, and the file that lies only in Data outside Lf. It must
        // be built before the changes below.
        QMap<QString, QByteArray> expected = TreeOf(backup.path());
        expected.insert(QStringLiteral("Lf/0000000001/年度报告 2024.pdf"), TreeOf(root + QStringLiteral("/Data")).value(
                                                                                QStringLiteral("Lf/0000000001/年度报告 2024.pdf")));
        expected.insert(QStringLiteral("只在这里.txt"), "kept");
        // Changes after the backup: a new row with its outside copy, a file
        // beside the database, a stale journal of the database.
        QVERIFY(folder.reopen());
        // Row 0000000009 exists only in the later database. Once the backup's database is in place
        // no row names this file, so it is absent from the expected tree, while the file beside
        // the database is carried over.
        const QString later = root + QStringLiteral("/Data/Lf/0000000009/新文件.doc");
        QVERIFY(WriteFile(later, "later"));
        QVERIFY(mxtest::NameOutsideCopy(folder.db(), QStringLiteral("0000000009"), QStringLiteral("新文件"),
                                        QStringLiteral("doc"), later));
        folder.db().CloseDatabase();
        QVERIFY(WriteFile(root + QStringLiteral("/Data/只在这里.txt"), "kept"));
        // SQLite looks for a -wal file next to a database when it opens it. One left from the
        // replaced database must not end up beside the restored one. It is written after the
        // close, so that no connection is using that name.
        QVERIFY(WriteFile(root + QStringLiteral("/Data/files.dat-wal"), Bytes(4096, 9)));

        mxtest::RecordingObserver observer;
        std::atomic<bool> stop{false};
        const DataCopyReport staged = StageRestore(root, backup.path(), kPassword, observer, stop);
        QVERIFY2(staged.ok(), qPrintable(staged.failed.join(u',') + staged.damage + staged.damaged.join(u',')));
        // The caption shows that the pass over the contents really ran, and that the good result
        // is not due to its being skipped.
        QVERIFY(observer.captions.contains(QStringLiteral("正在校验文件内容...")));
        // Private before it is put in place.
        QCOMPARE(QFileInfo(StagingFolder(root)).permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                                  | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFileDevice::Permissions());
        QCOMPARE(QFileInfo(StagingFolder(root) + QStringLiteral("/Lf/0000000002/照片.jpg")).permissions()
                     & (QFile::ReadGroup | QFile::ReadOther),
                 QFileDevice::Permissions());
        QString error;
        // After the swap the former Data still stands whole under the replaced name. Dropping it
        // comes last, because from then on there is nothing to go back to.
        QVERIFY2(SwapInRestoredData(root, &error), qPrintable(error));
        QVERIFY(QFileInfo(ReplacedFolder(root)).isDir());
        QVERIFY(!QFileInfo::exists(StagingFolder(root)));
        DropReplacedData(root);
        QVERIFY(!QFileInfo::exists(ReplacedFolder(root)));

        // Both checks on the files come before the database is opened, since opening it can put
        // journal files beside it and change the tree.
        QCOMPARE(TreeOf(root + QStringLiteral("/Data")), expected);
        QVERIFY(!QFileInfo::exists(root + QStringLiteral("/Data/files.dat-wal")));
        DocumentDatabase db;
        QCOMPARE(db.NewOpenDatabase(root + QStringLiteral("/Data/files.dat"), kPassword), 1);
        const int h = db.OpenTable(QStringLiteral("select id from wj where bh='0000000009'"));
        // A handle of zero would mean that the query itself failed. Checking it first keeps a
        // failed select from passing for one that found no row.
        QVERIFY(h);
        db.MoveFirst(h);
        QVERIFY(db.IsEOF(h));
        db.CloseTable(h);
    }

    // A backup whose stored bytes were changed (the database itself still
    // passes its own check) or that lacks an outside copy its rows name is
    // refused before anything is put in place.
    void backupWithDamagedContentsIsRefused_data()
    {
        // The first column picks the branch that does the damage, the second is the text the
        // reported entry must begin with. Changed bytes give the same fault whether they lie in
        // the row or in an outside file.
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("fault");
        QTest::newRow("flipped bytes in the row") << QStringLiteral("row") << QStringLiteral("内容与校验值不符");
        QTest::newRow("flipped bytes outside") << QStringLiteral("outside") << QStringLiteral("内容与校验值不符");
        QTest::newRow("outside copy missing") << QStringLiteral("missing") << QStringLiteral("外部文件缺失");
    }

    void backupWithDamagedContentsIsRefused()
    {
        QFETCH(QString, damage);
        QFETCH(QString, fault);
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        const QString root = folder.path();
        const QString photo = root + QStringLiteral("/Data/Lf/0000000002/照片.jpg");
        QVERIFY(WriteFile(photo, Bytes(70000, 2)));
        QVERIFY(mxtest::NameOutsideCopy(folder.db(), QStringLiteral("0000000002"), QStringLiteral("照片"),
                                        QStringLiteral("jpg"), photo));
        const QByteArray inRow = Bytes(60000, 7);
        // The row goes in first because the contents and the digest are both stored under its id,
        // which has to be read before another insert replaces it. The size in dxsz matches the
        // 60000 bytes stored next.
        QVERIFY(folder.exec(QStringLiteral("insert into wj(bh,mc,lx,dxsz) values ('0000000003','合同','doc',60000)")));
        const qint64 id = folder.db().LastInsertId();
        QVERIFY(folder.db().PutContents(id, inRow));
        // The digest is that of the intact bytes, so it stops matching once the copy in the backup
        // is altered.
        QVERIFY(StoreDigest(folder.db(), id, DigestOf(inRow)));
        folder.db().CloseDatabase();
        QTemporaryDir backup;
        QVERIFY(mxtest::CopyDataTree(root + QStringLiteral("/Data"), backup.path()));
        // Inverts 16 bytes in place, at the first match of near or, if near is empty, in the
        // middle: bytes 35000 to 35015 of the 70000-byte photo. Inverting changes every one of
        // them whatever its value, and the file keeps its length, so a check of sizes alone finds
        // nothing. Returns false if near does not occur. The caller must leave 16 bytes after the
        // place chosen.
        auto flip = [](const QString& path, const QByteArray& near) {
            QFile f(path);
            if (!f.open(QIODevice::ReadWrite))
                return false;
            QByteArray bytes = f.readAll();
            const qsizetype at = near.isEmpty() ? bytes.size() / 2 : bytes.indexOf(near);
            if (at < 0)
                return false;
            for (int i = 0; i < 16; ++i)
                bytes[at + i] = char(~bytes[at + i]);
            // Reading left the position at the end of the file; without the seek the altered bytes
            // would be appended after the intact ones.
            return f.seek(0) && f.write(bytes) == bytes.size();
        };
        if (damage == QLatin1String("row")) {
            // A short piece from the middle is searched for, not the whole value: SQLite spreads a
            // long value over a chain of pages, so its 60000 bytes need not lie together in the
            // file.
            QVERIFY(flip(backup.path() + QStringLiteral("/files.dat"), inRow.mid(30000, 64)));
            // An empty string means that the check of the database found no fault. The refusal
            // further down must therefore come from comparing the contents with their digest.
            QCOMPARE(CheckDatabaseFile(backup.path() + QStringLiteral("/files.dat"), kPassword), QString());
        } else if (damage == QLatin1String("outside")) {
            QVERIFY(flip(backup.path() + QStringLiteral("/Lf/0000000002/照片.jpg"), {}));
        } else {
            QVERIFY(QFile::remove(backup.path() + QStringLiteral("/Lf/0000000002/照片.jpg")));
            // Data's own photo has to go as well. A restore takes an outside copy the backup lacks
            // from Data, as restoreSwapsInTheBackup shows, and would otherwise succeed here.
            QVERIFY(QFile::remove(photo));
        }
        // Taken after the branch above, so that in the missing case the photo is already absent
        // from the tree to compare with.
        const QMap<QString, QByteArray> before = TreeOf(root + QStringLiteral("/Data"));
        mxtest::RecordingObserver observer;
        std::atomic<bool> stop{false};
        const DataCopyReport report = StageRestore(root, backup.path(), kPassword, observer, stop);
        QVERIFY(!report.ok());
        QCOMPARE(report.damaged.size(), 1);
        QVERIFY2(report.damaged.first().startsWith(fault), qPrintable(report.damaged.first()));
        QCOMPARE(TreeOf(root + QStringLiteral("/Data")), before);
        QVERIFY(!QFileInfo::exists(StagingFolder(root)));
    }

    void stoppedRestoreLeavesDataAlone()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.valid());
        fillData(folder.path());
        const QString root = folder.path();
        QTemporaryDir backup;
        std::atomic<bool> stop{false};
        mxtest::RecordingObserver observer;
        QVERIFY(mxtest::CopyDataTree(root + QStringLiteral("/Data"), backup.path()));
        // Makes Data differ from the backup; with equal trees, a restore that wrongly went through
        // would leave no trace in the comparison.
        QVERIFY(WriteFile(root + QStringLiteral("/Data/说明.txt"), "changed after the backup"));
        const QMap<QString, QByteArray> before = TreeOf(root + QStringLiteral("/Data"));
        // The flag is up before the call, so the restore has to notice it on its own way through,
        // report stopped and remove whatever it had staged.
        stop = true;
        const DataCopyReport report = StageRestore(root, backup.path(), kPassword, observer, stop);
        QVERIFY(report.stopped);
        QVERIFY(!QFileInfo::exists(StagingFolder(root)));
        QCOMPARE(TreeOf(root + QStringLiteral("/Data")), before);
        // The staging folder itself, left by a run that was cut off, is refused untouched.
        stop = false;
        // Here the backup to restore from is the very folder the restore would fill. It has to be
        // refused before that folder is cleared for use, or the source would be lost; the
        // surviving "half" proves it. The flag is lowered first, so that the refusal cannot come
        // from stopping.
        QVERIFY(WriteFile(StagingFolder(root) + QStringLiteral("/files.dat"), "half"));
        QVERIFY(!StageRestore(root, StagingFolder(root), kPassword, observer, stop).ok());
        QCOMPARE(TreeOf(StagingFolder(root)).value(QStringLiteral("files.dat")), QByteArray("half"));
        QCOMPARE(TreeOf(root + QStringLiteral("/Data")), before);
    }

    void damagedBackupIsRefused_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reason");
        QTest::newRow("overwritten pages") << QStringLiteral("pages") << QStringLiteral("数据库文件已损坏");
        QTest::newRow("cut short") << QStringLiteral("cut") << QStringLiteral("数据库文件已损坏");
        QTest::newRow("other password") << QStringLiteral("password") << QStringLiteral("数据库密码不符");
        QTest::newRow("not our database") << QStringLiteral("foreign") << QStringLiteral("不是本系统的数据库");
    }

    void damagedBackupIsRefused()
    {
        QFETCH(QString, damage);
        QFETCH(QString, reason);
        mxtest::ProgramFolder folder;
        QVERIFY(folder.valid());
        fillData(folder.path());
        // Enough rows that the file has pages worth damaging.
        QVERIFY(folder.openSession());
        // Each note is 300 characters of three bytes in UTF-8, so 200 rows hold about 180000
        // bytes, or some 44 blocks of 4096.
        for (int i = 0; i < 200; ++i)
            QVERIFY(folder.exec(QStringLiteral("insert into wj(bh,mc,bz) values ('%1','文件','%2')").arg(i).arg(QString(300, u'备'))));
        folder.db().CloseDatabase();
        const QString root = folder.path();
        QTemporaryDir backup;
        // Differs from Data's report of the same name, so a file let through from the refused
        // backup would show in the tree.
        QVERIFY(WriteFile(backup.path() + QStringLiteral("/Lf/0000000001/年度报告 2024.pdf"), "from the backup"));
        const QString file = backup.path() + QStringLiteral("/files.dat");
        if (damage == QLatin1String("foreign")) {
            // A sound SQLite file without a password that even has a table named wj. Neither being
            // readable nor sharing a table name may be enough to pass.
            sqlite3* other = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(file).constData(), &other), SQLITE_OK);
            QCOMPARE(sqlite3_exec(other, "create table wj(id integer)", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(other);
        } else if (damage == QLatin1String("password")) {
            // A complete database prepared in the regular way, so the password is the only thing
            // wrong with it and the reason has to say so.
            mx::PrepareOptions options;
            options.databasePath = file;
            options.databasePassword = QStringLiteral("another");
            options.adminPassword = QStringLiteral("x");
            QVERIFY(PrepareDatabase(options, nullptr));
        } else {
            QVERIFY(QFile::copy(root + QStringLiteral("/Data/files.dat"), file));
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            if (damage == QLatin1String("cut")) {
                // The extra 100 bytes make the cut fall inside a page: 204800 bytes would become
                // 102500, which is 25 pages of 4096 and a remainder.
                QVERIFY(f.resize(f.size() / 2 + 100));
            } else {
                // Overwrites 900 bytes in every third block of 4096, at 8212, 20500, 32788 and so
                // on. The first two blocks stay as they are, SQLite's file header among them, so
                // the damage can be found only by looking further into the file.
                for (qint64 at = 4096 * 2; at < f.size(); at += 4096 * 3) {
                    f.seek(at + 20);
                    f.write(Bytes(900, quint32(at)));
                }
            }
        }
        const QMap<QString, QByteArray> before = TreeOf(root + QStringLiteral("/Data"));
        mxtest::RecordingObserver observer;
        std::atomic<bool> stop{false};
        const DataCopyReport report = StageRestore(root, backup.path(), kPassword, observer, stop);
        QVERIFY(!report.ok());
        QCOMPARE(report.damage, reason);
        QCOMPARE(TreeOf(root + QStringLiteral("/Data")), before);
        QVERIFY(!QFileInfo::exists(StagingFolder(root)));
    }

    void recoveryLeavesOneWholeDataFolder_data()
    {
        // The folders a restore cut off at some point leaves behind.
        QTest::addColumn<bool>("data");
        QTest::addColumn<bool>("staging");
        QTest::addColumn<bool>("replaced");
        // The text files.dat must hold after the recovery. Where Data exists it stays, old or new.
        // Where it is missing, the first rename was done and the second was not, and the replaced
        // folder comes back. Staging is discarded in either case.
        QTest::addColumn<QString>("expected");
        QTest::newRow("copying into staging") << true << true << false << QStringLiteral("old");
        QTest::newRow("between the two renames") << false << true << true << QStringLiteral("old");
        QTest::newRow("swapped, old not dropped") << true << false << true << QStringLiteral("new");
    }

    void recoveryLeavesOneWholeDataFolder()
    {
        QFETCH(bool, data);
        QFETCH(bool, staging);
        QFETCH(bool, replaced);
        QFETCH(QString, expected);
        QTemporaryDir root;
        const QString p = root.path();
        // The files are plain text that marks which folder they came from, not databases. Staging
        // holds "half", so a recovery that took it for Data would be seen.
        if (data)
            QVERIFY(WriteFile(DataFolder(p) + QStringLiteral("/files.dat"), expected.toUtf8()));
        if (staging)
            QVERIFY(WriteFile(StagingFolder(p) + QStringLiteral("/files.dat"), "half"));
        // With Data present this is the "old" that must lose to Data's "new"; without Data it is
        // the only whole copy and holds the expected text itself.
        if (replaced)
            QVERIFY(WriteFile(ReplacedFolder(p) + QStringLiteral("/files.dat"), data ? "old" : expected.toUtf8()));
        RecoverDataFolder(p);
        QCOMPARE(TreeOf(DataFolder(p)).value(QStringLiteral("files.dat")), expected.toUtf8());
        QVERIFY(!QFileInfo::exists(StagingFolder(p)));
        QVERIFY(!QFileInfo::exists(ReplacedFolder(p)));
    }

    void compactingShrinksTheFile()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        DocumentDatabase& db = folder.db();
        // Stores 50 times 100000 bytes, about 5 MB, which the delete below turns into free pages.
        // SQLite keeps such pages in the file for reuse, so deleting alone does not shrink it.
        for (int i = 0; i < 50; ++i)
            QVERIFY(mxtest::InsertWithContents(db, QStringLiteral("insert into wj(bh,mc) values ('%1','大')").arg(i), {},
                                               Bytes(100000, quint32(i))));
        QVERIFY(db.ExecuteSql(QStringLiteral("delete from wj")));
        // Moves what the write-ahead log still holds into the main file and empties the log.
        // Otherwise the size read next could leave out pages not yet written there.
        QVERIFY(db.ExecuteSql(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
        const qint64 before = QFileInfo(folder.dbPath()).size();
        QString error;
        // The connection is handed over open and has to be open again afterwards; the query at the
        // end reads through it.
        QVERIFY2(CompactDatabase(db, folder.dbPath(), kPassword, &error), qPrintable(error));
        QVERIFY(db.IsOpen());
        const qint64 after = QFileInfo(folder.dbPath()).size();
        QVERIFY2(after < before / 4, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(after)));
        QCOMPARE(folder.scalar(QStringLiteral("select xm from zdbh where xm='文件尺寸'")), QStringLiteral("文件尺寸"));
    }

    void rebuildLeavesThePreparedState()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        fillData(folder.path());
        const QString admin = HashPassword(QStringLiteral("kept-secret"));
        // The one %1 fills both columns, so mm and qrmm hold the same hash. These and the
        // following statements alter tables that the rebuild must bring back to their first state,
        // all but this password.
        QVERIFY(folder.exec(QStringLiteral("update czygl set mm='%1',qrmm='%1' where yhm='Admin'").arg(admin)));
        QVERIFY(folder.exec(QStringLiteral("insert into czygl(yhm,mm,qx) values ('王五','x','增加|')")));
        QVERIFY(folder.exec(QStringLiteral("insert into wj(bh,mc) values ('0000000001','年度报告')")));
        QVERIFY(folder.exec(QStringLiteral("insert into wjfz(fxmid,xmmc) values (1,'财务')")));
        QVERIFY(folder.exec(QStringLiteral("update zcbj set wz='改过的'")));
        QString mm, qrmm;
        // The two hashes are read while the old database is open, since the rebuild gets them as
        // arguments, and the connection is closed before the file is replaced.
        QVERIFY(ReadAdminPassword(folder.db(), &mm, &qrmm));
        folder.db().CloseDatabase();

        QString error;
        QVERIFY2(RebuildDatabaseFile(folder.dbPath(), kPassword, mm, qrmm, folder.path() + QStringLiteral("/Data/Lf"), &error),
                 qPrintable(error));
        // A newly prepared folder to compare with.
        QTemporaryDir fresh;
        PrepareOptions options;
        options.databasePath = fresh.path() + QStringLiteral("/files.dat");
        options.databasePassword = kPassword;
        options.adminPassword = QStringLiteral("x");
        QVERIFY(PrepareDatabase(options, nullptr));
        DocumentDatabase reference;
        QCOMPARE(reference.NewOpenDatabase(options.databasePath, kPassword), 1);
        DocumentDatabase& db = folder.db();
        QCOMPARE(db.NewOpenDatabase(folder.dbPath(), kPassword), 1);
        // Turns each row into "first|second", counting columns from 1. It reads two columns, which
        // is why the queries that only count rows select a constant 0 beside the count.
        auto rows = [](DocumentDatabase& d, const QString& sql) {
            QStringList out;
            const int h = d.OpenTable(sql);
            for (d.MoveFirst(h); h && !d.IsEOF(h); d.MoveNext(h))
                out << d.ReadColByIndex(h, 1).toString() + u'|' + d.ReadColByIndex(h, 2).toString();
            d.CloseTable(h);
            return out;
        };
        // For czygl only yhm and qx are compared: the reference was prepared with another admin
        // password, so its hashes are bound to differ. The kept password is checked on its own
        // below.
        for (const char* sql : {"select count(*),0 from wj", "select id,xmmc from wjfz", "select xm,nr from zdbh",
                                "select bh,btm from lbsz", "select bh,nr from xx", "select wz,ms from zcbj",
                                "select yhm,qx from czygl", "select count(*),0 from rz"})
            QCOMPARE(rows(db, QString::fromUtf8(sql)), rows(reference, QString::fromUtf8(sql)));
        QVERIFY(PasswordMatches(QStringLiteral("kept-secret"), folder.scalar(QStringLiteral("select mm from czygl where yhm='Admin'"))));
        // Hidden entries count too, so a leftover dot file would fail the check. Only Lf is
        // emptied; the file next to it in Data must survive the rebuild.
        QVERIFY(QDir(folder.path() + QStringLiteral("/Data/Lf")).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        QVERIFY(QFileInfo(folder.path() + QStringLiteral("/Data/说明.txt")).isFile());
    }
};

QTEST_MAIN(DataFolderTest)
#include "test_data_folder.moc"
