// The content service on its own, as batch import and export use it:
// without a window or an application of widgets, its questions and
// reports answered by a recording set of prompts.
#include "db/document_database.h"
#include "files/content_service.h"
#include "files/file_contents_paths.h"
#include "files/file_store.h"
#include "files/outside_copies.h"
#include "program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

using namespace mx;

namespace {

// Records every call in order; answers as told.
class RecordingPrompts : public ContentPrompts {
public:
    // Given back for whatever question is asked; a test sets it before the call it watches.
    bool answer = true;
    // When false, CopyOutside reports failure without touching the disk, which stands for a copy
    // that did not succeed.
    bool copies = true;
    QStringList calls;
    // Kept apart from calls, so the order of calls can be compared without the paths.
    QStringList copyTargets;

    // Notices are recorded by their enum number, in the same form the free function Tell builds
    // for the expected lists.
    void Tell(Notice notice) override { calls << QStringLiteral("tell %1").arg(int(notice)); }
    bool Ask(Question question) override
    {
        calls << QStringLiteral("ask %1").arg(int(question));
        return answer;
    }
    bool CopyOutside(const QString& source, const QString& target) override
    {
        calls << QStringLiteral("copy");
        copyTargets << target;
        // The call is recorded before this, so a failed copy still appears in calls. QFile::copy
        // does not overwrite, so a target that already exists also gives false.
        return copies && QFile::copy(source, target);
    }
};

// Builds the entry that RecordingPrompts records for a notice; the two texts must stay alike.
QString Tell(ContentPrompts::Notice n)
{
    return QStringLiteral("tell %1").arg(int(n));
}

// A file that cannot be opened gives the same empty result as an empty one. The tests use this to
// expect no copy at a path.
QByteArray Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Entries of a folder whose names begin with "." (staged or set-aside copies).
QStringList HiddenEntries(const QString& folder)
{
    // Hidden entries are left out of a listing unless asked for, so the flag is needed to find
    // names with a leading dot. A folder that does not exist gives an empty list.
    return QDir(folder).entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot).filter(QRegularExpression(QStringLiteral("^\\.")));
}

}  // namespace

// Most tests follow one path: PlaceNewContents decides between row and staged outside copy, and
// StoreNewContents then writes the row and moves the copy to its place. The others start from a
// stored row and delete or extract it. Results are judged by the recorded calls, the row and the
// files left on disk.
class ContentServiceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aFileWithinTheLimitStaysInTheRow()
    {
        // No session is opened: a file that stays in the row needs none to be placed.
        mxtest::ProgramFolder folder;
        const QString source = folder.writeSource(QStringLiteral("a.txt"), "abc");
        RecordingPrompts prompts;
        const std::optional<StoredContents> c = PlaceNewContents(source, QStringLiteral("0000000001"), QStringLiteral("a"),
                                                                 QStringLiteral("txt"), 10, prompts);
        QVERIFY(c);
        // For contents kept in the row the source path itself is handed on, and the empty lj tells
        // that there is no outside copy.
        QCOMPARE(c->sourcePath, source);
        QVERIFY(c->lj.isEmpty());
        QCOMPARE(c->size, qint64(3));
        QVERIFY(prompts.calls.isEmpty());
    }

    // The outside copy is written into the staging area and moved to its
    // place once its row is stored; a copy of the same name goes only on a
    // Yes.
    void anOutsideCopyIsStagedForItsPlace_data()
    {
        // The existing column puts a copy of the same name in place beforehand, calls is the exact
        // sequence of prompts, and stored is what must lie at the final path afterwards.
        QTest::addColumn<bool>("existing");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("copies");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QByteArray>("stored");
        const QString ask = QStringLiteral("ask %1").arg(int(ContentPrompts::Question::ReplaceSameName));
        const QString copy = QStringLiteral("copy");
        const QString cancelled = Tell(ContentPrompts::Notice::UploadCancelled);
        QTest::newRow("new") << false << true << true << QStringList{copy} << QByteArray("new bytes");
        QTest::newRow("same name, yes") << true << true << true << QStringList{ask, copy} << QByteArray("new bytes");
        // A No stops before the copy, so only the question is recorded and the old bytes stay.
        QTest::newRow("same name, no") << true << false << true << QStringList{ask} << QByteArray("old");
        // With nothing in place beforehand, the failed copy leaves no file; the empty array stands
        // for that.
        QTest::newRow("copy fails") << false << true << false << QStringList{copy, cancelled} << QByteArray();
    }
    // The same steps run for all four rows; the part that stores the row runs only when placing
    // gave contents back.
    void anOutsideCopyIsStagedForItsPlace()
    {
        QFETCH(bool, existing);
        QFETCH(bool, answer);
        QFETCH(bool, copies);
        QFETCH(QStringList, calls);
        QFETCH(QByteArray, stored);
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        const QString bh = QStringLiteral("0000000007");
        const QString lj = LargeFilePath(bh, QStringLiteral("big.bin"));
        // The file object ends with this block, which closes it and writes out its bytes before
        // the service looks at the path.
        if (existing) {
            QVERIFY(QDir().mkpath(LargeFileFolder(bh)));
            QFile old(lj);
            QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        }
        const QString source = folder.writeSource(QStringLiteral("big.bin"), "new bytes");
        RecordingPrompts prompts;
        prompts.answer = answer;
        prompts.copies = copies;
        std::optional<StoredContents> c =
            PlaceNewContents(source, bh, QStringLiteral("big"), QStringLiteral("bin"), 0, prompts);
        QCOMPARE(prompts.calls, calls);
        // Contents are handed back exactly when the new bytes are expected in place; a No and a
        // failed copy both give none.
        QCOMPARE(bool(c), stored == "new bytes");
        for (const QString& target : prompts.copyTargets)
            QCOMPARE(target, StagedCopyPath(bh, QStringLiteral("big.bin")));
        if (c) {
            // At this point lj still names the staged copy. StoreNewContents takes the contents by
            // pointer and changes lj to the final path, which the row must hold too.
            QCOMPARE(c->lj, StagedCopyPath(bh, QStringLiteral("big.bin")));
            // The nine bytes of "new bytes".
            QCOMPARE(c->size, qint64(9));
            FileFields f;
            f.bh = bh;
            f.mc = QStringLiteral("big");
            f.lx = QStringLiteral("bin");
            QCOMPARE(StoreNewContents(folder.db(), f, &*c, QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("t")),
                     InsertResult::Stored);
            QCOMPARE(c->lj, lj);
            QCOMPARE(folder.scalar(QStringLiteral("select lj from wj")), lj);
        }
        QCOMPARE(Read(lj), stored);
        QCOMPARE(HiddenEntries(LargeFileFolder(bh)), QStringList());
        // The staging area itself is gone after success, a No and a failed copy alike.
        QVERIFY(!QFileInfo::exists(folder.path() + QStringLiteral("/Data/Lf.staged")));
    }

    // A copy that fails on a full disk says so (and where), rather than
    // that the upload was cancelled: a 1 MB file system holds the staging
    // area, the file is 2 MB.
    void aFullDiskIsNoCancellation()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        const QString staging = folder.path() + QStringLiteral("/Data/Lf.staged");
        // Made by hand so there is a folder to mount the small file system on before anything is
        // staged.
        QVERIFY(QDir().mkpath(staging));
        // Mounting needs the rights for it; where the command fails, the test fails here rather
        // than passing without a full disk.
        QVERIFY(QProcess::execute(QStringLiteral("mount"),
                                  {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                   QStringLiteral("size=1m"), QStringLiteral("tmpfs"), staging})
                == 0);
        // The destructor also runs when a failed check returns early. Declared after the folder,
        // it unmounts before the folder object is destroyed.
        struct Unmount {
            QString at;
            ~Unmount() { QProcess::execute(QStringLiteral("umount"), {at}); }
        } unmount{staging};
        class FullDiskPrompts : public RecordingPrompts {
        public:
            QString where;
            void TellDiskFull(const QString& folder) override
            {
                where = folder;
                // Passed on to the inherited version, which reports it as a DiskFull notice, so it
                // lands in calls after the copy.
                RecordingPrompts::TellDiskFull(folder);
            }
        } prompts;
        const QString source = folder.writeSource(QStringLiteral("big.bin"), QByteArray(2 * 1024 * 1024, 'x'));
        const std::optional<StoredContents> c = PlaceNewContents(source, QStringLiteral("0000000008"), QStringLiteral("big"),
                                                                 QStringLiteral("bin"), 0, prompts);
        QVERIFY(!c);
        // The copy was tried first, and UploadCancelled must not appear in the list.
        QCOMPARE(prompts.calls, (QStringList{QStringLiteral("copy"), Tell(ContentPrompts::Notice::DiskFull)}));
        QVERIFY2(prompts.where.startsWith(staging), qPrintable(prompts.where));
    }

    // A staged copy whose row cannot be stored is removed again.
    void aStagedCopyGoesWhenItsRowFails()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        RecordingPrompts prompts;
        std::optional<StoredContents> c = PlaceNewContents(folder.writeSource(QStringLiteral("b.bin"), "bytes"),
                                                           QStringLiteral("0000000001"), QStringLiteral("b"),
                                                           QStringLiteral("bin"), 0, prompts);
        QVERIFY(c);
        // Set up only after the copy has been staged, so the failure hits the insert while there
        // is a copy to remove.
        QVERIFY(folder.exec(QStringLiteral("create trigger refuse before insert on wj begin select raise(abort,'no'); end")));
        FileFields f;
        f.bh = QStringLiteral("0000000001");
        QCOMPARE(StoreNewContents(folder.db(), f, &*c, QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("t")),
                 InsertResult::InsertFailed);
        // Only Lf may remain, so the staging area is gone; the next check shows that nothing was
        // moved into Lf.
        QCOMPARE(QDir(folder.path() + QStringLiteral("/Data")).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Lf")});
        QVERIFY(QDir(folder.path() + QStringLiteral("/Data/Lf")).isEmpty());
    }

    // A row whose delete is refused keeps its outside copy in place; one
    // that goes takes its folder along.
    void deletingPutsTheOutsideCopyBackWhenTheRowStays_data()
    {
        // Decides whether a trigger refuses the delete, and with it whether row, copy and folder
        // must all stay or all go.
        QTest::addColumn<bool>("refused");
        QTest::newRow("deleted") << false;
        QTest::newRow("refused") << true;
    }
    void deletingPutsTheOutsideCopyBackWhenTheRowStays()
    {
        QFETCH(bool, refused);
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        DocumentDatabase& db = folder.db();
        const QString bh = QStringLiteral("0000000003");
        const QString lj = LargeFilePath(bh, QStringLiteral("c.bin"));
        QVERIFY(QDir().mkpath(LargeFileFolder(bh)));
        QFile copy(lj);
        QVERIFY(copy.open(QIODevice::WriteOnly) && copy.write("outside") == 7);
        // Closing writes out buffered bytes before the delete moves or removes the file.
        copy.close();
        // The row is inserted directly and names the copy made above; 7 is the length of
        // "outside".
        QVERIFY(db.ExecuteSql(QStringLiteral("insert into wj(bh,mc,lx,lj,dxsz) values (?,'c','bin',?,7)"), {bh, lj}));
        const qint64 id = db.LastInsertId();
        if (refused)
            QVERIFY(mxtest::AddRefusal(db, QStringLiteral("create trigger refuse before delete on wj begin select raise(abort,'no'); end")));
        const DeletedFile file = DeleteWithOutsideCopy(db, id);
        QCOMPARE(file.result, refused ? DeletedFile::Result::RowFailed : DeletedFile::Result::Deleted);
        // The name fields are filled in even when the delete is refused, so a caller can say which
        // file it was.
        QVERIFY(file.known);
        QCOMPARE(file.bh + QLatin1Char(' ') + file.mc + QLatin1Char('.') + file.lx, bh + QStringLiteral(" c.bin"));
        QCOMPARE(folder.count(QStringLiteral("select count(*) from wj")), qint64(refused ? 1 : 0));
        // Empty here means that the copy is gone from its path.
        QCOMPARE(Read(lj), refused ? QByteArray("outside") : QByteArray());
        QCOMPARE(QFileInfo::exists(LargeFileFolder(bh)), refused);
        QCOMPARE(HiddenEntries(folder.path() + QStringLiteral("/Data/Lf")), QStringList());
        // A row that has gone already is deleted again as a no-op.
        const DeletedFile again = DeleteWithOutsideCopy(db, id + 100);
        QCOMPARE(again.result, DeletedFile::Result::Deleted);
        // No row has this id. The result is still Deleted, and known being false is what tells the
        // two apart.
        QVERIFY(!again.known);
    }

    // Stores contents in a row and extracts them again to a file named from mc and lx in the
    // working folder.
    void theRowsBytesBecomeTheWorkingCopy()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        DocumentDatabase& db = folder.db();
        const QString source = folder.writeSource(QStringLiteral("d.txt"), "row bytes");
        FileFields f;
        f.bh = QStringLiteral("0000000001");
        f.mc = QStringLiteral("d");
        f.lx = QStringLiteral("txt");
        StoredContents contents;
        contents.sourcePath = source;
        contents.size = 9;
        qint64 id = 0;
        QCOMPARE(InsertFile(db, f, contents, QStringLiteral("1"), QStringLiteral("Admin"), QStringLiteral("2024-01-02 03:04:05"), &id),
                 InsertResult::Stored);
        const QString working = MakeWorkingFolder(QStringLiteral("Admin"), f.bh);
        const QString copy = ExtractToWorkingCopy(db, id, working, f);
        // The working folder's path already ends in a separator, so the file name is simply added.
        QCOMPARE(copy, working + QStringLiteral("d.txt"));
        QCOMPARE(Read(copy), QByteArray("row bytes"));
        // An empty result means no copy was made: first without a working folder, then for an id
        // that has no row.
        QCOMPARE(ExtractToWorkingCopy(db, id, QString(), f), QString());
        QCOMPARE(ExtractToWorkingCopy(db, id + 1, working, f), QString());
    }
};

// Starts a core application without widgets, so a window opened by the service could not work
// here.
QTEST_GUILESS_MAIN(ContentServiceTest)
#include "test_content_service.moc"
