// The recycle bin: a delete moves the file out of the list with its id,
// number, fields, contents and outside copy; restoring gives all of it
// back, purging (by hand or after the set days) deletes it for good.
#include "recycle_fixture.h"

#include "db/first_row.h"
#include "groups/group_store.h"
#include "recycle/bin_store.h"
#include "recycle/recycle_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

using namespace mx;
using recycletest::Archive;

namespace {

// A fixed time, so that the stored deletion time can be compared as text.
const QString kDeleted = QStringLiteral("2026-03-02 09:30:00");

// Lists hidden entries and subfolders too, so an emptied number folder left behind shows up. A
// folder that does not exist also gives an empty list.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

}  // namespace

// Each test that needs stored files builds its own Archive, so counts start from nothing. The SQL
// checks look past the service functions: wj holds the listed files and hsz the binned ones, and a
// delete or restore moves a row between them. Times are passed in as values, so expiry is tested
// without waiting.
class BinStoreTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void deleteThenRestoreGivesTheSameFile_data()
    {
        QTest::addColumn<qint64>("limitMB");
        QTest::newRow("in the row") << qint64(10);
        // A limit of 0 MB makes even a few bytes count as large, which sends the contents to an
        // outside copy instead of the row.
        QTest::newRow("outside copy") << qint64(0);
    }
    void deleteThenRestoreGivesTheSameFile()
    {
        QFETCH(qint64, limitMB);
        Archive a;
        a.limitMB = limitMB;
        // A second file that must survive: after the delete it is the one row left in wj.
        const qint64 keep = a.add(QStringLiteral("keep.txt"), "stays");
        const qint64 id = a.add(QStringLiteral("report.doc"), "the report's bytes", QString());
        QVERIFY(id > 0);
        StoredRow before;
        QVERIFY(ReadFileRow(a.db(), id, &before));
        // Taken before the delete, to show later that binning a file does not free its number for
        // the next new one.
        const QString next = NextFileNumberText(a.db());

        const DeletedFile gone = DeleteFileKeepingBin(a.db(), id, QStringLiteral("张三"), kDeleted, 30);
        QVERIFY(gone.known);
        QCOMPARE(int(gone.result), int(DeletedFile::Result::Deleted));
        QCOMPARE(a.folder.count(QStringLiteral("select count(*) from wj")), qint64(1));
        QCOMPARE(a.folder.count(QStringLiteral("select id from wj")), keep);
        DuplicateFile dup;
        // A binned file must not count as a duplicate, or the same name could not be stored again
        // while it waits there.
        QVERIFY(!FindDuplicate(a.db(), QStringLiteral("report"), QStringLiteral("doc"), &dup));
        std::vector<BinnedFile> bin;
        QVERIFY(ReadBin(a.db(), &bin));
        QCOMPARE(bin.size(), size_t(1));
        QCOMPARE(bin[0].id, id);
        QCOMPARE(bin[0].bh, before.fields.bh);
        QCOMPARE(bin[0].FileName(), QStringLiteral("report.doc"));
        QCOMPARE(bin[0].hsr, QStringLiteral("张三"));
        QCOMPARE(bin[0].hssj, kDeleted);
        // The length of "the report's bytes" in bytes.
        QCOMPARE(bin[0].dxsz, qint64(18));
        // lj is empty when the contents are in the row. Otherwise the outside copy must still be
        // in its place, since a restore depends on it.
        if (!before.lj.isEmpty())
            QVERIFY(FileThere(ResolveOutsidePath(before.lj, before.fields.bh)));
        // The number stays taken while the file is in the bin.
        QCOMPARE(NextFileNumberText(a.db()), next);

        // Starts as true so that the check below proves the restore wrote false. This file was in
        // the root to begin with, and that does not count as having been moved there.
        bool toRoot = true;
        BinnedFile back;
        QCOMPARE(int(RestoreFromBin(a.db(), id, &back, &toRoot)), int(BinResult::Done));
        QVERIFY(!toRoot);
        StoredRow after;
        QVERIFY(ReadFileRow(a.db(), id, &after));
        QCOMPARE(after.fields.bh, before.fields.bh);
        QCOMPARE(after.fields.mc, before.fields.mc);
        QCOMPARE(after.fields.b, before.fields.b);
        QCOMPARE(after.fields.bz, before.fields.bz);
        QCOMPARE(after.dxsz, before.dxsz);
        QCOMPARE(after.lj, before.lj);
        QCOMPARE(a.contents(id), QByteArray("the report's bytes"));
        QCOMPARE(a.folder.count(QStringLiteral("select count(*) from hsz")), qint64(0));
        // The first restore took the entry out of the bin, so a repeat reports Gone and does not
        // make a second row.
        QCOMPARE(RestoreFromBin(a.db(), id), BinResult::Gone);
    }

    void aFileGoesAtOnceWhenTheBinKeepsNoDays()
    {
        Archive a;
        a.limitMB = 0;
        const qint64 id = a.add(QStringLiteral("a.bin"), "outside");
        QVERIFY(id > 0);
        // Zero days means no bin at all: the same call deletes for good, and with the limit at 0
        // MB it must remove the outside copy as well.
        const DeletedFile gone = DeleteFileKeepingBin(a.db(), id, QStringLiteral("Admin"), kDeleted, 0);
        QCOMPARE(int(gone.result), int(DeletedFile::Result::Deleted));
        QCOMPARE(a.folder.count(QStringLiteral("select count(*) from hsz")), qint64(0));
        QCOMPARE(a.folder.count(QStringLiteral("select count(*) from wj")), qint64(0));
        QCOMPARE(entries(a.folder.path() + QStringLiteral("/Data/Lf")), QStringList());
    }

    // Purged after the set days by the clock given; by hand at once. The
    // outside copy's folder goes with the last file.
    void purgesAfterTheSetDays()
    {
        Archive a;
        a.limitMB = 0;
        const qint64 old = a.add(QStringLiteral("old.bin"), "old bytes");
        const qint64 young = a.add(QStringLiteral("young.txt"), "young");
        QVERIFY(old > 0 && young > 0);
        // Binned on 1 March at 08:00:00, so 30 days are up on 31 March at 08:00:00. The other
        // file, binned on 20 March, is not due before 19 April.
        QCOMPARE(int(DeleteFileKeepingBin(a.db(), old, QStringLiteral("Admin"), QStringLiteral("2026-03-01 08:00:00"), 30).result),
                 int(DeletedFile::Result::Deleted));
        QCOMPARE(int(DeleteFileKeepingBin(a.db(), young, QStringLiteral("Admin"), QStringLiteral("2026-03-20 08:00:00"), 30).result),
                 int(DeletedFile::Result::Deleted));
        // One second short of the 30 days, so nothing may go yet. Two seconds more make it
        // 08:00:01, just past the limit, and only the old file goes.
        const QDateTime day30 = QDateTime::fromString(QStringLiteral("2026-03-31 07:59:59"), Qt::ISODate);
        QVERIFY(PurgeExpired(a.db(), 30, day30).empty());
        const std::vector<BinnedFile> purged = PurgeExpired(a.db(), 30, day30.addSecs(2));
        QCOMPARE(purged.size(), size_t(1));
        QCOMPARE(purged[0].id, old);
        QCOMPARE(a.folder.count(QStringLiteral("select count(*) from hsz")), qint64(1));
        // The purge hands back the entries it removed; their number is still needed here to find
        // the folder that must be gone.
        QVERIFY(!QFileInfo::exists(LargeFileFolder(purged[0].bh)));
        QCOMPARE(DigestOfStoredContents(a.db(), old), QString());
        // For the purge, zero days means that nothing expires, even five years on: the young file
        // has to survive this call to be purged by hand next.
        QVERIFY(PurgeExpired(a.db(), 0, day30.addYears(5)).empty());
        // Purging by hand takes no account of the days.
        QCOMPARE(PurgeFromBin(a.db(), young), BinResult::Done);
        QCOMPARE(a.folder.count(QStringLiteral("select count(*) from hsz")), qint64(0));
        QCOMPARE(entries(a.folder.path() + QStringLiteral("/Data/Lf")), QStringList());
        QCOMPARE(PurgeFromBin(a.db(), young), BinResult::Gone);
    }

    // A group whose files are all in the bin counts as empty and can go;
    // its files are then restored into the root.
    void restoresIntoTheRootWhenTheGroupIsGone()
    {
        Archive a;
        // The group is written straight into wjfz, and the next check makes sure that the group
        // code sees it before a file is stored under it.
        QVERIFY(a.folder.exec(QStringLiteral("insert into wjfz(fxmid,xmmc,tpid,xztp,mm) values (0,'合同',1,2,'')")));
        QVERIFY(GroupPathExists(a.db(), QStringLiteral("合同")));
        const qint64 id = a.add(QStringLiteral("c.txt"), "contract", QStringLiteral("合同"));
        QCOMPARE(GroupFileCount(a.db(), QStringLiteral("合同")), qint64(1));
        QCOMPARE(int(DeleteFileKeepingBin(a.db(), id, QStringLiteral("Admin"), kDeleted, 30).result),
                 int(DeletedFile::Result::Deleted));
        // The count falls from 1 to 0 although the file can still be restored, and this is what
        // lets the group be deleted.
        QCOMPARE(GroupFileCount(a.db(), QStringLiteral("合同")), qint64(0));
        QVERIFY(a.folder.exec(QStringLiteral("delete from wjfz where xmmc='合同'")));
        // Starts as false, the opposite of the other restore test, so a flag left untouched would
        // fail.
        bool toRoot = false;
        BinnedFile back;
        QCOMPARE(RestoreFromBin(a.db(), id, &back, &toRoot), BinResult::Done);
        QVERIFY(toRoot);
        // The returned entry names the group the file ended up in, not the one it was deleted
        // from; the row in wj must agree.
        QCOMPARE(back.fz, QString());
        QCOMPARE(a.folder.scalar(QStringLiteral("select fz from wj where id=") + QString::number(id)), QString());
        QCOMPARE(a.contents(id), QByteArray("contract"));
    }

    void theBinShowsWhatTheListWould_data()
    {
        QTest::addColumn<QString>("fz");
        QTest::addColumn<QString>("scr");
        QTest::addColumn<bool>("seesAll");
        QTest::addColumn<bool>("shown");
        // A closed group hides its files even from a user who otherwise sees everything.
        QTest::newRow("a closed group") << QStringLiteral("机密") << QStringLiteral("张三") << true << false;
        QTest::newRow("below it") << QStringLiteral("机密/2020") << QStringLiteral("张三") << true << false;
        // "机密件" begins with the same characters as the closed "机密" but is another group. Only the
        // group itself and paths that go on with a slash are closed, so a bare prefix comparison
        // would hide too much.
        QTest::newRow("same beginning") << QStringLiteral("机密件") << QStringLiteral("李四") << true << true;
        QTest::newRow("the root") << QString() << QStringLiteral("李四") << true << true;
        // A limited user sees a file only where scr is that user's own name.
        QTest::newRow("own file, limited") << QStringLiteral("人事") << QStringLiteral("张三") << false << true;
        QTest::newRow("another's file, limited") << QStringLiteral("人事") << QStringLiteral("李四") << false << false;
    }
    void theBinShowsWhatTheListWould()
    {
        QFETCH(QString, fz);
        QFETCH(QString, scr);
        QFETCH(bool, seesAll);
        QFETCH(bool, shown);
        // BinShows decides from the group and scr alone in these cases, so a bare entry without an
        // archive is enough.
        BinnedFile f;
        f.fz = fz;
        f.scr = scr;
        QCOMPARE(BinShows({QStringLiteral("张三"), seesAll, {QStringLiteral("机密")}}, f), shown);
    }

    void settingsDefaultAndStore()
    {
        Archive a;
        // Nothing has been stored yet, so both values must come from the defaults.
        RecycleSettings s = ReadRecycleSettings(a.db());
        QCOMPARE(s.binDays, kDefaultBinDays);
        QCOMPARE(s.versionLimit, kDefaultVersionLimit);
        // Zero is a valid number of days and must be read back as 0, not taken for a missing
        // setting; a negative one is refused below.
        QVERIFY(StoreRecycleSettings(a.db(), {0, 3}));
        s = ReadRecycleSettings(a.db());
        QCOMPARE(s.binDays, 0);
        QCOMPARE(s.versionLimit, 3);
        QVERIFY(!StoreRecycleSettings(a.db(), {-1, 3}));
        // Spaces around the number are accepted. A fraction, or a value above the given maximum
        // (101 against 100), gives -1, which StoreRecycleSettings would refuse as a number of
        // days.
        QCOMPARE(RecycleSettingFromText(QStringLiteral(" 12 "), 100), 12);
        QCOMPARE(RecycleSettingFromText(QStringLiteral("1.5"), 100), -1);
        QCOMPARE(RecycleSettingFromText(QStringLiteral("101"), 100), -1);
    }

    // An archive made before the bin gets its tables when it is opened,
    // and a file binned there keeps its contents.
    void anOlderArchiveGetsTheBinAtOpen()
    {
        Archive a;
        // Stored before the tables are dropped, so the file itself predates the bin.
        const qint64 id = a.add(QStringLiteral("a.txt"), "older");
        QVERIFY(a.folder.exec(QStringLiteral("drop table hsz")));
        QVERIFY(a.folder.exec(QStringLiteral("drop table wjbb")));
        // An archive of that time has no version of its layout.
        QVERIFY(a.folder.exec(mxtest::OnPostgres() ? QStringLiteral("comment on table wj is null")
                                                   : QStringLiteral("PRAGMA user_version=0")));
        // Makes sure the tables are really gone; otherwise the check after reopening would prove
        // nothing.
        QVERIFY(!HasRecycleBin(a.db()));
        // Opening is the step that brings the tables back; no other call here creates them.
        QVERIFY(a.folder.reopen());
        QVERIFY(HasRecycleBin(a.db()));
        QCOMPARE(int(DeleteFileKeepingBin(a.db(), id, QStringLiteral("Admin"), kDeleted, 30).result),
                 int(DeletedFile::Result::Deleted));
        QCOMPARE(RestoreFromBin(a.db(), id), BinResult::Done);
        QCOMPARE(a.contents(id), QByteArray("older"));
    }
};

QTEST_GUILESS_MAIN(BinStoreTest)
#include "test_bin_store.moc"
