// Where the contents of a new or changed file go: the size limit, the
// outside copy in Data/Lf/<bh>/, and the faults around changing a file
// whose place changes (the limit moved, a small source for a large file,
// a large source for a small one, a failure in between).
#include "test_record_fixture.h"

#include <QDirIterator>
#include <QPushButton>
#include <QtTest>

using namespace mx;
using mx::platform::DialogHook;
using recordtest::Desk;

namespace {

// Tells where the contents of a row live: a path means an outside copy, an empty result means the
// bytes are in the row. QString compares null and empty as equal, so checks against QString()
// accept both an empty and a null column.
QString lj(Desk& desk, qint64 id)
{
    return desk.folder.scalar(QStringLiteral("select lj from wj where id=%1").arg(id));
}

// Counts the bytes held in the row itself. For a file kept outside this is 0, while dxsz still
// gives the real size; the tests read both to tell the two cases apart.
qint64 storedSize(Desk& desk, qint64 id)
{
    return desk.folder.db().ContentsSize(id);
}

// Every file under Data/Lf, relative to it.
QStringList largeFiles(Desk& desk)
{
    QStringList out;
    // The closing slash belongs to the root, so cutting root.size() characters leaves a path such
    // as "0000000001/big.bin" with no slash in front.
    const QString root = desk.folder.path() + QStringLiteral("/Data/Lf/");
    // Hidden files are listed too, so a leftover whose name begins with a dot would also break the
    // exact comparisons made with this list.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out.append(it.next().mid(root.size()));
    // QDirIterator promises no order, and the callers compare whole lists.
    out.sort();
    return out;
}

// Opens the file, starts 修改 and picks a new source with "…".
void changeWithSource(Desk& desk, qint64 id, const QString& source)
{
    desk.loadList();
    desk.open(id);
    desk.click("修改透明标签");
    // With an empty source the panel stays in 修改 with the file as it was opened, which is how the
    // tests change fields without touching the contents.
    if (!source.isEmpty()) {
        // The answer has to wait in the queue before the click, because the click itself asks for
        // the file.
        DialogHook::queueFile(source);
        desk.panel()->findChild<QPushButton*>(QStringLiteral("文件名称超级按钮"))->click();
    }
}

}  // namespace

// Each test builds its own Desk, so the first file stored gets the number 0000000001 and the
// expected paths can be written out. Many tests set the limit twice: its value at the store
// decides where the contents start, its value at the change decides where a newly picked source
// goes.
class ContentsPlaceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The limit counts in units of 1024 * 1024 bytes and is inclusive: 10 * 1048576 = 10485760
    // bytes still fit in the row, and one more goes outside. Under limit 0 a single byte is
    // already too large, but an empty file is not above 0 and stays in the row.
    void sizeLimit_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("outside");
        QTest::newRow("exactly 10 MB") << 10 << qint64(10485760) << false;
        QTest::newRow("one byte more") << 10 << qint64(10485761) << true;
        QTest::newRow("limit 0, one byte") << 0 << qint64(1) << true;
        QTest::newRow("limit 0, empty file") << 0 << qint64(0) << false;
    }
    void sizeLimit()
    {
        QFETCH(int, limit);
        QFETCH(qint64, size);
        QFETCH(bool, outside);
        Desk desk;
        // Set before the store, since storing is the moment at which the size is held against the
        // limit.
        session().SizeLimitMB = limit;
        const QByteArray bytes = Desk::Bytes(size, 11);
        const qint64 id = desk.store(desk.source(QStringLiteral("数据 包.bin"), bytes));
        QVERIFY(id > 0);
        // The recorded size is the real one in both branches, also when the row itself holds no
        // bytes.
        QCOMPARE(desk.folder.count(QStringLiteral("select dxsz from wj where id=%1").arg(id)), size);
        // The name has Chinese characters and a blank, so it must reach the disk and the lj column
        // unchanged.
        const QString copy = desk.largeFolder(QStringLiteral("0000000001")) + QStringLiteral("/数据 包.bin");
        if (outside) {
            QCOMPARE(lj(desk, id), copy);
            QCOMPARE(storedSize(desk, id), 0);
            QCOMPARE(Desk::FileBytes(copy), bytes);
            // The list must hold the finished copy and nothing else, so a temporary file left
            // behind under Data/Lf would fail here.
            QCOMPARE(largeFiles(desk), QStringList{QStringLiteral("0000000001/数据 包.bin")});
        } else {
            QCOMPARE(lj(desk, id), QString());
            QCOMPARE(desk.storedBytes(id), bytes);
            QVERIFY(largeFiles(desk).isEmpty());
        }
    }

    void existingOutsideCopyIsReplacedOnlyWhenAllowed()
    {
        Desk desk;
        session().SizeLimitMB = 0;
        // The old file is put exactly where the copy of the first number belongs, although no row
        // refers to it. The clash is therefore with a file on the disk, not with a stored record.
        const QString old = desk.largeFolder(QStringLiteral("0000000001")) + QStringLiteral("/big.bin");
        QDir().mkpath(QFileInfo(old).path());
        QFile f(old);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
        f.close();
        const QByteArray bytes = Desk::Bytes(64, 2);
        desk.selectGroup(2);
        QVERIFY(desk.add(desk.source(QStringLiteral("big.bin"), bytes)));
        DialogHook::clearShown();
        // Saving asks more than one question here. The first answer lets the save go on, the
        // second one refuses to overwrite the old file, which is the last box shown.
        DialogHook::queueAnswer(platform::AnswerYes);
        DialogHook::queueAnswer(platform::AnswerNo);
        desk.click("保存透明标签");
        QCOMPARE(DialogHook::shown().last().text,
                 QStringLiteral("系统存在同名文件,是否继续?  如果继续操作,以前的同名文件将被覆盖."));
        QCOMPARE(DialogHook::shown().last().icon, platform::Icon::Question);
        // A refusal must leave all as it was: the old bytes on the disk, no row in wj, and the
        // edits still open in the panel so that they can be saved again.
        QCOMPARE(Desk::FileBytes(old), QByteArray("old"));
        QCOMPARE(desk.folder.count(QStringLiteral("select count(*) from wj")), 0);
        QVERIFY(desk.panel()->HasUnsavedEdits());

        // Saves the same edits once more without picking the source again; now the new bytes take
        // the place of the old file and one row with a filled lj appears.
        desk.save(2);
        QCOMPARE(Desk::FileBytes(old), bytes);
        QCOMPARE(desk.folder.count(QStringLiteral("select count(*) from wj where lj<>''")), 1);
        QCOMPARE(largeFiles(desk), QStringList{QStringLiteral("0000000001/big.bin")});
    }

    // A file stored in its row stays there after the limit was lowered.
    void rowDecidesAfterTheLimitWasLowered()
    {
        Desk desk;
        const QByteArray bytes = Desk::Bytes(5000, 3);
        const qint64 id = desk.store(desk.source(QStringLiteral("a.txt"), bytes));
        // Lowered only after the store. By the new limit 5000 bytes would count as large, so code
        // that judged by size instead of by the row would look for an outside copy that was never
        // made.
        session().SizeLimitMB = 0;
        DialogHook::clearShown();
        changeWithSource(desk, id, QString());
        QVERIFY(!DialogHook::shownTexts().join(QLatin1Char('\n')).contains(QStringLiteral("已经被移动或删除")));
        // Starting the change wrote the stored bytes out as a working copy in the folder of the
        // number.
        QCOMPARE(Desk::FileBytes(desk.workingFolder(QStringLiteral("0000000001")) + QStringLiteral("a.txt")), bytes);
        QVERIFY(!desk.box("名称编辑框")->isReadOnly());
        // Touches a field and not the contents, so the save has to leave the bytes in the row and
        // lj empty even though the limit now says otherwise.
        desk.panel()->customBox(1)->setText(QStringLiteral("x"));
        desk.save();
        QCOMPARE(desk.storedBytes(id), bytes);
        QCOMPARE(lj(desk, id), QString());
        QVERIFY(largeFiles(desk).isEmpty());
    }

    // An outside copy stays outside after the limit was raised.
    void rowDecidesAfterTheLimitWasRaised()
    {
        Desk desk;
        session().SizeLimitMB = 0;
        const QByteArray bytes = Desk::Bytes(5000, 3);
        const qint64 id = desk.store(desk.source(QStringLiteral("big.bin"), bytes));
        // Kept from before the limit changes, to show later that the very same path is still in
        // use.
        const QString copy = lj(desk, id);
        QVERIFY(!copy.isEmpty());
        session().SizeLimitMB = 10;
        changeWithSource(desk, id, QString());
        // OutsidePath() is state outside the panel: during a change it names the outside copy of
        // the opened file. It has to come from the row, as 5000 bytes are far below the new limit
        // of 10 MB.
        QCOMPARE(OutsidePath(), copy);
        QCOMPARE(desk.icons()->EntryText(), QStringLiteral("big.bin"));
        QVERIFY(desk.box("名称编辑框")->isReadOnly());  // its name is the outside copy's
        desk.panel()->customBox(3)->setText(QStringLiteral("y"));
        desk.save();
        // Custom box 3 is stored in column b3. The field is written while lj, the empty contents
        // of the row and the outside copy stay untouched.
        QCOMPARE(desk.folder.scalar(QStringLiteral("select b3 from wj where id=%1").arg(id)), QStringLiteral("y"));
        QCOMPARE(lj(desk, id), copy);
        QCOMPARE(storedSize(desk, id), 0);
        QCOMPARE(Desk::FileBytes(copy), bytes);
    }

    // The size of the new source decides, not the old place: 700 bytes under a limit of 10 MB go
    // into the row. The save then has to undo the outside storage completely, which means an empty
    // lj, no folder and an empty OutsidePath().
    void smallSourceReplacingALargeFile()
    {
        Desk desk;
        session().SizeLimitMB = 0;
        const qint64 id = desk.store(desk.source(QStringLiteral("big.bin"), Desk::Bytes(5000, 3)));
        session().SizeLimitMB = 10;
        const QByteArray small = Desk::Bytes(700, 4);
        changeWithSource(desk, id, desk.source(QStringLiteral("small.txt"), small));
        // The name can be edited as soon as the small source is picked, before anything is saved,
        // because it no longer belongs to an outside copy.
        QVERIFY(!desk.box("名称编辑框")->isReadOnly());
        desk.save();
        QCOMPARE(desk.storedBytes(id), small);
        QCOMPARE(lj(desk, id), QString());
        QCOMPARE(desk.folder.count(QStringLiteral("select dxsz from wj where id=%1").arg(id)), 700);
        // The whole folder of the number goes, not just the file in it.
        QVERIFY(!QFileInfo::exists(desk.largeFolder(QStringLiteral("0000000001"))));
        QCOMPARE(OutsidePath(), QString());
    }

    // A box of no title of its own shows the default title.
    void emptyNumberBoxHasTheDefaultTitle()
    {
        Desk desk;
        // The prompt is called directly, so no file has to be opened or deleted to bring up the
        // box.
        ContentPromptsUi(desk.window.get()).Tell(ContentPrompts::Notice::EmptyNumber);
        const platform::ShownBox box = DialogHook::shown().last();
        QCOMPARE(box.text, QStringLiteral("编号为空，禁止删除！"));
        QCOMPARE(box.title, QStringLiteral("信息："));
        QCOMPARE(box.icon, platform::Icon::None);
    }

    // The outside folder goes only once the new contents are stored.
    void failedChangeKeepsTheOutsideCopy()
    {
        Desk desk;
        session().SizeLimitMB = 0;
        const QByteArray big = Desk::Bytes(5000, 3);
        const qint64 id = desk.store(desk.source(QStringLiteral("big.bin"), big));
        const QString copy = lj(desk, id);
        session().SizeLimitMB = 10;
        // This change would move the contents from the outside copy into the row, which makes the
        // outside folder due for removal.
        changeWithSource(desk, id, desk.source(QStringLiteral("small.txt"), Desk::Bytes(700, 4)));
        // From here every update of a row in wj is aborted with the text x. The trigger is created
        // after the source was picked, so that the save is what fails; its text shows up after the
        // line break in the message.
        QVERIFY(desk.folder.exec(QStringLiteral("create trigger refuse before update on wj begin select raise(abort,'x'); end")));
        desk.save();
        QCOMPARE(DialogHook::shownTexts().last(), QStringLiteral("修改文件失败!\nx"));
        QCOMPARE(lj(desk, id), copy);
        // Had the folder been removed before the update went through, lj would now name a file
        // that no longer exists and the contents would be lost.
        QCOMPARE(Desk::FileBytes(copy), big);
    }

    // A large source chosen during 修改 is copied into the large-file folder
    // before the row names it.
    void largeSourceDuringChangeIsCopiedIn()
    {
        Desk desk;
        const qint64 id = desk.store(desk.source(QStringLiteral("a.txt"), Desk::Bytes(100, 1)));
        // The file was stored in its row first; with limit 0 the 9000 bytes of the new source
        // count as large, so the contents have to move from the row to the outside.
        session().SizeLimitMB = 0;
        const QByteArray big = Desk::Bytes(9000, 5);
        const QString source = desk.source(QStringLiteral("大文件.dat"), big);
        changeWithSource(desk, id, source);
        QVERIFY(desk.box("名称编辑框")->isReadOnly());
        desk.save();
        const QString copy = desk.largeFolder(QStringLiteral("0000000001")) + QStringLiteral("/大文件.dat");
        QCOMPARE(lj(desk, id), copy);
        // The earlier 100 bytes must not stay behind in the row, or the file would have two
        // different contents.
        QCOMPARE(storedSize(desk, id), 0);
        // The source is deleted before the copy is read, which proves that the bytes were really
        // copied and that nothing still depends on the source.
        QVERIFY(QFile::remove(source));
        QCOMPARE(Desk::FileBytes(copy), big);
        QCOMPARE(largeFiles(desk), QStringList{QStringLiteral("0000000001/大文件.dat")});
        QCOMPARE(desk.folder.count(QStringLiteral("select dxsz from wj where id=%1").arg(id)), 9000);
    }

    void largeSourceReplacingALargeFileOfTheSameName()
    {
        Desk desk;
        session().SizeLimitMB = 0;
        const qint64 id = desk.store(desk.source(QStringLiteral("big.bin"), Desk::Bytes(5000, 3)));
        const QByteArray second = Desk::Bytes(6000, 6);
        QDir().mkpath(desk.folder.path() + QStringLiteral("/v2"));
        // A folder of its own lets the second source carry the name big.bin as well. Old and new
        // copy then share one path, so clearing away the old copy after the change would destroy
        // the new one.
        const QString source = desk.folder.path() + QStringLiteral("/v2/big.bin");
        QFile f(source);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(second);
        f.close();
        changeWithSource(desk, id, source);
        desk.save();
        QCOMPARE(Desk::FileBytes(lj(desk, id)), second);
        QCOMPARE(largeFiles(desk), QStringList{QStringLiteral("0000000001/big.bin")});
    }

    void largeSourceReplacingALargeFileOfAnotherName()
    {
        Desk desk;
        session().SizeLimitMB = 0;
        const qint64 id = desk.store(desk.source(QStringLiteral("old.bin"), Desk::Bytes(5000, 3)));
        changeWithSource(desk, id, desk.source(QStringLiteral("new.bin"), Desk::Bytes(10, 3)));
        desk.save();
        // With a different name the old copy is not overwritten, so it has to be removed by
        // itself; only new.bin may remain in the folder of the number.
        QCOMPARE(largeFiles(desk), QStringList{QStringLiteral("0000000001/new.bin")});
        QCOMPARE(desk.folder.scalar(QStringLiteral("select mc from wj where id=%1").arg(id)), QStringLiteral("new"));
    }

    // A working copy that has gone: the stored contents are kept.
    void missingWorkingCopyKeepsTheStoredContents()
    {
        Desk desk;
        const QByteArray bytes = Desk::Bytes(2500, 7);
        const qint64 id = desk.store(desk.source(QStringLiteral("a.txt"), bytes));
        changeWithSource(desk, id, QString());
        // Removed after the change was started, so the save finds no working copy. Taking that for
        // an empty file would replace 2500 stored bytes with nothing.
        QVERIFY(QFile::remove(desk.workingFolder(QStringLiteral("0000000001")) + QStringLiteral("a.txt")));
        desk.box("名称编辑框")->setText(QStringLiteral("b"));
        desk.save();
        // The new name is stored all the same: the lost working copy holds back the contents, not
        // the fields.
        QCOMPARE(desk.folder.scalar(QStringLiteral("select mc from wj where id=%1").arg(id)), QStringLiteral("b"));
        QCOMPARE(desk.storedBytes(id), bytes);
        QCOMPARE(desk.folder.count(QStringLiteral("select dxsz from wj where id=%1").arg(id)), 2500);
    }

    // The panel's entry names the previous file's working copy: storing
    // another file never takes it.
    void anotherFilesWorkingCopyIsNeverTaken()
    {
        Desk desk;
        const QByteArray a = Desk::Bytes(100, 1);
        const QByteArray b = Desk::Bytes(200, 2);
        const qint64 idA = desk.store(desk.source(QStringLiteral("same.txt"), a));
        const qint64 idB = desk.store(desk.source(QStringLiteral("other.txt"), b));
        desk.loadList();
        desk.open(idA);
        // From here the icon lookup returns a null pixmap. The entry must still change to
        // other.txt, because its text says whose working copy the panel is showing.
        IconViewPane::IconSource() = [](const QString&) { return QPixmap(); };
        desk.open(idB);
        QCOMPARE(desk.icons()->EntryText(), QStringLiteral("other.txt"));
        desk.click("修改透明标签");
        // Saved without a new source. If the entry of the first file were still in use, the second
        // row would now hold the 100 bytes of same.txt instead of its own 200.
        desk.save();
        QCOMPARE(desk.storedBytes(idA), a);
        QCOMPARE(desk.storedBytes(idB), b);
    }

    // A second source that cannot be prepared leaves its name in the boxes:
    // storing then takes that file or nothing, never the bytes of the file
    // chosen or opened before.
    void aSourceThatCannotBePreparedIsNotStoredAsAnother_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::newRow("增加") << true;
        QTest::newRow("修改") << false;
    }
    // Both ways begin with a.txt in the panel and then pick b.txt, whose working copy fails. An
    // add can still read the chosen source and stores its 400 bytes; a change refuses and keeps
    // the row as it was.
    void aSourceThatCannotBePreparedIsNotStoredAsAnother()
    {
        QFETCH(bool, adding);
        Desk desk;
        const QByteArray a = Desk::Bytes(300, 3);
        const QByteArray b = Desk::Bytes(400, 4);
        const QString sourceA = desk.source(QStringLiteral("a.txt"), a);
        const QString sourceB = desk.source(QStringLiteral("b.txt"), b);
        qint64 id = 0;
        if (adding) {
            desk.selectGroup(2);
            QVERIFY(desk.add(sourceA));
        } else {
            id = desk.store(sourceA);
            changeWithSource(desk, id, QString());
        }
        // The working copy of b.txt cannot be written.
        QVERIFY(QDir().mkpath(desk.workingFolder(QStringLiteral("0000000001")) + QStringLiteral("b.txt")));
        DialogHook::clearShown();
        // A folder named b.txt now stands where the working copy should be written, so the
        // preparation ends with error 02 although the source itself can be read.
        DialogHook::queueFile(sourceB);
        desk.panel()->findChild<QPushButton*>(QStringLiteral("文件名称超级按钮"))->click();
        QCOMPARE(DialogHook::shownTexts(), QStringList{QStringLiteral("准备上传失败! 错误代码: 02")});
        // The box already says b while the last good working copy is that of a.txt. A save that
        // fell back on that copy would store the bytes of a under the name b.
        QCOMPARE(desk.box("名称编辑框")->text(), QStringLiteral("b"));
        QCOMPARE(desk.icons()->count(), 0);  // a.txt's entry went with its choice
        desk.save();
        if (adding) {
            QCOMPARE(desk.folder.count(QStringLiteral("select count(*) from wj")), 1);
            id = desk.folder.count(QStringLiteral("select max(id) from wj"));
            QCOMPARE(desk.folder.scalar(QStringLiteral("select mc from wj where id=%1").arg(id)), QStringLiteral("b"));
            QCOMPARE(desk.storedBytes(id), b);
        } else {
            QCOMPARE(DialogHook::shownTexts().last(), QStringLiteral("找不到所选文件的工作副本，文件内容未保存!"));
            // The name is refused together with the contents, so the row does not end up called b
            // with the bytes of a; the edits stay open in the panel.
            QCOMPARE(desk.folder.scalar(QStringLiteral("select mc from wj where id=%1").arg(id)), QStringLiteral("a"));
            QCOMPARE(desk.storedBytes(id), a);
            QVERIFY(desk.panel()->HasUnsavedEdits());
        }
    }

    void outsideCopyOfANewFileCannotBeMade()
    {
        Desk desk;
        session().SizeLimitMB = 0;
        // A file where the folder of the number must go.
        QFile blocker(desk.largeFolder(QStringLiteral("0000000001")));
        // Opening for writing creates an empty file, and no folder can be made under a name that a
        // file already has.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        desk.selectGroup(2);
        QVERIFY(desk.add(desk.source(QStringLiteral("big.bin"), 10)));
        desk.save();
        QCOMPARE(DialogHook::shownTexts().last(), QStringLiteral("创建目录失败!"));
        // A row stored in spite of the failure would name an outside copy that does not exist. The
        // edits are kept, so the user can try again.
        QCOMPARE(desk.folder.count(QStringLiteral("select count(*) from wj")), 0);
        QVERIFY(desk.panel()->HasUnsavedEdits());
    }
};

// The include of the .moc file that follows is needed because a class with Q_OBJECT is declared in
// a .cpp file.
QTEST_MAIN(ContentsPlaceTest)
#include "test_contents_place.moc"
