// The file list's columns, its three loading modes and the counts in the
// status bar.
#include "common/ui/workspace.h"
#include "files/file_list_store.h"
#include "files/ui/file_list_model.h"
#include "platform/ui/dialogs.h"
#include "list_fixture.h"
#include "platform/ui/shell.h"

#include <QHeaderView>
#include <QtTest>

using namespace mx;
using listtest::AddFile;
using listtest::ColumnTexts;

// Runs a main window's file list against a program folder's database: rows go into wj, the columns
// are built from lbsz, the rows are loaded, and cells, ids and status text are compared. Columns
// have to be built before a load, since a list without columns takes no rows. The last argument of
// LoadFileList picks the mode: 0 replaces the rows, 1 puts the newest file on top, 2 rereads the
// current row. The status counts are not part of a load, so ShowFileCounts is called after it.
// Rights and sort expression live in the shared session and are set before the load they should
// affect.
class ListLoadTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls this slot once, before the first test function, so the hooks are in place for
    // all the tests below.
    void initTestCase() { mxtest::InstallHooks(); }

    void columnsFollowLbsz()
    {
        // Declared before the window: locals are destroyed in reverse order, so the window and its
        // list go while the folder and its database still exist.
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        auto window = listtest::MakeMainWindow();
        FileListPane* list = window->fileList();
        BuildListColumns(list, QStringLiteral("wj"));
        const QStringList titles = {QStringLiteral("文件编号"), QStringLiteral("文件名称"), QStringLiteral("文件类型"),
                                    QStringLiteral("文件大小"), QStringLiteral("文件分组"), QStringLiteral("上传人"),
                                    QStringLiteral("上传时间"), QStringLiteral("阅览次数")};
        // The count is compared first because a failed QCOMPARE leaves the function; the loop then
        // cannot ask for the title of a column that is not there.
        QCOMPARE(list->columnCountNow(), titles.size());
        for (int c = 0; c < titles.size(); ++c)
            QCOMPARE(list->columnTitle(c), titles[c]);
        QCOMPARE(list->columnWidth(1), 220);
        QCOMPARE(list->columnWidth(0), 120);
        AddFile(folder, {1, QStringLiteral("0000000001"), QStringLiteral("报告"), QStringLiteral("人事"), 10});
        LoadFileList(list, QStringLiteral("wj"), mx::ListCondition::All(), 0);
        // A load keeps the widths (and a width changed by the operator).
        QCOMPARE(list->columnWidth(1), 220);
        list->horizontalHeader()->resizeSection(2, 95);
        LoadFileList(list, QStringLiteral("wj"), mx::ListCondition::All(), 0);
        QCOMPARE(list->columnWidth(1), 220);
        QCOMPARE(list->columnWidth(2), 95);
        // The role returns horizontal and vertical flags in one integer. The mask drops the
        // vertical part, so that a vertically centred cell still compares equal to plain AlignLeft
        // or AlignHCenter. It reads row 0, so a row must have been loaded.
        const auto alignment = [&](int c) {
            return Qt::Alignment(list->model()->index(0, c).data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask;
        };
        QCOMPARE(alignment(1), Qt::AlignLeft);
        QCOMPARE(alignment(0), Qt::AlignHCenter);
        QCOMPARE(alignment(3), Qt::AlignHCenter);

        // Order and visibility come from wz and xs.
        QVERIFY(folder.exec(QStringLiteral("update lbsz set wz=0 where zdm='mc' and bm='wj'")));
        QVERIFY(folder.exec(QStringLiteral("update lbsz set xs=false where zdm='fz' and bm='wj'")));
        QVERIFY(folder.exec(QStringLiteral("update lbsz set xs=true where zdm='id' and bm='wj'")));
        // The columns are built again so that the changed wz and xs take effect: mc with wz 0
        // moves from second to first place, id now appears although it was not among the eight
        // titles, and fz goes.
        BuildListColumns(list, QStringLiteral("wj"));
        QCOMPARE(list->columnTitle(0), QStringLiteral("文件名称"));
        QCOMPARE(list->columnTitle(1), QStringLiteral("ID"));
        // ColumnOf finds a column by its title and gives -1 when no shown column has it.
        QCOMPARE(listtest::ColumnOf(list, QStringLiteral("文件分组")), -1);
        LoadFileList(list, QStringLiteral("wj"), mx::ListCondition::All(), 0);
        // The cells must follow the new column order too: the name is now read from column 0 and
        // the id from column 1, where number and name stood before.
        QCOMPARE(list->cellText(0, 0), QStringLiteral("报告"));
        QCOMPARE(list->cellText(0, 1), QStringLiteral("1"));
    }

    // The statement of a condition: its values bound, the owner's limit
    // one more test of the "and" (never pasted into the text).
    void statementShapes_data()
    {
        using Line = SearchLine;
        QTest::addColumn<ListCondition>("condition");
        QTest::addColumn<QString>("sortExpression");
        QTest::addColumn<bool>("global");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("values");
        // With neither a condition nor an owner's limit, 1=1 keeps the where clause valid, and the
        // order falls back to xh because the sort expression is empty.
        QTest::newRow("every file, global") << ListCondition::All() << QString() << true
                                            << "select  id,bh,mc from wj where 1=1  order by xh asc" << QStringList();
        // The owner's limit takes the place of 1=1. The name O'Neil has a quote in it, which would
        // end a text literal early if the name were written into the statement instead of bound.
        QTest::newRow("every file, owner") << ListCondition::All() << QString() << false
                                           << "select  id,bh,mc from wj where scr=? order by xh asc"
                                           << QStringList{"O'Neil"};
        // A group matches itself or anything below it: 人事 is bound once as it is and once as 人事/%,
        // so 人事/合同 is found but 人事部 is not. The given sort expression replaces the order by xh.
        QTest::newRow("group, owner, sorted")
            << ListCondition::Group(QStringLiteral("人事")) << " order by mc asc" << false
            << "select  id,bh,mc from wj where (fz=? or fz like ? escape '\\') and scr=?  order by mc asc"
            << QStringList{"人事", "人事/%", "O'Neil"};
        // The parentheses matter because "and" binds tighter than "or": without them the limit
        // would belong to the second line alone, and files named a would show whoever uploaded
        // them.
        QTest::newRow("or lines, owner")
            << ListCondition::Search({Line{Line::Join::First, "mc", Line::Test::Equal, "a", true},
                                      Line{Line::Join::Or, "mc", Line::Test::Equal, "b", true}})
            << QString() << false << "select  id,bh,mc from wj where (mc = ? or mc = ?) and scr=? order by xh asc"
            << QStringList{"a", "b", "O'Neil"};
        // Wildcards are treated in two ways here. The typed term 5%_' keeps its % and _ and is
        // only wrapped, giving %5%_'%. The group's name is literal, so in the like pattern 机_密
        // becomes 机\_密/%, where the underscore matches nothing but itself.
        QTest::newRow("quick filter, wildcards kept, a group left out")
            << ListCondition::QuickFilter("mc", "5%_'", {"机_密"}) << QString() << true
            << "select  id,bh,mc from wj where mc like ? and fz<>? and fz not like ? escape '\\' order by xh asc"
            << QStringList{"%5%_'%", "机_密", "机\\_密/%"};
    }
    void statementShapes()
    {
        QFETCH(ListCondition, condition);
        QFETCH(QString, sortExpression);
        QFETCH(bool, global);
        QFETCH(QString, expected);
        QFETCH(QStringList, values);
        mxtest::ProgramFolder folder;
        // The session decides the limit: its operator's name is the value expected for scr, and
        // the right 全局参数 lifts the limit. It must be open before SessionListLimits is asked below.
        QVERIFY(folder.openSession(QStringLiteral("O'Neil"), global ? QStringLiteral("全局参数|") : QStringLiteral("搜索文件|"),
                                   false));
        // Only bh and mc are passed as fields; the statement puts id in front of them itself, as
        // the expected texts show.
        const ListStatement statement = FullListStatement(folder.db(), QStringLiteral("wj"), QStringLiteral("bh,mc"),
                                                          condition.withLimits(SessionListLimits()), sortExpression);
        // The text in SQLite's forms (the server's like is "ilike").
        if (!mxtest::OnPostgres())
            QCOMPARE(statement.sql, expected);
        QStringList bound;
        // std::get throws when a parameter holds another type, so this loop also proves that each
        // value is bound as text.
        for (const SqlParam& p : statement.params)
            bound << std::get<QString>(p);
        QCOMPARE(bound, values);
        // The database takes it as it is.
        const int h = folder.db().OpenTable(statement.sql, statement.params);
        // A handle of 0 means the statement could not be opened, and LastError then gives the
        // reason. An open handle is closed again below.
        QVERIFY2(h != 0, qPrintable(folder.db().LastError()));
        folder.db().CloseTable(h);
    }

    void ownerFilterShowsOwnRowsButCountsAll()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession(QStringLiteral("张三"), QStringLiteral("搜索文件|打开文件|"), false));
        AddFile(folder, {1, QStringLiteral("0000000001"), QStringLiteral("甲"), QStringLiteral("人事"), 100, QStringLiteral("张三")});
        AddFile(folder, {2, QStringLiteral("0000000002"), QStringLiteral("乙"), QStringLiteral("人事"), 200, QStringLiteral("李四")});
        AddFile(folder, {3, QStringLiteral("0000000003"), QStringLiteral("丙"), QStringLiteral("人事"), 300, QStringLiteral("张三")});
        AddFile(folder, {4, QStringLiteral("0000000004"), QStringLiteral("丁"), QStringLiteral("财务"), 400, QStringLiteral("张三")});
        auto window = listtest::MakeMainWindow();
        FileListPane* list = window->fileList();
        BuildListColumns(list, QStringLiteral("wj"));
        // Stored on the pane as well as passed to the load: ShowFileCounts is handed just the
        // workspace, and ReloadFileList at the end just the list, so neither is given a condition
        // by its caller.
        list->setListCondition(ListCondition::Group(QStringLiteral("人事")));
        LoadFileList(list, QStringLiteral("wj"), list->listCondition(), 0);
        ShowFileCounts(window->workspace());
        QCOMPARE(ColumnTexts(list, 1), QStringList({QStringLiteral("甲"), QStringLiteral("丙")}));
        // The counts leave out the owner's limit but keep the group: 100 + 200 + 300 = 600 bytes
        // in three files, although two rows show. The 400 bytes in 财务 stay out.
        QCOMPARE(window->StatusPart(2), QStringLiteral(" 文件总数：3份  共：600BYTE"));

        // The filter holds for the whole condition: for every "or" part, and
        // a value cannot cut it off.
        using Line = SearchLine;
        const QString other = QStringLiteral("李四");
        // The second and third values close a quote and open an SQL comment. Written into the
        // text, they would cut off the scr test that follows; bound, they are just names that
        // match nobody.
        for (const QString& value : {QStringLiteral("李四"), QStringLiteral("李四' --"), QStringLiteral("李四' /*")}) {
            LoadFileList(list, QStringLiteral("wj"),
                         ListCondition::Search({Line{Line::Join::First, "scr", Line::Test::Equal, value, true},
                                                Line{Line::Join::Or, "mc", Line::Test::Equal, "甲", true}}),
                         0);
            // Column 5 is 上传人. The value goes into the failure message because the same check runs
            // for three values.
            QVERIFY2(!ColumnTexts(list, 5).contains(other), qPrintable(value));
        }
        LoadFileList(list, QStringLiteral("wj"),
                     ListCondition::Search({Line{Line::Join::First, "mc", Line::Test::Equal, "甲", true},
                                            Line{Line::Join::Or, "mc", Line::Test::Equal, "丁", true}}),
                     0);
        // 丁 lies in 财务 and still shows: a condition passed to LoadFileList is used by itself and
        // is not joined to the group stored on the pane.
        QCOMPARE(ColumnTexts(list, 1), QStringList({QStringLiteral("甲"), QStringLiteral("丁")}));

        // With "全局参数" every row of the condition is shown.
        session().OperatorRights = QStringLiteral("全局参数|");
        // The reload goes back to the stored group, not to the search loaded last. That is why 乙
        // now appears, its owner no longer mattering, and 丁 from the other group does not.
        ReloadFileList(list);
        QCOMPARE(ColumnTexts(list, 1), QStringList({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")}));
    }

    void orderBySequenceOrSortExpression()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        // The first value is xh, the stored order, and not the id. Ids follow the order of
        // insertion, so c has xh 1 but id 2, and the two cannot be mistaken for each other in the
        // checks below.
        AddFile(folder, {3, QStringLiteral("0000000001"), QStringLiteral("b"), QString(), 5});
        AddFile(folder, {1, QStringLiteral("0000000002"), QStringLiteral("c"), QString(), 7});
        AddFile(folder, {2, QStringLiteral("0000000003"), QStringLiteral("a"), QString(), 6});
        auto window = listtest::MakeMainWindow();
        FileListPane* list = window->fileList();
        BuildListColumns(list, QStringLiteral("wj"));
        LoadFileList(list, QStringLiteral("wj"), mx::ListCondition::All(), 0);
        QCOMPARE(ColumnTexts(list, 1), QStringList({"c", "a", "b"}));
        QCOMPARE(list->rowId(0), 2);
        // The id is asked for through column 3 here, so it belongs to the row and does not depend
        // on a shown id column.
        QCOMPARE(list->model()->index(0, 3).data(FileListModel::IdRole).toLongLong(), 2);
        session().SortExpression = QStringLiteral(" order by dxsz asc");
        LoadFileList(list, QStringLiteral("wj"), mx::ListCondition::All(), 0);
        // By dxsz the sizes 5, 6 and 7 give b, a, c, an order that differs both from xh (c, a, b)
        // and from the names (a, b, c), so each check can pass for one sort only.
        QCOMPARE(ColumnTexts(list, 1), QStringList({"b", "a", "c"}));
        session().SortExpression = QStringLiteral(" order by mc asc");
        LoadFileList(list, QStringLiteral("wj"), mx::ListCondition::All(), 0);
        QCOMPARE(ColumnTexts(list, 1), QStringList({"a", "b", "c"}));
        // The numbers show in their shortest form.
        QCOMPARE(ColumnTexts(list, listtest::ColumnOf(list, QStringLiteral("阅览次数"))), QStringList({"0", "0", "0"}));
    }

    void quotedGroupPath()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        AddFile(folder, {1, QStringLiteral("0000000001"), QStringLiteral("it's"), QStringLiteral("O'Brien/合同"), 5});
        AddFile(folder, {2, QStringLiteral("0000000002"), QStringLiteral("other"), QStringLiteral("人事"), 5});
        auto window = listtest::MakeMainWindow();
        FileListPane* list = window->fileList();
        BuildListColumns(list, QStringLiteral("wj"));
        // The quick filter looks for the term anywhere in the field, so O'Brien finds the group
        // O'Brien/合同. The quote has to survive both the list's statement and the one behind the
        // counts.
        list->setListCondition(ListCondition::QuickFilter(QStringLiteral("fz"), QStringLiteral("O'Brien")));
        ReloadFileList(list);
        ShowFileCounts(window->workspace());
        QCOMPARE(ColumnTexts(list, 1), QStringList{QStringLiteral("it's")});
        QCOMPARE(list->cellText(0, 4), QStringLiteral("O'Brien/合同"));
        QCOMPARE(window->StatusPart(2), QStringLiteral(" 文件总数：1份  共：5BYTE"));
    }

    void emptyDateShownEmptyInFullLoadOnly()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        // The date text is stored as the file's name, so the blank cell below shows that the full
        // load goes by the value itself and not by a date column.
        AddFile(folder, {1, QStringLiteral("0000000001"), QStringLiteral("100年1月1日"), QString(), 5});
        auto window = listtest::MakeMainWindow();
        FileListPane* list = window->fileList();
        BuildListColumns(list, QStringLiteral("wj"));
        LoadFileList(list, QStringLiteral("wj"), mx::ListCondition::All(), 0);
        QCOMPARE(list->cellText(0, 1), QString());
        QCOMPARE(list->cellText(0, 0), QStringLiteral("0000000001"));
        // Mode 2 needs a current row, and a full load leaves none, so one is set first. The reread
        // row then shows the stored text unchanged.
        list->setCurrentRow(0);
        LoadFileList(list, QStringLiteral("wj"), mx::ListCondition::All(), 2);
        QCOMPARE(list->cellText(0, 1), QStringLiteral("100年1月1日"));
    }

    void newestRowOnTopAndCurrentRowReread()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        AddFile(folder, {1, QStringLiteral("0000000001"), QStringLiteral("一"), QStringLiteral("甲"), 5});
        AddFile(folder, {2, QStringLiteral("0000000002"), QStringLiteral("二"), QStringLiteral("甲"), 5});
        auto window = listtest::MakeMainWindow();
        FileListPane* list = window->fileList();
        BuildListColumns(list, QStringLiteral("wj"));
        LoadFileList(list, QStringLiteral("wj"), ListCondition::QuickFilter(QStringLiteral("mc"), QStringLiteral("二")), 0);
        QCOMPARE(list->rowCountNow(), 1);
        // A full load leaves no current row, even when rows are shown; whoever needs one must set
        // it afterwards.
        QCOMPARE(list->currentRow(), -1);

        // Mode 1 ignores the condition: the row with the highest id goes on top.
        AddFile(folder, {3, QStringLiteral("0000000003"), QStringLiteral("三"), QStringLiteral("乙"), 2048});
        LoadFileList(list, QStringLiteral("wj"), mx::ListCondition::All(), 1);
        // 三 is added above the filtered rows. 一, which the filter had left out, stays out, because
        // mode 1 adds one row and does not read the list again.
        QCOMPARE(ColumnTexts(list, 1), QStringList({QStringLiteral("三"), QStringLiteral("二")}));
        // The new row also becomes the current one, which the mode 2 load below relies on to
        // reread id 3.
        QCOMPARE(list->currentRow(), 0);
        QCOMPARE(list->rowId(0), 3);
        QCOMPARE(list->cellText(0, 3), QStringLiteral("2KB"));

        // Mode 2 rereads the current row only.
        QVERIFY(folder.exec(QStringLiteral("update wj set mc='三改' where id=3")));
        QVERIFY(folder.exec(QStringLiteral("update wj set mc='二改' where id=2")));
        LoadFileList(list, QStringLiteral("wj"), mx::ListCondition::All(), 2);
        // Both names were changed in the table, but row 1 keeps its old text until it is made the
        // current row and read in its turn.
        QCOMPARE(ColumnTexts(list, 1), QStringList({QStringLiteral("三改"), QStringLiteral("二")}));
        list->setCurrentRow(1);
        LoadFileList(list, QStringLiteral("wj"), mx::ListCondition::All(), 2);
        QCOMPARE(ColumnTexts(list, 1), QStringList({QStringLiteral("三改"), QStringLiteral("二改")}));
        QCOMPARE(list->rowId(1), 2);

        // Without a current row mode 2 changes nothing.
        list->selectionModel()->clearCurrentIndex();
        QVERIFY(folder.exec(QStringLiteral("update wj set mc='x' where id=2")));
        LoadFileList(list, QStringLiteral("wj"), mx::ListCondition::All(), 2);
        QCOMPARE(ColumnTexts(list, 1), QStringList({QStringLiteral("三改"), QStringLiteral("二改")}));

        // A full load replaces every row again.
        LoadFileList(list, QStringLiteral("wj"), mx::ListCondition::All(), 0);
        // Back in xh order, with 一 shown again and the name x that the mode 2 load without a
        // current row had passed over.
        QCOMPARE(ColumnTexts(list, 1), QStringList({QStringLiteral("一"), QStringLiteral("x"), QStringLiteral("三改")}));
    }

    // A long list shows its first rows at once and receives the rest while
    // the program is idle; whatever needs every row (select all, the header
    // sort, the newest row on top) first reads the rest, in the list's order.
    void aLongListArrivesInPartsAndIsWholeWhenNeeded()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        // One statement makes 2500 files. xh is 2501-i, so it runs against the ids: the file with
        // id 2500 has xh 1 and comes first. The number drops the leading 1 of 10000000000+i, which
        // leaves ten digits with zeros in front, such as 0000000007 for i = 7.
        QVERIFY(folder.exec(QStringLiteral(
            "with recursive n(i) as (select 1 union all select i+1 from n where i<2500)"
            " insert into wj(xh,bh,mc,fz,lx,dx,dxsz,scr,scsj) select 2501-i,substr(cast(10000000000+i as text),2),'f'||i,'甲','txt',"
            "'1BYTE',1,'Admin','2024-05-06 07:08:09' from n")));
        auto window = listtest::MakeMainWindow();
        FileListPane* list = window->fileList();
        FileListModel* model = list->listModel();
        BuildListColumns(list, QStringLiteral("wj"));

        LoadFileList(list, QStringLiteral("wj"), mx::ListCondition::All(), 0);
        QVERIFY(model->loading());
        QVERIFY(model->rowCount() < 2500);
        QCOMPARE(list->rowId(0), 2500);  // xh order: the highest id first
        // QTRY_VERIFY runs the event loop while it waits, which gives the list the idle time it
        // needs to read the remaining rows.
        QTRY_VERIFY(!model->loading());
        QCOMPARE(model->rowCount(), 2500);
        QCOMPARE(list->rowId(2499), 1);

        // Each case starts with a new full load, so that the list is again incomplete when the
        // next operation asks for all of its rows.
        LoadFileList(list, QStringLiteral("wj"), mx::ListCondition::All(), 0);
        list->SelectAllRows();
        QVERIFY(!model->loading());
        QCOMPARE(list->selectedRowList().size(), 2500);

        LoadFileList(list, QStringLiteral("wj"), mx::ListCondition::All(), 0);
        list->HeaderClicked(1);  // 文件名称, ascending
        QCOMPARE(model->rowCount(), 2500);
        QCOMPARE(list->cellText(0, 1), QStringLiteral("f1"));
        // The names sort as text, not as numbers: f999 comes after f2500 because 9 is greater than
        // 2, so it is the last of the 2500.
        QCOMPARE(list->cellText(2499, 1), QStringLiteral("f999"));

        LoadFileList(list, QStringLiteral("wj"), mx::ListCondition::All(), 0);
        AddFile(folder, {0, QStringLiteral("0000002501"), QStringLiteral("新"), QStringLiteral("甲"), 5});
        LoadFileList(list, QStringLiteral("wj"), mx::ListCondition::All(), 1);
        // The new file is already in wj when the rest of the list is read, yet it must show once:
        // 2500 + 1 rows, not 2502.
        QCOMPARE(model->rowCount(), 2501);
        QCOMPARE(list->cellText(0, 1), QStringLiteral("新"));
        QCOMPARE(list->rowId(2500), 1);

        // A list replaced while loading closes the rest unread.
        LoadFileList(list, QStringLiteral("wj"), mx::ListCondition::All(), 0);
        LoadFileList(list, QStringLiteral("wj"),
                     ListCondition::Search({SearchLine{SearchLine::Join::First, "mc", SearchLine::Test::Equal, "f7", true}}),
                     0);
        // One file is named exactly f7. A count of 1 shows that no row of the interrupted first
        // load reached the new list, neither before nor after the replacement.
        QCOMPARE(list->rowCountNow(), 1);
    }

    // A condition the database rejects: no rows, and the list, a message
    // and the counts say that the read failed (never the counts of the
    // list before).
    void rejectedConditionSaysTheReadFailed()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        AddFile(folder, {1, QStringLiteral("0000000001"), QStringLiteral("一"), QString(), 5});
        auto window = listtest::MakeMainWindow();
        FileListPane* list = window->fileList();
        BuildListColumns(list, QStringLiteral("wj"));
        LoadFileList(list, QStringLiteral("wj"), mx::ListCondition::All(), 0);
        ShowFileCounts(window->workspace());
        QCOMPARE(list->rowCountNow(), 1);
        const QString before = window->StatusPart(2);
        QCOMPARE(before, QStringLiteral(" 文件总数：1份  共：5BYTE"));
        // A field that is no column of wj.
        list->setListCondition(ListCondition::QuickFilter(QStringLiteral("oops"), QStringLiteral("x")));
        ReloadFileList(list);
        ShowFileCounts(window->workspace());
        QCOMPARE(list->rowCountNow(), 0);
        // Only the opening words are compared here and in the message, so the test does not depend
        // on the error text behind them.
        QVERIFY(list->readFailure().startsWith(QStringLiteral("文件列表读取失败：")));
        QVERIFY(mx::platform::DialogHook::shownTexts().last().startsWith(QStringLiteral("读取文件列表失败：")));
        QCOMPARE(window->StatusPart(2), QStringLiteral(" 文件总数：读取失败"));
        LoadFileList(list, QStringLiteral("wj"), mx::ListCondition::All(), 0);
        QCOMPARE(list->rowCountNow(), 1);
        // The next load that succeeds clears the failure text, so an old error does not stay with
        // a list that was read correctly.
        QVERIFY(list->readFailure().isEmpty());
        // A field or a term cannot add a second statement.
        LoadFileList(list, QStringLiteral("wj"),
                     ListCondition::QuickFilter(QStringLiteral("1=1; delete from wj; --"), QStringLiteral("x")), 0);
        QCOMPARE(list->rowCountNow(), 0);
        LoadFileList(list, QStringLiteral("wj"),
                     ListCondition::QuickFilter(QStringLiteral("mc"), QStringLiteral("'; delete from wj; --")), 0);
        // Here the statement is valid and the term is just a bound text that no name contains, so
        // the list is empty without an error.
        QCOMPARE(list->rowCountNow(), 0);
        // An emptied table would also give a list of 0 rows, so the table itself is counted: its
        // one file must still be there.
        QCOMPARE(folder.count(QStringLiteral("select count(*) from wj")), 1);
    }

    void noShownFieldLeavesListEmpty()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        AddFile(folder, {1, QStringLiteral("0000000001"), QStringLiteral("一"), QString(), 5});
        // Without a test on bm this hides the fields of every list. wj still has its file, but
        // with no column to show, the load must leave the list without rows.
        QVERIFY(folder.exec(QStringLiteral("update lbsz set xs=false")));
        auto window = listtest::MakeMainWindow();
        FileListPane* list = window->fileList();
        BuildListColumns(list, QStringLiteral("wj"));
        LoadFileList(list, QStringLiteral("wj"), mx::ListCondition::All(), 0);
        QCOMPARE(list->columnCountNow(), 0);
        QCOMPARE(list->rowCountNow(), 0);
    }

    void sizeTexts_data()
    {
        QTest::addColumn<QList<qint64>>("sizes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing") << QList<qint64>{} << " 文件总数：0份  共：0BYTE";
        // The unit changes at 1024: 1000 + 23 = 1023 stays in BYTE, and one byte more reads 1KB.
        // Fractions are kept without trailing zeros: 1536 / 1024 = 1.5, and 3407872 / 1048576 =
        // 3.25.
        QTest::newRow("1023") << QList<qint64>{1000, 23} << " 文件总数：2份  共：1023BYTE";
        QTest::newRow("1024") << QList<qint64>{1024} << " 文件总数：1份  共：1KB";
        QTest::newRow("1536") << QList<qint64>{512, 1024} << " 文件总数：2份  共：1.5KB";
        QTest::newRow("1048576") << QList<qint64>{1048576} << " 文件总数：1份  共：1MB";
        QTest::newRow("3.25MB") << QList<qint64>{3 * 1048576, 262144} << " 文件总数：2份  共：3.25MB";
    }
    void sizeTexts()
    {
        QFETCH(QList<qint64>, sizes);
        QFETCH(QString, expected);
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        int n = 0;
        for (qint64 size : sizes) {
            ++n;
            // n serves as xh, as the number padded to ten digits (1 gives 0000000001) and in the
            // name, so the files of one data row differ in all three.
            QVERIFY(AddFile(folder, {n, QStringLiteral("%1").arg(n, 10, 10, QLatin1Char('0')), QStringLiteral("f%1").arg(n), QString(), size}));
        }
        auto window = listtest::MakeMainWindow();
        // No columns are built and no list is loaded: the counts are read from the database and do
        // not depend on the rows in the pane.
        ShowFileCounts(window->workspace());
        QCOMPARE(window->StatusPart(2), expected);
    }

    void paneNamesItself()
    {
        Workspace workspace;
        // Made without a main window or a session, so the name can come from nowhere but the pane.
        // The workspace is declared first and therefore outlives the pane that was given it.
        FileListPane list(workspace);
        QCOMPARE(list.accessibleName(), QStringLiteral("文件列表"));
    }

    void listLookAndSelection()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        for (int i = 1; i <= 5; ++i)
            AddFile(folder, {i, QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0')), QStringLiteral("f%1").arg(i), QString(), i});
        auto window = listtest::MakeMainWindow();
        FileListPane* list = window->fileList();
        QVERIFY(!list->hasBackgroundPicture());
        list->SetListLook();
        QVERIFY(list->hasBackgroundPicture());
        QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
        BuildListColumns(list, QStringLiteral("wj"));
        LoadFileList(list, QStringLiteral("wj"), mx::ListCondition::All(), 0);
        // A row with a background of its own would be painted over the picture behind the list, so
        // the model must leave this role unset.
        QVERIFY(!list->model()->index(0, 0).data(Qt::BackgroundRole).isValid());
        QVERIFY(!list->model()->index(0, 0).data(Qt::DecorationRole).value<QPixmap>().isNull());
        // Each row shows the icon of its type, whether or not the type is a shown column.
        QVERIFY(folder.exec(QStringLiteral("update wj set lx='pdf' where id=2")));
        LoadFileList(list, QStringLiteral("wj"), mx::ListCondition::All(), 0);
        // The pixmaps are turned into images because QImage can be compared by content, while
        // QPixmap has no such comparison.
        auto iconOf = [list](int row) { return list->model()->index(row, 0).data(Qt::DecorationRole).value<QPixmap>().toImage(); };
        QCOMPARE(iconOf(0), platform::TypeIcon(QStringLiteral("txt")).pixmap(16, 16).toImage());
        QCOMPARE(iconOf(1), platform::TypeIcon(QStringLiteral("pdf")).pixmap(16, 16).toImage());
        // Were both types to have the same icon, the two checks above would pass even for a model
        // that ignores the type.
        QVERIFY(iconOf(0) != iconOf(1));
        // Shift and Ctrl selections are the view's own.
        list->selectionModel()->select(list->model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // Select without Clear adds to the selection, and Rows widens it from one cell to the
        // whole row; rows 1 and 3 are therefore both selected, and row 2 between them is not.
        list->selectionModel()->select(list->model()->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QCOMPARE(list->selectedRowList(), QList<int>({1, 3}));
        // The window has to be on screen before the viewport is grabbed, and also for the last
        // check: isVisible is false for a child whose window is not shown.
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QImage shot = list->viewport()->grab().toImage();
        QVERIFY(!shot.isNull());
        // After a full load the list is shown again.
        LoadFileList(list, QStringLiteral("wj"), mx::ListCondition::All(), 0);
        QVERIFY(list->isVisible());
    }
};

// Supplies main with a QApplication. The moc file is included below it because a Q_OBJECT class
// defined in a .cpp file needs its generated code in the same unit.
QTEST_MAIN(ListLoadTest)
#include "test_list_load.moc"
