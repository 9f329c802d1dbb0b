// The quick filter: the field chooser, the "回车确认" setting, the
// placeholder states, the runs at each change or each key, and the
// exclusion of protected groups.
#include "content/content_indexer.h"
#include "db/sql_dialect.h"
#include "files/ui/quick_filter_bar.h"
#include "groups/ui/group_tree_pane.h"
#include "list_condition_print.h"
#include "list_fixture.h"
#include "platform/ini_file.h"
#include "platform/ui/dialogs.h"
#include "stored_rows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

using namespace mx;
using listtest::ColumnTexts;

namespace {

// A main window whose quick filter is filled, over files in three groups.
std::unique_ptr<MainWindow> FilterWindow(mxtest::ProgramFolder& folder)
{
    // Name, group and owner of files 1 to 5. The term "ab" is in the first four names and "abc" in
    // three of them, once in the middle of a word. One name has a quote and is the only one owned
    // by 张三, and 其他 matches none of the terms typed. Changing a row changes the expected lists of
    // several tests.
    const char* const files[][3] = {{"abc报告", "人事", "Admin"},     {"xabcx", "机密", "Admin"},
                                    {"abd", "机密/子", "Admin"},       {"it's abc", "人事", "张三"},
                                    {"其他", "人事", "Admin"}};
    int i = 0;
    for (const auto& f : files) {
        ++i;
        // The first 10 in arg() is the width and the second the number base, so file 1 gets the
        // number 0000000001. Ids 1 to 5 are taken here; a test that adds a file of its own has to
        // use another.
        listtest::AddFile(folder, {i, QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0')), QString::fromUtf8(f[0]),
                                   QString::fromUtf8(f[1]), 10, QString::fromUtf8(f[2])});
    }
    auto window = listtest::MakeMainWindow();
    // Only the columns are built and no rows are loaded. Rows seen later therefore come from a
    // filter run, and searchPermissionNeeded() relies on the list being empty until then.
    BuildListColumns(window->fileList(), QStringLiteral("wj"));
    window->quickFilter()->FillFieldChooser();
    return window;
}

// The names come in the order shown, so comparisons with them check the order as well. The column
// is found by its title, which needs the columns FilterWindow() has built.
QStringList Names(MainWindow* window)
{
    return ColumnTexts(window->fileList(), listtest::ColumnOf(window->fileList(), QStringLiteral("文件名称")));
}

// The event goes straight to the box and is handled before sendEvent() returns, so the effect can
// be checked on the next line, even when the window was never shown. No release follows, so only
// what hangs on the press is tested.
void LeftPress(QLineEdit* box)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &press);
}

}  // namespace

// Tests that run the filter open a session with chosen rights, build the window with
// FilterWindow(), act on the text box, and then look at the filterRun signals and the names in the
// list. The session must be open before the window is built, since the files go into its database.
class QuickFilterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { mxtest::InstallHooks(); }
    void init() { platform::DialogHook::clearShown(); }

    // The filter's value: the term as typed (its wildcards kept), the
    // protected groups left out with their sub-groups.
    void conditionValue()
    {
        const ListCondition c = ListCondition::QuickFilter(QStringLiteral("mc"), QStringLiteral("it's"), {QStringLiteral("机密")});
        QCOMPARE(c.field(), QStringLiteral("mc"));
        // The quote is not doubled here, because the term reaches SQL as a bound value and not as
        // part of the statement.
        QCOMPARE(c.term(), QStringLiteral("it's"));
        QCOMPARE(c.leftOut(), QStringList{QStringLiteral("机密")});
        const ListStatement where = ListWhere(SqliteDialect(), c, false);
        // A left-out group takes two conditions: one for the group itself and one for the paths
        // below it. The escape character lets a % or _ in a group's name be matched literally,
        // while in the term they still act as wildcards.
        QCOMPARE(where.sql, QStringLiteral(" where mc like ? and fz<>? and fz not like ? escape '\\'"));
        // One value for the term and two for the single group.
        QCOMPARE(where.params.size(), size_t(3));
        // The term is wrapped in % on both sides, so it is found anywhere in the field.
        QCOMPARE(std::get<QString>(where.params[0]), QStringLiteral("%it's%"));
    }

    void fieldChooserFilledAtStart()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        auto window = FilterWindow(folder);
        QComboBox* chooser = window->quickFilter()->fieldChooser();
        // The fields of wj, and "文件内容".
        const int fields = 28;
        QCOMPARE(chooser->count(), fields);
        QCOMPARE(chooser->itemText(0), QStringLiteral("ID"));
        QCOMPARE(chooser->currentIndex(), 2);
        QCOMPARE(chooser->currentText(), QStringLiteral("文件名称"));
        QCOMPARE(session().QuickSearchColumns.size(), fields);
        // The chooser's entries and this list run in parallel: the entry at index 2, 文件名称, stands
        // for column mc. Adding or moving an entry in only one of them would make the filter
        // search another field than the one shown.
        QCOMPARE(session().QuickSearchColumns.at(2), QStringLiteral("mc"));
        QCOMPARE(session().QuickSearchColumns.at(5), QStringLiteral("b1"));
        QLineEdit* box = window->quickFilter()->textBox();
        // The placeholder is the box's real text and not the placeholder property of QLineEdit, so
        // text() returns it and the bar has to keep it apart from a typed term.
        QCOMPARE(box->text(), QStringLiteral("输入内容查询"));
        QCOMPARE(window->quickFilter()->textColour(), QColor(192, 192, 192));
    }

    void enterSettingKeptInConfig()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        auto window = FilterWindow(folder);
        QuickFilterBar* bar = window->quickFilter();
        bar->ReadEnterSetting();
        QVERIFY(!bar->checkBox()->isChecked());
        bar->checkBox()->click();
        // Each click is written to the config at once, as 1 or 0, with no closing or saving step
        // in between.
        QCOMPARE(platform::ReadConfig(QStringLiteral("cx"), QStringLiteral("hc")), QStringLiteral("1"));
        bar->checkBox()->click();
        QCOMPARE(platform::ReadConfig(QStringLiteral("cx"), QStringLiteral("hc")), QStringLiteral("0"));
        // The second click left the box unchecked, so finding it checked after this can only come
        // from reading the config again.
        platform::WriteConfig(QStringLiteral("cx"), QStringLiteral("hc"), QStringLiteral("1"));
        bar->ReadEnterSetting();
        QVERIFY(bar->checkBox()->isChecked());
    }

    void placeholderStates()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        auto window = FilterWindow(folder);
        QuickFilterBar* bar = window->quickFilter();
        QLineEdit* box = bar->textBox();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Made before the first click, so that the run caused by that click is counted.
        QSignalSpy runs(bar, &QuickFilterBar::filterRun);
        // The first click empties the box and, unchecked, loads every file
        // whose field has a value.
        LeftPress(box);
        QCOMPARE(box->text(), QString());
        QCOMPARE(bar->textColour(), QColor(Qt::black));
        // The click both empties the box and loads the list, yet this must come out as one run and
        // not two.
        QCOMPARE(runs.count(), 1);
        QCOMPARE(runs.first().first().value<ListCondition>().term(), QString());
        // All five files have a name, so the empty term finds every one of them.
        QCOMPARE(window->fileList()->rowCountNow(), 5);
        // A second click changes nothing.
        LeftPress(box);
        QCOMPARE(runs.count(), 1);
        // Leaving it empty brings the grey placeholder back without a reload.
        QFocusEvent out(QEvent::FocusOut);
        // Sent by hand, so the test does not depend on the window system moving the focus. The
        // same event object is sent again further down.
        QApplication::sendEvent(box, &out);
        QCOMPARE(box->text(), QStringLiteral("输入内容查询"));
        QCOMPARE(bar->textColour(), QColor(192, 192, 192));
        QCOMPARE(runs.count(), 1);
        // Leaving it with a text keeps the text.
        LeftPress(box);
        // The click before this is needed again because the placeholder had come back; it clears
        // the box and turns the colour to black.
        box->setText(QStringLiteral("abc"));
        QApplication::sendEvent(box, &out);
        QCOMPARE(box->text(), QStringLiteral("abc"));
        QCOMPARE(bar->textColour(), QColor(Qt::black));
    }

    void runsAtEachChange()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        auto window = FilterWindow(folder);
        QuickFilterBar* bar = window->quickFilter();
        QLineEdit* box = bar->textBox();
        // Clicked before the spy exists, so the run with the empty term is not counted and the two
        // runs below belong to the two keys.
        LeftPress(box);
        QSignalSpy runs(bar, &QuickFilterBar::filterRun);
        QTest::keyClicks(box, QStringLiteral("ab"));
        QCOMPARE(runs.count(), 2);
        // The first run was for "a" and this second one for "ab": without 回车确认 a run already has
        // the key just typed.
        QCOMPARE(runs.at(1).first().value<ListCondition>().term(), QStringLiteral("ab"));
        // The files in 机密 are found too, because no group is given a password in this test. The
        // case xabcx shows that the term need not stand at the start.
        QCOMPARE(Names(window.get()), QStringList({QStringLiteral("abc报告"), QStringLiteral("xabcx"), QStringLiteral("abd"),
                                                   QStringLiteral("it's abc")}));
        // A quote is sought as it is.
        box->setText(QStringLiteral("it's"));
        QCOMPARE(Names(window.get()), QStringList{QStringLiteral("it's abc")});
        // Another field.
        bar->fieldChooser()->setCurrentIndex(bar->fieldChooser()->findText(QStringLiteral("文件分组")));
        box->setText(QStringLiteral("机密"));
        // The group field holds the whole path, so 机密/子 matches as well as 机密.
        QCOMPARE(Names(window.get()), QStringList({QStringLiteral("xabcx"), QStringLiteral("abd")}));
    }

    // "文件内容" finds by the files' text, within the operator's limits.
    void contentsField_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QStringList>("expected");
        // 王五 owns none of the files, so whatever is found here belongs to others.
        QTest::newRow("sees every owner") << "王五" << "搜索文件|全局参数|设置密码|"
                                          << QStringList({QStringLiteral("abc报告"), QStringLiteral("xabcx"),
                                                          QStringLiteral("it's abc")});
        // The three files with the phrase are the same as in the case above, but only one of them
        // belongs to 张三.
        QTest::newRow("own files only") << "张三" << "搜索文件|" << QStringList{QStringLiteral("it's abc")};
    }
    void contentsField()
    {
        QFETCH(QString, name);
        QFETCH(QString, rights);
        QFETCH(QStringList, expected);
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession(name, rights, false));
        auto window = FilterWindow(folder);
        // Three files get a text with the whole term 违约金. The file 其他 gets 合同 违约 below, which
        // shares words with it but lacks the term, so a search that settles for parts of it would
        // show a fourth name.
        for (const char* mc : {"abc报告", "xabcx", "it's abc"})
            QVERIFY(mxtest::SetContentsWhere(folder.db(), QStringLiteral("mc=?"), {QString::fromUtf8(mc)},
                                             QByteArray("本合同的违约金为 5000 元")));
        QVERIFY(mxtest::SetContentsWhere(folder.db(), QStringLiteral("mc=?"), {QStringLiteral("其他")},
                                         QByteArray("合同 违约")));
        // The index is built from the stored contents, so this has to come after they are written
        // and before the search.
        QVERIFY(ContentIndexer(folder.db()).IndexAll());
        QuickFilterBar* bar = window->quickFilter();
        // findText() gives -1 for a title the chooser lacks, and the chooser would then have no
        // field selected.
        bar->fieldChooser()->setCurrentIndex(bar->fieldChooser()->findText(QStringLiteral("文件内容")));
        LeftPress(bar->textBox());
        bar->textBox()->setText(QStringLiteral("违约金"));
        QCOMPARE(Names(window.get()), expected);
    }

    // With "回车确认" every key runs the filter on the text before the key.
    void enterModeRunsAtEachKey()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        auto window = FilterWindow(folder);
        QuickFilterBar* bar = window->quickFilter();
        bar->checkBox()->click();
        QLineEdit* box = bar->textBox();
        QSignalSpy runs(bar, &QuickFilterBar::filterRun);
        LeftPress(box);
        // In this mode the first click only empties the box; the load that placeholderStates()
        // sees without it does not happen.
        QCOMPARE(runs.count(), 0);
        QTest::keyClicks(box, QStringLiteral("abc"));
        QTest::keyClick(box, Qt::Key_Return);
        QStringList terms;
        for (const QList<QVariant>& run : runs)
            terms.append(run.first().value<ListCondition>().term());
        // Four keys give four runs, each one key behind: "a" runs the empty text, "b" runs "a",
        // "c" runs "ab", and Enter, which adds no character, runs the whole "abc".
        QCOMPARE(terms, QStringList({QString(), QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("abc")}));
        QCOMPARE(Names(window.get()), QStringList({QStringLiteral("abc报告"), QStringLiteral("xabcx"), QStringLiteral("it's abc")}));
        // A text with a quote, then Enter.
        box->setText(QStringLiteral("it's"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(runs.last().first().value<ListCondition>().term(), QStringLiteral("it's"));
        QCOMPARE(Names(window.get()), QStringList{QStringLiteral("it's abc")});
    }

    void protectedGroupsLeftOut_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QStringList>("expected");
        // Both 机密 files are gone, the one in its sub-group too, while abe in 机密书 stays.
        QTest::newRow("without 设置密码") << "搜索文件|全局参数|"
                                       << QStringList({QStringLiteral("abc报告"), QStringLiteral("it's abc"),
                                                       QStringLiteral("abe")});
        // With this right nothing is left out, so all five names with "ab" in them appear.
        QTest::newRow("with 设置密码") << "搜索文件|全局参数|设置密码|"
                                    << QStringList({QStringLiteral("abc报告"), QStringLiteral("xabcx"), QStringLiteral("abd"),
                                                    QStringLiteral("it's abc"), QStringLiteral("abe")});
    }
    void protectedGroupsLeftOut()
    {
        QFETCH(QString, rights);
        QFETCH(QStringList, expected);
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession(QStringLiteral("王五"), rights, false));
        // 人事, 机密 (protected) with its sub-group 子 without a password (left
        // out with it), and 机密书, whose path only begins like 机密's.
        QVERIFY(folder.exec(QStringLiteral("insert into wjfz(fxmid,xmmc,tpid,xztp,mm) values (0,'人事',1,2,'')")));
        QVERIFY(folder.exec(QStringLiteral("insert into wjfz(fxmid,xmmc,tpid,xztp,mm) values (0,'机密',1,2,'secret')")));
        // The sub-group names its parent by id. 机密 is the second group inserted and so has id 2;
        // another order of these inserts would hang 子 under a different group.
        QVERIFY(folder.exec(QStringLiteral("insert into wjfz(fxmid,xmmc,tpid,xztp,mm) values (2,'子',1,2,'')")));
        QVERIFY(folder.exec(QStringLiteral("insert into wjfz(fxmid,xmmc,tpid,xztp,mm) values (0,'机密书',1,2,'')")));
        // Id 6 stays clear of the five files FilterWindow() adds afterwards. A left-out pattern
        // that took every path beginning with 机密, without the separator after it, would wrongly
        // drop this file.
        listtest::AddFile(folder, {6, QStringLiteral("0000000006"), QStringLiteral("abe"), QStringLiteral("机密书"), 10,
                                   QStringLiteral("Admin")});
        auto window = FilterWindow(folder);
        GroupTreePane* tree = window->groupTree();
        session().TreeLastItem = tree->LoadGroupTree(QStringLiteral("wjfz"));
        QCOMPARE(tree->Count(), 5);
        // Opened with its password in this run: still left out.
        tree->SetSelectedImage(2, 2);
        // A group condition is set first, so that the end of the test can tell whether the filter
        // replaced it. The names found also come from outside this group, so the filter does not
        // search within it.
        window->fileList()->setListCondition(ListCondition::Group(QStringLiteral("人事")));
        QuickFilterBar* bar = window->quickFilter();
        LeftPress(bar->textBox());
        bar->textBox()->setText(QStringLiteral("ab"));
        QCOMPARE(Names(window.get()), expected);
        // The list condition stays, and the counts follow it.
        QCOMPARE(window->fileList()->listCondition(), ListCondition::Group(QStringLiteral("人事")));
        // 人事 holds three files of 10 bytes each, 3 x 10 = 30, whatever the filter shows. Without
        // 设置密码 the filter also happens to show three files of 10, so only the other case, with
        // five shown, tells the two counts apart.
        QCOMPARE(window->StatusPart(2), QStringLiteral(" 文件总数：3份  共：30BYTE"));
    }

    // Reached by the keyboard alone, the placeholder gives way to what is
    // typed, for an operator with the right; without it nothing is typed.
    void typedWithoutAClick_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("enterMode");
        QTest::newRow("with the right") << QStringLiteral("搜索文件|") << false;
        QTest::newRow("with the right, 回车确认") << QStringLiteral("搜索文件|") << true;
        QTest::newRow("without it") << QStringLiteral("全局参数|") << false;
        QTest::newRow("without it, 回车确认") << QStringLiteral("全局参数|") << true;
    }
    void typedWithoutAClick()
    {
        QFETCH(QString, rights);
        QFETCH(bool, enterMode);
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession(QStringLiteral("王五"), rights, false));
        auto window = FilterWindow(folder);
        QuickFilterBar* bar = window->quickFilter();
        // Switched on before the spy is made and before anything is typed, so what is counted
        // below comes from the keys alone.
        if (enterMode)
            bar->checkBox()->click();
        QLineEdit* box = bar->textBox();
        QCOMPARE(box->text(), QStringLiteral("输入内容查询"));
        QSignalSpy runs(bar, &QuickFilterBar::filterRun);
        // Armed in every case: with the right the name must stay empty, which shows that no modal
        // window came up.
        listtest::ModalSpy modal;
        modal.arm();
        QTest::keyClicks(box, QStringLiteral("ab"));
        if (rights.contains(QStringLiteral("搜索文件"))) {
            QCOMPARE(box->text(), QStringLiteral("ab"));
            QCOMPARE(bar->textColour(), QColor(Qt::black));
            // With 回车确认 the key "b" ran the filter on "a" only, so it takes Enter to make "ab" the
            // last term. Without it the second key has already run "ab".
            if (enterMode)
                QTest::keyClick(box, Qt::Key_Return);
            QCOMPARE(runs.last().first().value<ListCondition>().term(), QStringLiteral("ab"));
            QCOMPARE(modal.name, QString());
        } else {
            // The refused keys leave no trace: the placeholder keeps its text and its grey, and no
            // run is reported.
            QCOMPARE(box->text(), QStringLiteral("输入内容查询"));
            QCOMPARE(bar->textColour(), QColor(192, 192, 192));
            QCOMPARE(modal.name, QStringLiteral("NoPermissionWindow"));
            QCOMPARE(runs.count(), 0);
        }
    }

    void searchPermissionNeeded()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession(QStringLiteral("王五"), QStringLiteral("全局参数|"), false));
        auto window = FilterWindow(folder);
        QuickFilterBar* bar = window->quickFilter();
        QSignalSpy runs(bar, &QuickFilterBar::filterRun);
        listtest::ModalSpy modal;
        modal.arm();
        LeftPress(bar->textBox());
        QCOMPARE(modal.name, QStringLiteral("NoPermissionWindow"));
        QCOMPARE(runs.count(), 0);
        // The list was empty before the click, and a run with the empty term would have filled it
        // with five rows, so the refusal comes before anything is loaded.
        QCOMPARE(window->fileList()->rowCountNow(), 0);
    }
};

QTEST_MAIN(QuickFilterTest)
#include "test_quick_filter.moc"
