// The file list's own events: header clicks with the local sort, Ctrl+A,
// the right-click enabling of the menu "文件", the double click and the
// stored column widths.
#include "files/ui/file_list_commands.h"
#include "files/ui/file_list_model.h"
#include "list_fixture.h"
#include "platform/ui/dialogs.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace mx;
using listtest::ColumnOf;
using listtest::ColumnTexts;

namespace {

// Files whose names are numbers as texts: ids 1 ... 12, names shuffled.
std::unique_ptr<MainWindow> NumberedWindow(mxtest::ProgramFolder& folder)
{
    // The file with id 1 is named 7, id 2 is named 10, and so on. Going up to 12 makes text order
    // and number order differ, which is what the sort tests tell apart.
    const int names[] = {7, 10, 2, 12, 9, 1, 11, 3, 8, 5, 4, 6};
    int xh = 0;
    for (int name : names)
        listtest::AddFile(folder, {++xh, QStringLiteral("%1").arg(xh, 10, 10, QLatin1Char('0')), QString::number(name),
                                   QStringLiteral("组"), name});
    // Has to be stored before BuildListColumns, so that the list is built with the ID column the
    // tests look up by its title.
    folder.exec(QStringLiteral("update lbsz set xs=true,wz=0 where zdm='id' and bm='wj'"));
    auto window = listtest::MakeMainWindow();
    BuildListColumns(window->fileList(), QStringLiteral("wj"));
    LoadFileList(window->fileList(), QStringLiteral("wj"), mx::ListCondition::All(), 0);
    return window;
}

// Press, release, double click and release, as the window system sends them.
void DoubleClick(QWidget* widget, const QPoint& pos)
{
    const QPoint global = widget->mapToGlobal(pos);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
        // buttons() tells what is still held after the event, so it is empty on a release although
        // button() names the left button.
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, pos, global, Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
}

QStringList Numbers(int from, int to)
{
    QStringList out;
    // Both ends are included and the direction follows from their order: Numbers(12, 1) gives 12,
    // 11 ... 1.
    for (int i = from; from <= to ? i <= to : i >= to; i += from <= to ? 1 : -1)
        out.append(QString::number(i));
    return out;
}

}  // namespace

// Each test has its own program folder and window, but the dialog hook and the sort flag are
// static and shared by all of them. Some tests call the pane's handlers directly, others send real
// events, where the way from the event to the handler is part of what is checked.
class ListEventsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { mxtest::InstallHooks(); }
    void init()
    {
        platform::DialogHook::clearShown();
        // A flag left at 1 by an earlier test would turn the first click of the next one into a
        // descending sort.
        HeaderSortFlag() = 0;
    }

    // One flag for every column: the first click sorts ascending, each
    // further click on any column reverses; "ID" sorts as numbers.
    void headerSortTable_data()
    {
        QTest::addColumn<QStringList>("clicks");  // column titles, in order
        QTest::addColumn<QString>("shownColumn");
        QTest::addColumn<QStringList>("expected");
        // Text order compares character by character, so 10, 11 and 12 come between 1 and 2.
        const QStringList textUp = {"1", "10", "11", "12", "2", "3", "4", "5", "6", "7", "8", "9"};
        QStringList textDown = textUp;
        std::reverse(textDown.begin(), textDown.end());
        QTest::newRow("ID first: ascending numbers") << QStringList{"ID"} << "ID" << Numbers(1, 12);
        QTest::newRow("name first: ascending texts") << QStringList{"文件名称"} << "文件名称" << textUp;
        QTest::newRow("ID twice: descending") << QStringList{"ID", "ID"} << "ID" << Numbers(12, 1);
        // The click on ID leaves the flag at 1, so the first click on the name already sorts
        // downwards: 9, 8 ... 10, 1.
        QTest::newRow("ID then name: descending texts") << QStringList{"ID", "文件名称"} << "文件名称" << textDown;
        QTest::newRow("three clicks: ascending again")
            << QStringList{"文件名称", "ID", "文件名称"} << "文件名称" << textUp;
    }
    void headerSortTable()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QString, shownColumn);
        QFETCH(QStringList, expected);
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        auto window = NumberedWindow(folder);
        FileListPane* list = window->fileList();
        for (const QString& title : clicks)
            list->HeaderClicked(ColumnOf(list, title));
        // Only the last click decides the order, so the column read here is the one clicked last.
        QCOMPARE(ColumnTexts(list, ColumnOf(list, shownColumn)), expected);
        // Every row moved whole: the name still belongs to its id.
        const int idColumn = ColumnOf(list, QStringLiteral("ID"));
        for (int r = 0; r < list->rowCountNow(); ++r)
            QCOMPARE(list->cellText(r, idColumn), QString::number(list->rowId(r)));
        // Nothing is stored: the next load shows the stored order again.
        LoadFileList(list, QStringLiteral("wj"), mx::ListCondition::All(), 0);
        // Id 1 carries the name 7, so a 7 on top means the rows are back in the order they were
        // added.
        QCOMPARE(ColumnTexts(list, ColumnOf(list, QStringLiteral("文件名称"))).first(), QStringLiteral("7"));
    }

    void headerClickOnScreenSortsAndKeepsCurrentFile()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        // Names run from 名999 for id 1 down to 名700 for id 300. All have three digits, so text
        // order equals number order and an ascending sort turns the rows round.
        for (int i = 1; i <= 300; ++i)
            listtest::AddFile(folder, {i, QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0')),
                                       QStringLiteral("名%1").arg(1000 - i), QStringLiteral("组"), i});
        auto window = listtest::MakeMainWindow();
        FileListPane* list = window->fileList();
        BuildListColumns(list, QStringLiteral("wj"));
        LoadFileList(list, QStringLiteral("wj"), mx::ListCondition::All(), 0);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        list->setCurrentRow(5);
        // Taken before the click, since row 5 holds another file after the sort.
        const qint64 current = list->rowId(5);
        const int name = ColumnOf(list, QStringLiteral("文件名称"));
        QHeaderView* header = list->horizontalHeader();
        // The middle of the section, because a press close to its edge would start resizing the
        // column instead of sorting.
        const QPoint at(header->sectionViewportPosition(name) + header->sectionSize(name) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(HeaderSortFlag(), 1);
        QCOMPARE(list->cellText(0, name), QStringLiteral("名700"));
        // The file that was current is current again, and in view.
        QCOMPARE(list->rowId(list->currentRow()), current);
        // Row 5 held id 6, named 名994. Counted up from 名700 at row 0, that is row 294.
        QCOMPARE(list->currentRow(), 294);
        // Row 294 lies far below the first screen of rows, so its cell meets the viewport only if
        // the list scrolled to it.
        const QRect shown = list->visualRect(list->model()->index(list->currentRow(), name));
        QVERIFY(list->viewport()->rect().intersects(shown));
        // The selection follows the file as well: row 5 does not stay selected for whatever file
        // landed there.
        QCOMPARE(list->selectedRowList(), QList<int>{294});
    }

    void headerPicturesAlternate()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        auto window = NumberedWindow(folder);
        FileListPane* list = window->fileList();
        FileListModel* model = list->listModel();
        const int id = ColumnOf(list, QStringLiteral("ID"));
        const int name = ColumnOf(list, QStringLiteral("文件名称"));
        // -1 stands for no picture. The first click on a column gives it picture 0, and further
        // clicks on it change between 1 and 0.
        QCOMPARE(model->headerPicture(id), -1);
        list->HeaderClicked(id);
        QCOMPARE(model->headerPicture(id), 0);
        QVERIFY(!model->headerData(id, Qt::Horizontal, Qt::DecorationRole).value<QPixmap>().isNull());
        list->HeaderClicked(id);
        QCOMPARE(model->headerPicture(id), 1);
        list->HeaderClicked(id);
        QCOMPARE(model->headerPicture(id), 0);
        // The picture does not follow the shared flag. This fourth click sorts downwards, yet a
        // column that had no picture starts at 0.
        list->HeaderClicked(name);
        QCOMPARE(model->headerPicture(name), 0);
        // Only the column clicked last has a picture; the one before loses its own.
        QCOMPARE(model->headerPicture(id), -1);
        QVERIFY(!model->headerData(id, Qt::Horizontal, Qt::DecorationRole).isValid());
    }

    void ctrlASelectsRowsOutOfView()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        auto window = listtest::WindowWithFiles(folder, 200);
        FileListPane* list = window->fileList();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QVERIFY(list->rowAt(list->viewport()->height() - 1) < 199);  // the last rows are scrolled out
        list->setFocus();
        QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(list->selectedRowList().size(), 200);
        // Rows count from 0, so 199 is the last of the 200. It was never on screen, which shows
        // that the selection covers the whole list and not just the visible part.
        QVERIFY(list->selectionModel()->isRowSelected(199, {}));
    }

    void rightClickEnabling_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("current");
        QTest::addColumn<bool>("exportEnabled");
        QTest::addColumn<bool>("fileEntriesEnabled");
        QTest::newRow("empty list") << 0 << false << false << false;
        // Exporting needs only rows in the list, while the entries that act on a file need a
        // current row too.
        QTest::newRow("rows, no current row") << 3 << false << true << false;
        QTest::newRow("rows and a current row") << 3 << true << true << true;
    }
    void rightClickEnabling()
    {
        QFETCH(int, rows);
        QFETCH(bool, current);
        QFETCH(bool, exportEnabled);
        QFETCH(bool, fileEntriesEnabled);
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        auto window = listtest::WindowWithFiles(folder, rows);
        FileListPane* list = window->fileList();
        if (current)
            list->setCurrentRow(1);
        // Called directly, so the enabling is checked without a menu popping up and waiting to be
        // closed.
        list->PrepareFileMenu();
        const QString menu = QStringLiteral("文件");
        QCOMPARE(window->menuAction(menu, QStringLiteral("导出列表到Excel文件"))->isEnabled(), exportEnabled);
        for (const char* entry : {"打开", "另存为...", "删除文件", "调整文件所属分组", "排序方式", "调整位置", "批量修改", "文件属性"})
            QCOMPARE(window->menuAction(menu, QString::fromUtf8(entry))->isEnabled(), fileEntriesEnabled);
        // The other entries are left as they are.
        QVERIFY(window->menuAction(menu, QStringLiteral("选择显示"))->isEnabled());
        QVERIFY(window->menuAction(menu, QStringLiteral("保存列宽"))->isEnabled());
    }

    void rightClickPopsUpTheFileMenu()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        auto window = listtest::WindowWithFiles(folder, 0);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        FileListPane* list = window->fileList();
        QString popped;
        // Started before the event is sent, because the menu runs its own event loop inside
        // sendEvent. The timer fires in that loop, notes the menu's name and closes it, which lets
        // sendEvent return.
        QTimer::singleShot(100, [&popped] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                popped = popup->objectName();
                popup->close();
            }
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), list->viewport()->mapToGlobal(QPoint(20, 20)));
        QApplication::sendEvent(list->viewport(), &event);
        // Stays empty if no popup was open when the timer fired, so a missing menu fails here.
        QCOMPARE(popped, QStringLiteral("文件"));
        // Shows that the enabling ran on the way to the popup: with no rows in the list the export
        // entry is off.
        QVERIFY(!window->menuAction(QStringLiteral("文件"), QStringLiteral("导出列表到Excel文件"))->isEnabled());
    }

    void doubleClickAsksForOpenPermission_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("opens");
        QTest::newRow("may open") << "打开文件|" << true;
        QTest::newRow("may not open") << "搜索文件|" << false;
    }
    void doubleClickAsksForOpenPermission()
    {
        QFETCH(QString, rights);
        QFETCH(bool, opens);
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession(QStringLiteral("张三"), rights, false));
        // Both files carry the operator's own name as uploader, so the result hangs on the right
        // to open files and not on whose files they are.
        listtest::AddFile(folder, {1, QStringLiteral("0000000001"), QStringLiteral("甲"), QString(), 1, QStringLiteral("张三")});
        listtest::AddFile(folder, {2, QStringLiteral("0000000002"), QStringLiteral("乙"), QString(), 1, QStringLiteral("张三")});
        auto window = listtest::MakeMainWindow();
        FileListPane* list = window->fileList();
        BuildListColumns(list, QStringLiteral("wj"));
        LoadFileList(list, QStringLiteral("wj"), mx::ListCondition::All(), 0);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QSignalSpy spy(list, &FileListPane::fileOpenRequested);
        listtest::ModalSpy modal;
        // Armed before the double click, since the refusal is a modal window that holds up the
        // call until it is closed.
        if (!opens)
            modal.arm();
        const QRect cell = list->visualRect(list->model()->index(1, 1));
        DoubleClick(list->viewport(), cell.center());
        QCOMPARE(spy.count(), opens ? 1 : 0);
        if (opens)
            QCOMPARE(spy.first().first().toInt(), 1);
        else
            QCOMPARE(modal.name, QStringLiteral("NoPermissionWindow"));
    }

    void saveColumnWidths()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        auto window = listtest::WindowWithFiles(folder, 2);
        FileListPane* list = window->fileList();
        list->horizontalHeader()->resizeSection(ColumnOf(list, QStringLiteral("文件名称")), 333);
        window->menuAction(QStringLiteral("文件"), QStringLiteral("保存列宽"))->trigger();
        QCOMPARE(folder.scalar(QStringLiteral("select lk from lbsz where zdm='mc' and bm='wj'")), QStringLiteral("333"));
        // A column nobody resized keeps its width when the widths are saved.
        QCOMPARE(folder.scalar(QStringLiteral("select lk from lbsz where zdm='bh' and bm='wj'")), QStringLiteral("120"));
        // Compared as a whole list, so a message for each column would fail; there is one for the
        // whole save.
        QCOMPARE(platform::DialogHook::shownTexts(), QStringList{QStringLiteral("保存列宽成功!")});
        QCOMPARE(platform::DialogHook::shown().first().title, QStringLiteral("OK"));
        QCOMPARE(platform::DialogHook::shown().first().icon, platform::Icon::Information);
    }

    void saveColumnWidthsStopsAtTheFirstFailure()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        auto window = listtest::WindowWithFiles(folder, 2);
        FileListPane* list = window->fileList();
        // The third column's width cannot be stored.
        QVERIFY(folder.exec(QStringLiteral("create trigger no_lx before update of lk on lbsz when new.zdm='lx' "
                                           "begin select raise(abort, 'refused'); end")));
        // Each column gets a width of its own, 50 for the first, 51 for the second and so on, so a
        // stored value tells which column it came from.
        for (int c = 0; c < list->columnCountNow(); ++c)
            list->horizontalHeader()->resizeSection(c, 50 + c);
        SaveColumnWidths(list, QStringLiteral("wj"));
        QCOMPARE(platform::DialogHook::shownTexts(), QStringList{QStringLiteral("保存列宽失败!请退出重试")});
        QCOMPARE(platform::DialogHook::shown().first().title, QStringLiteral("错误信息"));
        QCOMPARE(platform::DialogHook::shown().first().icon, platform::Icon::Error);
        // What was stored before the failure stays: bh has 50 and mc 51, lx is refused, and dx
        // keeps its 80 because the loop ends there. The widths are not undone as one unit.
        QCOMPARE(folder.scalar(QStringLiteral("select lk from lbsz where zdm='bh' and bm='wj'")), QStringLiteral("50"));
        QCOMPARE(folder.scalar(QStringLiteral("select lk from lbsz where zdm='mc' and bm='wj'")), QStringLiteral("51"));
        QCOMPARE(folder.scalar(QStringLiteral("select lk from lbsz where zdm='dx' and bm='wj'")), QStringLiteral("80"));
    }

    void layoutEntriesNeedTheirPermissions_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("选择显示") << "选择显示";
        QTest::newRow("保存列宽") << "保存列宽";
        QTest::newRow("排序方式") << "排序方式";
        QTest::newRow("调整位置") << "调整位置";
        QTest::newRow("文件属性") << "文件属性";
    }
    void layoutEntriesNeedTheirPermissions()
    {
        QFETCH(QString, entry);
        mxtest::ProgramFolder folder;
        // The operator holds a right, but none named after the entries tried here.
        QVERIFY(folder.openSession(QStringLiteral("张三"), QStringLiteral("全局参数|"), false));
        auto window = listtest::WindowWithFiles(folder, 2);
        // With a current file in place, a refusal can only come from the missing right and not
        // from having nothing to act on.
        window->fileList()->setCurrentRow(0);
        listtest::ModalSpy modal;
        // As with the double click, the spy has to be waiting before the modal refusal opens.
        modal.arm();
        window->menuAction(QStringLiteral("文件"), entry)->trigger();
        QCOMPARE(modal.name, QStringLiteral("NoPermissionWindow"));
        QVERIFY(platform::DialogHook::shownTexts().isEmpty());
        // Asked for every entry, above all 保存列宽: the width is still 220, so nothing was written
        // before the refusal.
        QCOMPARE(folder.scalar(QStringLiteral("select lk from lbsz where zdm='mc' and bm='wj'")), QStringLiteral("220"));
    }
};

QTEST_MAIN(ListEventsTest)
#include "test_list_events.moc"
