// Adds, changes and deletes of outside copies stopped at each step, as a
// kill there would leave them, and the recovery pass afterwards: the row
// and its copy are either wholly as before or wholly as after, and nothing
// is left in the staging and set-aside areas.
#include "db/document_database.h"
#include "files/content_service.h"
#include "files/file_contents_paths.h"
#include "files/file_store.h"
#include "files/outside_copies.h"
#include "program_folder.h"
#include "quiet_prompts.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QtTest>

using namespace mx;
using contenttest::QuietPrompts;
using contenttest::Read;

namespace {

// Every file below Data except the database, as paths below Data.
QStringList FilesBesideTheDatabase(const QString& root)
{
    QStringList files;
    const QString data = root + QStringLiteral("/Data/");
    QDirIterator it(data, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next().mid(data.size());
        if (!path.startsWith(QLatin1String("files.dat")))
            files << path;
    }
    files.sort();
    return files;
}

const QString kBh = QStringLiteral("0000000001");

enum class Work { Add, AddRenumbered, ChangeSameName, ChangeNewName, ChangeToInside, Delete, DeleteShared };

struct Fixture {
    mxtest::ProgramFolder folder;
    qint64 id = 0;

    DocumentDatabase& db() { return folder.db(); }

    // The row of file 1, stored outside as old.bin holding "old" (with
    // renumber, under the next number when 1 was taken meanwhile).
    bool storeOld(bool renumber = false)
    {
        if (!folder.openSession())
            return false;
        QuietPrompts prompts;
        std::optional<StoredContents> c = PlaceNewContents(folder.writeSource(QStringLiteral("old.bin"), "old"), kBh,
                                                           QStringLiteral("old"), QStringLiteral("bin"), 0, prompts);
        InsertOptions options;
        options.renumber = renumber;
        return c && StoreNewContents(db(), fields(QStringLiteral("old")), &*c, QStringLiteral("1"),
                                     QStringLiteral("Admin"), QStringLiteral("t"), &id, options)
                        == InsertResult::Stored;
    }
    FileFields fields(const QString& mc) const
    {
        FileFields f;
        f.bh = kBh;
        f.mc = mc;
        f.lx = QStringLiteral("bin");
        return f;
    }
    // Changes file 1 to new bytes under name mc, outside or in the row.
    void change(const QString& mc, bool outside)
    {
        ShownFile shown;
        shown.id = id;
        shown.bh = kBh;
        shown.storedLj = folder.scalar(QStringLiteral("select lj from wj where id=%1").arg(id));
        shown.source = folder.writeSource(mc + QStringLiteral(".bin"), "new bytes");
        shown.workingCopy = outside ? QString() : shown.source;
        shown.sourceLarge = outside;
        shown.sourcePicked = true;
        QuietPrompts prompts;
        std::optional<ChangedContents> placed = PlaceChangedContents(db(), shown, kBh, mc, QStringLiteral("bin"), prompts);
        if (placed)
            StoreChangedContents(db(), id, fields(mc), *placed, QStringLiteral("Admin"), QStringLiteral("t"));
    }
    void work(Work work)
    {
        switch (work) {
        case Work::Add:
            if (!storeOld() && !id)
                id = folder.count(QStringLiteral("select max(id) from wj"));
            break;
        case Work::AddRenumbered:
            storeOld(true);
            id = folder.count(QStringLiteral("select max(id) from wj where mc='old'"));
            break;
        case Work::ChangeSameName:
            change(QStringLiteral("old"), true);
            break;
        case Work::ChangeNewName:
            change(QStringLiteral("new"), true);
            break;
        case Work::ChangeToInside:
            change(QStringLiteral("new"), false);
            break;
        case Work::Delete:
        case Work::DeleteShared:
            DeleteWithOutsideCopy(db(), id);
            break;
        }
    }
    // Runs the work and stops it at step, as a kill would.
    bool stopAt(Work w, OutsideStep step)
    {
        bool reached = false;
        SetOutsideStepHook([&](OutsideStep at) {
            reached = reached || at == step;
            return at != step;
        });
        work(w);
        SetOutsideStepHook({});
        return reached;
    }
    // What the archive holds for file 1: "gone", or its name, where its
    // bytes are ("in the row" or the path below Data) and the bytes.
    QString state()
    {
        StoredRow row;
        if (!ReadFileRow(db(), id, &row))
            return QStringLiteral("gone");
        QByteArray bytes;
        QString where = QStringLiteral("in the row");
        if (row.lj.isEmpty()) {
            const QString out = folder.path() + QStringLiteral("/check.bin");
            if (ReadContents(db(), id, out))
                bytes = Read(out);
            QFile::remove(out);
        } else {
            where = row.lj.mid(folder.path().size() + 6);
            bytes = Read(row.lj);
        }
        return row.fields.mc + QLatin1Char(' ') + where + QLatin1Char(' ') + QString::fromLatin1(bytes);
    }
};

}  // namespace

class OutsideRecoveryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { SetOutsideStepHook({}); }

    void stoppedWorkIsFinishedOrUndone_data()
    {
        QTest::addColumn<Work>("work");
        QTest::addColumn<OutsideStep>("step");
        QTest::addColumn<QString>("after");  // the state once recovered
        QTest::addColumn<QString>("done");   // what the recovery did: f(inished), r(estored), d(eleted leftovers)
        const QString old = QStringLiteral("old Lf/0000000001/old.bin old");
        const QString same = QStringLiteral("old Lf/0000000001/old.bin new bytes");
        const QString renamed = QStringLiteral("new Lf/0000000001/new.bin new bytes");
        const QString inside = QStringLiteral("new in the row new bytes");
        const QString gone = QStringLiteral("gone");
        using S = OutsideStep;
        // A staged copy without a committed row.
        QTest::newRow("add, staged") << Work::Add << S::Staged << gone << "d";
        QTest::newRow("change, staged") << Work::ChangeSameName << S::Staged << old << "d";
        // A staged copy whose row was committed, before and after the move.
        QTest::newRow("add, committed") << Work::Add << S::Committed << old << "f";
        QTest::newRow("add, moved in") << Work::Add << S::MovedIn << old << "f";
        // An add whose number another workstation took: its staged copy
        // moves to the next number before the row is committed.
        const QString next = QStringLiteral("old Lf/0000000002/old.bin old");
        QTest::newRow("renumbered add, staged") << Work::AddRenumbered << S::Staged << gone << "d";
        QTest::newRow("renumbered add, restaged") << Work::AddRenumbered << S::Restaged << gone << "d";
        QTest::newRow("renumbered add, committed") << Work::AddRenumbered << S::Committed << next << "f";
        QTest::newRow("renumbered add, moved in") << Work::AddRenumbered << S::MovedIn << next << "f";
        QTest::newRow("same name, committed") << Work::ChangeSameName << S::Committed << same << "f";
        QTest::newRow("same name, moved in") << Work::ChangeSameName << S::MovedIn << same << "f";
        // A set-aside copy whose row still names it.
        QTest::newRow("new name, set aside") << Work::ChangeNewName << S::SetAside << old << "rd";
        QTest::newRow("to the row, set aside") << Work::ChangeToInside << S::SetAside << old << "r";
        QTest::newRow("delete, set aside") << Work::Delete << S::SetAside << old << "r";
        QTest::newRow("delete shared, set aside") << Work::DeleteShared << S::SetAside << old << "r";
        // A set-aside copy given up by a committed change or delete.
        QTest::newRow("new name, committed") << Work::ChangeNewName << S::Committed << renamed << "fd";
        QTest::newRow("new name, aside gone") << Work::ChangeNewName << S::AsideGone << renamed << "f";
        QTest::newRow("to the row, committed") << Work::ChangeToInside << S::Committed << inside << "d";
        QTest::newRow("delete, committed") << Work::Delete << S::Committed << gone << "d";
        QTest::newRow("delete shared, committed") << Work::DeleteShared << S::Committed << gone << "d";
    }
    void stoppedWorkIsFinishedOrUndone()
    {
        QFETCH(Work, work);
        QFETCH(OutsideStep, step);
        QFETCH(QString, after);
        QFETCH(QString, done);
        const QString gone = QStringLiteral("gone");
        Fixture f;
        QVERIFY(f.folder.valid());
        if (work == Work::AddRenumbered) {
            QVERIFY(f.folder.openSession());
            QVERIFY(f.folder.exec(QStringLiteral("insert into wj(bh,mc,lx,lj,dxsz) values ('%1','other','txt','',0)").arg(kBh)));
            QVERIFY(f.folder.exec(QStringLiteral("update zdbh set nr='1' where xm='文件编号'")));
        } else if (work != Work::Add) {
            QVERIFY(f.storeOld());
        }
        // A second row of the same number keeps its copy in the same folder.
        qint64 twin = 0;
        if (work == Work::DeleteShared) {
            const QString lj = LargeFilePath(kBh, QStringLiteral("twin.bin"));
            QFile t(lj);
            QVERIFY(t.open(QIODevice::WriteOnly) && t.write("twin") == 4);
            t.close();
            QVERIFY(f.db().ExecuteSql(QStringLiteral("insert into wj(bh,mc,lx,lj,dxsz) values (?,'twin','bin',?,4)"),
                                      {kBh, lj}));
            twin = f.db().LastInsertId();
        }
        QVERIFY2(f.stopAt(work, step), "the work never came to the step");

        const OutsideRecovery recovered = RecoverOutsideCopies(f.db());
        QCOMPARE(f.state(), after);
        if (work == Work::AddRenumbered)
            QCOMPARE(f.folder.scalar(QStringLiteral("select nr from zdbh where xm='文件编号'")),
                     after == gone ? QStringLiteral("1") : QStringLiteral("2"));
        QString did;
        if (!recovered.finished.isEmpty())
            did += QLatin1Char('f');
        if (!recovered.restored.isEmpty())
            did += QLatin1Char('r');
        if (!recovered.removed.isEmpty())
            did += QLatin1Char('d');
        QCOMPARE(did, done);
        QVERIFY(!recovered.LogText().isEmpty());
        // Nothing but the copies the rows name is left.
        QStringList expected;
        if (after.contains(QLatin1String("Lf/")))
            expected << after.section(QLatin1Char(' '), 1, 1);
        if (twin) {
            QCOMPARE(Read(LargeFilePath(kBh, QStringLiteral("twin.bin"))), QByteArray("twin"));
            expected << QStringLiteral("Lf/0000000001/twin.bin");
        }
        expected.sort();
        QCOMPARE(FilesBesideTheDatabase(f.folder.path()), expected);
        QVERIFY(!QFileInfo::exists(f.folder.path() + QStringLiteral("/Data/Lf.staged")));
        QVERIFY(!QFileInfo::exists(f.folder.path() + QStringLiteral("/Data/Lf.aside")));
        // A second pass finds nothing to do.
        QVERIFY(RecoverOutsideCopies(f.db()).empty());
    }

    // A change or delete of a number recovers what a kill left of it first.
    void theNextUseOfANumberRecoversIt()
    {
        Fixture f;
        QVERIFY(f.storeOld());
        SetOutsideStepHook([](OutsideStep at) { return at != OutsideStep::Committed; });
        f.change(QStringLiteral("old"), true);
        SetOutsideStepHook({});
        QVERIFY(IsStagedCopyPath(f.folder.scalar(QStringLiteral("select lj from wj"))));
        f.change(QStringLiteral("old"), false);
        QCOMPARE(f.state(), QStringLiteral("old in the row new bytes"));
        QCOMPARE(FilesBesideTheDatabase(f.folder.path()), QStringList());
    }

    // A copy that cannot be moved now (its folder is immutable) stays where
    // it is, the row still finding it, until a later pass can move it.
    void aCopyThatCannotMoveWaitsForTheNextPass_data()
    {
        QTest::addColumn<Work>("work");
        QTest::addColumn<OutsideStep>("step");
        QTest::addColumn<QString>("immutable");  // below Data
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("after");
        QTest::newRow("staged copy") << Work::ChangeSameName << OutsideStep::Committed << "Lf/0000000001"
                                     << "old Lf.staged/0000000001/old.bin new bytes"
                                     << "old Lf/0000000001/old.bin new bytes";
        QTest::newRow("set-aside copy") << Work::Delete << OutsideStep::SetAside << "Lf"
                                        << "old Lf/0000000001/old.bin <missing>"
                                        << "old Lf/0000000001/old.bin old";
    }
    void aCopyThatCannotMoveWaitsForTheNextPass()
    {
        QFETCH(Work, work);
        QFETCH(OutsideStep, step);
        QFETCH(QString, immutable);
        QFETCH(QString, meanwhile);
        QFETCH(QString, after);
        Fixture f;
        QVERIFY(f.storeOld());
        // On a server the areas of the shared folder hold a folder per workstation.
        if (mxtest::OnPostgres())
            meanwhile.replace(QStringLiteral("Lf.staged/"), QStringLiteral("Lf.staged/") + WorkstationTag() + QLatin1Char('/'));
        QVERIFY(f.stopAt(work, step));
        const QString stuck = f.folder.path() + QStringLiteral("/Data/") + immutable;
        QVERIFY2(QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), stuck}) == 0, "chattr +i failed");
        const OutsideRecovery first = RecoverOutsideCopies(f.db());
        const QString during = f.state();
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), stuck});
        QVERIFY(first.finished.isEmpty() && first.restored.isEmpty() && first.removed.isEmpty());
        QCOMPARE(during, meanwhile);
        const OutsideRecovery second = RecoverOutsideCopies(f.db());
        QCOMPARE(f.state(), after);
        QCOMPARE(second.finished.size() + second.restored.size(), 1);
        QCOMPARE(FilesBesideTheDatabase(f.folder.path()), QStringList{after.section(QLatin1Char(' '), 1, 1)});
    }

    // The rows cannot be read: nothing on disk is touched.
    void unreadableRowsTouchNothing()
    {
        Fixture f;
        QVERIFY(f.storeOld());
        const QString staged = StagedCopyPath(kBh, QStringLiteral("left.bin"));
        QVERIFY(QDir().mkpath(QFileInfo(staged).absolutePath()));
        QFile s(staged);
        QVERIFY(s.open(QIODevice::WriteOnly) && s.write("x") == 1);
        s.close();
        QVERIFY(f.db().ExecuteSql(QStringLiteral("alter table wj rename to wj_gone")));
        const OutsideRecovery recovered = RecoverOutsideCopies(f.db());
        QVERIFY(recovered.failed);
        QVERIFY(QFileInfo::exists(staged));
        QVERIFY(!recovered.LogText().isEmpty());
    }
};

QTEST_GUILESS_MAIN(OutsideRecoveryTest)
#include "test_outside_recovery.moc"
