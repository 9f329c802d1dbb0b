// The earlier versions of a file: each change of its contents keeps the
// replaced ones (in the database or as an outside copy) up to the set
// number, each reads back with its own bytes, and one restored becomes the
// current contents while the current ones become a version.
#include "recycle_fixture.h"

#include "admin/archive_backup.h"
#include "admin/archive_verify.h"
#include "../admin/data_folder_fixture.h"
#include "db/schema.h"
#include "recycle/bin_store.h"

#include <QDir>
#include <QtTest>

using namespace mx;
using recycletest::Archive;

// Each test, and each data row of a test, works on a fresh Archive, so ids and version numbers
// start anew. A slot ending in _data supplies the rows for the test of the same name.
class VersionsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void threeChangesKeepThreeVersions_data()
    {
        // With a limit of 10 the small contents stay in the database; with 0 even they go to
        // outside copies. Both ways must give the same versions.
        QTest::addColumn<qint64>("limitMB");
        QTest::newRow("in the row") << qint64(10);
        QTest::newRow("outside copies") << qint64(0);
    }
    void threeChangesKeepThreeVersions()
    {
        QFETCH(qint64, limitMB);
        Archive a;
        a.limitMB = limitMB;
        const qint64 id = a.add(QStringLiteral("plan.doc"), "first draft");
        QVERIFY(id > 0);
        // The texts differ in length as well as content, so the size stored with each version can
        // be checked against its own bytes.
        const QList<QByteArray> later{"second draft", "third draft!", "fourth and final"};
        for (int k = 0; k < later.size(); ++k) {
            int kept = 0;
            QCOMPARE(a.change(id, later[k], 10, &kept, QStringLiteral("李四")), UpdateResult::Stored);
            // kept receives the number of the version made from the replaced contents: the first
            // change keeps "first draft" as 1, the third keeps "third draft!" as 3.
            QCOMPARE(kept, k + 1);
        }
        QCOMPARE(a.contents(id), later.last());
        std::vector<FileVersion> versions = a.versions(id);
        QCOMPARE(versions.size(), size_t(3));
        // Versions are listed newest first. The current "fourth and final" isn't among them,
        // because a version holds only contents that were replaced.
        const QList<QByteArray> expected{"third draft!", "second draft", "first draft"};
        for (size_t k = 0; k < versions.size(); ++k) {
            // The number falls as the index rises: index 0 is version 3 and index 2 is version 1.
            QCOMPARE(versions[k].number, int(3 - k));
            QCOMPARE(versions[k].Name(), QStringLiteral("版本 %1").arg(3 - k));
            QCOMPARE(a.versionBytes(versions[k]), expected[int(k)]);
            QCOMPARE(versions[k].dxsz, qint64(expected[int(k)].size()));
            // The name is that of the operator passed to change, who replaced the contents.
            QCOMPARE(versions[k].bbr, QStringLiteral("李四"));
            QCOMPARE(versions[k].zy, DigestOf(expected[int(k)]));
            // lj is empty exactly when the version's bytes lie in the database, which ties each
            // data row to its kind of storage.
            QCOMPARE(versions[k].lj.isEmpty(), limitMB > 0);
        }
        // A version keeps the record fields that went with its contents. Index 2 is version 1 with
        // the fields from the first add; index 1 is version 2 with those written by the change to
        // "second draft".
        QCOMPARE(versions[2].fields.b.value(0), QStringLiteral("b1 of plan.doc"));
        QCOMPARE(versions[1].fields.b.value(0), QStringLiteral("b1 for second d"));

        // Version 1 restored: current again, and the current one kept as version 4.
        const QString saved = a.folder.path() + QStringLiteral("/saved.doc");
        // Saving out comes before the restore and uses the same version, so it also shows that
        // exporting leaves the version usable.
        QVERIFY(SaveVersionContents(a.db(), versions[2], saved));
        QCOMPARE(contenttest::Read(saved), QByteArray("first draft"));
        // The restore goes through the same keeping of replaced contents as a change, hence the
        // storage limit and the version limit of 10 among its arguments.
        const VersionRestore done = RestoreVersionAsCurrent(a.db(), versions[2], QStringLiteral("Admin"),
                                                            recycletest::kStamp, limitMB, 10, a.prompts);
        QCOMPARE(done.result, UpdateResult::Stored);
        QCOMPARE(done.keptNumber, 4);
        QCOMPARE(a.contents(id), QByteArray("first draft"));
        // The fields come back together with the bytes: the row again has the value it had when
        // the file was added.
        StoredRow row;
        QVERIFY(ReadFileRow(a.db(), id, &row));
        QCOMPARE(row.fields.b.value(0), QStringLiteral("b1 of plan.doc"));
        versions = a.versions(id);
        // Version 1 isn't used up by being restored. It stays last in the list, and the new
        // version 4 stands first with the contents that were current until then.
        QCOMPARE(versions.size(), size_t(4));
        QCOMPARE(a.versionBytes(versions[0]), QByteArray("fourth and final"));
        QCOMPARE(a.versionBytes(versions[3]), QByteArray("first draft"));
        // The file's own digest still holds for its contents.
        QBuffer sink;
        sink.open(QIODevice::WriteOnly);
        // An empty lj means the contents lie in the database, where ReadContents finds them by id;
        // the outside case is covered by the contents check above.
        if (row.lj.isEmpty())
            QVERIFY(ReadContents(a.db(), id, sink));
    }

    void keepsUpToTheLimit_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("kept");
        QTest::newRow("0 keeps only the current") << 0 << 0;
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("2 of 3") << 2 << 2;
        // Three changes replace only v0, v1 and v2, so a limit of 10 can't keep more than three.
        QTest::newRow("10") << 10 << 3;
    }
    void keepsUpToTheLimit()
    {
        QFETCH(int, limit);
        QFETCH(int, kept);
        Archive a;
        const qint64 id = a.add(QStringLiteral("a.txt"), "v0");
        for (const QByteArray& bytes : {QByteArray("v1"), QByteArray("v2"), QByteArray("v3")})
            QCOMPARE(a.change(id, bytes, limit), UpdateResult::Stored);
        // After three changes the replaced contents are v0, v1 and v2. A limit of 2 leaves v2 at
        // index 0 and v1 at index 1, which is the 2 - k checked below.
        const std::vector<FileVersion> versions = a.versions(id);
        QCOMPARE(int(versions.size()), kept);
        // The newest are kept.
        for (int k = 0; k < kept; ++k)
            QCOMPARE(a.versionBytes(versions[size_t(k)]), QByteArray("v") + QByteArray::number(2 - k));
        QCOMPARE(a.contents(id), QByteArray("v3"));
        // Lowered to 0, the next change drops them all.
        QCOMPARE(a.change(id, "v4", 0), UpdateResult::Stored);
        // The limit applies to the older versions as well as to the v3 just replaced, so nothing
        // remains even where three were kept before.
        QVERIFY(a.versions(id).empty());
    }

    void theSameBytesKeepNoVersion()
    {
        Archive a;
        const qint64 id = a.add(QStringLiteral("a.txt"), "same");
        // Starting at -1 shows that change really writes 0 when it keeps no version; the result is
        // still Stored.
        int kept = -1;
        QCOMPARE(a.change(id, "same", 10, &kept), UpdateResult::Stored);
        QCOMPARE(kept, 0);
        QVERIFY(a.versions(id).empty());
    }

    // Purging a binned file takes its versions and their outside copies.
    void purgingTakesTheVersions()
    {
        Archive a;
        a.limitMB = 0;
        const qint64 id = a.add(QStringLiteral("a.bin"), "one");
        QCOMPARE(a.change(id, "two", 10), UpdateResult::Stored);
        QCOMPARE(a.versions(id).size(), size_t(1));
        // The path is worked out while the version's row still exists, because after the purge
        // there is no version left to ask.
        const QString versionCopy = ResolveVersionCopy(a.versions(id)[0]);
        QVERIFY(FileThere(versionCopy));
        // With 30 days the deletion puts the file in the bin, and its version must survive that
        // step so that a restore could bring both back.
        QCOMPARE(int(DeleteFileKeepingBin(a.db(), id, QStringLiteral("Admin"), recycletest::kStamp, 30).result),
                 int(DeletedFile::Result::Deleted));
        QCOMPARE(a.versions(id).size(), size_t(1));
        QCOMPARE(PurgeFromBin(a.db(), id), BinResult::Done);
        QVERIFY(a.versions(id).empty());
        QVERIFY(!FileThere(versionCopy));
        // Once its last copy is gone, the folder for version copies is removed as well.
        QVERIFY(!QFileInfo::exists(a.folder.path() + QStringLiteral("/Data/Lf.versions")));
    }

    // A version copy no row names (a kill before the commit) goes at the
    // recovery; one a version names stays.
    void recoveryRemovesUnnamedVersionCopies()
    {
        Archive a;
        a.limitMB = 0;
        const qint64 id = a.add(QStringLiteral("a.bin"), "one");
        QCOMPARE(a.change(id, "two", 10), UpdateResult::Stored);
        const FileVersion v = a.versions(id)[0];
        // The archive has a single version, so its id plus 7 belongs to no row. The stray path
        // otherwise follows the same scheme as a real copy.
        const QString stray = VersionCopyPath(v.fields.bh, v.id + 7, QStringLiteral("a.bin"));
        // The stray's own folder doesn't exist yet, and opening a file for writing wouldn't create
        // it.
        QVERIFY(QDir().mkpath(QFileInfo(stray).absolutePath()));
        QFile f(stray);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // The return value lists the copies removed; exactly one entry means the named copy wasn't
        // touched, which reading its bytes then confirms.
        const QStringList removed = RecoverVersionCopies(a.db());
        QCOMPARE(removed.size(), 1);
        QVERIFY(!QFileInfo::exists(stray));
        QCOMPARE(a.versionBytes(v), QByteArray("one"));
    }

    // verify reads every binned file and every version against its digest.
    void verifyChecksTheBinAndTheVersions()
    {
        Archive a;
        a.limitMB = 0;
        const qint64 outside = a.add(QStringLiteral("a.bin"), "one");
        QCOMPARE(a.change(outside, "two", 10), UpdateResult::Stored);
        // Raising the limit puts the second file and its version in the database, so one archive
        // has both kinds of storage to verify.
        a.limitMB = 10;
        const qint64 inRow = a.add(QStringLiteral("b.txt"), "in the row");
        QCOMPARE(a.change(inRow, "changed", 10), UpdateResult::Stored);
        QCOMPARE(int(DeleteFileKeepingBin(a.db(), inRow, QStringLiteral("Admin"), recycletest::kStamp, 30).result),
                 int(DeletedFile::Result::Deleted));
        const QString root = a.folder.path();
        ArchiveReport report = VerifyArchive(root);
        QVERIFY2(report.sound(), qPrintable(report.faults.join(QLatin1Char('\n'))));
        // The four are "two" and its version "one" outside, and the binned "changed" with its
        // version "in the row" in the database.
        QCOMPARE(report.inRow + report.outside, 4);
        // A version's copy damaged is found, named by its version.
        const QString copy = ResolveVersionCopy(a.versions(outside)[0]);
        // The copy is replaced by one of the same length, "ONE" for "one", so its size can't give
        // it away and only the digest can.
        QFile::remove(copy);
        QFile damaged(copy);
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("ONE");
        damaged.close();
        report = VerifyArchive(root);
        // One damaged copy must give one fault: the current contents of the same file and
        // everything in the bin still verify.
        QCOMPARE(report.faults.size(), 1);
        QVERIFY2(report.faults[0].contains(QStringLiteral("版本 1")), qPrintable(report.faults[0]));
    }

    // A backup carries the binned files' copies in Lf/ and the versions'
    // in Lf.versions/, each checked against its digest.
    void aBackupCarriesTheBinAndTheVersions()
    {
        if (mxtest::OnPostgres())
            QSKIP("an archive on a server is backed up by the server's tools");
        Archive a;
        a.limitMB = 0;
        const qint64 kept = a.add(QStringLiteral("a.bin"), "one");
        QCOMPARE(a.change(kept, "two", 10), UpdateResult::Stored);
        const qint64 binned = a.add(QStringLiteral("b.bin"), "binned");
        QCOMPARE(int(DeleteFileKeepingBin(a.db(), binned, QStringLiteral("Admin"), recycletest::kStamp, 30).result),
                 int(DeletedFile::Result::Deleted));
        const FileVersion v = a.versions(kept)[0];
        QTemporaryDir place;
        // The target is a folder not yet made inside the temporary one, which satisfies
        // MustBeEmpty. The temporary folder and the backup in it are removed when place goes out
        // of scope.
        const QString target = place.path() + QStringLiteral("/备份");
        mxtest::RecordingObserver observer;
        std::atomic<bool> stop{false};
        const BackupReport report =
            BackupArchive(a.folder.dbPath(), QString::fromUtf8(mxtest::kDbPassword), target, BackupTarget::MustBeEmpty, observer, stop);
        QVERIFY2(report.ok(), qPrintable(report.problems.join(QLatin1Char('\n'))));
        // The three copies are the current "two", its version "one" and the binned "binned", all
        // outside the database because the limit is 0.
        QCOMPARE(report.copies, 3);
        // The path under Lf.versions is built from the file number and the version row's id, not
        // from the version number shown to the operator.
        QCOMPARE(contenttest::Read(target + QStringLiteral("/Lf.versions/%1/%2/a.bin").arg(v.fields.bh).arg(v.id)),
                 QByteArray("one"));
        QCOMPARE(contenttest::Read(target + QStringLiteral("/Lf/0000000001/a.bin")), QByteArray("two"));
        QCOMPARE(contenttest::Read(target + QStringLiteral("/Lf/0000000002/b.bin")), QByteArray("binned"));
    }

    // An archive of layout 1 (each key's bytes in a row of their own, the
    // triggers of that layout) is brought up to date at its next open
    // without a byte moved: every file, binned file and version opens with
    // its digest, and the next change and delete follow the new keys.
    void anArchiveOfLayoutOneIsBroughtUpToDate()
    {
        Archive a;
        const qint64 kept = a.add(QStringLiteral("a.txt"), "current");
        const qint64 binned = a.add(QStringLiteral("b.txt"), "binned");
        const qint64 gone = a.add(QStringLiteral("c.txt"), "deleted at once");
        // Versions as layout 1 kept them: the replaced bytes under -id.
        const QList<QByteArray> older{"first", "second"};
        // n serves as the version number while the list index is n - 1, so version 1 holds "first"
        // and version 2 holds "second". The select copies number, name and type from the file's
        // own row.
        for (int n = 1; n <= older.size(); ++n) {
            const QByteArray& bytes = older[n - 1];
            QVERIFY(a.db().ExecuteSql(QStringLiteral("insert into wjbb(wjid,bbh,bh,mc,lx,dxsz,zy,bbr,bbsj)"
                                                     " select id,?,bh,mc,lx,?,?,'Admin',? from wj where id=?"),
                                      {QString::number(n), QString::number(bytes.size()), DigestOf(bytes),
                                       recycletest::kStamp, QString::number(kept)}));
            // The negative sign keeps a version's bytes apart from those of a file with the same
            // id in one table. LastInsertId must be read before any other insert, or the bytes
            // would land under a wrong key.
            QVERIFY(a.db().PutContents(-a.db().LastInsertId(), bytes));
        }
        QCOMPARE(int(DeleteFileKeepingBin(a.db(), binned, QStringLiteral("Admin"), recycletest::kStamp, 30).result),
                 int(DeletedFile::Result::Deleted));
        // The database is made in the present layout and then set back. On SQLite each trigger is
        // dropped before one of the same name is created, and the layout number is changed last;
        // on Postgres the number is kept in the comment on wj.
        const QStringList layoutOne =
            mxtest::OnPostgres()
                ? QStringList{QStringLiteral("comment on table wj is 'mx schema 1'")}
                : QStringList{
                      QStringLiteral("drop table nrj"),
                      QStringLiteral("drop trigger wjnr_follow_delete"),
                      QStringLiteral("create trigger wjnr_follow_delete after delete on wj when not exists"
                                     " (select 1 from hsz where id=old.id) begin delete from wjnr where id=old.id; end"),
                      QStringLiteral("drop trigger wjzy_follow_contents"),
                      QStringLiteral("create trigger wjzy_follow_contents after insert on wjnr begin"
                                     " delete from wjzy where id=new.id; end"),
                      QStringLiteral("drop trigger nrwbdl_follow_contents"),
                      QStringLiteral("create trigger nrwbdl_follow_contents after insert on wjnr begin"
                                     " insert or replace into nrwbdl(id,n) values (new.id,random()); end"),
                      QStringLiteral("PRAGMA user_version=1"),
                  };
        for (const QString& sql : layoutOne)
            QVERIFY2(a.folder.exec(sql), qPrintable(sql));
        // Opening again is what starts the update, since it finds layout number 1; the check after
        // it expects the present number.
        QVERIFY(a.folder.reopen());
        QCOMPARE(a.folder.scalar(mxtest::OnPostgres() ? QStringLiteral("select obj_description('wj'::regclass,'pg_class')")
                                                      : QStringLiteral("PRAGMA user_version")),
                 mxtest::OnPostgres() ? QStringLiteral("mx schema %1").arg(kSchemaVersion) : QString::number(kSchemaVersion));
        const QString root = a.folder.path();
        ArchiveReport report = VerifyArchive(root);
        QVERIFY2(report.sound(), qPrintable(report.faults.join(QLatin1Char('\n'))));
        // Five contents are in the database: those of a.txt, the binned b.txt and c.txt, and the
        // two versions put in by hand.
        QCOMPARE(report.inRow, 5);
        std::vector<FileVersion> versions = a.versions(kept);
        QCOMPARE(versions.size(), size_t(2));
        QCOMPARE(a.versionBytes(versions[0]), QByteArray("second"));
        QCOMPARE(a.versionBytes(versions[1]), QByteArray("first"));

        const bool file = !mxtest::OnPostgres();
        // The queue is emptied first, so whatever it holds after the change was put there by that
        // change alone.
        if (file)
            QVERIFY(a.folder.exec(QStringLiteral("delete from nrwbdl")));
        int number = 0;
        QCOMPARE(a.change(kept, "newest", 10, &number), UpdateResult::Stored);
        // Numbering continues from the versions 1 and 2 that were inserted by hand.
        QCOMPARE(number, 3);
        if (file)  // the content index queues the file, not the row its bytes went to
            QCOMPARE(a.folder.scalar(QStringLiteral("select group_concat(id) from nrwbdl")), QString::number(kept));
        QCOMPARE(a.contents(kept), QByteArray("newest"));
        versions = a.versions(kept);
        QCOMPARE(versions.size(), size_t(3));
        // The newest version holds "current", the contents just replaced, and the oldest still
        // reads from the key it was given under layout 1.
        QCOMPARE(a.versionBytes(versions[0]), QByteArray("current"));
        QCOMPARE(a.versionBytes(versions[2]), QByteArray("first"));
        // The file was binned before the update, so this shows that its bytes can still be found
        // under the new layout.
        QCOMPARE(RestoreFromBin(a.db(), binned), BinResult::Done);
        QCOMPARE(a.contents(binned), QByteArray("binned"));
        QCOMPARE(a.change(gone, "changed, then deleted", 10), UpdateResult::Stored);
        // Seven rows: a.txt with three versions makes four, the restored b.txt one, and c.txt with
        // the version its change just kept two.
        QCOMPARE(a.folder.count(QStringLiteral("select count(*) from wjnr")), qint64(7));
        // With 0 days the file skips the bin, so its contents and its version's go at once and
        // seven rows become five.
        QCOMPARE(int(DeleteFileKeepingBin(a.db(), gone, QStringLiteral("Admin"), recycletest::kStamp, 0).result),
                 int(DeletedFile::Result::Deleted));
        // Nothing of the deleted file and its version stays; every other key
        // keeps its bytes.
        QCOMPARE(a.folder.count(QStringLiteral("select count(*) from wjnr")), qint64(5));
        report = VerifyArchive(root);
        QVERIFY2(report.sound(), qPrintable(report.faults.join(QLatin1Char('\n'))));
        // The five left are a.txt, its three versions and b.txt, each still matching its digest.
        QCOMPARE(report.inRow, 5);
    }
};

// Nothing here shows a widget, so the tests run on a core application without a display.
QTEST_GUILESS_MAIN(VersionsTest)
#include "test_versions.moc"
