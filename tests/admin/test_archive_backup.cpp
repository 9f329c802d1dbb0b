// Test runs: sqlite (a local archive's backup (a server archive is kept with the server's tools)).
// The backup service without windows: the database of one moment and
// exactly the outside copies its rows name, owner-only modes; a damaged
// copy, an unwritable one, a damaged page and a stop each leave no
// files.dat; a target of the wrong kind and an archive on a server are
// refused.
#include "admin/archive_backup.h"
#include "admin/data_folder.h"
#include "data_folder_fixture.h"
#include "db/document_database.h"
#include "program_folder.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace mx;
using mxtest::Bytes;
using mxtest::TreeOf;
using mxtest::WriteFile;

namespace {

// Runs BackupArchive on a small archive and checks both its report and what it left on disk. Each
// test makes a program folder of its own, fills it with the same four rows, and then spoils the
// source, the target or the stop flag before the backup starts. The expected numbers all come from
// fill: four rows, three of them with outside copies. Some cases call mount and chattr, so they
// need the rights to use them.
const QString kPassword = QString::fromUtf8(mxtest::kDbPassword);

// A row whose contents are the outside copy Data/Lf/<bh>/<name> with its digest.
void addOutsideRow(mxtest::ProgramFolder& folder, const QString& bh, const QString& name, const QByteArray& bytes)
{
    // The full path goes into lj, and the same file is written there, so row and copy agree.
    const QString lj = folder.path() + QStringLiteral("/Data/Lf/") + bh + u'/' + name;
    QVERIFY(WriteFile(lj, bytes));
    QVERIFY(folder.db().ExecuteSql(QStringLiteral("insert into wj(bh,mc,lx,lj,dxsz) values (?,?,'',?,%1)").arg(bytes.size()),
                                   {bh, name, lj}));
    // max(id) is the wj row inserted just above, so no other insert may come between the two
    // statements.
    QVERIFY(folder.db().ExecuteSql(
        QStringLiteral("insert into wjzy(id,zy) select max(id),? from wj"),
        {QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex())}));
}

// Leaves four rows, three with an outside copy and one without. The first copy has 3,145,745
// bytes, an odd size that fills no whole number of blocks and is larger than the 1m target used
// below; the third is empty.
void fill(mxtest::ProgramFolder& folder)
{
    QVERIFY(folder.openSession());
    addOutsideRow(folder, QStringLiteral("0000000001"), QStringLiteral("年度报告 2024.pdf"), Bytes(3 * 1024 * 1024 + 17, 1));
    addOutsideRow(folder, QStringLiteral("0000000002"), QStringLiteral("照片.jpg"), Bytes(70000, 2));
    addOutsideRow(folder, QStringLiteral("0000000003"), QStringLiteral("空文件.txt"), QByteArray());
    // With no lj this row counts in report.rows but not in report.copies.
    QVERIFY(folder.exec(QStringLiteral("insert into wj(bh,mc,lx) values ('0000000004','在库中','txt')")));
    // Files no row names stay out of the backup.
    QVERIFY(WriteFile(folder.path() + QStringLiteral("/Data/说明.txt"), QByteArray("档案说明")));
    // This one lies below Lf like the real copies, so a backup that took the whole folder instead
    // of following the rows would show it.
    QVERIFY(WriteFile(folder.path() + QStringLiteral("/Data/Lf/0000000099/无主.bin"), QByteArray("orphan")));
}

// The stop flag is set before the call, not from another thread, so the stopped case does not
// depend on timing.
BackupReport backup(mxtest::ProgramFolder& folder, const QString& target, BackupTarget mode = BackupTarget::MustBeEmpty,
                    bool stopped = false)
{
    mxtest::RecordingObserver observer;
    std::atomic<bool> stop{stopped};
    return BackupArchive(folder.dbPath(), kPassword, target, mode, observer, stop);
}

// The permission bits of path. st starts zeroed, so a path that cannot be read gives 0, which
// matches neither 0700 nor 0600 and fails the comparison.
int modeOf(const QString& path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return int(st.st_mode & 0777);
}

}  // namespace

class ArchiveBackupTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void holdsTheDatabaseAndTheCopiesItNames()
    {
        mxtest::ProgramFolder folder;
        fill(folder);
        QTemporaryDir place;
        // Neither of the two levels exists yet, so the backup has to make both; their modes are
        // checked below.
        const QString target = place.path() + QStringLiteral("/新 备份/夜间");
        const BackupReport report = backup(folder, target);
        QVERIFY2(report.ok(), qPrintable(report.problems.join(u'\n')));
        QCOMPARE(report.rows, 4);
        QCOMPARE(report.copies, 3);
        const QMap<QString, QByteArray> copied = TreeOf(target);
        // The whole list is compared, so a file no row names would fail here too. QMap sorts its
        // keys by character code, which puts the capital L of Lf before files.dat.
        QCOMPARE(copied.keys(), QStringList({QStringLiteral("Lf/0000000001/年度报告 2024.pdf"), QStringLiteral("Lf/0000000002/照片.jpg"),
                                             QStringLiteral("Lf/0000000003/空文件.txt"), QStringLiteral("files.dat")}));
        QCOMPARE(copied.value(QStringLiteral("Lf/0000000001/年度报告 2024.pdf")), Bytes(3 * 1024 * 1024 + 17, 1));
        // Owner-only: both made levels of the target, every folder and file in it.
        for (const QString& path : {place.path() + QStringLiteral("/新 备份"), target, target + QStringLiteral("/Lf"),
                                    target + QStringLiteral("/Lf/0000000002")})
            QCOMPARE(modeOf(path), 0700);
        for (const QString& name : copied.keys())
            QCOMPARE(modeOf(target + u'/' + name), 0600);
        // The copy is the database with its rows.
        DocumentDatabase db;
        QCOMPARE(db.OpenForReading(target + QStringLiteral("/files.dat"), kPassword), 1);
        const int h = db.OpenTable(QStringLiteral("select count(*) from wj"));
        db.MoveFirst(h);
        // Four, as the row without an outside copy is in the database as well.
        QCOMPARE(db.ReadInt(h, 1), 4);
        db.CloseTable(h);
    }

    // The fault names the case; 1m and 96k are also passed to mount as the size of the target's
    // file system.
    void incompleteBackupsHaveNoDatabase_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("damaged copy") << "damaged";
        QTest::newRow("unwritable copy") << "immutable";
        QTest::newRow("stopped") << "stopped";
        QTest::newRow("disk full at an outside copy") << "1m";
        QTest::newRow("disk full at the database") << "96k";
    }
    // Whatever goes wrong, neither files.dat nor its .mxpart file may remain, so that an
    // incomplete backup cannot be taken for a whole one. The report must also tell a stop from a
    // failure and name the copy concerned.
    void incompleteBackupsHaveNoDatabase()
    {
        QFETCH(QString, fault);
        mxtest::ProgramFolder folder;
        fill(folder);
        QTemporaryDir target;
        // A small file system of its own as the target.
        const bool small = fault.endsWith(u'k') || fault.endsWith(u'm');
        if (small)
            QCOMPARE(QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                                 QStringLiteral("size=") + fault, QStringLiteral("tmpfs"), target.path()}),
                     0);
        // Declared after target, so it runs before the temporary folder is removed, also when a
        // failed check returns early.
        auto unmount = qScopeGuard([&] {
            if (small)
                QProcess::execute(QStringLiteral("umount"), {target.path()});
        });
        const QString stuck = target.path() + QStringLiteral("/Lf/0000000002/照片.jpg");
        if (fault == QLatin1String("damaged")) {
            QFile f(folder.path() + QStringLiteral("/Data/Lf/0000000002/照片.jpg"));
            // One byte is overwritten inside the 70,000, so the size stays the same and just the
            // digest can show the change. The file is closed at the end of this block, before the
            // backup reads it.
            QVERIFY(f.open(QIODevice::ReadWrite) && f.seek(1234) && f.putChar('\x55'));
        } else if (fault == QLatin1String("immutable")) {
            // The file must exist before it can be marked. The immutable flag stops even root from
            // replacing it, which plain permissions would not.
            QVERIFY(WriteFile(stuck, "old"));
            QCOMPARE(QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), stuck}), 0);
        }
        // MayHoldFiles, as the immutable case has already put a file into the target and would
        // otherwise be refused.
        const BackupReport report = backup(folder, target.path(), BackupTarget::MayHoldFiles, fault == QLatin1String("stopped"));
        // Cleared before the first check, since a failing check returns and the temporary folder
        // could then not be removed.
        if (fault == QLatin1String("immutable"))
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), stuck});
        QVERIFY(!report.ok());
        QVERIFY(!QFileInfo::exists(target.path() + QStringLiteral("/files.dat")));
        QVERIFY(!QFileInfo::exists(target.path() + QStringLiteral("/files.dat.mxpart")));
        if (fault == QLatin1String("stopped")) {
            QCOMPARE(report.outcome, BackupReport::Stopped);
            return;
        }
        QCOMPARE(report.outcome, BackupReport::Failed);
        if (fault == QLatin1String("96k")) {
            // The database must be the first problem here: 96k is too small for it. With 1m it has
            // to fit, so that the failure falls on an outside copy.
            QVERIFY2(report.problems.value(0).contains(QStringLiteral("the database cannot be copied")),
                     qPrintable(report.problems.join(u'\n')));
            return;
        }
        if (fault == QLatin1String("1m")) {
            QVERIFY2(report.problems.join(u'\n').contains(QStringLiteral("an outside copy cannot be copied")),
                     qPrintable(report.problems.join(u'\n')));
            // The first copy needs 3,145,745 bytes and the file system has 1,048,576.
            QCOMPARE(report.failed.size(), 1);
            QVERIFY(report.failed.first().endsWith(QStringLiteral("年度报告 2024.pdf")));
            return;
        }
        // For both remaining faults the report names the source file in Data, not its place in the
        // target.
        QCOMPARE(report.failed, QStringList{folder.path() + QStringLiteral("/Data/Lf/0000000002/照片.jpg")});
        if (fault == QLatin1String("damaged"))
            QVERIFY2(report.problems.join(u'\n').contains(QStringLiteral("an outside copy differs from its digest")),
                     qPrintable(report.problems.join(u'\n')));
    }

    // A database of some MB, its pages written in many blocks while the
    // check reads them; a damaged page in a table the backup itself never
    // reads fails the check, and the copy goes.
    void checksThePagesAsTheyAreCopied_data()
    {
        QTest::addColumn<bool>("damaged");
        QTest::newRow("sound") << false;
        QTest::newRow("a damaged page") << true;
    }
    // Damages one page of the closed database in the second case and expects the copy to be
    // rejected; in the first the same database must pass a full check and hold all its rows.
    void checksThePagesAsTheyAreCopied()
    {
        QFETCH(bool, damaged);
        mxtest::ProgramFolder folder;
        fill(folder);
        // Adds ids 1001 to 1800 with 9,000 bytes each, 7,200,000 bytes in all.
        QVERIFY(folder.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<800) "
                                           "insert into wjnr(id,wj) select 1000+i, randomblob(9000) from n")));
        // Skips 300 leaf pages of wjnr and takes the next, so its number is at least 301.
        const qint64 page = folder.count(QStringLiteral("select pageno from dbstat where name='wjnr' and pagetype='leaf' "
                                                        "order by pageno limit 1 offset 300"));
        QVERIFY(page > 300);
        // At least a hundred more pages follow, so the damage lies well inside the file and not at
        // its end.
        QVERIFY(folder.count(QStringLiteral("PRAGMA page_count")) > page + 100);
        const qint64 pageSize = folder.count(QStringLiteral("PRAGMA page_size"));
        // The page numbers and size are read before this, while the database is open. Closing
        // brings all pages into the main file; a page still in the -wal file could hide the
        // damage.
        folder.db().CloseDatabase();
        QVERIFY(!QFileInfo::exists(folder.dbPath() + QStringLiteral("-wal")));
        if (damaged) {
            QFile f(folder.dbPath());
            // Pages count from 1, so page 301 of 4,096 bytes would begin at 300 * 4096 =
            // 1,228,800.
            QVERIFY(f.open(QIODevice::ReadWrite) && f.seek((page - 1) * pageSize));
            QVERIFY(f.write(QByteArray(12, '\x7f')) == 12);
        }
        QTemporaryDir target;
        const BackupReport report = backup(folder, target.path(), BackupTarget::MayHoldFiles);
        QCOMPARE(report.ok(), !damaged);
        if (damaged) {
            QVERIFY2(report.problems.value(0).contains(QStringLiteral("the copied database fails its check")),
                     qPrintable(report.problems.join(u'\n')));
            QVERIFY(!QFileInfo::exists(target.path() + QStringLiteral("/files.dat")));
            QVERIFY(!QFileInfo::exists(target.path() + QStringLiteral("/files.dat.mxpart")));
            return;
        }
        const QString copy = target.path() + QStringLiteral("/files.dat");
        // An empty text means the check found no problem.
        QCOMPARE(CheckDatabaseFile(copy, kPassword, PageCheck::Full), QString());
        DocumentDatabase db;
        QCOMPARE(db.OpenForReading(copy, kPassword), 1);
        // The condition leaves just the 800 rows added above, so the sums are known exactly.
        const int h = db.OpenTable(QStringLiteral("select count(*), sum(length(wj)) from wjnr where id>1000"));
        db.MoveFirst(h);
        QCOMPARE(db.ReadInt(h, 1), 800);
        QCOMPARE(db.ReadInt(h, 2), 800 * 9000);
        db.CloseTable(h);
    }

    void refusals_data()
    {
        // The target is a keyword for full, file and server, and a path below the program folder
        // when it begins with Data.
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("problem");
        QTest::newRow("not empty") << "full" << "the backup target is not empty";
        QTest::newRow("a file") << "file" << "the backup target is not a folder";
        QTest::newRow("inside Data") << "Data/Lf" << "the backup target lies inside the archive's data";
        // Neither folder exists, so the refusal cannot rest on finding the target on disk.
        QTest::newRow("to be made inside Data") << "Data/新/备份" << "the backup target lies inside the archive's data";
        QTest::newRow("on a server") << "server" << "the database is on a server";
    }
    // Each case must end as Refused, not Failed, with its own problem first and nothing written.
    void refusals()
    {
        QFETCH(QString, target);
        QFETCH(QString, problem);
        mxtest::ProgramFolder folder;
        fill(folder);
        QTemporaryDir place;
        // Nothing exists at this path yet. The server case leaves it so, which makes the
        // database's address its one reason for refusal.
        QString path = place.path() + QStringLiteral("/t");
        if (target == QLatin1String("full"))
            QVERIFY(WriteFile(path + QStringLiteral("/old.txt"), "x"));
        else if (target == QLatin1String("file"))
            QVERIFY(WriteFile(path, "x"));
        else if (target.startsWith(QLatin1String("Data")))
            path = folder.path() + u'/' + target;
        mxtest::RecordingObserver observer;
        std::atomic<bool> stop{false};
        const BackupReport report =
            BackupArchive(target == QLatin1String("server") ? QStringLiteral("postgresql://localhost/archive") : folder.dbPath(),
                          kPassword, path, BackupTarget::MustBeEmpty, observer, stop);
        QCOMPARE(report.outcome, BackupReport::Refused);
        QVERIFY2(report.problems.value(0).contains(problem), qPrintable(report.problems.join(u'\n')));
        QVERIFY(!QFileInfo::exists(path + QStringLiteral("/files.dat")));
        // The refusal has to come before any folder of the target is made.
        QVERIFY(!QFileInfo::exists(folder.path() + QStringLiteral("/Data/新")));
    }
};

QTEST_GUILESS_MAIN(ArchiveBackupTest)
#include "test_archive_backup.moc"
