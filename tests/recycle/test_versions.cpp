// The earlier versions of a file: each change of its contents keeps the
// replaced ones (in the database or as an outside copy) up to the set
// number, each reads back with its own bytes, and one restored becomes the
// current contents while the current ones become a version.
#include "recycle_fixture.h"

#include "admin/archive_backup.h"
#include "admin/archive_verify.h"
#include "../admin/data_folder_fixture.h"
#include "recycle/bin_store.h"

#include <QDir>
#include <QtTest>

using namespace mx;
using recycletest::Archive;

class VersionsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void threeChangesKeepThreeVersions_data()
    {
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
        const QList<QByteArray> later{"second draft", "third draft!", "fourth and final"};
        for (int k = 0; k < later.size(); ++k) {
            int kept = 0;
            QCOMPARE(a.change(id, later[k], 10, &kept, QStringLiteral("李四")), UpdateResult::Stored);
            QCOMPARE(kept, k + 1);
        }
        QCOMPARE(a.contents(id), later.last());
        std::vector<FileVersion> versions = a.versions(id);
        QCOMPARE(versions.size(), size_t(3));
        const QList<QByteArray> expected{"third draft!", "second draft", "first draft"};
        for (size_t k = 0; k < versions.size(); ++k) {
            QCOMPARE(versions[k].number, int(3 - k));
            QCOMPARE(versions[k].Name(), QStringLiteral("版本 %1").arg(3 - k));
            QCOMPARE(a.versionBytes(versions[k]), expected[int(k)]);
            QCOMPARE(versions[k].dxsz, qint64(expected[int(k)].size()));
            QCOMPARE(versions[k].bbr, QStringLiteral("李四"));
            QCOMPARE(versions[k].zy, DigestOf(expected[int(k)]));
            QCOMPARE(versions[k].lj.isEmpty(), limitMB > 0);
        }
        QCOMPARE(versions[2].fields.b.value(0), QStringLiteral("b1 of plan.doc"));
        QCOMPARE(versions[1].fields.b.value(0), QStringLiteral("b1 for second d"));

        // Version 1 restored: current again, and the current one kept as version 4.
        const QString saved = a.folder.path() + QStringLiteral("/saved.doc");
        QVERIFY(SaveVersionContents(a.db(), versions[2], saved));
        QCOMPARE(contenttest::Read(saved), QByteArray("first draft"));
        const VersionRestore done = RestoreVersionAsCurrent(a.db(), versions[2], QStringLiteral("Admin"),
                                                            recycletest::kStamp, limitMB, 10, a.prompts);
        QCOMPARE(done.result, UpdateResult::Stored);
        QCOMPARE(done.keptNumber, 4);
        QCOMPARE(a.contents(id), QByteArray("first draft"));
        StoredRow row;
        QVERIFY(ReadFileRow(a.db(), id, &row));
        QCOMPARE(row.fields.b.value(0), QStringLiteral("b1 of plan.doc"));
        versions = a.versions(id);
        QCOMPARE(versions.size(), size_t(4));
        QCOMPARE(a.versionBytes(versions[0]), QByteArray("fourth and final"));
        QCOMPARE(a.versionBytes(versions[3]), QByteArray("first draft"));
        // The file's own digest still holds for its contents.
        QBuffer sink;
        sink.open(QIODevice::WriteOnly);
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
        const std::vector<FileVersion> versions = a.versions(id);
        QCOMPARE(int(versions.size()), kept);
        // The newest are kept.
        for (int k = 0; k < kept; ++k)
            QCOMPARE(a.versionBytes(versions[size_t(k)]), QByteArray("v") + QByteArray::number(2 - k));
        QCOMPARE(a.contents(id), QByteArray("v3"));
        // Lowered to 0, the next change drops them all.
        QCOMPARE(a.change(id, "v4", 0), UpdateResult::Stored);
        QVERIFY(a.versions(id).empty());
    }

    void theSameBytesKeepNoVersion()
    {
        Archive a;
        const qint64 id = a.add(QStringLiteral("a.txt"), "same");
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
        const QString versionCopy = ResolveVersionCopy(a.versions(id)[0]);
        QVERIFY(FileThere(versionCopy));
        QCOMPARE(int(DeleteFileKeepingBin(a.db(), id, QStringLiteral("Admin"), recycletest::kStamp, 30).result),
                 int(DeletedFile::Result::Deleted));
        QCOMPARE(a.versions(id).size(), size_t(1));
        QCOMPARE(PurgeFromBin(a.db(), id), BinResult::Done);
        QVERIFY(a.versions(id).empty());
        QVERIFY(!FileThere(versionCopy));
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
        const QString stray = VersionCopyPath(v.fields.bh, v.id + 7, QStringLiteral("a.bin"));
        QVERIFY(QDir().mkpath(QFileInfo(stray).absolutePath()));
        QFile f(stray);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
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
        a.limitMB = 10;
        const qint64 inRow = a.add(QStringLiteral("b.txt"), "in the row");
        QCOMPARE(a.change(inRow, "changed", 10), UpdateResult::Stored);
        QCOMPARE(int(DeleteFileKeepingBin(a.db(), inRow, QStringLiteral("Admin"), recycletest::kStamp, 30).result),
                 int(DeletedFile::Result::Deleted));
        const QString root = a.folder.path();
        ArchiveReport report = VerifyArchive(root);
        QVERIFY2(report.sound(), qPrintable(report.faults.join(QLatin1Char('\n'))));
        QCOMPARE(report.inRow + report.outside, 4);
        // A version's copy damaged is found, named by its version.
        const QString copy = ResolveVersionCopy(a.versions(outside)[0]);
        QFile::remove(copy);
        QFile damaged(copy);
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("ONE");
        damaged.close();
        report = VerifyArchive(root);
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
        const QString target = place.path() + QStringLiteral("/备份");
        mxtest::RecordingObserver observer;
        std::atomic<bool> stop{false};
        const BackupReport report =
            BackupArchive(a.folder.dbPath(), QString::fromUtf8(mxtest::kDbPassword), target, BackupTarget::MustBeEmpty, observer, stop);
        QVERIFY2(report.ok(), qPrintable(report.problems.join(QLatin1Char('\n'))));
        QCOMPARE(report.copies, 3);
        QCOMPARE(contenttest::Read(target + QStringLiteral("/Lf.versions/%1/%2/a.bin").arg(v.fields.bh).arg(v.id)),
                 QByteArray("one"));
        QCOMPARE(contenttest::Read(target + QStringLiteral("/Lf/0000000001/a.bin")), QByteArray("two"));
        QCOMPARE(contenttest::Read(target + QStringLiteral("/Lf/0000000002/b.bin")), QByteArray("binned"));
    }
};

QTEST_GUILESS_MAIN(VersionsTest)
#include "test_versions.moc"
