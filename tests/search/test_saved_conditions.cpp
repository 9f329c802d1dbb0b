// Saved search conditions: storing the search window's conditions under a
// name (private or shared), the picker's list, opening a stored set back
// into the search window, replacing and deleting with the creator checks,
// and stored rows that do not hold a set this window builds.
#include "search_fixture.h"

#include "search/search_store.h"
#include "search/ui/condition_picker_window.h"
#include "search/ui/save_condition_window.h"

#include <QRadioButton>
#include <QTreeWidget>

using namespace mx;
using Hook = mx::platform::DialogHook;
using searchtest::File;
using searchtest::Screen;

namespace {

// One row of tj, in the column order that Store writes and Table reads back. syr is either an
// operator's name or the marker &公共& for a shared set, and cjr is the creator. nr carries the
// readable lines and sq the SQL fragments, both already in stored form with § after each entry.
struct Row {
    QString syr, cjr, mc, nr, sq;
};

// Goes past the save window, so a test can hold rows of another creator or contents the window
// would not build. The strings must already be in the stored form, because nothing is encoded
// here.
bool Store(Screen& s, const Row& r)
{
    return InsertCondition(s.folder.db(), {r.syr, r.cjr, r.mc, r.nr, r.sq});
}

// Every row of tj as "syr|cjr|mc|nr|sq", by id.
QStringList Table(Screen& s)
{
    DocumentDatabase& db = s.folder.db();
    QStringList out;
    // The tests compare whole lists and use last(), so the rows need a fixed order, which the sort
    // by id gives.
    const int h = db.OpenTable(QStringLiteral("select syr,cjr,mc,nr,sq from tj order by id"));
    for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h)) {
        QStringList cells;
        // ReadText counts columns from 1 here, so 1 to 5 match the five names in the select.
        for (int c = 1; c <= 5; ++c)
            cells << db.ReadText(h, c);
        out << cells.join(QLatin1Char('|'));
    }
    db.CloseTable(h);
    return out;
}

// Reads the top-level items in the order shown, so a comparison with the result checks the sorting
// as well as the content.
QStringList Column(const QTreeWidget* list, int column)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(column);
    return out;
}

// Names the save window answers with (through its own units), or the
// window's objectName when it is another one.
void AnswerSave(const QString& name, bool shared, QString* seen = nullptr)
{
    // Has to be arranged before the click that opens the window, since that click does not return
    // while the modal window is open. The capture is by value because the handler runs after this
    // function has returned; the string behind seen must still exist then.
    mxtest::WhenModal([=](QWidget* w) {
        if (seen)
            *seen = w->objectName();
        auto* save = qobject_cast<SaveConditionWindow*>(w);
        if (!save) {
            // An unexpected window is closed so that the waiting click can return; the test then
            // sees the wrong name in seen.
            w->close();
            return;
        }
        save->findChild<QLineEdit*>(QStringLiteral("编辑框1"))->setText(name);
        // The second radio button shares the set with everybody, the first keeps it for the
        // operator.
        save->findChild<QRadioButton*>(shared ? QStringLiteral("单选框2") : QStringLiteral("单选框1"))->setChecked(true);
        save->findChild<QPushButton*>(QStringLiteral("确定按钮"))->click();
        // A save that was turned down leaves the window open. Without the reject the modal loop
        // would go on and the test would hang.
        if (save->isVisible())
            save->reject();
    });
}

// Private set of Admin, the name Screen::open signs in with by default. The four rows carry the
// numbers 1 to 4 in their conditions, so each can be told from the others.
const Row kMine{QStringLiteral("Admin"), QStringLiteral("Admin"), QStringLiteral("mine"), QStringLiteral("ID > 1§"),
                QStringLiteral("id > 1§")};
// Private to another operator: Admin's picker must not list it.
const Row kTheirsPrivate{QStringLiteral("张三"), QStringLiteral("张三"), QStringLiteral("theirs"), QStringLiteral("ID > 2§"),
                         QStringLiteral("id > 2§")};
// Usable by Admin but created by somebody else, so it is listed, yet can be neither replaced nor
// deleted by Admin.
const Row kTheirsShared{QStringLiteral("&公共&"), QStringLiteral("张三"), QStringLiteral("shared by 张三"),
                        QStringLiteral("ID > 3§"), QStringLiteral("id > 3§")};
// Shared and created by Admin: the creator in cjr decides about deleting, not the marker in syr.
const Row kMineShared{QStringLiteral("&公共&"), QStringLiteral("Admin"), QStringLiteral("shared by me"),
                      QStringLiteral("ID > 4§"), QStringLiteral("id > 4§")};

}  // namespace

// Drives the search, save and picker windows through their own units, then checks three things:
// the messages recorded by the dialog hook, the rows in tj and the lists on screen. Each test
// builds its own Screen and stores the rows it needs, so no test relies on another having run.
class SavedConditionsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { mxtest::InstallHooks(); }
    // Qt Test calls this before each test function and each data row. Many checks compare the
    // complete list of messages, so one left over from an earlier run would break them.
    void init() { Hook::clearShown(); }

    void savedInTheStoredForm_data()
    {
        QTest::addColumn<bool>("shared");
        QTest::addColumn<QString>("syr");
        // The flag picks the radio button, and syr is what must then stand in the first column:
        // the operator's own name, or the shared marker.
        QTest::newRow("仅自己使用") << false << QStringLiteral("Admin");
        QTest::newRow("其他用户也能使用") << true << QStringLiteral("&公共&");
    }

    void savedInTheStoredForm()
    {
        QFETCH(bool, shared);
        QFETCH(QString, syr);
        Screen s;
        QVERIFY(s.open({}));
        // Added with the default relation 并且, which the expected row does not show: the first line
        // drops its prefix. The value it's becomes the fragment mc like '%it''s%' and is stored as
        // mc like ♂%it♂♂s%♂.
        s.add(QStringLiteral("文件名称"), QStringLiteral("包含"), QStringLiteral("it's"));
        s.add(QStringLiteral("ID"), QStringLiteral(">"), QStringLiteral("5"), QStringLiteral("或者"));
        QString seen;
        AnswerSave(QStringLiteral(" 我的 条件 "), shared, &seen);
        s.button("保存条件按钮")->click();
        // Tells a save window that was filled in from some other window that AnswerSave merely
        // closed.
        QCOMPARE(seen, QStringLiteral("SaveConditionWindow"));
        QCOMPARE(Hook::shownTexts(), QStringList({QStringLiteral("保存成功！")}));
        QCOMPARE(Hook::shown().last().icon, platform::Icon::Information);
        // The name as typed, every single quote as ♂, each line followed by §.
        QCOMPARE(Table(s), QStringList({syr + QStringLiteral("|Admin| 我的 条件 |文件名称 包含 it♂s§或者 ID > 5§|"
                                                               "mc like ♂%it♂♂s%♂§ or  id > 5§")}));
    }

    void saveRefusals()
    {
        Screen s;
        QVERIFY(s.open({}));
        // No condition: nothing to save.
        s.add(QStringLiteral("ID"), QStringLiteral(">"), QStringLiteral("5"));
        // Takes away the line just added, so the save button meets an empty list.
        s.button("删除按钮")->click();
        s.button("保存条件按钮")->click();
        QCOMPARE(Hook::shownTexts(), QStringList({QStringLiteral("当前没有条件! ")}));
        QCOMPARE(Hook::shown().last().icon, platform::Icon::Information);
        // A name of half- and full-width spaces is no name.
        s.add(QStringLiteral("ID"), QStringLiteral(">"), QStringLiteral("5"));
        // Built directly and shown without a modal loop, so the slot can be called several times
        // while the window stays open. It is declared after the Screen and therefore destroyed
        // before the search window it was given.
        SaveConditionWindow save(s.search.get(), nullptr, s.search.get());
        save.findChild<QLineEdit*>(QStringLiteral("编辑框1"))->setText(QStringLiteral(" \u3000 "));
        save.show();
        save.确定按钮_clicked();
        QCOMPARE(Hook::shownTexts().last(), QStringLiteral("名称不能为空!"));
        QCOMPARE(Hook::shown().last().icon, platform::Icon::Warning);
        // The refusal must leave the window open and tj empty; the next step goes on with the same
        // window.
        QVERIFY(save.isVisible());
        QCOMPARE(s.folder.count(QStringLiteral("select count(*) from tj")), 0);
        // A failed insert stores nothing and says so.
        QVERIFY(s.folder.exec(QStringLiteral("create trigger no_insert before insert on tj begin select raise(fail, 'full'); end")));
        // A usable name gets past the empty-name check, so only the trigger can stop this save:
        // its raise(fail) makes the insert return an error.
        save.findChild<QLineEdit*>(QStringLiteral("编辑框1"))->setText(QStringLiteral("x"));
        save.确定按钮_clicked();
        QCOMPARE(Hook::shownTexts().last(), QStringLiteral("加入失败！"));
        QVERIFY(save.isVisible());
        QCOMPARE(s.folder.count(QStringLiteral("select count(*) from tj")), 0);
    }

    void pickerListsOwnAndShared()
    {
        Screen s;
        QVERIFY(s.open({}));
        // Four rows go in and three are expected back; the other operator's private one is
        // missing. They are stored before the picker is built, because its list is read right
        // after construction.
        for (const Row& r : {kMine, kTheirsPrivate, kTheirsShared, kMineShared})
            QVERIFY(Store(s, r));
        ConditionPickerWindow picker(s.search.get(), s.search.get());
        QCOMPARE(picker.windowTitle(), QStringLiteral("选择条件"));
        QTreeWidget* list = picker.list();
        QCOMPARE(Column(list, 0), QStringList({QStringLiteral("mine"), QStringLiteral("shared by 张三"), QStringLiteral("shared by me")}));
        // The stored marker &公共& is shown as 公共, while a private row shows the operator's name.
        QCOMPARE(Column(list, 1), QStringList({QStringLiteral("Admin"), QStringLiteral("公共"), QStringLiteral("公共")}));
        QCOMPARE(Column(list, 2), QStringList({QStringLiteral("Admin"), QStringLiteral("张三"), QStringLiteral("Admin")}));
        QCOMPARE(list->headerItem()->text(1), QStringLiteral("使用人"));
        // The first row is selected from the start, so the picker's buttons work without a click
        // in the list. Other tests here rely on this.
        QCOMPARE(picker.selectedRowId(), s.folder.count(QStringLiteral("select id from tj where mc='mine'")));
    }

    void openedSetReplacesTheConditions()
    {
        Screen s;
        QVERIFY(s.open({File{QStringLiteral("it's here")}, File{QStringLiteral("other")}}));
        // No file is called nothing, so this condition finds none. Only the second one, joined by
        // 或者, can bring a file into the result.
        s.add(QStringLiteral("文件名称"), QStringLiteral("="), QStringLiteral("nothing"));
        s.add(QStringLiteral("文件名称"), QStringLiteral("包含"), QStringLiteral("it's"), QStringLiteral("或者"));
        AnswerSave(QStringLiteral("quote"), false);
        s.button("保存条件按钮")->click();
        // Taken after the save and before the lists are changed, as the measure for what opening
        // the set must bring back.
        const QStringList lines = Screen::texts(s.lines());
        const QStringList fragments = Screen::texts(s.fragments());
        // Removing the first line, then opening the set again.
        s.lines()->setCurrentRow(0);
        s.button("删除按钮")->click();
        // The window now holds different conditions from the stored set. Opening must replace
        // them, since appending would leave the ID line in the list.
        s.add(QStringLiteral("ID"), QStringLiteral(">"), QStringLiteral("100"));
        mxtest::WhenModal([](QWidget* w) {
            auto* picker = qobject_cast<ConditionPickerWindow*>(w);
            // Only one set is stored and the picker selects its first row by itself, so the button
            // can be clicked at once.
            if (picker)
                picker->findChild<QPushButton*>(QStringLiteral("打开按钮"))->click();
            // Closes a picker that refused to open the set, or any other window, so that the click
            // below can return.
            if (w->isVisible())
                w->close();
        });
        s.button("打开条件按钮")->click();
        QCOMPARE(Screen::texts(s.lines()), lines);
        QCOMPARE(Screen::texts(s.fragments()), fragments);
        QCOMPARE(s.fragments()->item(0)->text(), QStringLiteral("mc = 'nothing'"));
        // The last of the two lines becomes current, in both lists alike, because a line and its
        // fragment belong together by row number.
        QCOMPARE(s.lines()->currentRow(), 1);
        QCOMPARE(s.fragments()->currentRow(), 1);
        QVERIFY(s.button("搜索按钮")->isEnabled());
        // The quote came back: the search finds the file.
        s.runSearch();
        // The search runs mc = 'nothing' or mc like '%it''s%': it's here matches the second part
        // and other matches neither.
        QCOMPARE(s.listed(), QStringList{QStringLiteral("it's here")});
    }

    void storedRowsThatAreNoSearchSetAreRefused_data()
    {
        QTest::addColumn<QString>("nr");
        QTest::addColumn<QString>("sq");
        // The ♂ marks read back as quotes, so the value already ends after the first % and the
        // rest is no part of a single test.
        QTest::newRow("a value turned into a quote")
            << QStringLiteral("文件名称 包含 x§") << QStringLiteral("mc like ♂%♂ or 1=1 --%♂§");
        // A number column takes a plain number only, so the bracket is not accepted as a value.
        QTest::newRow("a sub-query") << QStringLiteral("ID > x§") << QStringLiteral("id > (select count(*) from czygl)§");
        // mm is not among the fields the search window offers.
        QTest::newRow("a column outside the field list") << QStringLiteral("x§") << QStringLiteral("mm like ♂%♂§");
        // One § in the first text against two in the second gives one line for two fragments, and
        // the two lists could not be paired.
        QTest::newRow("fewer lines than fragments")
            << QStringLiteral("ID > 1§") << QStringLiteral("id > 1§ and id < 5§");
        // A first fragment has nothing before it to be joined to, so it may not start with a
        // relation.
        QTest::newRow("a first line with a relation") << QStringLiteral("ID > 1§") << QStringLiteral(" or  id > 1§");
    }

    void storedRowsThatAreNoSearchSetAreRefused()
    {
        QFETCH(QString, nr);
        QFETCH(QString, sq);
        Screen s;
        QVERIFY(s.open({}));
        QVERIFY(Store(s, {QStringLiteral("&公共&"), QStringLiteral("张三"), QStringLiteral("bad"), nr, sq}));
        // A condition of the operator's own. A refused set must leave it as it is, so the whole
        // stored set has to be checked before the lists are touched.
        s.add(QStringLiteral("ID"), QStringLiteral(">"), QStringLiteral("7"));
        ConditionPickerWindow picker(s.search.get(), s.search.get());
        picker.show();
        picker.打开按钮_clicked();
        QCOMPARE(Hook::shownTexts(), QStringList({QStringLiteral("条件内容无效，无法打开!")}));
        QVERIFY(picker.isVisible());
        QCOMPARE(Screen::texts(s.fragments()), QStringList({QStringLiteral("id > 7")}));
    }

    void onlyTheCreatorReplaces()
    {
        Screen s;
        QVERIFY(s.open({}));
        // Stored first, so it is the row the picker selects by itself and the first replace
        // attempt meets it.
        QVERIFY(Store(s, kTheirsShared));
        QVERIFY(Store(s, kMine));
        // 右包含 puts the wildcard after the value, giving mc like '报告%'. This condition is what the
        // replaced row must hold at the end.
        s.add(QStringLiteral("文件名称"), QStringLiteral("右包含"), QStringLiteral("报告"));
        ConditionPickerWindow picker(s.search.get(), s.search.get());
        // Another operator's shared condition.
        picker.修改按钮_clicked();
        QCOMPARE(Hook::shownTexts(), QStringList({QStringLiteral("您无权修改 张三 创建的条件 , 请选择自己创建的条件! ")}));
        QCOMPARE(Hook::shown().last().title, QStringLiteral("提示信息"));
        // One's own: the save window opens on it in replace mode.
        picker.list()->setCurrentItem(picker.list()->topLevelItem(1));
        QString shownName;
        bool privateTicked = false;
        mxtest::WhenModal([&](QWidget* w) {
            auto* save = qobject_cast<SaveConditionWindow*>(w);
            // A failed QVERIFY leaves only this handler, not the test function; the comparisons
            // after the call still run.
            QVERIFY(save && save->replaceMode());
            auto* name = save->findChild<QLineEdit*>(QStringLiteral("编辑框1"));
            // Reads the selection and not the whole text, so it also proves that the old name
            // comes up selected, ready to be typed over.
            shownName = name->selectedText();
            privateTicked = save->findChild<QRadioButton*>(QStringLiteral("单选框1"))->isChecked();
            name->setText(QStringLiteral("mine, now shared"));
            save->findChild<QRadioButton*>(QStringLiteral("单选框2"))->setChecked(true);
            save->findChild<QPushButton*>(QStringLiteral("确定按钮"))->click();
            if (save->isVisible())
                save->reject();
        });
        picker.修改按钮_clicked();
        QCOMPARE(shownName, QStringLiteral("mine"));
        QVERIFY(privateTicked);
        QCOMPARE(Hook::shownTexts().size(), 1);  // replaced without a message
        // Name, user and both condition texts are new, the creator is still Admin. The old
        // condition ID > 1 is gone, since the contents come from the search window.
        QCOMPARE(Table(s).last(), QStringLiteral("&公共&|Admin|mine, now shared|文件名称 右包含 报告§|mc like ♂报告%♂§"));
        // The same picker shows the new values, so it has to refresh its list after the
        // replacement.
        QCOMPARE(Column(picker.list(), 0).last(), QStringLiteral("mine, now shared"));
        QCOMPARE(Column(picker.list(), 1).last(), QStringLiteral("公共"));
    }

    void deletingSkipsOtherOperatorsConditions()
    {
        Screen s;
        QVERIFY(s.open({}));
        for (const Row& r : {kMine, kTheirsShared, kMineShared})
            QVERIFY(Store(s, r));
        ConditionPickerWindow picker(s.search.get(), s.search.get());
        // Selects other operators' rows too; the question counts all three, and the creator check
        // comes only after the answer.
        picker.list()->selectAll();
        // No: nothing happens.
        Hook::queueAnswer(platform::AnswerNo);
        picker.删除按钮_clicked();
        QCOMPARE(Hook::shownTexts(), QStringList({QStringLiteral("确定删除选择的 3 个条件吗 ?")}));
        QCOMPARE(Hook::shown().last().title, QStringLiteral("询问"));
        QCOMPARE(Table(s).size(), 3);
        // Yes: one's own rows go, the other operator's stays with one message.
        Hook::clearShown();
        // The answer must be queued before the slot runs, because the question is asked inside it.
        Hook::queueAnswer(platform::AnswerYes);
        picker.删除按钮_clicked();
        QCOMPARE(Hook::shownTexts(), QStringList({QStringLiteral("确定删除选择的 3 个条件吗 ?"),
                                                  QStringLiteral("发现其他用户创建的公共条件! 系统将跳过...")}));
        QCOMPARE(Hook::shown().last().title, QStringLiteral("提示信息"));
        QCOMPARE(Column(picker.list(), 0), QStringList({QStringLiteral("shared by 张三")}));
        // Joins the names left in the table into one text. A single name without a comma shows
        // that exactly the other operator's row is left; the dialect supplies the aggregate in the
        // backend's own spelling.
        QCOMPARE(s.folder.scalar(QStringLiteral("select ") + s.folder.db().Dialect().StringAggregate(QStringLiteral("mc"), QStringLiteral("','")) + QStringLiteral(" from tj")), QStringLiteral("shared by 张三"));
    }

    void failedDeleteIsRolledBack()
    {
        Screen s;
        QVERIFY(s.open({}));
        QVERIFY(Store(s, kMine));
        // Stored after mine so that its delete succeeds before the one the trigger blocks. Only
        // then is there something to roll back.
        QVERIFY(Store(s, kMineShared));
        // In SQLite raise(fail) ends the statement but does not undo earlier changes, so the first
        // row can return only through the rollback of the delete itself.
        QVERIFY(s.folder.exec(QStringLiteral("create trigger keep_mine before delete on tj when old.mc='mine' "
                                             "begin select raise(fail, 'locked'); end")));
        ConditionPickerWindow picker(s.search.get(), s.search.get());
        picker.list()->selectAll();
        Hook::queueAnswer(platform::AnswerYes);
        picker.删除按钮_clicked();
        QCOMPARE(Hook::shownTexts().last(), QStringLiteral("删除失败！"));
        // The last row went first and is back in the table; the list shows it gone.
        QCOMPARE(s.folder.count(QStringLiteral("select count(*) from tj")), 2);
        QCOMPARE(Column(picker.list(), 0), QStringList({QStringLiteral("mine")}));
    }
};

// The tests create widgets, so they need the full application object that this macro sets up.
QTEST_MAIN(SavedConditionsTest)
#include "test_saved_conditions.moc"
