// Deleting the selected files at once (the recycle bin set to keep files 0
// days): from the last to the first, with their outside copies, a log
// entry each, and stops that keep what was deleted.
#include "test_record_fixture.h"

#include "files/ui/deleting_window.h"
#include "recycle/recycle_settings.h"

#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <QtTest>

using namespace mx;
using mx::platform::DialogHook;
using recordtest::Desk;

namespace {

// The old selection is dropped first, so the rows given are the whole selection afterwards and an
// empty list leaves nothing selected. The rows are indexes into the list as loaded, so loadList
// must come before this call.
void selectRows(Desk& desk, const QList<int>& rows)
{
    QItemSelectionModel* selection = desk.list()->selectionModel();
    selection->clearSelection();
    for (int r : rows)
        selection->select(desk.list()->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// The answer has to be queued before the menu action is triggered, because the question comes up
// inside trigger(). Clearing the shown dialogs first makes shown().first() the first dialog of
// this delete. When no question is asked the answer stays in the queue, which notPermitted counts
// on.
void deleteSelected(Desk& desk, bool yes = true)
{
    DialogHook::clearShown();
    DialogHook::queueAnswer(yes ? platform::AnswerYes : platform::AnswerNo);
    desk.window->menuAction(QStringLiteral("文件"), QStringLiteral("删除文件"))->trigger();
}

// A desk whose deletes do not keep the files in the recycle bin.
struct ImmediateDesk : Desk {
    // The setting is stored before the test body adds a file, so the deletes that follow run with
    // 0 days. A failure ends the whole program, since the tests would otherwise run with another
    // bin setting and check the wrong path.
    ImmediateDesk()
    {
        RecycleSettings settings;
        settings.binDays = 0;
        if (!StoreRecycleSettings(db(), settings))
            qFatal("the recycle bin cannot be set to 0 days");
    }
};

bool deletingWindowOpen()
{
    // A closed window can still be among the top-level widgets while it is hidden, so its
    // visibility is tested as well as its class.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<DeletingWindow*>(w) && w->isVisible())
            return true;
    return false;
}

}  // namespace

// The tests work through the window's own menu or label and then compare the rows, the disk, the
// list and the log. Files get the numbers 0000000001, 0000000002 and so on in the order they are
// stored, which is why folder names and log texts can be written out.
class ContentsDeleteTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void deletesTheSelectedRowsFromTheLast()
    {
        ImmediateDesk desk;
        desk.store(desk.source(QStringLiteral("a.txt"), 10));
        // With a limit of 0 MB even the 10 bytes of b.bin are kept outside the row, under number
        // 0000000002. The limit goes back to 10 before c and d are stored, so those two stay in
        // their rows.
        session().SizeLimitMB = 0;
        desk.store(desk.source(QStringLiteral("b.bin"), 10));
        session().SizeLimitMB = 10;
        desk.store(desk.source(QStringLiteral("c.txt"), 10));
        desk.store(desk.source(QStringLiteral("d.txt"), 10));
        desk.loadList();  // in xh order: a, b, c, d
        QVERIFY(QFileInfo::exists(desk.largeFolder(QStringLiteral("0000000002"))));
        // The record of a.txt is opened so that its deletion must also empty the record's number
        // field and icons, checked at the end.
        desk.open(desk.list()->rowId(0));
        // Row 2 (c) is left out to make a selection with a gap. Going from the last row, 3 then 1
        // then 0, a removed row never shifts the index of one still to be deleted.
        selectRows(desk, {0, 1, 3});
        const int before = desk.logs().size();
        deleteSelected(desk);
        QCOMPARE(DialogHook::shown().first().text, QStringLiteral("确定删除选择的 3 个文件吗 ? "));
        QCOMPARE(DialogHook::shown().first().title, QStringLiteral("删除"));
        QCOMPARE(desk.column(QStringLiteral("select mc from wj order by id")), QStringList{QStringLiteral("c")});
        // The entries come as 4, 2, 1, which proves the order of deletion; mid(before) leaves out
        // what storing the files had logged.
        QCOMPARE(desk.logs().mid(before), (QStringList{QStringLiteral("删除文件：0000000004，d.txt"),
                                                       QStringLiteral("删除文件：0000000002，b.bin"),
                                                       QStringLiteral("删除文件：0000000001，a.txt")}));
        QVERIFY(!QFileInfo::exists(desk.largeFolder(QStringLiteral("0000000002"))));
        // Hidden entries are counted too, so a folder merely renamed or set aside inside Lf would
        // fail the test.
        QCOMPARE(QDir(desk.folder.path() + QStringLiteral("/Data/Lf")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
        QCOMPARE(desk.list()->rowCountNow(), 1);
        // count() gives the number the query yields, here the id of c and not a count of rows.
        QCOMPARE(desk.list()->rowId(0), desk.folder.count(QStringLiteral("select id from wj")));
        QCOMPARE(desk.box("编号编辑框")->text(), QString());
        QCOMPARE(desk.icons()->count(), 0);
        QVERIFY(!deletingWindowOpen());
    }

    void theDeleteLabelDeletesToo()
    {
        ImmediateDesk desk;
        desk.store(desk.source(QStringLiteral("a.txt"), 10));
        desk.loadList();
        selectRows(desk, {0});
        DialogHook::queueAnswer(platform::AnswerYes);
        // The label must lead to the same question as the menu, since only the queued yes lets the
        // delete go on.
        desk.click("删除透明标签");
        QCOMPARE(desk.folder.count(QStringLiteral("select count(*) from wj")), 0);
    }

    void nothingSelected()
    {
        ImmediateDesk desk;
        desk.store(desk.source(QStringLiteral("a.txt"), 10));
        desk.loadList();
        selectRows(desk, {});
        deleteSelected(desk);
        // The whole list of texts is compared, so the hint must be the only dialog: the question
        // about deleting may not appear at all.
        QCOMPARE(DialogHook::shownTexts(),
                 QStringList{QStringLiteral(
                     "没有选中记录! Shift+光标键(或单击)连续多选;Ctrl+光标键(或单击)隔行多选;Ctrl+A 全选")});
        QCOMPARE(desk.folder.count(QStringLiteral("select count(*) from wj")), 1);
    }

    void answeringNoDeletesNothing()
    {
        ImmediateDesk desk;
        desk.store(desk.source(QStringLiteral("a.txt"), 10));
        desk.loadList();
        selectRows(desk, {0});
        deleteSelected(desk, false);
        QCOMPARE(desk.folder.count(QStringLiteral("select count(*) from wj")), 1);
    }

    // A stop keeps the rows deleted before it; the row that failed keeps its
    // outside copy.
    void aStopKeepsWhatWasDeleted()
    {
        ImmediateDesk desk;
        desk.store(desk.source(QStringLiteral("a.txt"), 10));
        session().SizeLimitMB = 0;
        desk.store(desk.source(QStringLiteral("b.bin"), 10));
        session().SizeLimitMB = 10;
        desk.store(desk.source(QStringLiteral("c.txt"), 10));
        // The trigger makes the database refuse row b alone. Deleting from the last row, c goes, b
        // fails and a is never reached, so a and b remain.
        QVERIFY(desk.folder.exec(QStringLiteral(
            "create trigger refuse before delete on wj when old.mc='b' begin select raise(abort,'no'); end")));
        desk.loadList();
        selectRows(desk, {0, 1, 2});
        deleteSelected(desk);
        // The second line of the message is the text raised by the trigger, so the database's own
        // error reaches the user.
        QCOMPARE(DialogHook::shownTexts().last(), QStringLiteral("删除失败! 02\nno"));
        QCOMPARE(DialogHook::shown().last().icon, platform::Icon::Error);
        QCOMPARE(desk.column(QStringLiteral("select mc from wj order by id")),
                 (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        // The path is read from the row after the failure: row and outside copy must still belong
        // together.
        const QString lj = desk.folder.scalar(QStringLiteral("select lj from wj where mc='b'"));
        QVERIFY(QFileInfo::exists(lj));
        QCOMPARE(desk.list()->rowCountNow(), 2);
        QVERIFY(!deletingWindowOpen());
        // The last entry is that of c, so the failed delete of b has left none.
        QCOMPARE(desk.logs().last(), QStringLiteral("删除文件：0000000003，c.txt"));
    }

    void aRowInTheDatabaseDeletesNoFolder()
    {
        ImmediateDesk desk;
        desk.store(desk.source(QStringLiteral("a.txt"), 10));
        // The folder bears the file's number, but the row holds its contents itself. Only a row
        // that names an outside copy may cause a folder to be removed, so this one must survive.
        const QString stray = desk.largeFolder(QStringLiteral("0000000001"));
        QDir().mkpath(stray);
        desk.loadList();
        selectRows(desk, {0});
        deleteSelected(desk);
        QCOMPARE(desk.folder.count(QStringLiteral("select count(*) from wj")), 0);
        QVERIFY(QFileInfo(stray).isDir());
    }

    void anOutsideCopyWithoutANumber()
    {
        ImmediateDesk desk;
        session().SizeLimitMB = 0;
        desk.store(desk.source(QStringLiteral("b.bin"), 10));
        // The row keeps its path but loses its number. The delete stops with a message and the row
        // stays.
        desk.folder.exec(QStringLiteral("update wj set bh=''"));
        desk.loadList();
        selectRows(desk, {0});
        deleteSelected(desk);
        QCOMPARE(DialogHook::shownTexts().last(), QStringLiteral("编号为空，禁止删除!"));
        QCOMPARE(desk.folder.count(QStringLiteral("select count(*) from wj")), 1);
    }

    // A stored path naming a file outside the large-file folders is not
    // deleted with the row.
    void aForeignPathIsLeftAlone()
    {
        ImmediateDesk desk;
        const QString foreign = desk.source(QStringLiteral("keep.txt"), 10);
        // The row is inserted directly because store() would choose the path itself. The row must
        // go although the file it names is left.
        QVERIFY(desk.db().ExecuteSql(QStringLiteral("insert into wj(xh,bh,mc,lx,dxsz,lj) values (1,'0000000001','keep','txt',10,?)"),
                                     {foreign}));
        desk.loadList();
        selectRows(desk, {0});
        deleteSelected(desk);
        QCOMPARE(desk.folder.count(QStringLiteral("select count(*) from wj")), 0);
        QVERIFY(QFileInfo::exists(foreign));
    }

    // A row of an archive restored into another program folder may still
    // name the old folder's copy: deleting it removes this archive's copy
    // only, never the other folder's.
    void anotherProgramFoldersCopyIsLeftAlone_data()
    {
        QTest::addColumn<bool>("ownCopy");
        QTest::newRow("both copies") << true;
        QTest::newRow("only the other folder's") << false;
    }
    void anotherProgramFoldersCopyIsLeftAlone()
    {
        QFETCH(bool, ownCopy);
        ImmediateDesk desk;
        QTemporaryDir other;
        const QString otherCopy = other.path() + QStringLiteral("/Data/Lf/0000000001/a.bin");
        // This is where the archive's own copy belongs, built from the row's number and name and
        // not from its stored path.
        const QString here = desk.largeFolder(QStringLiteral("0000000001")) + QStringLiteral("/a.bin");
        QVERIFY(QDir().mkpath(QFileInfo(otherCopy).absolutePath()));
        QVERIFY(QDir().mkpath(QFileInfo(here).absolutePath()));
        // Both folders exist in either case, but the second case puts a file only in the other
        // one, so the delete must also cope with its own copy being absent.
        for (const QString& path : ownCopy ? QStringList{otherCopy, here} : QStringList{otherCopy}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("0123456789");
        }
        QVERIFY(desk.db().ExecuteSql(
            QStringLiteral("insert into wj(xh,bh,mc,lx,dxsz,lj) values (1,'0000000001','a','bin',10,?)"), {otherCopy}));
        desk.loadList();
        selectRows(desk, {0});
        deleteSelected(desk);
        QCOMPARE(desk.folder.count(QStringLiteral("select count(*) from wj")), 0);
        QCOMPARE(Desk::FileBytes(otherCopy), QByteArray("0123456789"));
        QVERIFY(!QFileInfo::exists(here));
    }

    // Two rows of one number (handed out twice in an older archive) share
    // the folder Data/Lf/<bh>/: deleting one keeps the other's copy.
    void aSharedLargeFileFolderKeepsTheOtherCopy()
    {
        ImmediateDesk desk;
        session().SizeLimitMB = 0;
        const qint64 first = desk.store(desk.source(QStringLiteral("a.bin"), 10));
        const qint64 second = desk.store(desk.source(QStringLiteral("b.bin"), 20));
        const QString shared = desk.largeFolder(QStringLiteral("0000000001")) + QStringLiteral("/b.bin");
        // The copy of b is moved into the folder of a and its row is changed to match, giving two
        // rows with one number. The sizes 10 and 20 tell the copies apart.
        QVERIFY(QFile::rename(desk.largeFolder(QStringLiteral("0000000002")) + QStringLiteral("/b.bin"), shared));
        QVERIFY(desk.db().ExecuteSql(QStringLiteral("update wj set bh='0000000001', lj=? where id=") + QString::number(second),
                                     {shared}));
        desk.loadList();
        selectRows(desk, {desk.rowOf(first)});
        deleteSelected(desk);
        QCOMPARE(desk.folder.count(QStringLiteral("select count(*) from wj")), 1);
        QVERIFY(!QFileInfo::exists(desk.largeFolder(QStringLiteral("0000000001")) + QStringLiteral("/a.bin")));
        QCOMPARE(Desk::FileBytes(shared).size(), 20);
        // One row is left, so it is row 0. With its copy gone nothing else is in the folder, and
        // now the folder itself must go.
        selectRows(desk, {0});
        deleteSelected(desk);
        QCOMPARE(desk.folder.count(QStringLiteral("select count(*) from wj")), 0);
        QVERIFY(!QFileInfo::exists(desk.largeFolder(QStringLiteral("0000000001"))));
    }

    // A row deleted behind the list's back goes from the list without a log
    // line of empty names; the others are deleted and logged as usual.
    void aRowAlreadyGoneIsNotLogged()
    {
        ImmediateDesk desk;
        desk.store(desk.source(QStringLiteral("a.txt"), 10));
        const qint64 gone = desk.store(desk.source(QStringLiteral("b.txt"), 10));
        desk.loadList();
        // The row is removed after loadList, so the list still shows it. It is the last row and is
        // therefore met first, and must not stop the delete of a.txt.
        QVERIFY(desk.folder.exec(QStringLiteral("delete from wj where id=") + QString::number(gone)));
        selectRows(desk, {0, 1});
        const int before = desk.logs().size();
        deleteSelected(desk);
        QCOMPARE(desk.logs().mid(before), QStringList{QStringLiteral("删除文件：0000000001，a.txt")});
        QCOMPARE(desk.folder.count(QStringLiteral("select count(*) from wj")), 0);
        QCOMPARE(desk.list()->rowCountNow(), 0);
    }

    void notPermitted()
    {
        Desk desk(QStringLiteral("张三"), QStringLiteral("增加|"), false);
        desk.db().ExecuteSql(QStringLiteral("insert into wj(xh,bh,mc,lx,scr) values (1,'0000000001','a','txt','张三')"));
        desk.loadList();
        selectRows(desk, {0});
        deleteSelected(desk);
        // The yes is still waiting, so the delete was refused before any question. The exact count
        // needs a queue with no answer left over from an earlier test.
        QCOMPARE(DialogHook::pendingAnswers(), 1);
        QCOMPARE(desk.folder.count(QStringLiteral("select count(*) from wj")), 1);
    }
};

// The macro supplies main() with the application object that the desk's widgets need before they
// can be created.
QTEST_MAIN(ContentsDeleteTest)
#include "test_contents_delete.moc"
