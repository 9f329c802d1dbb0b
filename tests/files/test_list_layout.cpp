// The layout commands of the file list: ColumnChooserWindow,
// SortOrderWindow and PositionWindow.
#include "files/ui/column_chooser_window.h"
#include "files/ui/position_window.h"
#include "files/ui/sort_order_window.h"
#include "list_fixture.h"
#include "platform/ui/dialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace mx;
using listtest::ColumnOf;
using listtest::ColumnTexts;

namespace {

// Looks the button up by object name, not by its visible text, and searches nested children too,
// so buttons inside a group box are found. An unknown name gives null, and the callers dereference
// the result at once, so renaming a button in a window means changing the name here as well.
QPushButton* Button(QWidget* window, const char* name)
{
    return window->findChild<QPushButton*>(QString::fromUtf8(name));
}

// The rows of lbsz as "bh:xs:wz", in bh order.
QStringList Layout(mxtest::ProgramFolder& folder)
{
    // Order and visibility go into one comparable value, so a test can take the layout before an
    // action and compare it whole afterwards. The database's column numbers start at 1: bh is 1,
    // xs is 2 and wz is 3.
    QStringList out;
    mx::DocumentDatabase& db = folder.db();
    const int h = db.OpenTable(QStringLiteral("select bh,xs,wz from lbsz where bm='wj' order by bh"));
    for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h))
        out.append(QStringLiteral("%1:%2:%3").arg(db.ReadInt(h, 1)).arg(db.ReadBool(h, 2)).arg(db.ReadInt(h, 3)));
    db.CloseTable(h);
    return out;
}

// Finds the row of the first entry with exactly this title, or -1. Tests look rows up this way
// because moving entries changes their numbers. QListWidget::item(-1) is null, so the title must
// exist wherever the result goes straight into item().
int EntryOf(QListWidget* list, const QString& title)
{
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->text() == title)
            return i;
    }
    return -1;
}

// Gives the entry titles in list order, with "+" appended to the checked ones. One comparison then
// covers both order and check marks: a checked ID reads "ID+", an unchecked one "ID".
QStringList Entries(QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out.append(list->item(i)->text() + (list->item(i)->checkState() == Qt::Checked ? QStringLiteral("+") : QString()));
    return out;
}

}  // namespace

// Each test builds its own ProgramFolder and opens its own session, so database changes and
// triggers made in one test don't reach the next. The declaration order inside a test matters:
// folder, then main window, then the window under test. Locals are destroyed in reverse, so the
// child window leaves its parent before the parent deletes its remaining children, and the folder
// goes last.
class ListLayoutTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this once, before the first test function.
    void initTestCase() { mxtest::InstallHooks(); }
    // Runs before each test function and before each data row of positionFailures. Many tests
    // compare the complete list of shown texts, so a box left from an earlier test would make them
    // fail.
    void init() { platform::DialogHook::clearShown(); }

    // --- ColumnChooserWindow ---------------------------------------------------

    void chooserStoresOrderAndVisibility()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        auto window = listtest::WindowWithFiles(folder, 3);
        FileListPane* list = window->fileList();
        // The chooser sits on the stack although it has a parent. That works because it is
        // destroyed before window; in the opposite order the parent would try to delete an object
        // it didn't allocate.
        ColumnChooserWindow chooser(list, QStringLiteral("文件"), window.get());
        QCOMPARE(chooser.windowTitle(), QStringLiteral("选择显示列"));
        QListWidget* entries = chooser.checkList();
        QCOMPARE(entries->count(), 27);
        // In position order, checked as shown.
        QCOMPARE(entries->item(0)->text(), QStringLiteral("ID"));
        QCOMPARE(entries->item(2)->text(), QStringLiteral("文件名称"));
        QCOMPARE(entries->item(2)->checkState(), Qt::Checked);
        QCOMPARE(entries->item(0)->checkState(), Qt::Unchecked);
        // 全部选中 starts unchecked here because at least one entry, ID, is unchecked.
        QVERIFY(!chooser.findChild<QCheckBox*>(QStringLiteral("选择框1"))->isChecked());

        // 文件名称 two places up, 文件类型 hidden, 备注 shown.
        entries->setCurrentRow(2);
        // The current row travels with the moved entry, so a second click moves the same one
        // again: 文件名称 goes from row 2 to 1 to 0, and ID and 文件编号 each slip down one place.
        Button(&chooser, "向上移动按钮")->click();
        Button(&chooser, "向上移动按钮")->click();
        QCOMPARE(entries->currentRow(), 0);
        QCOMPARE(entries->item(0)->text(), QStringLiteral("文件名称"));
        Button(&chooser, "向上移动按钮")->click();  // already first: nothing
        QCOMPARE(entries->item(0)->text(), QStringLiteral("文件名称"));
        entries->item(EntryOf(entries, QStringLiteral("文件类型")))->setCheckState(Qt::Unchecked);
        entries->item(EntryOf(entries, QStringLiteral("备注")))->setCheckState(Qt::Checked);
        entries->setCurrentRow(entries->count() - 1);
        Button(&chooser, "向下移动按钮")->click();  // already last: nothing
        QCOMPARE(entries->currentRow(), entries->count() - 1);
        // The row is looked up again because the two moves above may have changed row numbers.
        // Moving 备注 down must keep it current, which the next check reads through currentRow().
        entries->setCurrentRow(EntryOf(entries, QStringLiteral("备注")));
        Button(&chooser, "向下移动按钮")->click();
        QCOMPARE(entries->item(entries->currentRow())->text(), QStringLiteral("备注"));
        Button(&chooser, "确定按钮")->click();

        QCOMPARE(chooser.result(), int(QDialog::Accepted));
        // The stored position counts from 1 while list rows count from 0, so 文件名称 in row 0 is
        // stored with wz 1.
        QCOMPARE(folder.scalar(QStringLiteral("select wz from lbsz where zdm='mc' and bm='wj'")), QStringLiteral("1"));
        QCOMPARE(folder.scalar(QStringLiteral("select xs from lbsz where zdm='lx' and bm='wj'")), QStringLiteral("false"));
        QCOMPARE(folder.scalar(QStringLiteral("select xs from lbsz where zdm='bz' and bm='wj'")), QStringLiteral("true"));
        // The list shows the new columns, and its rows again.
        QCOMPARE(list->columnTitle(0), QStringLiteral("文件名称"));
        // A hidden field has no column in the list at all, so looking it up gives -1 rather than a
        // column of zero width.
        QCOMPARE(ColumnOf(list, QStringLiteral("文件类型")), -1);
        QVERIFY(ColumnOf(list, QStringLiteral("备注")) > ColumnOf(list, QStringLiteral("文件大小")));
        QCOMPARE(ColumnTexts(list, 0), QStringList({"f1", "f2", "f3"}));
        QVERIFY(platform::DialogHook::shownTexts().isEmpty());
    }

    void chooserFromTheMenu()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        auto window = listtest::WindowWithFiles(folder, 1);
        QString title;
        // The handler has to be in place before the menu action is triggered: the chooser is
        // modal, so trigger() doesn't return until the window closes, and the handler's click on
        // 确定按钮 is what closes it. The title is captured by reference and compared afterwards; had
        // the handler not run, it would still be empty.
        mxtest::WhenModal([&title](QWidget* w) {
            title = w->windowTitle();
            auto* entries = w->findChild<QListWidget*>(QStringLiteral("选择列表框1"));
            entries->item(0)->setCheckState(Qt::Checked);  // ID
            w->findChild<QPushButton*>(QStringLiteral("确定按钮"))->click();
        });
        window->menuAction(QStringLiteral("文件"), QStringLiteral("选择显示"))->trigger();
        QCOMPARE(title, QStringLiteral("选择显示列"));
        QCOMPARE(window->fileList()->columnTitle(0), QStringLiteral("ID"));
    }

    void resetThenCancelStoresNothing()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        // Reverses the stored order so that it differs from the fixed one. For example, bh 2 gets
        // wz 28 and bh 20 gets wz 10, so 20 now comes before 2. Without this a reset would change
        // nothing the test could see.
        QVERIFY(folder.exec(QStringLiteral("update lbsz set wz=30-bh where bm='wj'")));
        QVERIFY(folder.exec(QStringLiteral("update lbsz set xs=true where zdm='bz' and bm='wj'")));
        // Taken after the two updates, so the final comparison is against the altered layout and
        // would notice if the reset order had been stored.
        const QStringList before = Layout(folder);
        auto window = listtest::WindowWithFiles(folder, 1);
        ColumnChooserWindow chooser(window->fileList(), QStringLiteral("文件"), window.get());
        QListWidget* entries = chooser.checkList();
        QCOMPARE(entries->item(0)->text(), QStringLiteral("阅览次数"));  // highest bh first by wz
        // Starts from a row other than 0, so that the later check for current row 0 shows that the
        // reset moved it.
        entries->setCurrentRow(5);
        Button(&chooser, "全部复位按钮")->click();
        // The fixed order, with the stored check marks, the first entry current.
        QCOMPARE(entries->item(0)->text(), QStringLiteral("ID"));
        QCOMPARE(entries->item(1)->text(), QStringLiteral("文件编号"));
        QCOMPARE(entries->item(26)->text(), QStringLiteral("阅览次数"));
        QCOMPARE(entries->item(EntryOf(entries, QStringLiteral("备注")))->checkState(), Qt::Checked);
        QCOMPARE(entries->item(0)->checkState(), Qt::Unchecked);
        QCOMPARE(entries->currentRow(), 0);
        Button(&chooser, "取消按钮")->click();
        QCOMPARE(chooser.result(), int(QDialog::Rejected));
        QCOMPARE(Layout(folder), before);
    }

    void failingFieldIsReportedAndTheOthersStored()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        auto window = listtest::WindowWithFiles(folder, 2);
        // The trigger makes the database refuse updates of the mc row alone. It is created after
        // the main window has been filled, so it affects just the chooser's save.
        QVERIFY(folder.exec(QStringLiteral("create trigger no_mc before update on lbsz when new.zdm='mc' "
                                           "begin select raise(abort, 'refused'); end")));
        ColumnChooserWindow chooser(window->fileList(), QStringLiteral("文件"), window.get());
        QListWidget* entries = chooser.checkList();
        entries->item(EntryOf(entries, QStringLiteral("文件名称")))->setCheckState(Qt::Unchecked);
        entries->item(EntryOf(entries, QStringLiteral("文件编号")))->setCheckState(Qt::Unchecked);
        entries->item(EntryOf(entries, QStringLiteral("ID")))->setCheckState(Qt::Checked);
        Button(&chooser, "确定按钮")->click();
        QCOMPARE(platform::DialogHook::shownTexts(), QStringList{QStringLiteral("保存失败!")});
        QCOMPARE(platform::DialogHook::shown().first().title, QStringLiteral("提示"));
        QCOMPARE(platform::DialogHook::shown().first().icon, platform::Icon::None);
        // The save isn't all or nothing. The refused mc row keeps its old true, while the changes
        // to bh and id stay stored, and a single message reports the failure.
        QCOMPARE(folder.scalar(QStringLiteral("select xs from lbsz where zdm='mc' and bm='wj'")), QStringLiteral("true"));
        QCOMPARE(folder.scalar(QStringLiteral("select xs from lbsz where zdm='bh' and bm='wj'")), QStringLiteral("false"));
        QCOMPARE(folder.scalar(QStringLiteral("select xs from lbsz where zdm='id' and bm='wj'")), QStringLiteral("true"));
        // The columns come from what was stored.
        FileListPane* list = window->fileList();
        // 文件名称 was unchecked in the chooser but is still a column, because the list is rebuilt
        // from lbsz and not from the check marks on screen.
        QVERIFY(ColumnOf(list, QStringLiteral("文件名称")) >= 0);
        QCOMPARE(ColumnOf(list, QStringLiteral("文件编号")), -1);
        QCOMPARE(list->columnTitle(0), QStringLiteral("ID"));
        QCOMPARE(list->rowCountNow(), 2);
    }

    void checkAllAsksFirst()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        auto window = listtest::WindowWithFiles(folder, 1);
        ColumnChooserWindow chooser(window->fileList(), QStringLiteral("文件"), window.get());
        QListWidget* entries = chooser.checkList();
        auto* all = chooser.findChild<QCheckBox*>(QStringLiteral("选择框1"));
        const QStringList before = Entries(entries);
        // The answer is queued before the click because the question is asked and answered while
        // click() is still running.
        platform::DialogHook::queueAnswer(platform::AnswerCancel);
        all->click();
        // The click itself has already toggled the box when the question appears, so cancelling
        // must set it back to unchecked as well as leave the entries alone.
        QVERIFY(!all->isChecked());
        QCOMPARE(Entries(entries), before);
        const platform::ShownBox box = platform::DialogHook::shown().first();
        QCOMPARE(box.text, QStringLiteral("您好：过多的显示列会影响数据刷新速度。\r\n\r\n确认全部选中吗？"));
        QCOMPARE(box.title, QStringLiteral("提醒"));
        QCOMPARE(box.icon, platform::Icon::Warning);
        QCOMPARE(box.buttons, platform::Buttons::OkCancel);

        platform::DialogHook::queueAnswer(platform::AnswerOk);
        all->click();
        QVERIFY(all->isChecked());
        for (int i = 0; i < entries->count(); ++i)
            QCOMPARE(entries->item(i)->checkState(), Qt::Checked);
        // Unchecking the current entry takes the mark off 全部选中.
        entries->setCurrentRow(3);
        entries->item(3)->setCheckState(Qt::Unchecked);
        QVERIFY(!all->isChecked());
        // Taking the mark off 全部选中 from code must not act like a user's click on it, which would
        // uncheck the other entries too.
        QCOMPARE(entries->item(4)->checkState(), Qt::Checked);
        // Unchecking 全部选中 unchecks every entry, without a question.
        platform::DialogHook::queueAnswer(platform::AnswerOk);
        all->click();
        QVERIFY(all->isChecked());
        // Drops the question answered just above, so that the empty list checked below speaks for
        // the unchecking click alone.
        platform::DialogHook::clearShown();
        all->click();
        QVERIFY(!all->isChecked());
        for (int i = 0; i < entries->count(); ++i)
            QCOMPARE(entries->item(i)->checkState(), Qt::Unchecked);
        QVERIFY(platform::DialogHook::shownTexts().isEmpty());

        // Every entry checked when the window opens: 全部选中 comes checked.
        QVERIFY(folder.exec(QStringLiteral("update lbsz set xs=true")));
        ColumnChooserWindow again(window->fileList(), QStringLiteral("文件"), window.get());
        QVERIFY(again.findChild<QCheckBox*>(QStringLiteral("选择框1"))->isChecked());
    }

    void chooserLayoutFollowsTheWindow()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        auto window = listtest::WindowWithFiles(folder, 1);
        ColumnChooserWindow chooser(window->fileList(), QStringLiteral("文件"), window.get());
        chooser.show();
        QApplication::processEvents();
        // As first shown, the buttons stand wholly inside the window.
        for (auto* button : chooser.findChildren<QPushButton*>())
            QVERIFY2(chooser.rect().contains(QRect(button->mapTo(&chooser, QPoint(0, 0)), button->size())),
                     qPrintable(button->objectName()));
        // Worked through for 440 by 330: the list is 440 - 130 - 24 = 286 wide and 330 - 56 = 274
        // high, and the group box starts at 8 + 286 + 8 = 302, which leaves 8 at the right edge.
        // For 200 by 60 the list shrinks to 46 by 4. The checks use the chooser's actual size, not
        // the requested one, so they also hold if the window doesn't take the size it was asked
        // for.
        for (const QSize size : {QSize(440, 330), QSize(500, 400), QSize(700, 560), QSize(200, 60)}) {
            chooser.resize(size);
            // Lets pending resize and layout events run, so that the positions are read after the
            // window has arranged its children.
            QApplication::processEvents();
            QListWidget* entries = chooser.checkList();
            auto* box = chooser.findChild<QGroupBox*>(QStringLiteral("分组框1"));
            QCOMPARE(box->width(), 130);
            QCOMPARE(entries->pos(), QPoint(8, 40));
            QCOMPARE(entries->width(), qMax(0, chooser.width() - box->width() - 24));
            QCOMPARE(entries->height(), qMax(0, chooser.height() - 56));
            QCOMPARE(box->x(), entries->x() + entries->width() + 8);
            QCOMPARE(chooser.findChild<QWidget*>(QStringLiteral("标签1"))->width(), chooser.width());
        }
        // 多行显示 lays the entries out in columns and refills them.
        auto* several = chooser.findChild<QCheckBox*>(QStringLiteral("多行显示选择框"));
        several->click();
        QVERIFY(chooser.checkList()->isWrapping());
        // Refilling must replace the entries, so the count stays 27 and isn't doubled.
        QCOMPARE(chooser.checkList()->count(), 27);
        several->click();
        QVERIFY(!chooser.checkList()->isWrapping());
    }

    // --- SortOrderWindow ---------------------------------------------------------

    void sortOrderStoresNameAscendingSizeDescending()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        // Two names with two sizes each, so both sort keys matter: the name forms the groups and
        // the size decides within them. The number identifies the rows, as the names repeat.
        listtest::AddFile(folder, {1, QStringLiteral("0000000001"), QStringLiteral("乙"), QString(), 900});
        listtest::AddFile(folder, {2, QStringLiteral("0000000002"), QStringLiteral("甲"), QString(), 2000});
        listtest::AddFile(folder, {3, QStringLiteral("0000000003"), QStringLiteral("乙"), QString(), 1500});
        listtest::AddFile(folder, {4, QStringLiteral("0000000004"), QStringLiteral("甲"), QString(), 100});
        auto window = listtest::WindowWithFiles(folder, 0);
        FileListPane* list = window->fileList();
        SortOrderWindow sorter(list, window.get());
        QTableWidget* grid = sorter.grid();
        QCOMPARE(grid->horizontalHeaderItem(0)->text(), QStringLiteral("排序字段"));
        QCOMPARE(grid->horizontalHeaderItem(1)->text(), QStringLiteral("排序方向"));
        QCOMPARE(grid->columnWidth(0), 100);
        QCOMPARE(grid->columnWidth(2), 0);
        QCOMPARE(grid->rowCount(), 8);
        QCOMPARE(grid->item(1, 0)->text(), QStringLiteral("文件名称"));
        QCOMPARE(grid->item(3, 0)->text(), QStringLiteral("文件大小"));
        // Grid rows and SortFieldList() share their index: row 3 is 文件大小 and sorts by dxsz. The
        // layout row for the same field is named dx, so the expression and the px check below use
        // different names.
        QCOMPARE(SortFieldList().at(3), QStringLiteral("dxsz"));
        QCOMPARE(SortFieldList().at(1), QStringLiteral("mc"));
        // Chosen size first, name second: the expression follows the rows.
        sorter.setDirection(3, QStringLiteral("降序"));
        sorter.setDirection(1, QStringLiteral("升序"));
        Button(&sorter, "确定按钮")->click();
        QCOMPARE(sorter.result(), int(QDialog::Accepted));
        QCOMPARE(platform::DialogHook::shownTexts(), QStringList{QStringLiteral("排序完成!")});
        QCOMPARE(platform::DialogHook::shown().first().icon, platform::Icon::Information);
        QCOMPARE(session().SortExpression, QStringLiteral(" order by mc asc,dxsz desc"));
        QCOMPARE(folder.scalar(QStringLiteral("select pxfs from zcbj where id=1")), QStringLiteral(" order by mc asc,dxsz desc"));
        // px numbers the chosen fields from 1 in grid order, skipping rows without a direction: mc
        // in row 1 gets 1, dx in row 3 gets 2.
        QCOMPARE(folder.scalar(QStringLiteral("select px from lbsz where zdm='mc' and bm='wj'")), QStringLiteral("1"));
        QCOMPARE(folder.scalar(QStringLiteral("select px from lbsz where zdm='dx' and bm='wj'")), QStringLiteral("2"));
        // The list came back by name, then by the size in bytes (not its text).
        // (乙 sorts before 甲 by its character code.)
        QCOMPARE(ColumnTexts(list, ColumnOf(list, QStringLiteral("文件编号"))),
                 QStringList({"0000000003", "0000000001", "0000000002", "0000000004"}));
        LoadFileList(list, QStringLiteral("wj"), mx::ListCondition::All(), 0);
        // The sizes are 1500, 900, 2000 and 100 bytes, and 1500 / 1024 is shown as 1.46KB. Sorted
        // descending as text, "900BYTE" would come before "1.46KB" and "100BYTE" before "1.95KB",
        // so this order shows that the byte count decides.
        QCOMPARE(ColumnTexts(list, ColumnOf(list, QStringLiteral("文件大小"))),
                 QStringList({"1.46KB", "900BYTE", "1.95KB", "100BYTE"}));

        // Reopened, the stored directions show; a direction set back to
        // empty keeps its stored px.
        SortOrderWindow again(list, window.get());
        QCOMPARE(again.direction(1), QStringLiteral("升序"));
        QCOMPARE(again.direction(3), QStringLiteral("降序"));
        QCOMPARE(again.direction(0), QString());
        again.setDirection(3, QString());
        Button(&again, "确定按钮")->click();
        // The expression drops the field although its px stays 2, so px alone doesn't tell whether
        // a field is being sorted by.
        QCOMPARE(session().SortExpression, QStringLiteral(" order by mc asc"));
        QCOMPARE(folder.scalar(QStringLiteral("select px from lbsz where zdm='dx' and bm='wj'")), QStringLiteral("2"));
    }

    void sortOrderWithoutDirectionDoesNothing()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        auto window = listtest::WindowWithFiles(folder, 2);
        SortOrderWindow sorter(window->fileList(), window.get());
        // The window must be shown first, or the isVisible() check after the click couldn't tell
        // that it stayed open.
        sorter.show();
        Button(&sorter, "确定按钮")->click();
        QVERIFY(sorter.isVisible());
        QVERIFY(platform::DialogHook::shownTexts().isEmpty());
        // QCOMPARE treats a null and an empty QString as equal, so this accepts either form of an
        // unset expression.
        QCOMPARE(folder.scalar(QStringLiteral("select pxfs from zcbj where id=1")), QString());
        QCOMPARE(session().SortExpression, QString());
    }

    void sortOrderFailures()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        auto window = listtest::WindowWithFiles(folder, 2);
        // The final zcbj update refused: the window stays, the expression too.
        QVERIFY(folder.exec(QStringLiteral("create trigger no_pxfs before update on zcbj "
                                           "begin select raise(abort, 'refused'); end")));
        SortOrderWindow sorter(window->fileList(), window.get());
        sorter.show();
        sorter.setDirection(1, QStringLiteral("升序"));
        Button(&sorter, "确定按钮")->click();
        QCOMPARE(platform::DialogHook::shownTexts(), QStringList{QStringLiteral("保存失败!")});
        QCOMPARE(platform::DialogHook::shown().first().icon, platform::Icon::Information);
        QVERIFY(sorter.isVisible());
        QCOMPARE(session().SortExpression, QString());
        // The px values are written before the zcbj update and aren't taken back when that is
        // refused, so mc already has px 1 while the session's expression is still empty.
        QCOMPARE(folder.scalar(QStringLiteral("select px from lbsz where zdm='mc' and bm='wj'")), QStringLiteral("1"));

        // A px update refused in the fourth grid row: its number is shown.
        platform::DialogHook::clearShown();
        QVERIFY(folder.exec(QStringLiteral("create trigger no_dx before update on lbsz when new.zdm='dx' "
                                           "begin select raise(abort, 'refused'); end")));
        // The direction on row 1 is still set, so three rows are chosen now. The save passes row 1
        // and is refused at row 3, reported as 4 because the message counts from 1. The number
        // also tells this failure from the zcbj one, whose trigger still exists but isn't reached.
        sorter.setDirection(3, QStringLiteral("降序"));
        sorter.setDirection(6, QStringLiteral("降序"));
        Button(&sorter, "确定按钮")->click();
        QCOMPARE(platform::DialogHook::shownTexts(), QStringList{QStringLiteral("保存失败!4")});
        QVERIFY(sorter.isVisible());
        // The save stops at the refused row, so scsj, which comes later, keeps px 0.
        QCOMPARE(folder.scalar(QStringLiteral("select px from lbsz where zdm='scsj' and bm='wj'")), QStringLiteral("0"));
    }

    // --- PositionWindow ------------------------------------------------------------

    void positionSwapsSurviveReload()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        auto window = listtest::WindowWithFiles(folder, 4);
        FileListPane* list = window->fileList();
        const int name = ColumnOf(list, QStringLiteral("文件名称"));
        PositionWindow mover(list, window.get());
        QCOMPARE(mover.windowTitle(), QStringLiteral("调整位置"));
        QVERIFY(!mover.isModal());
        list->setCurrentRow(0);
        // The second click depends on the current row following the moved file: f1 goes from row 0
        // to 1 and then to 2. If the row number stayed at 0, the second click would move f2
        // instead.
        Button(&mover, "向下超级按钮")->click();
        Button(&mover, "向下超级按钮")->click();
        QCOMPARE(ColumnTexts(list, name), QStringList({"f2", "f3", "f1", "f4"}));
        QCOMPARE(list->currentRow(), 2);
        QCOMPARE(list->selectedRowList(), QList<int>{2});
        Button(&mover, "向上超级按钮")->click();
        QCOMPARE(ColumnTexts(list, name), QStringList({"f2", "f1", "f3", "f4"}));
        // The id moves with the visible texts. Row 1 shows f1 and must also answer with id 1, or
        // later commands on that row would reach another file.
        QCOMPARE(list->rowId(1), 1);
        // Reloading from the database shows that the swaps were stored and not just made on
        // screen.
        LoadFileList(list, QStringLiteral("wj"), mx::ListCondition::All(), 0);
        QCOMPARE(ColumnTexts(list, name), QStringList({"f2", "f1", "f3", "f4"}));
        QVERIFY(platform::DialogHook::shownTexts().isEmpty());
    }

    void positionRefusesAtTheEnds()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        auto window = listtest::WindowWithFiles(folder, 3);
        FileListPane* list = window->fileList();
        PositionWindow mover(list, window.get());
        list->setCurrentRow(2);
        Button(&mover, "向下超级按钮")->click();
        list->setCurrentRow(0);
        Button(&mover, "向上超级按钮")->click();
        QCOMPARE(platform::DialogHook::shownTexts(), QStringList({QStringLiteral("已到最后!"), QStringLiteral("已到最前!")}));
        QCOMPARE(platform::DialogHook::shown().first().title, QStringLiteral("提示"));
        // Joins the xh values in id order into one text, so "1,2,3" means that no file has changed
        // its place. The dialect supplies the aggregate function, as its name differs between
        // databases.
        QCOMPARE(folder.scalar(QStringLiteral("select ") + folder.db().Dialect().StringAggregate(QStringLiteral("xh"), QStringLiteral("','")) + QStringLiteral(" from (select xh from wj order by id) as x")),
                 QStringLiteral("1,2,3"));
        // Without a current row the buttons wait, and nothing is stored.
        list->selectionModel()->clearCurrentIndex();
        QVERIFY(!Button(&mover, "向下超级按钮")->isEnabled());
        // The slots are called directly because click() does nothing on a disabled button. They
        // must themselves return without a message when there is no current row, so the count of
        // texts stays at 2.
        mover.向下超级按钮_clicked();
        mover.向上超级按钮_clicked();
        QCOMPARE(platform::DialogHook::shownTexts().size(), 2);
        QCOMPARE(folder.scalar(QStringLiteral("select ") + folder.db().Dialect().StringAggregate(QStringLiteral("xh"), QStringLiteral("','")) + QStringLiteral(" from (select xh from wj order by id) as x")),
                 QStringLiteral("1,2,3"));
        list->setCurrentRow(1);
        // The button comes back without reopening the window, so its state follows the list's
        // current row while the window is open.
        QVERIFY(Button(&mover, "向下超级按钮")->isEnabled());
        // A full load ends without a current row: the buttons wait again.
        LoadFileList(list, QStringLiteral("wj"), mx::ListCondition::All(), 0);
        QCOMPARE(list->currentRow(), -1);
        QVERIFY(!Button(&mover, "向下超级按钮")->isEnabled());
        QVERIFY(!Button(&mover, "向上超级按钮")->isEnabled());
    }

    // Moving the first file down swaps the xh of ids 1 and 2 in two separate updates. If id 1 is
    // refused, nothing has changed: "1,2,3". If id 2 is refused, id 1 already holds 2 and keeps
    // it, which gives "2,2,3". The number in the message tells which update failed.
    void positionFailures_data()
    {
        QTest::addColumn<int>("refusedId");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored");
        QTest::newRow("first update") << 1 << "调整失败! 01" << "1,2,3";
        QTest::newRow("second update") << 2 << "调整失败! 02" << "2,2,3";
    }
    void positionFailures()
    {
        QFETCH(int, refusedId);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        auto window = listtest::WindowWithFiles(folder, 3);
        FileListPane* list = window->fileList();
        // "update of xh" limits the trigger to statements that set xh, and old.id picks the single
        // file whose half of the swap is refused.
        QVERIFY(folder.exec(QStringLiteral("create trigger no_xh before update of xh on wj when old.id=%1 "
                                           "begin select raise(abort, 'refused'); end")
                                .arg(refusedId)));
        PositionWindow mover(list, window.get());
        list->setCurrentRow(0);
        Button(&mover, "向下超级按钮")->click();
        QCOMPARE(platform::DialogHook::shownTexts(), QStringList{message});
        QCOMPARE(folder.scalar(QStringLiteral("select ") + folder.db().Dialect().StringAggregate(QStringLiteral("xh"), QStringLiteral("','")) + QStringLiteral(" from (select xh from wj order by id) as x")), stored);
        // The rows on screen keep their order after either failure, even when the first update has
        // been stored.
        QCOMPARE(ColumnTexts(list, ColumnOf(list, QStringLiteral("文件名称"))), QStringList({"f1", "f2", "f3"}));
    }

    void positionWindowFromTheMenu()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        auto window = listtest::WindowWithFiles(folder, 2);
        // No modal handler is needed here: the window isn't modal, so trigger() returns while it
        // stays open and can be inspected.
        window->menuAction(QStringLiteral("文件"), QStringLiteral("调整位置"))->trigger();
        auto* mover = window->findChild<PositionWindow*>();
        QVERIFY(mover);
        QVERIFY(mover->isVisible());
        QCOMPARE(mover->parentWidget(), window.get());
        window->menuAction(QStringLiteral("文件"), QStringLiteral("调整位置"))->trigger();
        // Choosing the command again reuses the open window and doesn't stack a second one on it.
        QCOMPARE(window->findChildren<PositionWindow*>().size(), 1);
    }
};

// Generates main(), which creates the application object and runs the private slots as tests. The
// .moc include after it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(ListLayoutTest)
#include "test_list_layout.moc"
