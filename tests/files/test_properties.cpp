// FilePropertiesWindow: the brief and detailed forms, following the current
// row, its place on the screen and its print preview.
#include "files/ui/file_list_commands.h"
#include "files/ui/file_properties_window.h"
#include "list_fixture.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ui_helpers.h"

#include <QAction>
#include <QFile>
#include <QRadioButton>
#include <QTableWidget>
#include <QtTest>

using namespace mx;

namespace {

// Gives one entry per grid row, top to bottom. A cell without an item gives a null QString, which
// compares equal to an empty one, so the tests can't tell the two apart, but the size of the
// result is still the row count.
QStringList Column(QTableWidget* grid, int column)
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out.append(grid->item(r, column) ? grid->item(r, column)->text() : QString());
    return out;
}

// Opens the window from the menu entry "文件属性".
FilePropertiesWindow* OpenFromMenu(MainWindow* window)
{
    window->menuAction(QStringLiteral("文件"), QStringLiteral("文件属性"))->trigger();
    // Triggering the action hands nothing back, so the window is fetched through the static
    // accessor. The tests expect that to be null while no properties window is open.
    return FilePropertiesWindow::openWindow();
}

}  // namespace

// Each test makes its own program folder and main window. The folder is declared first, so the
// window is destroyed before the database it reads. The open properties window is reached through
// a static call, so a test that opens one closes it again.
class PropertiesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { mxtest::InstallHooks(); }
    // Qt Test calls this before each test function. refusals() compares the whole list of shown
    // messages, which must not hold those of an earlier test.
    void init() { platform::DialogHook::clearShown(); }

    void briefFormIsTheListsColumns()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        auto window = listtest::WindowWithFiles(folder, 3);
        FileListPane* list = window->fileList();
        list->setCurrentRow(1);
        FilePropertiesWindow* props = OpenFromMenu(window.get());
        QVERIFY(props);
        QCOMPARE(props->windowTitle(), QStringLiteral("文件属性"));
        QVERIFY(!props->isModal());
        QCOMPARE(props->parentWidget(), window.get());
        QVERIFY(props->briefButton()->isChecked());
        QTableWidget* grid = props->grid();
        QCOMPARE(grid->columnWidth(1), 200);
        QStringList titles;
        QStringList texts;
        // The expected titles and texts are read from the list itself, so the check holds for the
        // columns and the order the list has now.
        for (int c = 0; c < list->columnCountNow(); ++c) {
            titles.append(list->columnTitle(c));
            texts.append(list->cellText(1, c));
        }
        QCOMPARE(Column(grid, 0), titles);
        QCOMPARE(Column(grid, 1), texts);
        // The comparison above would also pass if both sides were empty or stood on another row.
        // Rows count from 0, so row 1 must be the second file, "f2".
        QVERIFY(texts.contains(QStringLiteral("f2")));
        props->close();
        QVERIFY(!FilePropertiesWindow::openWindow());
    }

    void detailedFormShowsFieldsTheListHides()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        // Field titles are data in lbsz, so they are changed before the main window is built. The
        // row with bh 6 titles column b1, as the value HT-7 shows further down.
        QVERIFY(folder.exec(QStringLiteral("update lbsz set btm='合同号' where bh=6 and bm='wj'")));
        QVERIFY(folder.exec(QStringLiteral("update lbsz set btm='' where bh=8 and bm='wj'")));
        auto window = listtest::WindowWithFiles(folder, 2);
        // Runs after the list was filled, so that the list and the database now differ for file 2.
        // The doubled quote is SQL for a single one: the stored remark is 年度'备注.
        QVERIFY(folder.exec(QStringLiteral("update wj set bz='年度''备注',b1='HT-7',xgr='李四',dx='2.5KB' where id=2")));
        FileListPane* list = window->fileList();
        list->setCurrentRow(1);
        FilePropertiesWindow* props = OpenFromMenu(window.get());
        props->detailedButton()->click();
        QTableWidget* grid = props->grid();
        const QStringList titles = Column(grid, 0);
        // Every field in use, in field order; unused custom fields left out.
        QCOMPARE(titles.first(), QStringLiteral("ID"));
        QCOMPARE(titles.count(QStringLiteral("备用字段")), 0);
        QVERIFY(titles.contains(QStringLiteral("合同号")));
        QVERIFY(titles.contains(QStringLiteral("备注")));
        QVERIFY(titles.contains(QStringLiteral("修改人")));
        // The exact count catches what the checks by name can't, such as a row with an empty title
        // or a field nobody looked for.
        QCOMPARE(titles.size(), 12 + 1);
        // An absent title gives row -1, for which item() returns null, so ask only for titles the
        // grid has. The titles were read once, so the lookup holds only until the form or its rows
        // change.
        auto value = [&](const QString& title) { return grid->item(titles.indexOf(title), 1)->text(); };
        QCOMPARE(value(QStringLiteral("ID")), QStringLiteral("2"));
        QCOMPARE(value(QStringLiteral("备注")), QStringLiteral("年度'备注"));
        QCOMPARE(value(QStringLiteral("合同号")), QStringLiteral("HT-7"));
        QCOMPARE(value(QStringLiteral("修改人")), QStringLiteral("李四"));
        // Read from the database, not from the list.
        QCOMPARE(value(QStringLiteral("文件大小")), QStringLiteral("2.5KB"));
        // The list still has the size from before the update. If both showed the same text, the
        // check above could not tell which of them the form had read.
        QCOMPARE(list->cellText(1, listtest::ColumnOf(list, QStringLiteral("文件大小"))), QStringLiteral("2BYTE"));
        props->briefButton()->click();
        // Switching back must leave no rows of the detailed form behind.
        QCOMPARE(grid->rowCount(), list->columnCountNow());
        props->close();
    }

    void followsTheCurrentRow()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        auto window = listtest::WindowWithFiles(folder, 3);
        FileListPane* list = window->fileList();
        // In the brief form grid row r stands for list column r, so the list's column index also
        // serves as a grid row. The detailed form has rows of its own, which is why they are
        // looked up by title below.
        const int name = listtest::ColumnOf(list, QStringLiteral("文件名称"));
        list->setCurrentRow(0);
        FilePropertiesWindow* props = OpenFromMenu(window.get());
        QTableWidget* grid = props->grid();
        QCOMPARE(grid->item(name, 1)->text(), QStringLiteral("f1"));
        list->setCurrentRow(2);
        // Nothing was triggered or refreshed in between: the change of the current row alone has
        // to reach the open window.
        QCOMPARE(grid->item(name, 1)->text(), QStringLiteral("f3"));
        props->detailedButton()->click();
        list->setCurrentRow(1);
        const QStringList titles = Column(grid, 0);
        QCOMPARE(grid->item(titles.indexOf(QStringLiteral("文件名称")), 1)->text(), QStringLiteral("f2"));
        QCOMPARE(grid->item(titles.indexOf(QStringLiteral("ID")), 1)->text(), QStringLiteral("2"));
        // A full load leaves no current row: no file's values, in either form.
        LoadFileList(list, QStringLiteral("wj"), mx::ListCondition::All(), 0);
        QCOMPARE(list->currentRow(), -1);
        // The titles stay and only the values go, so the grid keeps its rows when there is no file
        // to show.
        QCOMPARE(Column(grid, 0), titles);
        QCOMPARE(Column(grid, 1), QStringList(titles.size(), QString()));
        // The menu entry again: the same window, refreshed.
        props->briefButton()->click();
        // The load left no current row, and without one the command only shows a message, as
        // refusals() checks.
        list->setCurrentRow(0);
        QCOMPARE(OpenFromMenu(window.get()), props);
        QCOMPARE(grid->item(name, 1)->text(), QStringLiteral("f1"));
        LoadFileList(list, QStringLiteral("wj"), mx::ListCondition::All(), 0);
        QCOMPARE(Column(grid, 1), QStringList(list->columnCountNow(), QString()));
        props->close();
    }

    void placedAtTheBottomRight()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        auto window = listtest::WindowWithFiles(folder, 1);
        window->fileList()->setCurrentRow(0);
        FilePropertiesWindow* props = OpenFromMenu(window.get());
        QCOMPARE(props->size(), QSize(310, 470));
        // The right edge touches the screen's edge and 48 pixels stay free below. On a screen of
        // 1920 by 1080 that puts the window at 1610, 562.
        QCOMPARE(props->pos(), QPoint(platform::ScreenWidth() - 310, platform::ScreenHeight() - 470 - 48));
        QCOMPARE(props->printAction()->toolTip(), QStringLiteral("打印属性页"));
        // Closed first because the menu entry gives back a window that is still open, while this
        // part is about where a new one is placed.
        props->close();
        // Over a main window that is not maximised: in its bottom right corner.
        window->setGeometry(100, 60, 1024, 700);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        props = OpenFromMenu(window.get());
        // (Give or take the frame the window system adds.)
        QVERIFY((props->geometry().bottomRight() - window->geometry().bottomRight()).manhattanLength() <= 8);
        props->close();
    }

    void refusals()
    {
        mxtest::ProgramFolder folder;
        // The rights leave out 文件属性, so one session serves both refusals: first no current row,
        // then no right.
        QVERIFY(folder.openSession(QStringLiteral("张三"), QStringLiteral("全局参数|"), false));
        auto window = listtest::WindowWithFiles(folder, 2);
        // No current row: the message, whatever the rights.
        RunFileProperties(window->fileList());
        QCOMPARE(platform::DialogHook::shownTexts(), QStringList{QStringLiteral("没有选择文件!")});
        QCOMPARE(platform::DialogHook::shown().first().title, QStringLiteral("提示"));
        QVERIFY(!FilePropertiesWindow::openWindow());
        // A current row but no "文件属性": NoPermissionWindow.
        window->fileList()->setCurrentRow(0);
        // A modal window holds its caller until it is closed, so the spy must be armed before the
        // command runs.
        listtest::ModalSpy modal;
        modal.arm();
        RunFileProperties(window->fileList());
        QCOMPARE(modal.name, QStringLiteral("NoPermissionWindow"));
        QVERIFY(!FilePropertiesWindow::openWindow());
    }

    void printPreviewAndPdf()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        auto window = listtest::WindowWithFiles(folder, 1);
        window->fileList()->setCurrentRow(0);
        FilePropertiesWindow* props = OpenFromMenu(window.get());
        QString title;
        // Set up before the trigger, which does not return while the modal preview is open. The
        // callback notes the title and closes the preview, and that lets the test go on; an empty
        // title afterwards means no preview came.
        mxtest::WhenModal([&title](QWidget* w) {
            title = w->windowTitle();
            w->close();
        });
        props->printAction()->trigger();
        QCOMPARE(title, QStringLiteral("打印预览"));
        const QString pdf = folder.path() + QStringLiteral("/properties.pdf");
        QVERIFY(props->PrintToPdf(pdf));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A PDF file starts with "%PDF-", so a file that was merely created, or left empty, fails
        // here.
        QVERIFY(file.read(5).startsWith("%PDF"));
        props->close();
    }
};

// QTEST_MAIN sets up a QApplication, which widgets need; the guiless variant would not do.
QTEST_MAIN(PropertiesTest)
#include "test_properties.moc"
