// 修改 and storing a changed file: the record changed is always the one the
// panel shows, fields and contents are stored, failures keep what was there.
#include "test_record_fixture.h"

#include "files/content_digest.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace mx;
using mx::platform::DialogHook;
using recordtest::Desk;

namespace {

// Reads one column of a wj row straight from the database, so a check made through it sees what
// was stored rather than what the panel or the list displays. The column name is pasted into the
// statement, so pass only literal column names.
QString field(Desk& desk, const char* column, qint64 id)
{
    return desk.folder.scalar(QStringLiteral("select %1 from wj where id=%2").arg(QString::fromUtf8(column)).arg(id));
}

}  // namespace

// Each test builds its own Desk, and with it a fresh program folder and database, so the first
// file a test stores gets the number 0000000001 that the expected texts spell out. Dialog answers
// must be queued before the click that raises the dialog.
class RecordChangeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void changeWithoutCurrentRow()
    {
        Desk desk;
        DialogHook::clearShown();
        desk.click("修改透明标签");
        // The whole list is compared, so a second dialog after the refusal would fail the test
        // too.
        QCOMPARE(DialogHook::shownTexts(), QStringList{QStringLiteral("没有选择记录!")});
        QCOMPARE(DialogHook::shown().first().buttons, platform::Buttons::Ok);
        QCOMPARE(DialogHook::shown().first().icon, platform::Icon::None);
        QVERIFY(!desk.panel()->HasUnsavedEdits());
    }

    void changeWithAnEmptyPanelOpensTheFileFirst()
    {
        Desk desk;
        const QByteArray bytes = Desk::Bytes(2000, 5);
        const qint64 id = desk.store(desk.source(QStringLiteral("a.txt"), bytes));
        // With the working folder gone, the copy compared at the end of the test can only have
        // been written by the 修改 click.
        QDir(desk.workingFolder(QStringLiteral("0000000001"))).removeRecursively();
        desk.loadList();
        desk.panel()->ClearRecordPanel();
        // Only moves the current row. Nothing is opened here, so the panel is still empty when 修改
        // is clicked.
        desk.makeCurrent(id);
        desk.click("修改透明标签");
        QCOMPARE(desk.box("编号编辑框")->text(), QStringLiteral("0000000001"));
        QCOMPARE(desk.panel()->EditMode(), QStringLiteral("修改"));
        QVERIFY(desk.panel()->HasUnsavedEdits());
        QCOMPARE(Desk::FileBytes(desk.workingFolder(QStringLiteral("0000000001")) + QStringLiteral("a.txt")), bytes);
        // The reading entry is the newest log line, which shows that 修改 went through opening the
        // file and did not merely fill the boxes.
        QCOMPARE(desk.logs().last(), QStringLiteral("阅览文件：0000000001，a.txt"));
    }

    // Another row made current with a single click does not reload the
    // panel: 修改 opens that row, so its own fields are the ones changed.
    void changeOpensTheCurrentRowWhenThePanelShowsAnother()
    {
        Desk desk;
        const QByteArray a = Desk::Bytes(100, 1);
        const QByteArray b = Desk::Bytes(200, 2);
        const qint64 idA = desk.store(desk.source(QStringLiteral("a.txt"), a));
        const qint64 idB = desk.store(desk.source(QStringLiteral("b.txt"), b));
        desk.loadList();
        // Goes through the file menu and so loads the panel, unlike makeCurrent below, which
        // leaves the panel on the first file.
        desk.open(idA);
        QCOMPARE(desk.box("名称编辑框")->text(), QStringLiteral("a"));
        desk.makeCurrent(idB);
        desk.click("修改透明标签");
        QCOMPARE(desk.box("名称编辑框")->text(), QStringLiteral("b"));
        desk.panel()->customBox(1)->setText(QStringLiteral("改过"));
        desk.save();
        QCOMPARE(field(desk, "b1", idB), QStringLiteral("改过"));
        // A null QString equals an empty one in Qt, so this holds whether the untouched column is
        // NULL or an empty text.
        QCOMPARE(field(desk, "b1", idA), QString());
        QCOMPARE(field(desk, "mc", idA), QStringLiteral("a"));
        QCOMPARE(desk.storedBytes(idA), a);
        QCOMPARE(desk.storedBytes(idB), b);
    }

    // The current row changes while the panel is being edited: 保存 stores
    // into the file the panel shows and refreshes that file's row.
    void saveStoresIntoTheShownFile()
    {
        Desk desk;
        const QByteArray a = Desk::Bytes(100, 1);
        const QByteArray b = Desk::Bytes(200, 2);
        const qint64 idA = desk.store(desk.source(QStringLiteral("a.txt"), a));
        const qint64 idB = desk.store(desk.source(QStringLiteral("b.txt"), b));
        desk.loadList();
        desk.makeCurrent(idA);
        desk.click("修改透明标签");
        // The edit is made while the first file is both shown and current; only then does the
        // current row move. A save that looked up its target from the list would rename the second
        // file and fail the checks below.
        desk.box("名称编辑框")->setText(QStringLiteral("a2"));
        desk.makeCurrent(idB);
        desk.save();
        QCOMPARE(field(desk, "mc", idA), QStringLiteral("a2"));
        QCOMPARE(field(desk, "mc", idB), QStringLiteral("b"));
        QCOMPARE(desk.storedBytes(idA), a);
        QCOMPARE(desk.storedBytes(idB), b);
        // Column 1 of the list shows the name. The list is not reloaded by the test, so the new
        // text has to come from the save itself.
        QCOMPARE(desk.list()->cellText(desk.rowOf(idA), 1), QStringLiteral("a2"));
        QCOMPARE(desk.list()->cellText(desk.rowOf(idB), 1), QStringLiteral("b"));
    }

    void changeStoresEveryField()
    {
        Desk desk;
        const QByteArray bytes = Desk::Bytes(3000, 9);
        const qint64 id = desk.store(desk.source(QStringLiteral("a.txt"), bytes));
        desk.loadList();
        desk.open(id);
        desk.click("修改透明标签");
        // The apostrophes here and in the boxes below would end an SQL text literal early if a
        // value reached the statement unescaped; the fields read back must contain them unchanged.
        desk.box("名称编辑框")->setText(QStringLiteral("O'Neil 计划"));
        desk.panel()->customBox(2)->setText(QStringLiteral("x'y"));
        desk.panel()->customBox(15)->setText(QStringLiteral("2021-03-05"));
        desk.panel()->remarkEdit()->setPlainText(QStringLiteral("备注 'a'"));
        // Cleared right before saving so that the first dialog recorded is the save question and
        // the last one is the success message.
        DialogHook::clearShown();
        desk.save();
        QCOMPARE(DialogHook::shown().first().text, QStringLiteral("0000000001 O'Neil 计划.txt,已被修改,确定重新保存到数据库吗?"));
        QCOMPARE(DialogHook::shown().first().icon, platform::Icon::Question);
        QCOMPARE(DialogHook::shownTexts().last(), QStringLiteral("0000000001 O'Neil 计划.txt 保存成功!"));
        QCOMPARE(field(desk, "mc", id), QStringLiteral("O'Neil 计划"));
        QCOMPARE(field(desk, "b2", id), QStringLiteral("x'y"));
        QCOMPARE(field(desk, "b15", id), QStringLiteral("2021-03-05"));
        QCOMPARE(field(desk, "bz", id), QStringLiteral("备注 'a'"));
        // Admin is the operator name Desk signs in with by default.
        QCOMPARE(field(desk, "xgr", id), QStringLiteral("Admin"));
        QVERIFY(!field(desk, "xgsj", id).isEmpty());
        QCOMPARE(field(desk, "dxsz", id), QStringLiteral("3000"));
        // Only fields were edited, so the contents have to come through the save byte for byte.
        QCOMPARE(desk.storedBytes(id), bytes);
        QCOMPARE(desk.logs().last(), QStringLiteral("修改文件：0000000001，O'Neil 计划.txt"));
        QCOMPARE(desk.list()->cellText(desk.rowOf(id), 1), QStringLiteral("O'Neil 计划"));
        QVERIFY(!desk.panel()->HasUnsavedEdits());
    }

    // The working copy is what the associated program edited: storing the
    // change takes it.
    void changeStoresTheEditedWorkingCopy()
    {
        Desk desk;
        const qint64 id = desk.store(desk.source(QStringLiteral("a.txt"), Desk::Bytes(100, 1)));
        desk.loadList();
        desk.open(id);
        const QByteArray edited = Desk::Bytes(150, 4);
        // Writes straight into the working folder that opening the file filled. WriteOnly
        // truncates, so the 150 new bytes fully replace the 100 stored ones, and the close flushes
        // them before the save reads the copy.
        QFile copy(desk.workingFolder(QStringLiteral("0000000001")) + QStringLiteral("a.txt"));
        QVERIFY(copy.open(QIODevice::WriteOnly));
        copy.write(edited);
        copy.close();
        // The panel already shows this file, so 修改 must not write the stored contents out again:
        // that would overwrite the edited copy before it is saved.
        desk.click("修改透明标签");
        desk.save();
        QCOMPARE(desk.storedBytes(id), edited);
        QCOMPARE(field(desk, "dxsz", id), QStringLiteral("150"));
        // The size is kept twice: dxsz holds the plain byte count, dx the text for display with
        // its unit.
        QCOMPARE(field(desk, "dx", id), QStringLiteral("150BYTE"));
    }

    void newSourceReplacesTheContents()
    {
        Desk desk;
        const qint64 id = desk.store(desk.source(QStringLiteral("a.txt"), Desk::Bytes(100, 1)));
        desk.loadList();
        desk.open(id);
        desk.click("修改透明标签");
        const QByteArray fresh = Desk::Bytes(4096, 8);
        // The path is queued first because the button click below asks for a file and takes its
        // answer from the queue.
        DialogHook::queueFile(desk.source(QStringLiteral("新版.md"), fresh));
        desk.panel()->findChild<QPushButton*>(QStringLiteral("文件名称超级按钮"))->click();
        QCOMPARE(desk.box("名称编辑框")->text(), QStringLiteral("新版"));
        // 4096 bytes are exactly 4 times 1024, hence 4KB without a fraction.
        QCOMPARE(desk.box("大小编辑框")->text(), QStringLiteral("4KB"));
        QCOMPARE(desk.icons()->EntryText(), QStringLiteral("新版.md"));
        desk.save();
        QCOMPARE(desk.storedBytes(id), fresh);
        // The name and the type are separate columns and the type has no dot, so both are joined
        // with one here to compare against the full file name.
        QCOMPARE(field(desk, "mc", id) + QLatin1Char('.') + field(desk, "lx", id), QStringLiteral("新版.md"));
        QCOMPARE(field(desk, "dxsz", id), QStringLiteral("4096"));
    }

    void cancelledSourceDuringChangeKeepsTheBoxes()
    {
        Desk desk;
        const qint64 id = desk.store(desk.source(QStringLiteral("a.txt"), Desk::Bytes(100, 1)));
        desk.loadList();
        desk.open(id);
        desk.click("修改透明标签");
        // An empty path stands for a file dialog that was cancelled.
        DialogHook::queueFile(QString());
        desk.panel()->findChild<QPushButton*>(QStringLiteral("文件名称超级按钮"))->click();
        QCOMPARE(desk.box("编号编辑框")->text(), QStringLiteral("0000000001"));
        // The group comes from Desk::store, which selects node 2 of the sample tree before adding
        // the file.
        QCOMPARE(desk.box("分组编辑框")->text(), QStringLiteral("人事/合同"));
    }

    void failedUpdateKeepsEverything()
    {
        Desk desk;
        const QByteArray bytes = Desk::Bytes(100, 1);
        const qint64 id = desk.store(desk.source(QStringLiteral("a.txt"), bytes));
        desk.loadList();
        desk.open(id);
        desk.click("修改透明标签");
        // Picking a new source first means that name, size and contents all differ from the stored
        // ones when the update fails, so each of them could be seen to leak through.
        DialogHook::queueFile(desk.source(QStringLiteral("b.txt"), Desk::Bytes(300, 2)));
        desk.panel()->findChild<QPushButton*>(QStringLiteral("文件名称超级按钮"))->click();
        // The trigger makes SQLite abort every update of wj with the text "locked", which is the
        // reason expected on the second line of the error dialog. It is created after opening, so
        // only the save meets it.
        QVERIFY(desk.folder.exec(
            QStringLiteral("create trigger refuse before update on wj begin select raise(abort,'locked'); end")));
        // Taken after opening and editing, so the later comparison covers the refused save alone.
        const int logs = desk.logs().size();
        desk.save();
        QCOMPARE(DialogHook::shownTexts().last(), QStringLiteral("修改文件失败!\nlocked"));
        QCOMPARE(DialogHook::shown().last().icon, platform::Icon::Error);
        QCOMPARE(desk.storedBytes(id), bytes);
        QCOMPARE(field(desk, "mc", id), QStringLiteral("a"));
        QVERIFY(desk.panel()->HasUnsavedEdits());
        QCOMPARE(desk.logs().size(), logs);
        // 取消 shows what is stored, not the refused values.
        desk.click("取消透明标签");
        QVERIFY(!desk.panel()->HasUnsavedEdits());
        // The panel showed b and 300 bytes before 取消; the stored name and size must be back.
        QCOMPARE(desk.box("名称编辑框")->text(), QStringLiteral("a"));
        QCOMPARE(desk.box("大小编辑框")->text(), QStringLiteral("100BYTE"));
    }

    // The row of a file kept outside went while it was being changed
    // (deleted from another place): storing its change is refused with the
    // reason, the operator's values stay in the panel, and 修改 of the file
    // the panel still shows says it has gone.
    void changeOfARowThatHasGone()
    {
        Desk desk;
        // Has to be set before the file is stored: with a limit of 0 even this 100-byte file is
        // kept outside its row.
        session().SizeLimitMB = 0;
        const qint64 id = desk.store(desk.source(QStringLiteral("a.bin"), 100));
        desk.loadList();
        desk.open(id);
        desk.click("修改透明标签");
        desk.panel()->customBox(1)->setText(QStringLiteral("typed"));
        // Deletes the row behind the program's back; the list is not reloaded and still has a line
        // for it, which the last part of the test opens.
        QVERIFY(desk.folder.exec(QStringLiteral("delete from wj where id=%1").arg(id)));
        const int logs = desk.logs().size();
        desk.save();
        QCOMPARE(DialogHook::shownTexts().last(), QStringLiteral("文件 0000000001，a.bin 已被其他用户删除，本次修改未保存。\n"
                                                                 "本次填写的内容仍留在面板中，可以复制后再点“取消”。"));
        QCOMPARE(desk.logs().size(), logs);
        QVERIFY(desk.panel()->HasUnsavedEdits());
        QCOMPARE(desk.panel()->customBox(1)->text(), QStringLiteral("typed"));
        // 取消 shows what is stored: nothing of a file that has gone.
        desk.click("取消透明标签");
        QVERIFY(!desk.panel()->HasUnsavedEdits());
        QCOMPARE(desk.box("编号编辑框")->text(), QString());
        QCOMPARE(desk.panel()->customBox(1)->text(), QString());
        // Opening the row the list still shows says so too.
        DialogHook::clearShown();
        desk.open(id);
        QCOMPARE(DialogHook::shownTexts(), QStringList{QStringLiteral("该文件已被其他用户删除，无法打开。")});
        // Neither the refused save nor the refused opening may leave a log entry.
        QCOMPARE(desk.logs().size(), logs);
    }

    // Another workstation changes or deletes the row while this one edits
    // it: nothing of this change is stored, the other's change stays with
    // its contents, no staged or set-aside copy is left, and the typed
    // values stay in the panel. Saving again is refused again; 修改 after
    // 取消 shows the row as it is now.
    void changeOfARowChangedElsewhere_data()
    {
        // "outside" picks where the contents are kept, "deleted" whether the other side removes
        // the row or updates it.
        QTest::addColumn<bool>("outside");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("in the row, changed") << false << false;
        QTest::newRow("outside, changed") << true << false;
        QTest::newRow("outside, deleted") << true << true;
    }
    void changeOfARowChangedElsewhere()
    {
        QFETCH(bool, outside);
        QFETCH(bool, deleted);
        Desk desk;
        // Must come before the store call, since it decides where the contents go.
        if (outside)
            session().SizeLimitMB = 0;
        const QByteArray bytes = Desk::Bytes(100, 1);
        const qint64 id = desk.store(desk.source(QStringLiteral("a.bin"), bytes));
        const QString lj = field(desk, "lj", id);
        // lj is the path of the outside copy, empty when the contents are in the row. This
        // confirms the setup really produced the case the data row names.
        QCOMPARE(lj.isEmpty(), !outside);
        desk.loadList();
        desk.open(id);
        desk.click("修改透明标签");
        desk.panel()->customBox(1)->setText(QStringLiteral("mine"));
        // A new source is chosen as well as a field typed, so the refused save also has contents
        // that must not end up anywhere.
        DialogHook::queueFile(desk.source(QStringLiteral("b.bin"), Desk::Bytes(300, 2)));
        desk.panel()->findChild<QPushButton*>(QStringLiteral("文件名称超级按钮"))->click();
        QCOMPARE(desk.box("名称编辑框")->text(), QStringLiteral("b"));

        // A second connection to the same database file plays the other workstation, so the desk's
        // own panel and list learn nothing of its change.
        DocumentDatabase other;
        QCOMPARE(other.NewOpenDatabase(desk.folder.dbPath(), mxtest::DbPassword()), 1);
        if (deleted)
            QCOMPARE(DeleteWithOutsideCopy(other, id).result, DeletedFile::Result::Deleted);
        else
            QVERIFY(other.ExecuteSql(QStringLiteral("update wj set b1='theirs',xgr='B',xgsj='t' where id=%1").arg(id)));
        const int logs = desk.logs().size();
        // The second round shows that a refused save does not adopt the row's new state as its
        // basis; if it did, saving again would overwrite the other's change.
        for (int attempt = 0; attempt < 2; ++attempt) {
            DialogHook::clearShown();
            desk.save();
            const QString kept = QStringLiteral("\n本次填写的内容仍留在面板中，可以复制后再点“取消”。");
            // The message names the file as a.bin, the name it was stored under, although the name
            // box already reads b.
            QCOMPARE(DialogHook::shownTexts().last(),
                     deleted ? QStringLiteral("文件 0000000001，a.bin 已被其他用户删除，本次修改未保存。") + kept
                             : QStringLiteral("文件 0000000001，a.bin 已被其他用户修改，本次修改未保存。"
                                              "请重新打开该文件后再修改。")
                                   + kept);
            QCOMPARE(DialogHook::shown().last().icon, platform::Icon::Error);
            QCOMPARE(desk.panel()->EditMode(), QStringLiteral("修改"));
            QVERIFY(desk.panel()->HasUnsavedEdits());
            QCOMPARE(desk.panel()->customBox(1)->text(), QStringLiteral("mine"));
            QCOMPARE(desk.box("名称编辑框")->text(), QStringLiteral("b"));
        }
        QCOMPARE(desk.logs().size(), logs);
        const QString data = desk.folder.path() + QStringLiteral("/Data/");
        // Checked for all data rows, including the one whose contents are in the database. The
        // area name is the failure message, so a failing run tells which folder held something.
        for (const char* area : {"Lf.staged", "Lf.aside"})
            QVERIFY2(QDir(data + QString::fromUtf8(area)).isEmpty(), area);
        // Nothing is left to compare or to reopen once the row has gone, so the deleted case ends
        // here.
        if (deleted) {
            QCOMPARE(desk.folder.count(QStringLiteral("select count(*) from wj")), 0);
            return;
        }
        // Three columns in one comparison: b1 is "theirs", mc is still "a" and xgr is "B", giving
        // "theirsaB".
        QCOMPARE(field(desk, "b1", id) + field(desk, "mc", id) + field(desk, "xgr", id), QStringLiteral("theirsaB"));
        QCOMPARE(field(desk, "lj", id), lj);
        // An outside copy is read from the path the row had at the start, contents in the row
        // through the database; both must still be the original 100 bytes.
        QCOMPARE(outside ? Desk::FileBytes(lj) : desk.storedBytes(id), bytes);
        // The digest in wjzy has to go on matching the original contents and not those of the
        // refused source.
        QCOMPARE(desk.folder.scalar(QStringLiteral("select zy from wjzy where id=%1").arg(id)), DigestOf(bytes));
        if (outside)
            QCOMPARE(QDir(desk.largeFolder(QStringLiteral("0000000001"))).entryList(QDir::Files),
                     QStringList{QStringLiteral("a.bin")});

        // 取消 drops the refused values first, so that the following 修改 starts from the row as the
        // other side left it.
        desk.click("取消透明标签");
        desk.click("修改透明标签");
        QCOMPARE(desk.panel()->customBox(1)->text(), QStringLiteral("theirs"));
        QCOMPARE(desk.box("名称编辑框")->text(), QStringLiteral("a"));
        desk.panel()->customBox(2)->setText(QStringLiteral("after"));
        desk.save();
        QCOMPARE(DialogHook::shownTexts().last(), QStringLiteral("0000000001 a.bin 保存成功!"));
        // The other's b1 survives because the panel was reloaded before this edit; only b2 is new.
        QCOMPARE(field(desk, "b1", id) + field(desk, "b2", id), QStringLiteral("theirsafter"));
        // The row as this change stored it is the one the next change is
        // checked against: it is stored without opening the file again.
        const int logsBefore = desk.logs().size();
        desk.click("修改透明标签");
        desk.panel()->customBox(3)->setText(QStringLiteral("again"));
        desk.save();
        QCOMPARE(DialogHook::shownTexts().last(), QStringLiteral("0000000001 a.bin 保存成功!"));
        QCOMPARE(field(desk, "b3", id), QStringLiteral("again"));
        // Exactly one entry was added since the count was taken. Opening the file again would have
        // put a reading entry before it.
        QCOMPARE(desk.logs().mid(logsBefore), QStringList{QStringLiteral("修改文件：0000000001，a.bin")});
        other.CloseDatabase();
    }

    void answeringNoStoresNothing()
    {
        Desk desk;
        const qint64 id = desk.store(desk.source(QStringLiteral("a.txt"), Desk::Bytes(100, 1)));
        desk.loadList();
        desk.open(id);
        desk.click("修改透明标签");
        desk.box("名称编辑框")->setText(QStringLiteral("z"));
        // The save label is clicked directly here because Desk::save would queue a Yes.
        DialogHook::queueAnswer(platform::AnswerNo);
        desk.click("保存透明标签");
        QCOMPARE(field(desk, "mc", id), QStringLiteral("a"));
        // After No the panel stays in its edited state, so the typed name can still be saved or
        // cancelled.
        QVERIFY(desk.panel()->HasUnsavedEdits());
    }

    // The group tree asks about unsaved edits before it changes the list.
    void unsavedEditsAreOfferedForSaving()
    {
        Desk desk;
        const qint64 id = desk.store(desk.source(QStringLiteral("a.txt"), Desk::Bytes(100, 1)));
        desk.loadList();
        desk.open(id);
        desk.click("修改透明标签");
        desk.box("名称编辑框")->setText(QStringLiteral("saved"));
        // The answers are used in the order they are queued: the first accepts the offer to save,
        // the second confirms the save itself.
        DialogHook::queueAnswer(platform::AnswerYes);  // 当前文件尚未保存! 是否立即保存 ?
        DialogHook::queueAnswer(platform::AnswerYes);  // ,已被修改,确定重新保存到数据库吗?
        // No save label is clicked in this test; selecting another group is what has to bring up
        // both questions.
        desk.selectGroup(1);
        QCOMPARE(field(desk, "mc", id), QStringLiteral("saved"));
    }
};

// Supplies main() and runs the slots. The moc include below is needed because the Q_OBJECT class
// is declared in a .cpp file.
QTEST_MAIN(RecordChangeTest)
#include "test_record_change.moc"
