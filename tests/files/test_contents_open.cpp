// Opening a stored file (working copy, view count, log), a missing outside
// copy, an archive restored into another folder, launching and save-as.
#include "test_record_fixture.h"

#include "files/content_digest.h"
#include "stored_rows.h"

#include <QtTest>

using namespace mx;
using mx::platform::DialogHook;
using recordtest::Desk;

namespace {

// Reads the count straight from the row, so the tests see what was stored and not what the window
// shows. count() here returns the value of ylcs, not a number of rows.
qint64 views(Desk& desk, qint64 id)
{
    return desk.folder.count(QStringLiteral("select ylcs from wj where id=%1").arg(id));
}

}  // namespace

// Each test builds its own Desk, so the first file stored in it gets the number 0000000001 that
// the expected paths and log lines spell out. The hooks and session() are reached through static
// calls; a test that compares the whole list of shown boxes clears it just before the step it
// checks, so that boxes from storing do not count.
class ContentsOpenTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs the slot with the _data suffix first, then the test of the same name once for
    // each row added here.
    void openWritesTheWorkingCopy_data()
    {
        QTest::addColumn<int>("viewSwitch");
        // How much one open adds to ylcs: a switch of 0 counts and a switch of 1 does not, so the
        // two columns are opposites.
        QTest::addColumn<int>("raised");
        QTest::newRow("counting") << 0 << 1;
        QTest::newRow("not counting") << 1 << 0;
    }
    void openWritesTheWorkingCopy()
    {
        QFETCH(int, viewSwitch);
        QFETCH(int, raised);
        Desk desk;
        const QByteArray bytes = Desk::Bytes(70000, 12);
        // The quote, the space and the Chinese characters must come through unchanged in the SQL,
        // the path of the working copy, the panel, the icon entry and the log line.
        const qint64 id = desk.store(desk.source(QStringLiteral("年报 'final'.pdf"), bytes));
        // With the temp folder gone, the copy compared below can only have been written by the
        // open that follows.
        QVERIFY(platform::RemoveTempFolder());
        session().ViewCountSwitch = viewSwitch;
        desk.loadList();
        desk.panel()->ClearRecordPanel();
        desk.open(id);
        const QString copy = desk.workingFolder(QStringLiteral("0000000001")) + QStringLiteral("年报 'final'.pdf");
        QCOMPARE(Desk::FileBytes(copy), bytes);
        QCOMPARE(desk.box("名称编辑框")->text(), QStringLiteral("年报 'final'"));
        QCOMPARE(desk.box("分组编辑框")->text(), QStringLiteral("人事/合同"));
        QCOMPARE(desk.icons()->EntryText(), QStringLiteral("年报 'final'.pdf"));
        // An empty path means the contents came from the row: 70000 bytes stay below the size
        // limit this Desk starts with.
        QCOMPARE(OutsidePath(), QString());
        QCOMPARE(views(desk, id), raised);
        QCOMPARE(desk.logs().last(), QStringLiteral("阅览文件：0000000001，年报 'final'.pdf"));
        // Filling the boxes from the row must not count as an edit by the user.
        QVERIFY(!desk.panel()->HasUnsavedEdits());
        // Opening again replaces the working copy.
        QFile::remove(copy);
        desk.open(id);
        QCOMPARE(Desk::FileBytes(copy), bytes);
        // Each open counts again, so two opens give 2 with counting on and 0 with it off.
        QCOMPARE(views(desk, id), 2 * raised);
    }

    void aDoubleClickOnTheListOpens()
    {
        Desk desk;
        const qint64 id = desk.store(desk.source(QStringLiteral("a.txt"), 10));
        desk.store(desk.source(QStringLiteral("b.txt"), 10));
        desk.loadList();
        desk.panel()->ClearRecordPanel();
        // visualRect() answers in viewport coordinates, so the mouse events go to the viewport and
        // not to the list itself. The second stored file makes the test tell the clicked row from
        // another one.
        const QRect cell = desk.list()->visualRect(desk.list()->model()->index(desk.rowOf(id), 1));
        QTest::mouseClick(desk.list()->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(desk.list()->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(desk.box("名称编辑框")->text(), QStringLiteral("a"));
        QCOMPARE(desk.icons()->EntryText(), QStringLiteral("a.txt"));
        QVERIFY(!desk.panel()->HasUnsavedEdits());
        QCOMPARE(desk.logs().last(), QStringLiteral("阅览文件：0000000001，a.txt"));
    }

    void failedViewCountIsNotLogged()
    {
        Desk desk;
        const qint64 id = desk.store(desk.source(QStringLiteral("a.txt"), 10));
        desk.loadList();
        // The trigger fires just for updates that name ylcs, so the rest of the open still reaches
        // the table; raise(abort) makes that one statement fail.
        QVERIFY(desk.folder.exec(QStringLiteral(
            "create trigger refuse before update of ylcs on wj begin select raise(abort,'x'); end")));
        const int logs = desk.logs().size();
        DialogHook::clearShown();
        desk.open(id);
        QCOMPARE(DialogHook::shownTexts(), QStringList{QStringLiteral("更新访问数失败")});
        // A count that is switched off is still logged, as openWritesTheWorkingCopy shows; a count
        // that was tried and failed leaves no log line.
        QCOMPARE(desk.logs().size(), logs);
    }

    void workingCopyThatCannotBeWritten()
    {
        Desk desk;
        const qint64 id = desk.store(desk.source(QStringLiteral("a.txt"), 10));
        desk.loadList();
        // A folder left at the blocker's path would make its open() fail, so the temp folder goes
        // first and just the operator's level is built again.
        QVERIFY(platform::RemoveTempFolder());
        // A file where the working folder must go.
        QDir().mkpath(platform::TempFolder() + QStringLiteral("Admin"));
        // Working copies lie under temp folder, operator, file number. A plain file holding the
        // number's name keeps the folder from being created there.
        QFile blocker(platform::TempFolder() + QStringLiteral("Admin/0000000001"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const int logs = desk.logs().size();
        DialogHook::clearShown();
        desk.open(id);
        QCOMPARE(DialogHook::shownTexts(), QStringList{QStringLiteral("下载文件失败! 错误代码: 01")});
        QCOMPARE(DialogHook::shown().first().title, QStringLiteral("失败"));
        QCOMPARE(desk.box("编号编辑框")->text(), QStringLiteral("0000000001"));  // the panel is filled
        QCOMPARE(desk.icons()->count(), 0);
        // The panel is filled before the copy is written, but the view count and the log wait for
        // the copy: a failed write leaves both as they were.
        QCOMPARE(views(desk, id), 0);
        QCOMPARE(desk.logs().size(), logs);
    }

    void missingOutsideCopy_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("keep") << int(platform::AnswerYes);
        QTest::newRow("delete") << int(platform::AnswerNo);
    }
    // Both rows queue two answers. What is left in the queue afterwards shows whether the second
    // question, the one about deleting, was asked.
    void missingOutsideCopy()
    {
        QFETCH(int, answer);
        Desk desk;
        // A limit of 0 sends even this 100 byte file to an outside copy.
        session().SizeLimitMB = 0;
        const qint64 id = desk.store(desk.source(QStringLiteral("big.bin"), 100));
        const QString lj = desk.folder.scalar(QStringLiteral("select lj from wj where id=%1").arg(id));
        // Sets the size the question has to show: 13107200 / 1024 / 1024 = 12.5, hence "12.5M".
        // The real copy has 100 bytes, so the text must come from dxsz.
        desk.folder.exec(QStringLiteral("update wj set dxsz=13107200 where id=%1").arg(id));
        // Stored here, lj and the archive's own place for the copy are the same file, so removing
        // the folder leaves no copy to fall back on.
        QVERIFY(QDir(desk.largeFolder(QStringLiteral("0000000001"))).removeRecursively());
        desk.loadList();
        // The menu action works on the current row of the list.
        desk.makeCurrent(id);
        DialogHook::clearShown();
        DialogHook::queueAnswer(answer);
        DialogHook::queueAnswer(platform::AnswerYes);  // the deletion question
        desk.window->menuAction(QStringLiteral("文件"), QStringLiteral("打开"))->trigger();
        const platform::ShownBox question = DialogHook::shown().first();
        QCOMPARE(question.text, QStringLiteral("源文件: ") + lj + QStringLiteral(" Size: 12.5M, 已经被移动或删除,是否保留此条文件记录?"));
        QCOMPARE(question.icon, platform::Icon::Information);
        QCOMPARE(question.buttons, platform::Buttons::YesNo);
        QCOMPARE(desk.icons()->count(), 0);
        if (answer == platform::AnswerYes) {
            QCOMPARE(desk.folder.count(QStringLiteral("select count(*) from wj")), 1);
            QCOMPARE(desk.box("名称编辑框")->text(), QStringLiteral("big"));
            // The answer meant for the deletion question is still waiting, so keeping the record
            // asked nothing more. The open is then logged although there was no file to show.
            QCOMPARE(DialogHook::pendingAnswers(), 1);
            QCOMPARE(desk.logs().last(), QStringLiteral("阅览文件：0000000001，big.bin"));
        } else {
            // Answering no leads into the usual deletion with its own confirmation, which takes
            // the second queued answer.
            QCOMPARE(DialogHook::shown().at(1).text, QStringLiteral("确定删除选择的 1 个文件吗 ? "));
            QCOMPARE(desk.folder.count(QStringLiteral("select count(*) from wj")), 0);
            QCOMPARE(desk.logs().last(), QStringLiteral("删除文件：0000000001，big.bin"));
        }
    }

    // A restored or copied program folder: lj names the copy in the folder
    // the row was stored in, which may be gone or still there (the copy's
    // original); the archive's own copy is the one opened and launched.
    void restoredArchiveFindsItsLargeFiles_data()
    {
        QTest::addColumn<QString>("storedLj");
        QTest::addColumn<bool>("originalThere");
        QTest::newRow("another folder") << "/elsewhere/old/Data/Lf/0000000001/big.bin" << false;
        // Outside Windows, Qt does not treat a backslash as a separator, so the file name cannot
        // be had by letting QFileInfo split this path.
        QTest::newRow("windows path") << "C:\\墨匣\\Data\\Lf\\0000000001\\big.bin" << false;
        // The path is left empty because it lies in a temporary folder whose name is known only at
        // run time; the test fills it in.
        QTest::newRow("the original's copy still there") << "" << true;
    }
    void restoredArchiveFindsItsLargeFiles()
    {
        QFETCH(QString, storedLj);
        QFETCH(bool, originalThere);
        Desk desk;
        session().SizeLimitMB = 0;
        const QByteArray bytes = Desk::Bytes(900, 3);
        const qint64 id = desk.store(desk.source(QStringLiteral("big.bin"), bytes));
        // Declared outside the if so that it lives to the end of the test: its destructor deletes
        // the folder, and the original's copy must still exist while the file is opened and
        // launched.
        QTemporaryDir original;
        if (originalThere) {
            storedLj = original.path() + QStringLiteral("/Data/Lf/0000000001/big.bin");
            QVERIFY(QDir().mkpath(QFileInfo(storedLj).path()));
            QFile other(storedLj);
            // 700 other bytes against the archive's 900, so the comparison at the end tells which
            // of the two copies was used.
            QVERIFY(other.open(QIODevice::WriteOnly) && other.write(Desk::Bytes(700, 9)) == 700);
        }
        QVERIFY(desk.db().ExecuteSql(QStringLiteral("update wj set lj=? where id=%1").arg(id), {storedLj}));
        desk.loadList();
        DialogHook::clearShown();
        desk.open(id);
        QVERIFY(DialogHook::shownTexts().isEmpty());
        const QString here = desk.largeFolder(QStringLiteral("0000000001")) + QStringLiteral("/big.bin");
        QCOMPARE(OutsidePath(), here);
        QCOMPARE(desk.icons()->EntryText(), QStringLiteral("big.bin"));
        // Opening finds the copy in the archive's folder but does not rewrite lj.
        QCOMPARE(desk.folder.scalar(QStringLiteral("select lj from wj where id=%1").arg(id)), storedLj);
        // Launching opens a working copy of the archive's own copy.
        platform::ShellHook::clear();
        desk.icons()->setCurrentRow(0);
        desk.window->menuAction(QStringLiteral("图标菜单"), QStringLiteral("打开"))->trigger();
        const QString copy = desk.workingFolder(QStringLiteral("0000000001")) + QStringLiteral("big.bin");
        QCOMPARE(platform::ShellHook::opened(), QStringList{copy});
        QCOMPARE(Desk::FileBytes(copy), bytes);
    }

    // A large file is never handed to another program where it is stored:
    // the program edits a working copy, and 修改 + 保存 stores the edited
    // bytes with their digest, so the file opens and saves out afterwards.
    void anEditedLargeFileKeepsItsDigest()
    {
        Desk desk;
        session().SizeLimitMB = 0;
        const QByteArray bytes = Desk::Bytes(5000, 3);
        const qint64 id = desk.store(desk.source(QStringLiteral("big.bin"), bytes));
        const QString stored = desk.largeFolder(QStringLiteral("0000000001")) + QStringLiteral("/big.bin");
        QCOMPARE(Desk::FileBytes(stored), bytes);
        desk.loadList();
        desk.open(id);
        platform::ShellHook::clear();
        desk.icons()->setCurrentRow(0);
        desk.window->menuAction(QStringLiteral("图标菜单"), QStringLiteral("打开"))->trigger();
        QCOMPARE(platform::ShellHook::opened().size(), 1);
        const QString launched = platform::ShellHook::opened().first();
        QVERIFY(launched != stored);
        // The program edits what it was given.
        const QByteArray edited = Desk::Bytes(6100, 4);
        QFile file(launched);
        // WriteOnly truncates the file, so nothing of the old bytes remains. It has to be closed
        // before the save, or buffered bytes might not be on disk when it is read.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(edited) == edited.size());
        file.close();
        // Until the save, the edit touches the working copy alone.
        QCOMPARE(Desk::FileBytes(stored), bytes);
        // No new source file is chosen here: the save itself has to pick up the changed working
        // copy.
        desk.click("修改透明标签");
        DialogHook::clearShown();
        desk.save();
        QCOMPARE(DialogHook::shownTexts().last(), QStringLiteral("0000000001 big.bin 保存成功!"));
        QCOMPARE(Desk::FileBytes(stored), edited);
        QCOMPARE(desk.folder.scalar(QStringLiteral("select lj from wj where id=%1").arg(id)), stored);
        QCOMPARE(desk.folder.count(QStringLiteral("select dxsz from wj where id=%1").arg(id)), edited.size());
        // 6100 / 1024 = 5.957, shown with two decimals as 5.96KB.
        QCOMPARE(desk.folder.scalar(QStringLiteral("select dx from wj where id=%1").arg(id)), QStringLiteral("5.96KB"));
        QCOMPARE(CheckOutsideCopy(desk.db(), id, stored, false), DigestCheck::Sound);
        // The replaced copy stays as the file's earlier version.
        QCOMPARE(desk.outsideFiles(),
                 (QStringList{QStringLiteral("Lf.versions/0000000001/%1/big.bin").arg(desk.folder.scalar(QStringLiteral("select id from wjbb"))),
                              QStringLiteral("Lf/0000000001/big.bin")}));
        // Opened and saved out again, it is the edited file, not damaged.
        desk.panel()->ClearRecordPanel();
        DialogHook::clearShown();
        desk.open(id);
        QVERIFY2(DialogHook::shownTexts().isEmpty(), qPrintable(DialogHook::shownTexts().join(u'|')));
        // Given without an extension: the stored type is appended, which makes the file out.bin.
        const QString target = desk.folder.path() + QStringLiteral("/out");
        DialogHook::queueFile(target);
        desk.window->menuAction(QStringLiteral("文件"), QStringLiteral("另存为..."))->trigger();
        QCOMPARE(DialogHook::shownTexts().last(), target + QStringLiteral(".bin 另存成功 !"));
        QCOMPARE(Desk::FileBytes(target + QStringLiteral(".bin")), edited);
    }

    void launchOpensTheWorkingCopy()
    {
        Desk desk;
        const qint64 id = desk.store(desk.source(QStringLiteral("a.txt"), 10));
        desk.loadList();
        desk.open(id);
        // The hook records the paths handed to the system, so the test can compare them; older
        // entries must go first.
        platform::ShellHook::clear();
        desk.icons()->setCurrentRow(0);
        QTest::keyClick(desk.icons(), Qt::Key_Return);
        QCOMPARE(platform::ShellHook::opened(),
                 QStringList{desk.workingFolder(QStringLiteral("0000000001")) + QStringLiteral("a.txt")});
    }

    void saveAsFromTheRow()
    {
        Desk desk;
        const QByteArray bytes = Desk::Bytes(4000, 8);
        const qint64 id = desk.store(desk.source(QStringLiteral("a.txt"), bytes));
        desk.loadList();
        desk.panel()->ClearRecordPanel();
        desk.makeCurrent(id);
        const QString target = desk.folder.path() + QStringLiteral("/out/导出");
        QDir().mkpath(desk.folder.path() + QStringLiteral("/out"));
        DialogHook::clearShown();
        DialogHook::queueFile(target);
        // The icon view has no current entry: the file is opened first.
        desk.window->menuAction(QStringLiteral("文件"), QStringLiteral("另存为..."))->trigger();
        const platform::ShownBox dialog = DialogHook::shown().first();
        QCOMPARE(dialog.kind, QStringLiteral("save"));
        QCOMPARE(dialog.title, QStringLiteral("请选择保存位置"));
        QCOMPARE(dialog.text, QStringLiteral("a"));
        QCOMPARE(Desk::FileBytes(target + QStringLiteral(".txt")), bytes);
        QCOMPARE(DialogHook::shownTexts().last(), target + QStringLiteral(".txt 另存成功 !"));
        const QStringList logs = desk.logs();
        // Two log lines, in this order, show that saving from the row went through a full open
        // before the export.
        QCOMPARE(logs.at(logs.size() - 2), QStringLiteral("阅览文件：0000000001，a.txt"));
        QCOMPARE(logs.last(), QStringLiteral("导出文件：0000000001，a.txt"));
    }

    void saveAsFromTheOutsideCopy()
    {
        Desk desk;
        session().SizeLimitMB = 0;
        const QByteArray bytes = Desk::Bytes(4000, 8);
        const qint64 id = desk.store(desk.source(QStringLiteral("big.bin"), bytes));
        desk.loadList();
        desk.open(id);
        desk.icons()->setCurrentRow(0);
        desk.icons()->PrepareIconMenu();
        QAction* saveAs = desk.window->menuAction(QStringLiteral("图标菜单"), QStringLiteral("另存为..."));
        // trigger() on a disabled action does nothing, so without this check a wrongly disabled
        // entry would show up only as a missing file.
        QVERIFY(saveAs->isEnabled());
        // This name already ends in the stored type, and the type is not added a second time.
        const QString target = desk.folder.path() + QStringLiteral("/copy.bin");
        DialogHook::queueFile(target);
        saveAs->trigger();
        QCOMPARE(Desk::FileBytes(target), bytes);
        QCOMPARE(desk.logs().last(), QStringLiteral("导出文件：0000000001，big.bin"));
    }

    void failedSaveAsIsLoggedToo()
    {
        Desk desk;
        const qint64 id = desk.store(desk.source(QStringLiteral("a.txt"), 10));
        desk.loadList();
        desk.open(id);
        desk.icons()->setCurrentRow(0);
        DialogHook::clearShown();
        // The folders do not exist, and a name of 300 characters is longer than common file
        // systems accept, so the write fails either way.
        DialogHook::queueFile(desk.folder.path() + QStringLiteral("/no/such/folder/") + QString(300, QLatin1Char('x')));
        desk.window->menuAction(QStringLiteral("图标菜单"), QStringLiteral("另存为..."))->trigger();
        QVERIFY(!DialogHook::shownTexts().join(QLatin1Char('|')).contains(QStringLiteral("另存成功")));
        // The export line records the attempt, so its presence in the log does not prove that a
        // file was written.
        QCOMPARE(desk.logs().last(), QStringLiteral("导出文件：0000000001，a.txt"));
    }

    // Stored names and operator names never lead a path out of its folder.
    void storedNamesStayInTheirFolder_data()
    {
        QTest::addColumn<QString>("mc");
        QTest::addColumn<QString>("lx");
        QTest::addColumn<QString>("copy");
        // Separators become underscores after name and type are joined: "../../evil" with "txt"
        // gives ".._.._evil.txt". A name of dots alone becomes "_", and an empty type adds no
        // trailing dot.
        QTest::newRow("up") << "../../evil" << "txt" << ".._.._evil.txt";
        QTest::newRow("dots") << ".." << "" << "_";
        QTest::newRow("type") << "a" << "x/../../y" << "a.x_.._.._y";
    }
    void storedNamesStayInTheirFolder()
    {
        QFETCH(QString, mc);
        QFETCH(QString, lx);
        QFETCH(QString, copy);
        Desk desk;
        // Inserted directly, so that the names stand in the table exactly as given. An empty lj
        // means the contents are in the row.
        QVERIFY(mxtest::InsertWithContents(
            desk.db(),
            QStringLiteral("insert into wj(xh,bh,mc,fz,lx,dx,dxsz,scr,lj) values (1,'0000000009',?,'',?,'3BYTE',3,'Admin','')"),
            {mc, lx}, QByteArray("abc")));
        desk.loadList();
        desk.open(desk.list()->rowId(0));
        QCOMPARE(Desk::FileBytes(desk.workingFolder(QStringLiteral("0000000009")) + copy), QByteArray("abc"));
        // From the folder Admin/0000000009, "../../" would land in the temp folder and "../" in
        // the operator's folder, so neither may hold a file.
        QCOMPARE(QDir(platform::TempFolder()).entryList(QDir::Files), QStringList());
        QCOMPARE(QDir(platform::TempFolder() + QStringLiteral("Admin")).entryList(QDir::Files), QStringList());
    }

    void operatorNameWithASeparator()
    {
        // Unlike a stored file name, an operator name with a separator is not rewritten into a
        // usable one: the open fails with the same message as a folder that cannot be created.
        Desk desk(QStringLiteral("../x"));
        QVERIFY(mxtest::InsertWithContents(desk.db(),
                                           QStringLiteral("insert into wj(xh,bh,mc,fz,lx,dx,dxsz,scr,lj) values "
                                                          "(1,'0000000001','a','','txt','3BYTE',3,'../x','')"),
                                           {}, QByteArray("abc")));
        desk.loadList();
        DialogHook::clearShown();
        desk.open(desk.list()->rowId(0));
        QCOMPARE(DialogHook::shownTexts(), QStringList{QStringLiteral("下载文件失败! 错误代码: 01")});
        QVERIFY(!QFileInfo::exists(desk.folder.path() + QStringLiteral("/x")));
        QVERIFY(!QFileInfo::exists(platform::TempFolder() + QStringLiteral("x")));
    }
};

// The class has Q_OBJECT inside a .cpp file, so the moc output must be included after it for the
// test to link.
QTEST_MAIN(ContentsOpenTest)
#include "test_contents_open.moc"
