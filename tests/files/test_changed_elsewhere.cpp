// Two workstations on one archive: a change made from a row as it was read
// is stored only while the row is still as read. A row another connection
// changed or deleted meanwhile keeps what the other stored, contents and
// digest included; a view count raised or a digest recorded meanwhile is
// no change.
#include "db/document_database.h"
#include "files/content_digest.h"
#include "files/content_service.h"
#include "files/file_contents_paths.h"
#include "files/file_store.h"
#include "program_folder.h"
#include "quiet_prompts.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace mx;
using contenttest::QuietPrompts;
using contenttest::Read;

namespace {

// Both tests store under this one number, and the second also looks in the folder named after it
// under Data/Lf.
const QString kBh = QStringLiteral("0000000001");

// Gives the fields of one file with fixed number, type and group, so two results differ only in mc
// and b1. Leaving b1 out stores an empty b1 column, which is what the last checks expect when
// nobody wrote "theirs" or "mine".
FileFields Fields(const QString& mc, const QString& b1 = {})
{
    FileFields f;
    f.bh = kBh;
    f.mc = mc;
    f.lx = QStringLiteral("bin");
    f.fz = QStringLiteral("组");
    f.b = QStringList{b1};
    return f;
}

// What the other workstation does between the read and the change.
enum class Meanwhile { Nothing, Fields, Contents, Delete, ViewCount, DigestRecorded };

// The archive of one folder with a second connection to it.
struct Archive {
    // Members are destroyed in reverse order, so the second connection goes before the folder
    // whose database it has open.
    mxtest::ProgramFolder folder;
    DocumentDatabase other;
    // Filled in by the store call of the test. stored() and column() look the row up by it, so
    // they mean nothing before that.
    qint64 id = 0;

    DocumentDatabase& db() { return folder.db(); }
    // The session comes first; if it fails, the second connection is not tried. A return value of
    // 1 counts as opened.
    bool open() { return folder.openSession() && other.NewOpenDatabase(folder.dbPath(), mxtest::DbPassword()) == 1; }

    // Writes the bytes to a source file and leaves lj unset, so the contents go into the row
    // itself. The size must match the bytes, as the dxsz column is compared with it later.
    StoredContents inRow(const QString& name, const QByteArray& bytes)
    {
        StoredContents c;
        c.sourcePath = folder.writeSource(name, bytes);
        c.size = bytes.size();
        return c;
    }
    // The bytes stored in the row, read through the other connection, and
    // whether they match the digest kept with them.
    QByteArray stored(bool* sound)
    {
        const QString out = folder.path() + QStringLiteral("/out.bin");
        // An output file left by an earlier call must go first. Otherwise a failed read could
        // still hand back the old bytes instead of "<missing>".
        QFile::remove(out);
        *sound = ReadContents(other, id, out);
        return Read(out);
    }
    QString column(const char* name)
    {
        return folder.scalar(QStringLiteral("select %1 from wj where id=%2").arg(QString::fromUtf8(name)).arg(id));
    }
};

}  // namespace

// The test tables hold these enums as values of their own type, which needs them declared as
// metatypes. The macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Meanwhile)
Q_DECLARE_METATYPE(mx::UpdateResult)

class ChangedElsewhereTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The result column is what the checked update must return after the other connection has
    // acted. The two Stored rows at the end change something beside the file itself, the count or
    // the digest record.
    void changeFromARowAsRead_data()
    {
        QTest::addColumn<Meanwhile>("meanwhile");
        QTest::addColumn<UpdateResult>("result");
        QTest::newRow("unchanged") << Meanwhile::Nothing << UpdateResult::Stored;
        QTest::newRow("fields changed") << Meanwhile::Fields << UpdateResult::ChangedMeanwhile;
        // Same fields, operator, time and size: only the digest tells.
        QTest::newRow("contents changed") << Meanwhile::Contents << UpdateResult::ChangedMeanwhile;
        QTest::newRow("deleted") << Meanwhile::Delete << UpdateResult::DeletedMeanwhile;
        QTest::newRow("view count raised") << Meanwhile::ViewCount << UpdateResult::Stored;
        QTest::newRow("digest recorded") << Meanwhile::DigestRecorded << UpdateResult::Stored;
    }
    // Stores a row, reads it as seen, lets the second connection act, and then updates from the
    // outdated reading. What the row must hold afterwards is kept in expected, which starts as the
    // first contents and changes only when somebody's new contents are stored.
    void changeFromARowAsRead()
    {
        QFETCH(Meanwhile, meanwhile);
        QFETCH(UpdateResult, result);
        Archive a;
        QVERIFY(a.open());
        // The replacement in the Contents case has the same 5000 bytes in length, so dxsz cannot
        // give that change away. The test's own contents have 7000, so a stored change shows in
        // the size too.
        const QByteArray first(5000, 'a');
        QCOMPARE(InsertFile(a.db(), Fields(QStringLiteral("a")), a.inRow(QStringLiteral("a.bin"), first),
                            QStringLiteral("1"), QStringLiteral("O"), QStringLiteral("t0"), &a.id),
                 InsertResult::Stored);
        // This update keeps the contents but stamps O and t0 into xgr and xgsj. The Contents case
        // later writes the same pair again, which leaves those columns as they were read.
        StoredContents keep;
        keep.keepStored = true;
        QCOMPARE(UpdateFile(a.db(), a.id, Fields(QStringLiteral("a")), keep, QStringLiteral("O"), QStringLiteral("t0")),
                 UpdateResult::Stored);
        // Must come before the row is read, so that the reading holds no digest and the later
        // recording happens behind its back.
        if (meanwhile == Meanwhile::DigestRecorded)
            QVERIFY(a.folder.exec(QStringLiteral("delete from wjzy where id=%1").arg(a.id)));

        SeenRow seen;
        QVERIFY(ReadSeenRow(a.db(), a.id, &seen));
        QCOMPARE(seen.row.xgr + seen.row.xgsj, QStringLiteral("Ot0"));
        QCOMPARE(seen.digest.has_value(), meanwhile != Meanwhile::DigestRecorded);

        QByteArray expected = first;
        switch (meanwhile) {
        case Meanwhile::Nothing:
            break;
        case Meanwhile::Fields:
            // Stamped B and t1 with b1 set to "theirs", while keep leaves the contents alone, so
            // expected stays at the first bytes.
            QCOMPARE(UpdateFile(a.other, a.id, Fields(QStringLiteral("a"), QStringLiteral("theirs")), keep,
                                QStringLiteral("B"), QStringLiteral("t1")),
                     UpdateResult::Stored);
            break;
        case Meanwhile::Contents:
            expected = QByteArray(5000, 'b');
            QCOMPARE(UpdateFile(a.other, a.id, Fields(QStringLiteral("a")), a.inRow(QStringLiteral("b.bin"), expected),
                                QStringLiteral("O"), QStringLiteral("t0")),
                     UpdateResult::Stored);
            break;
        case Meanwhile::Delete:
            QCOMPARE(DeleteWithOutsideCopy(a.other, a.id).result, DeletedFile::Result::Deleted);
            break;
        case Meanwhile::ViewCount:
            QVERIFY(RaiseViewCount(a.other, a.id, 0));
            break;
        // No digest is written by hand here. Reading the contents through the other connection
        // puts the missing wjzy row back, as the count of 1 confirms.
        case Meanwhile::DigestRecorded: {
            bool sound = false;
            QCOMPARE(a.stored(&sound), first);
            QVERIFY(a.folder.count(QStringLiteral("select count(*) from wjzy where id=%1").arg(a.id)) == 1);
            break;
        }
        }

        const QByteArray mine(7000, 'm');
        SeenRow stored;
        // The seen row is the input the update is checked against, and stored receives the row as
        // written. Both are passed by address and must outlive the call.
        UpdateOptions checked;
        checked.seen = &seen;
        checked.stored = &stored;
        QCOMPARE(UpdateFile(a.db(), a.id, Fields(QStringLiteral("mine"), QStringLiteral("mine")),
                            a.inRow(QStringLiteral("m.bin"), mine), QStringLiteral("A"), QStringLiteral("t2"), checked),
                 result);
        // Holds for refused changes as well: a transaction left open would stay on this
        // connection.
        QVERIFY(!a.db().InTransaction());
        // The refused update must not bring the row back. With no row left there are no columns to
        // compare, so the test ends here.
        if (result == UpdateResult::DeletedMeanwhile) {
            QCOMPARE(a.folder.count(QStringLiteral("select count(*) from wj")), 0);
            return;
        }
        if (result == UpdateResult::Stored) {
            expected = mine;
            // The row as committed is what the next change is checked against.
            QCOMPARE(stored.row.fields.mc, QStringLiteral("mine"));
            // Operator "A", time "t2" and size 7000 run together give "At27000".
            QCOMPARE(stored.row.xgr + stored.row.xgsj + QString::number(stored.row.dxsz), QStringLiteral("At27000"));
            // Checked through the other connection, so the comparison is with what was committed.
            QCOMPARE(CheckSeenRow(a.other, stored), RowCheck::Unchanged);
        }
        const bool ours = result == UpdateResult::Stored;
        QCOMPARE(a.column("mc"), ours ? QStringLiteral("mine") : QStringLiteral("a"));
        // Three outcomes: "mine" when our change went in, "theirs" when the other's fields won,
        // and otherwise empty as first stored.
        QCOMPARE(a.column("b1"), ours ? QStringLiteral("mine")
                                      : meanwhile == Meanwhile::Fields ? QStringLiteral("theirs") : QString());
        QCOMPARE(a.column("dxsz"), QString::number(expected.size()));
        bool sound = false;
        QCOMPARE(a.stored(&sound), expected);
        QVERIFY(sound);
        // The recorded digest must belong to whichever contents won, so a refused change may not
        // leave its own digest behind.
        QCOMPARE(a.folder.scalar(QStringLiteral("select zy from wjzy where id=%1").arg(a.id)), DigestOf(expected));
    }

    // An outside copy: the new copy staged for the refused change goes, the
    // old one set aside for it is back in its place, and the row still
    // names it.
    void aRefusedChangeLeavesTheOutsideCopies()
    {
        Archive a;
        QVERIFY(a.open());
        QuietPrompts prompts;
        // A limit of 0 sends even these three bytes to an outside copy.
        std::optional<StoredContents> c = PlaceNewContents(a.folder.writeSource(QStringLiteral("old.bin"), "old"), kBh,
                                                           QStringLiteral("old"), QStringLiteral("bin"), 0, prompts);
        QVERIFY(c);
        QCOMPARE(StoreNewContents(a.db(), Fields(QStringLiteral("old")), &*c, QStringLiteral("1"),
                                  QStringLiteral("Admin"), QStringLiteral("t"), &a.id),
                 InsertResult::Stored);
        // Read back from the row, since storing moves the staged copy and the row names its final
        // place.
        const QString lj = a.column("lj");
        QCOMPARE(Read(lj), QByteArray("old"));

        ShownFile shown;
        shown.id = a.id;
        shown.bh = kBh;
        shown.storedLj = lj;
        // Read before the other connection writes, so this reading is outdated by the time the
        // change is stored.
        QVERIFY(ReadSeenRow(a.db(), a.id, &shown.seen));
        shown.source = a.folder.writeSource(QStringLiteral("new.bin"), "new bytes");
        shown.sourceLarge = true;
        shown.sourcePicked = true;
        std::optional<ChangedContents> placed =
            PlaceChangedContents(a.db(), shown, kBh, QStringLiteral("new"), QStringLiteral("bin"), prompts);
        QVERIFY(placed);
        // Something is waiting for removal once the change succeeds, so the refusal below has an
        // old copy to restore.
        QVERIFY(!placed->removeAfter.isEmpty());

        StoredContents keep;
        keep.keepStored = true;
        // Changes only fields and stamps; the row goes on naming the same outside copy.
        QCOMPARE(UpdateFile(a.other, a.id, Fields(QStringLiteral("old"), QStringLiteral("theirs")), keep,
                            QStringLiteral("B"), QStringLiteral("t1")),
                 UpdateResult::Stored);
        QCOMPARE(StoreChangedContents(a.db(), a.id, Fields(QStringLiteral("new")), *placed, QStringLiteral("Admin"),
                                      QStringLiteral("t2"), &shown.seen),
                 UpdateResult::ChangedMeanwhile);
        QCOMPARE(a.column("lj"), lj);
        // The name "old" and the other's b1 "theirs" side by side: nothing of the refused change
        // got in.
        QCOMPARE(a.column("mc") + a.column("b1"), QStringLiteral("oldtheirs"));
        QCOMPARE(Read(lj), QByteArray("old"));
        QCOMPARE(CheckOutsideCopy(a.db(), a.id, lj), DigestCheck::Sound);
        // An area that does not exist counts as empty too, so it does not matter whether the
        // folders themselves are removed.
        const QString data = a.folder.path() + QStringLiteral("/Data/");
        for (const char* area : {"Lf.staged", "Lf.aside"})
            QVERIFY2(QDir(data + QString::fromUtf8(area)).isEmpty(), area);
        // The exact list also shows that no new.bin was left beside the old copy.
        QCOMPARE(QDir(data + QStringLiteral("Lf/") + kBh).entryList(QDir::Files), QStringList{QStringLiteral("old.bin")});
    }
};

QTEST_MAIN(ChangedElsewhereTest)
#include "test_changed_elsewhere.moc"
