// The record panel: its states, 增加 with the file number, the duplicate
// question, the group choice, the checks of 保存 and the date boxes.
#include "test_record_fixture.h"
#include "tool_run.h"
#include "warning_catcher.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace mx;
using recordtest::Desk;
using mx::platform::DialogHook;

namespace {

// Drives the record panel through the Desk fixture and checks what its boxes show, which dialogs
// appeared, and what the database and the disk hold afterwards. The usual path is to select a
// group, add a source file, change some boxes, save, and then read the file table wj and the
// counter row of zdbh. Dialogs are scripted through DialogHook: answers are queued before the
// click that uses them, and the boxes shown are read back after it. Each test builds its own Desk,
// so rows, counter and session settings are set up anew inside the test.
QColor background(QWidget* w)
{
    return w->palette().color(QPalette::Base);
}

// The base colour expected of a box that is locked; a box open for editing is compared with plain
// white instead.
const QColor kReadOnly(253, 254, 222);

// The rows of a test that stores a file in its row and as an outside copy.
void keptInTheRowOrOutside()
{
    // Both tests that use these rows fetch the column by this name and hand it to addReport, which
    // turns it into a size limit.
    QTest::addColumn<bool>("outside");
    QTest::newRow("kept in the row") << false;
    QTest::newRow("outside copy") << true;
}

// 增加 of 报告.bin, kept in its row or outside, into 人事/合同 with the
// counter at 36; true when the panel is editing it.
bool addReport(Desk& desk, bool outside, const QByteArray& bytes)
{
    // QVERIFY leaves the function it stands in without returning a value, so it can't be used
    // here. Failure goes back as false and the calling test verifies it.
    if (!desk.ok() || !desk.folder.exec(QStringLiteral("update zdbh set nr='36' where xm='文件编号'")))
        return false;
    // With a limit of 0 MB even a file of a few thousand bytes counts as large. The limit has to
    // be set before the add, because the panel already treats the file as large once it is chosen.
    if (outside)
        session().SizeLimitMB = 0;
    desk.selectGroup(2);
    return desk.add(desk.source(QStringLiteral("报告.bin"), bytes));
}

}  // namespace

// Qt Test runs each private slot as a test of its own. A slot with the suffix _data only fills the
// rows for the slot of the same name, and QFETCH finds a column by its exact name and type, so
// both sides must be changed together.
class RecordPanelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Takes one panel from viewing to editing by an add, and back to viewing by 取消, checking
    // buttons, boxes and labels in each state.
    void viewingAndEditingStates()
    {
        Desk desk;
        QVERIFY(desk.ok());
        RecordPanel* p = desk.panel();
        QCOMPARE(p->size(), QSize(640, 232));
        QVERIFY(!p->findChild<QPushButton*>(QStringLiteral("文件名称超级按钮"))->isVisible());
        QVERIFY(desk.box("名称编辑框")->isReadOnly());
        QCOMPARE(background(desk.box("b3编辑框")), kReadOnly);
        QVERIFY(!desk.label("保存透明标签")->isEnabled());
        QVERIFY(!desk.label("取消透明标签")->isEnabled());
        QVERIFY(desk.label("增加透明标签")->isEnabled());
        QCOMPARE(desk.box("名称编辑框")->accessibleName(), QStringLiteral("文件名称"));

        desk.selectGroup(2);
        QVERIFY(desk.add(desk.source(QStringLiteral("a.txt"), 10)));
        QVERIFY(p->findChild<QPushButton*>(QStringLiteral("文件名称超级按钮"))->isVisible());
        QVERIFY(p->findChild<QPushButton*>(QStringLiteral("b13超级按钮"))->isVisible());
        // The button of b13 opens a date box, as dateBoxes shows, and carries an arrow; the button
        // of b2 carries dots.
        QCOMPARE(p->findChild<QPushButton*>(QStringLiteral("b13超级按钮"))->text(), QStringLiteral("▼"));
        QCOMPARE(p->findChild<QPushButton*>(QStringLiteral("b2超级按钮"))->text(), QStringLiteral("…"));
        QVERIFY(!desk.box("名称编辑框")->isReadOnly());
        QCOMPARE(background(desk.box("b3编辑框")), QColor(Qt::white));
        // These two stay locked even while editing: the group is changed through its button and
        // the number comes from the counter, so neither is typed.
        QVERIFY(desk.box("分组编辑框")->isReadOnly());
        QVERIFY(desk.box("编号编辑框")->isReadOnly());
        // While a file is being edited, no second add can start and the panel can't be left; 保存 or
        // 取消 has to end the edit first.
        QVERIFY(!desk.label("增加透明标签")->isEnabled());
        QVERIFY(!desk.label("退出透明标签")->isEnabled());
        QVERIFY(p->HasUnsavedEdits());

        desk.click("取消透明标签");
        QVERIFY(!p->HasUnsavedEdits());
        QVERIFY(desk.box("名称编辑框")->isReadOnly());
        QCOMPARE(desk.box("名称编辑框")->text(), QStringLiteral("a"));  // the boxes keep what they show
        // The add by itself writes no row, so there is nothing for 取消 to take back.
        QCOMPARE(desk.folder.count(QStringLiteral("select count(*) from wj")), 0);
    }

    // The counter holds the last number used, as plain text. The box shows the next one padded to
    // ten digits, so 36 gives 0000000037 while 37 is what goes back into the counter. An empty
    // counter counts as zero and gives 1.
    void addHandsOutTheNextNumber_data()
    {
        QTest::addColumn<QString>("counter");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored");
        QTest::newRow("36") << "36" << "0000000037" << "37";
        QTest::newRow("empty") << "" << "0000000001" << "1";
    }
    // Follows a number from the counter to the box, the stored row, the log and the session. The
    // add only shows the number; the save is what uses it up.
    void addHandsOutTheNextNumber()
    {
        QFETCH(QString, counter);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        Desk desk;
        QVERIFY(desk.folder.exec(QStringLiteral("update zdbh set nr='%1' where xm='文件编号'").arg(counter)));
        const QByteArray bytes = Desk::Bytes(5000, 7);
        const QString path = desk.source(QStringLiteral("报告.txt"), bytes);
        desk.selectGroup(2);
        QVERIFY(desk.add(path));
        QCOMPARE(desk.box("编号编辑框")->text(), shown);
        QCOMPARE(desk.box("分组编辑框")->text(), QStringLiteral("人事/合同"));
        QCOMPARE(desk.box("名称编辑框")->text(), QStringLiteral("报告"));
        QCOMPARE(desk.box("类型编辑框")->text(), QStringLiteral("txt"));
        // 5000 bytes divided by 1024 is 4.88; the exact 5000 is checked below in dxsz.
        QCOMPARE(desk.box("大小编辑框")->text(), QStringLiteral("4.88KB"));
        // The counter is still unchanged here, so an add that is cancelled leaves no gap in the
        // numbers.
        QCOMPARE(desk.folder.scalar(QStringLiteral("select nr from zdbh where xm='文件编号'")), counter);
        desk.save();
        QCOMPARE(DialogHook::shownTexts().last(), QStringLiteral("报告.txt 保存成功!"));
        QCOMPARE(desk.folder.scalar(QStringLiteral("select nr from zdbh where xm='文件编号'")), stored);
        // count() simply returns the number a query yields, so it serves to read an id as well.
        // The check that follows stops the test if no row was found.
        const qint64 id = desk.folder.count(QStringLiteral("select id from wj where bh='%1'").arg(shown));
        QVERIFY(id > 0);
        QCOMPARE(desk.storedBytes(id), bytes);
        // Joining the columns lets one comparison check seven values. In SQL a null in any of them
        // would make the whole text null, so this also proves that lj is an empty text and not
        // null for a file kept in its row.
        QCOMPARE(desk.folder.scalar(QStringLiteral("select fz||'|'||mc||'|'||lx||'|'||dx||'|'||dxsz||'|'||scr||'|'||lj "
                                                   "from wj where id=%1")
                                        .arg(id)),
                 QStringLiteral("人事/合同|报告|txt|4.88KB|5000|Admin|"));
        QCOMPARE(desk.folder.scalar(QStringLiteral("select xh from wj where id=%1").arg(id)), QStringLiteral("1"));
        QCOMPARE(desk.list()->rowId(0), id);
        QCOMPARE(desk.list()->currentRow(), 0);
        QCOMPARE(desk.logs().last(), QStringLiteral("增加文件：%1，报告.txt").arg(shown));
        QVERIFY(!desk.panel()->HasUnsavedEdits());
        QVERIFY(desk.box("名称编辑框")->isReadOnly());
        // The session runs one ahead of the counter: after 37 is stored it holds 38, without
        // padding.
        QCOMPARE(session().NextFileNumber, QString::number(stored.toInt() + 1));
        // The working copy was made when the file was prepared.
        QCOMPARE(Desk::FileBytes(desk.workingFolder(shown) + QStringLiteral("报告.txt")), bytes);
    }

    // An empty path stands for an open dialog closed without a file. The add then ends before the
    // number and group boxes are filled.
    void cancelledAddUsesNoNumber()
    {
        Desk desk;
        desk.folder.exec(QStringLiteral("update zdbh set nr='36' where xm='文件编号'"));
        desk.selectGroup(2);
        QVERIFY(!desk.add(QString()));
        QCOMPARE(desk.box("编号编辑框")->text(), QString());
        QCOMPARE(desk.box("分组编辑框")->text(), QString());
        QVERIFY(!desk.panel()->HasUnsavedEdits());
        QVERIFY(desk.label("增加透明标签")->isEnabled());
        QCOMPARE(desk.folder.scalar(QStringLiteral("select nr from zdbh where xm='文件编号'")), QStringLiteral("36"));
    }

    // The failure is told, nothing is stored, and the log says what the
    // database said.
    void failedStatementsStoreNothing_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("logged");
        // The trigger aborts the insert with a text of its own, so the log can be searched for
        // exactly that text and not just for some failure.
        QTest::newRow("insert") << "create trigger refuse before insert on wj begin select raise(abort,'full'); end"
                                << "上传文件失败! 01" << "insert failed: full";
        // The connection itself refuses to write. SQLite already fails where the insert is to
        // begin, PostgreSQL only at the INSERT statement, hence the two expected texts.
        QTest::newRow("writes refused") << "pragma query_only=1" << "上传文件失败! 01"
                                        << (mxtest::OnPostgres()
                                                ? "insert failed: cannot execute INSERT in a read-only transaction"
                                                : "the insert cannot begin: attempt to write a readonly database");
        // Here the counter is what fails, yet the test still expects wj to be empty: the new row
        // and the new counter value are kept together or not at all.
        QTest::newRow("counter") << "create trigger refuse before update on zdbh begin select raise(abort,'no'); end"
                                 << "更换编号失败!" << "counter update failed: no";
    }
    void failedStatementsStoreNothing()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        QFETCH(QString, logged);
        Desk desk;
        desk.folder.exec(QStringLiteral("update zdbh set nr='36' where xm='文件编号'"));
        desk.selectGroup(2);
        QVERIFY(desk.add(desk.source(QStringLiteral("a.txt"), 100)));
        // The fault comes after the setup so that it meets the save alone. Set earlier, the
        // counter trigger would refuse the update to 36 above.
        QVERIFY(desk.folder.exec(fault));
        {
            // The catcher lives only in this block, so the text it holds comes from the save and
            // not from the setup.
            const mxtest::WarningCatcher log;
            desk.save();
            QVERIFY2(log.text().contains(logged), qPrintable(log.text()));
            // SQLite gives this text when its last call succeeded. Finding it would mean that the
            // error was read too late, after another statement had replaced it.
            QVERIFY(!log.text().contains(QStringLiteral("not an error")));
        }
        // The message, then what the database said.
        QCOMPARE(DialogHook::shownTexts().last().section(QLatin1Char('\n'), 0, 0), message);
        // A failed upload shows the database's text from the second line on, which is why only the
        // first line is compared above. The counter's message isn't required to have one.
        if (message.startsWith(QStringLiteral("上传文件失败")))
            QVERIFY(DialogHook::shownTexts().last().contains(QLatin1Char('\n')));
        QCOMPARE(DialogHook::shown().last().icon, platform::Icon::Error);
        QCOMPARE(desk.folder.count(QStringLiteral("select count(*) from wj")), 0);
        QCOMPARE(desk.folder.scalar(QStringLiteral("select nr from zdbh where xm='文件编号'")), QStringLiteral("36"));
        QVERIFY(desk.panel()->HasUnsavedEdits());  // still editing, with its texts
        QCOMPARE(desk.box("编号编辑框")->text(), QStringLiteral("0000000037"));
        QVERIFY(desk.logs().isEmpty());
    }

    // Without its counter row the number would be handed out again and
    // again: nothing is stored.
    void aMissingCounterRowStoresNothing()
    {
        Desk desk;
        // An SQL update that matches no row is not an error. The save must therefore notice that
        // no counter row was changed, rather than rely on the statement having run.
        QVERIFY(desk.folder.exec(QStringLiteral("delete from zdbh where xm='文件编号'")));
        desk.selectGroup(2);
        QVERIFY(desk.add(desk.source(QStringLiteral("a.txt"), 100)));
        desk.save();
        QCOMPARE(DialogHook::shownTexts().last(), QStringLiteral("更换编号失败!"));
        QCOMPARE(desk.folder.count(QStringLiteral("select count(*) from wj")), 0);
        QVERIFY(desk.logs().isEmpty());
    }

    // Another workstation stores a file of the same name with the number the
    // panel shows: the add takes the next number, with its outside copy, and
    // says so; the other's copy is never taken for one to replace.
    void anAddWhoseNumberWasTakenTakesTheNext_data() { keptInTheRowOrOutside(); }
    // The panel takes 37 first, then a second connection stores a file under 37, and only then
    // does the panel save. That order leaves the panel with an outdated number and forces the step
    // to 38.
    void anAddWhoseNumberWasTakenTakesTheNext()
    {
        QFETCH(bool, outside);
        Desk desk;
        const QByteArray bytes = Desk::Bytes(3000, 5);
        QVERIFY(addReport(desk, outside, bytes));
        desk.box("b1编辑框")->setText(QStringLiteral("第一栏"));
        QCOMPARE(desk.box("编号编辑框")->text(), QStringLiteral("0000000037"));
        // Length and seed both differ from the panel's file, so a mix-up of the two contents can't
        // go unnoticed.
        const QByteArray their = Desk::Bytes(2000, 6);
        {
            // A second connection to the same database plays the other workstation. It is closed
            // before the panel saves.
            DocumentDatabase other;
            QCOMPARE(other.NewOpenDatabase(desk.folder.dbPath(), mxtest::DbPassword()), 1);
            FileFields theirs;
            theirs.bh = QStringLiteral("0000000037");
            theirs.mc = QStringLiteral("报告");
            theirs.fz = QStringLiteral("人事");
            theirs.lx = QStringLiteral("bin");
            // Both files must have the same name to bring up the duplicate question, so this one
            // gets a folder of its own.
            const QString source = desk.folder.path() + QStringLiteral("/别处/报告.bin");
            QVERIFY(QDir().mkpath(QFileInfo(source).absolutePath()));
            QFile file(source);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(their) == their.size());
            // Closing flushes the bytes to disk before the file is read by its path below.
            file.close();
            mxtest::CopyPrompts prompts;
            // An empty optional means that the contents could not be placed, so it is verified
            // before it is dereferenced. This file ends up as an outside copy in both rows of the
            // test, as the list of outside files at the end shows.
            std::optional<StoredContents> contents =
                PlaceNewContents(source, theirs.bh, theirs.mc, theirs.lx, 0, prompts);
            QVERIFY(contents);
            QCOMPARE(StoreNewContents(other, theirs, &*contents, QStringLiteral("37"), QStringLiteral("李"),
                                      QStringLiteral("t")),
                     InsertResult::Stored);
            other.CloseDatabase();
        }
        DialogHook::clearShown();
        desk.save(2);  // Yes to storing and to the duplicate's question
        // Two questions and one result: the changed number is told in the same box as the success,
        // not in a box of its own.
        QCOMPARE(DialogHook::shownTexts().size(), 3);
        QCOMPARE(DialogHook::shownTexts().last(),
                 QStringLiteral("编号 0000000037 已被其他用户使用，文件已保存为编号 0000000038。\r\n报告.bin 保存成功!"));
        QCOMPARE(DialogHook::shown().last().icon, platform::Icon::Information);
        // Two rows exist by now, and the panel's was inserted last, so it has the highest id.
        const qint64 id = desk.folder.count(QStringLiteral("select max(id) from wj"));
        QCOMPARE(desk.folder.scalar(QStringLiteral("select bh||'|'||b1 from wj where id=%1").arg(id)),
                 QStringLiteral("0000000038|第一栏"));
        QCOMPARE(desk.folder.scalar(QStringLiteral("select nr from zdbh where xm='文件编号'")), QStringLiteral("38"));
        QCOMPARE(desk.box("编号编辑框")->text(), QStringLiteral("0000000038"));
        QCOMPARE(desk.logs().last(), QStringLiteral("增加文件：0000000038，报告.bin"));
        QCOMPARE(session().NextFileNumber, QStringLiteral("39"));
        const QString lj = desk.folder.scalar(QStringLiteral("select lj from wj where id=%1").arg(id));
        // An outside copy leaves its full path in lj, under the folder of the new number. A file
        // kept in its row has an empty lj, and its bytes are read back from the database.
        if (outside) {
            QCOMPARE(lj, desk.largeFolder(QStringLiteral("0000000038")) + QStringLiteral("/报告.bin"));
            QCOMPARE(Desk::FileBytes(lj), bytes);
        } else {
            QCOMPARE(lj, QString());
            QCOMPARE(desk.storedBytes(id), bytes);
            QCOMPARE(Desk::FileBytes(desk.workingFolder(QStringLiteral("0000000038")) + QStringLiteral("报告.bin")), bytes);
        }
        // The other's copy is as it was; nothing is staged.
        QStringList files{QStringLiteral("Lf/0000000037/报告.bin")};
        if (outside)
            files << QStringLiteral("Lf/0000000038/报告.bin");
        // The whole list is compared, so a leftover copy under any other name or number would fail
        // here.
        QCOMPARE(desk.outsideFiles(), files);
        QCOMPARE(Desk::FileBytes(desk.largeFolder(QStringLiteral("0000000037")) + QStringLiteral("/报告.bin")), their);
    }

    // The group was renamed or deleted on another workstation: the file is
    // not stored, and the panel keeps what the operator typed.
    void anAddIntoAGroupThatHasGoneStoresNothing_data() { keptInTheRowOrOutside(); }
    void anAddIntoAGroupThatHasGoneStoresNothing()
    {
        QFETCH(bool, outside);
        Desk desk;
        QVERIFY(addReport(desk, outside, Desk::Bytes(3000, 5)));
        desk.panel()->remarkEdit()->setPlainText(QStringLiteral("备注文字"));
        // Only the last part of the path is renamed, after the panel has taken over 人事/合同. The
        // save has to look the group up again instead of relying on the text in its box.
        QVERIFY(desk.folder.exec(QStringLiteral("update wjfz set xmmc='合同（旧）' where xmmc='合同'")));
        desk.save();
        QCOMPARE(DialogHook::shownTexts().last(), QStringLiteral("所属分组 人事/合同 已被其他用户删除或改名，文件未保存。"));
        QCOMPARE(DialogHook::shown().last().icon, platform::Icon::Error);
        QCOMPARE(desk.folder.count(QStringLiteral("select count(*) from wj")), 0);
        QCOMPARE(desk.folder.scalar(QStringLiteral("select nr from zdbh where xm='文件编号'")), QStringLiteral("36"));
        QVERIFY(desk.panel()->HasUnsavedEdits());
        QCOMPARE(desk.box("名称编辑框")->text(), QStringLiteral("报告"));
        QCOMPARE(desk.panel()->remarkEdit()->toPlainText(), QStringLiteral("备注文字"));
        // This matters most in the outside row: a refused save may not leave behind a copy that no
        // database row points to.
        QCOMPARE(desk.outsideFiles(), QStringList());
        QVERIFY(desk.logs().isEmpty());
    }

    // Stores 合同.doc in one group and adds another file of that name in a different one. Declining
    // the question keeps the edit open, so the same edit can be saved afterwards.
    void duplicateQuestionNamesTheFirstFile()
    {
        Desk desk;
        const qint64 first = desk.store(desk.source(QStringLiteral("合同.doc"), 10));
        QVERIFY(first > 0);
        const QString scsj = desk.folder.scalar(QStringLiteral("select scsj from wj where id=%1").arg(first));
        const QString other = QDir(desk.folder.path()).filePath(QStringLiteral("elsewhere/合同.doc"));
        // QFile::copy does not create missing folders, so the target's folder has to exist first.
        QDir().mkpath(QFileInfo(other).path());
        QFile::copy(desk.source(QStringLiteral("b.bin"), 20), other);

        desk.selectGroup(1);
        QVERIFY(desk.add(other));
        DialogHook::clearShown();
        // The answers are used in the order queued: Yes to storing, then No to the duplicate
        // question.
        DialogHook::queueAnswer(platform::AnswerYes);
        DialogHook::queueAnswer(platform::AnswerNo);
        desk.click("保存透明标签");
        const platform::ShownBox question = DialogHook::shown().last();
        QCOMPARE(question.text, QStringLiteral("系统中存在重名文件! 是否继续?\r\n0000000001 合同.doc 所属分组:人事/合同 上传时间:")
                                    + scsj);
        QCOMPARE(question.title, QStringLiteral("提示"));
        QCOMPARE(question.buttons, platform::Buttons::YesNo);
        QCOMPARE(question.icon, platform::Icon::None);
        QCOMPARE(desk.folder.count(QStringLiteral("select count(*) from wj")), 1);
        QVERIFY(desk.panel()->HasUnsavedEdits());

        // With Yes to both questions the second file is stored under the same name and type. A
        // duplicate is only asked about, not forbidden, and it is found across groups: the first
        // is in 人事/合同, this one in 人事.
        desk.save(2);
        QCOMPARE(desk.folder.count(QStringLiteral("select count(*) from wj where mc='合同' and lx='doc'")), 2);
        QCOMPARE(desk.folder.scalar(QStringLiteral("select fz from wj where bh='0000000002'")), QStringLiteral("人事"));
    }

    // The name is split at its last dot: report.final.doc gives report.final and doc. Without a
    // dot the whole name goes into mc and the type is empty.
    void namesAreStoredAsTheyAre_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("mc");
        QTest::addColumn<QString>("lx");
        QTest::newRow("quote and blank") << "O'Brien 报告.doc" << "O'Brien 报告" << "doc";
        QTest::newRow("two dots") << "report.final.doc" << "report.final" << "doc";
        QTest::newRow("no dot") << "README" << "README" << "";
        QTest::newRow("Chinese") << "年度总结（定稿）.docx" << "年度总结（定稿）" << "docx";
    }
    void namesAreStoredAsTheyAre()
    {
        QFETCH(QString, file);
        QFETCH(QString, mc);
        QFETCH(QString, lx);
        Desk desk;
        const QByteArray bytes = Desk::Bytes(300, 3);
        const qint64 id = desk.store(desk.source(file, bytes));
        QVERIFY(id > 0);
        QCOMPARE(desk.folder.scalar(QStringLiteral("select mc from wj where id=%1").arg(id)), mc);
        QCOMPARE(desk.folder.scalar(QStringLiteral("select lx from wj where id=%1").arg(id)), lx);
        QCOMPARE(desk.storedBytes(id), bytes);
        QCOMPARE(Desk::FileBytes(desk.workingFolder(QStringLiteral("0000000001")) + file), bytes);
        QCOMPARE(desk.icons()->EntryText(), file);
        // The log puts a dot between name and type even when the type is empty, so README is
        // logged as "README." while its working copy is called README.
        QCOMPARE(desk.logs().last(), QStringLiteral("增加文件：0000000001，") + mc + QLatin1Char('.') + lx);
    }

    // Name and type become part of a path on disk, so both are tested with separators and parent
    // folders, and the name also with a control character (9 is a tab).
    void unsafeNamesAreRefused_data()
    {
        QTest::addColumn<QString>("mc");
        QTest::addColumn<QString>("lx");
        QTest::newRow("up") << "../../x" << "txt";
        QTest::newRow("dots") << ".." << "";
        QTest::newRow("separator") << "a/b" << "txt";
        QTest::newRow("backslash") << "a\\b" << "txt";
        QTest::newRow("type") << "a" << "t/../../x";
        QTest::newRow("control") << QStringLiteral("a") + QChar(9) << "txt";
    }
    void unsafeNamesAreRefused()
    {
        QFETCH(QString, mc);
        QFETCH(QString, lx);
        Desk desk;
        desk.selectGroup(2);
        QVERIFY(desk.add(desk.source(QStringLiteral("a.txt"), 10)));
        desk.box("名称编辑框")->setText(mc);
        desk.box("类型编辑框")->setText(lx);
        DialogHook::clearShown();
        desk.save();
        // The refusal is the first box shown, so the check runs before the question whether to
        // store.
        QVERIFY(DialogHook::shownTexts().first().contains(QStringLiteral("不能用作文件名")));
        QCOMPARE(DialogHook::shown().first().icon, platform::Icon::Information);
        QCOMPARE(desk.folder.count(QStringLiteral("select count(*) from wj")), 0);
        QVERIFY(desk.panel()->HasUnsavedEdits());
        // The focus goes to the name box even in the row where the type is at fault.
        QVERIFY(desk.box("名称编辑框")->hasFocus());
    }

    void emptyNameIsRefused()
    {
        Desk desk;
        desk.selectGroup(2);
        QVERIFY(desk.add(desk.source(QStringLiteral("a.txt"), 10)));
        desk.box("名称编辑框")->clear();
        DialogHook::clearShown();
        desk.save();
        // The list holds exactly one box: an empty name is refused before any question is asked.
        QCOMPARE(DialogHook::shownTexts(), QStringList{QStringLiteral("文件名称不能为空!")});
        QCOMPARE(DialogHook::shown().first().icon, platform::Icon::Information);
        QVERIFY(desk.box("名称编辑框")->hasFocus());
        QVERIFY(desk.panel()->HasUnsavedEdits());
    }

    // Only a group that is open to the operator is taken over directly. The root, no selection
    // (-1) and a closed group all lead to the picker.
    void groupOfANewFile_data()
    {
        QTest::addColumn<int>("node");
        QTest::addColumn<bool>("picker");
        QTest::addColumn<QString>("group");
        QTest::newRow("root") << 0 << true << "picked";
        QTest::newRow("none") << -1 << true << "picked";
        QTest::newRow("closed") << 3 << true << "picked";
        QTest::newRow("group") << 2 << false << "人事/合同";
    }
    void groupOfANewFile()
    {
        QFETCH(int, node);
        QFETCH(bool, picker);
        QFETCH(QString, group);
        Desk desk;
        int asked = 0;
        // Replaces the picker window, so no modal window opens. The counter shows how often the
        // picker was asked for, and the fixed text shows that its choice reaches the group box.
        desk.window->workspace().hooks.pickGroupForPanel = [&asked](RecordPanel* p) {
            ++asked;
            p->groupBox()->setText(QStringLiteral("picked"));
        };
        // Selected without its selection steps, so a closed group stays closed
        // (an administrator's selection would open it).
        desk.tree()->blockSignals(true);
        desk.selectGroup(node);
        desk.tree()->blockSignals(false);
        QVERIFY(desk.add(desk.source(QStringLiteral("a.txt"), 10)));
        QCOMPARE(asked, picker ? 1 : 0);
        QCOMPARE(desk.box("分组编辑框")->text(), group);
        // The group button asks the picker again.
        desk.panel()->findChild<QPushButton*>(QStringLiteral("文件分组超级按钮"))->click();
        // The button asks whatever group is already in the box, so the count rises by one in every
        // row.
        QCOMPARE(asked, picker ? 2 : 1);
    }

    // Closing the picker without choosing a group ends the add: no file
    // dialog, no number handed out, nothing stored without a group.
    void pickerClosedWithoutAGroupEndsTheAdd()
    {
        Desk desk;
        desk.selectGroup(0);
        bool picked = false;
        // Has to be set up before the add, which doesn't return while the picker is open. The
        // callback notes which window it met and closes it without a choice.
        mxtest::WhenModal([&picked](QWidget* w) {
            picked = w->objectName() == QLatin1String("GroupPickerWindow");
            w->close();
        });
        QVERIFY(!desk.add(desk.source(QStringLiteral("a.txt"), 10)));
        QVERIFY(picked);
        QVERIFY(DialogHook::shown().isEmpty());  // no open dialog
        // The file queued by add() is still waiting, which proves that the open dialog never asked
        // for it.
        QCOMPARE(DialogHook::pendingAnswers(), 1);
        QCOMPARE(desk.box("编号编辑框")->text(), QString());
        QCOMPARE(desk.box("分组编辑框")->text(), QString());
        QVERIFY(!desk.panel()->HasUnsavedEdits());
        // With no edit in progress 保存 has nothing to store, even though its answer is ready.
        desk.save();
        QCOMPARE(desk.folder.count(QStringLiteral("select count(id) from wj")), qint64(0));
    }

    // Unlike the label 增加, this menu entry doesn't turn to the picker: at the root it shows a
    // message and stops. In a valid group it goes straight to the open dialog.
    void addInCurrentGroup()
    {
        Desk desk;
        QAction* entry = desk.window->menuAction(QStringLiteral("树"), QStringLiteral("当前分组中增加文件"));
        desk.selectGroup(0);
        DialogHook::clearShown();
        entry->trigger();
        QCOMPARE(DialogHook::shownTexts(), QStringList{QStringLiteral("未选择分组或选择分组无效!!")});
        QCOMPARE(DialogHook::shown().first().icon, platform::Icon::Information);
        QVERIFY(!desk.panel()->HasUnsavedEdits());

        desk.selectGroup(1);
        DialogHook::clearShown();
        DialogHook::queueFile(desk.source(QStringLiteral("b.txt"), 10));
        entry->trigger();
        QCOMPARE(DialogHook::shown().first().kind, QStringLiteral("open"));
        QCOMPARE(DialogHook::shown().first().title, QString());  // no title for this dialog
        QCOMPARE(desk.box("分组编辑框")->text(), QStringLiteral("人事"));
        QVERIFY(desk.panel()->HasUnsavedEdits());
        desk.save();
        QCOMPARE(desk.folder.scalar(QStringLiteral("select fz from wj")), QStringLiteral("人事"));
    }

    void openDialogOfAdd()
    {
        Desk desk;
        session().UploadFilter = QStringLiteral("文档(*.doc)|*.doc;*.txt|所有文件(*.*)|*.*");
        // The stored filter is a chain of label|patterns pairs. Qt wants the patterns in brackets,
        // separated by blanks, with ;; between the entries, so *.doc;*.txt becomes (*.doc *.txt)
        // and *.* becomes (*).
        QCOMPARE(DialogFilterText(session().UploadFilter), QStringLiteral("文档(*.doc) (*.doc *.txt);;所有文件(*.*) (*)"));
        desk.selectGroup(2);
        desk.add(QString());
        QCOMPARE(DialogHook::shown().last().kind, QStringLiteral("open"));
        QCOMPARE(DialogHook::shown().last().title, QStringLiteral("请选择一个文件"));
    }

    // An outside copy is filed under the file's own name, so name and type stay locked while the
    // other details can be edited. This is checked for all three ways into editing: the label 增加,
    // the menu entry and 修改.
    void largeFilesKeepTheirName()
    {
        Desk desk;
        session().SizeLimitMB = 0;
        desk.selectGroup(2);
        QVERIFY(desk.add(desk.source(QStringLiteral("big.bin"), 10)));
        QVERIFY(desk.box("名称编辑框")->isReadOnly());
        QVERIFY(desk.box("类型编辑框")->isReadOnly());
        QVERIFY(desk.box("大小编辑框")->isReadOnly());
        QCOMPARE(background(desk.box("名称编辑框")), kReadOnly);
        QVERIFY(!desk.box("b1编辑框")->isReadOnly());
        desk.click("取消透明标签");

        DialogHook::queueFile(desk.source(QStringLiteral("big2.bin"), 10));
        desk.window->menuAction(QStringLiteral("树"), QStringLiteral("当前分组中增加文件"))->trigger();
        QVERIFY(desk.panel()->HasUnsavedEdits());
        QVERIFY(desk.box("名称编辑框")->isReadOnly());
        desk.save();
        // Only big2.bin counts; big.bin was cancelled above and left no row.
        QCOMPARE(desk.folder.count(QStringLiteral("select count(*) from wj where lj<>''")), 1);

        const qint64 id = desk.folder.count(QStringLiteral("select id from wj"));
        // The list has to be loaded before the row can be made current, and 修改 works on the
        // current row.
        desk.loadList();
        desk.makeCurrent(id);
        desk.click("修改透明标签");
        QVERIFY(desk.panel()->HasUnsavedEdits());
        QVERIFY(desk.box("名称编辑框")->isReadOnly());
        QVERIFY(desk.box("类型编辑框")->isReadOnly());
        QVERIFY(!desk.panel()->remarkEdit()->isReadOnly());
    }

    void clearEmptiesEveryField()
    {
        Desk desk;
        desk.selectGroup(2);
        QVERIFY(desk.add(desk.source(QStringLiteral("a.txt"), 10)));
        // The custom boxes are numbered from 1 to 15. All are filled first, so that a box missed
        // by the clearing would show up.
        for (int i = 1; i <= 15; ++i)
            desk.panel()->customBox(i)->setText(QStringLiteral("v%1").arg(i));
        desk.panel()->remarkEdit()->setPlainText(QStringLiteral("remark"));
        desk.panel()->ClearRecordPanel();
        const FileFields f = desk.panel()->Fields();
        QVERIFY(f.bh.isEmpty() && f.mc.isEmpty() && f.fz.isEmpty() && f.lx.isEmpty() && f.dx.isEmpty() && f.bz.isEmpty());
        for (const QString& b : f.b)
            QVERIFY(b.isEmpty());
        // Clearing the panel also empties the icon view, so no icon of the former file remains.
        QCOMPARE(desk.icons()->count(), 0);
    }

    void dateBoxes_data()
    {
        QTest::addColumn<int>("field");
        QTest::newRow("b13") << 13;
        QTest::newRow("b14") << 14;
        QTest::newRow("b15") << 15;
    }
    void dateBoxes()
    {
        QFETCH(int, field);
        Desk desk;
        desk.selectGroup(2);
        QVERIFY(desk.add(desk.source(QStringLiteral("a.txt"), 10)));
        // The date boxes are numbered from 1, so field 13 belongs to 日期框1 and field 15 to 日期框3.
        QDateEdit* date = desk.panel()->findChild<QDateEdit*>(QStringLiteral("日期框%1").arg(field - 12));
        QVERIFY(date && !date->isVisible());
        // The date box lies exactly over the text box it fills, so the two must be moved and
        // resized together.
        QCOMPARE(date->geometry(), desk.panel()->customBox(field)->geometry());
        QPushButton* button = desk.panel()->customButton(field);
        // The button is a switch: the first click shows the date box, the second hides it, the
        // third shows it again for the choice below.
        button->click();
        QVERIFY(date->isVisible());
        button->click();
        QVERIFY(!date->isVisible());
        button->click();
        // Emitting the calendar's signal stands for a click on a day, with no need to open the
        // popup. The day is written as year-month-day with leading zeros, and the date box closes.
        emit date->calendarWidget()->clicked(QDate(2021, 3, 5));
        QCOMPARE(desk.panel()->customBox(field)->text(), QStringLiteral("2021-03-05"));
        QVERIFY(!date->isVisible());
    }

    void notPermitted()
    {
        // This operator's rights name 打开文件 but not 增加, so a click on the label 增加 must have no
        // effect.
        Desk desk(QStringLiteral("张三"), QStringLiteral("打开文件|"), false);
        desk.selectGroup(2);
        DialogHook::queueFile(desk.source(QStringLiteral("a.txt"), 10));
        desk.click("增加透明标签");
        QCOMPARE(DialogHook::pendingAnswers(), 1);  // no dialog was shown
        QVERIFY(!desk.panel()->HasUnsavedEdits());
    }
};

// Supplies main() with an application object, which the widgets need. The .moc file is included
// because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(RecordPanelTest)
#include "test_record_panel.moc"
