// RefreshFileList: the shown list read again keeps what the operator looks
// at: the current file (or the nearest one when it has gone), the selected
// files, the rows in view, the header-click order and the focus.
#include "files/ui/file_list_model.h"
#include "files/ui/quick_filter_bar.h"
#include "list_fixture.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSet>
#include <QtTest>

using namespace mx;

namespace {

// Checks that rereading a shown list does not move it under the operator. The tests fill a window,
// set a position, selection, sort order or focus, change wj behind the list and then call
// RefreshFileList. Files are followed by id, because rows shift when others come or go, and ids
// must be noted before the refresh replaces the rows. Selections are compared as sets, so their
// order does not matter.
QSet<qint64> SelectedIds(FileListPane* list)
{
    QSet<qint64> ids;
    for (int r : list->selectedRowList())
        ids.insert(list->rowId(r));
    return ids;
}

// Adds the rows of id to the selection (ctrl+click).
void AlsoSelect(FileListPane* list, qint64 id)
{
    for (int r = 0; r < list->rowCountNow(); ++r) {
        if (list->rowId(r) == id)
            list->selectionModel()->select(list->model()->index(r, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

int RowOf(FileListPane* list, qint64 id)
{
    return list->listModel()->findRow(id);
}

}  // namespace

class ListRefreshTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { mxtest::InstallHooks(); }

    void keepsTheFilesInView_data()
    {
        QTest::addColumn<bool>("deleteCurrent");
        QTest::newRow("current stays") << false;
        QTest::newRow("current deleted") << true;
    }

    void keepsTheFilesInView()
    {
        QFETCH(bool, deleteCurrent);
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        auto window = listtest::WindowWithFiles(folder, 200);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        FileListPane* list = window->fileList();
        // A column three times as wide as the viewport gives the horizontal scroll bar a range;
        // without one, its value would be 0 before and after and prove nothing.
        list->horizontalHeader()->resizeSection(0, 3 * list->viewport()->width());
        list->setCurrentRow(100);
        list->scrollTo(list->model()->index(95, 0), QAbstractItemView::PositionAtTop);
        QCOMPARE(list->rowAt(0), 95);
        const qint64 current = list->rowId(100);
        const qint64 next = list->rowId(101);
        const qint64 far = list->rowId(150);
        AlsoSelect(list, far);
        list->horizontalScrollBar()->setValue(list->horizontalScrollBar()->maximum() / 2);
        const int across = list->horizontalScrollBar()->value();

        // Three files come in above, one selected file and maybe the
        // current one go.
        for (int i = 0; i < 3; ++i)
            listtest::AddFile(folder, {-i, QStringLiteral("n%1").arg(i), QStringLiteral("n%1").arg(i), QStringLiteral("组"), 1});
        // The file goes from the table while the list still shows its old rows. That is why
        // rowId(120) still works on the next line, and why a file that no longer exists can be
        // selected there.
        QVERIFY(folder.exec(QStringLiteral("delete from wj where id=%1").arg(list->rowId(120))));
        AlsoSelect(list, list->rowId(120));
        if (deleteCurrent)
            QVERIFY(folder.exec(QStringLiteral("delete from wj where id=%1").arg(current)));
        RefreshFileList(list);

        // 200 files + 3 new - 1 deleted = 202, or 201 when the current file is deleted as well.
        QCOMPARE(list->rowCountNow(), deleteCurrent ? 201 : 202);
        const qint64 now = deleteCurrent ? next : current;
        QCOMPARE(list->rowId(list->currentRow()), now);
        // Both runs end on row 103. The current file moves from 100 to 103 below the three new
        // ones; when it is deleted, its successor moves from 101 by +3 and -1 to the same row.
        QCOMPARE(list->currentRow(), 103);
        QCOMPARE(list->rowAt(0), 98);  // five rows above it, as before
        // The file deleted from row 120 drops out of the selection, and when the current file is
        // gone its successor is selected in its place.
        QCOMPARE(SelectedIds(list), (QSet<qint64>{now, far}));
        QCOMPARE(list->horizontalScrollBar()->value(), across);
    }

    void keepsTheHeaderOrderAndTheFocus()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        auto window = listtest::WindowWithFiles(folder, 5);
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        FileListPane* list = window->fileList();
        const int name = listtest::ColumnOf(list, QStringLiteral("文件名称"));
        list->HeaderClicked(name);  // ascending: f1 ... f5
        list->HeaderClicked(name);  // descending
        const int picture = list->listModel()->headerPicture(name);
        list->setCurrentRow(1);
        QCOMPARE(list->cellText(1, name), QStringLiteral("f4"));
        list->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), list);
        // f35 tells the two orders apart: by name, descending, it belongs between f4 and f3, while
        // its xh of 0 puts it first in the stored order.
        QVERIFY(listtest::AddFile(folder, {0, QStringLiteral("x"), QStringLiteral("f35"), QStringLiteral("组"), 1}));

        RefreshFileList(list);
        QCOMPARE(listtest::ColumnTexts(list, name), (QStringList{"f5", "f4", "f35", "f3", "f2", "f1"}));
        QCOMPARE(list->cellText(list->currentRow(), name), QStringLiteral("f4"));
        QCOMPARE(list->listModel()->headerPicture(name), picture);
        QCOMPARE(QApplication::focusWidget(), list);

        // The operator's own full load shows the stored order again, and a
        // refresh after it keeps that.
        LoadFileList(list, QStringLiteral("wj"), mx::ListCondition::All(), 0);
        RefreshFileList(list);
        QCOMPARE(listtest::ColumnTexts(list, name).first(), QStringLiteral("f35"));  // xh 0
    }

    void readsOnlyAListThatWasShown()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        auto window = listtest::WindowWithFiles(folder, 3);
        FileListPane* list = window->fileList();
        QVERIFY(list->shownList().shown);
        BuildListColumns(list, QStringLiteral("wj"));  // the rows go with the columns
        // wj still has its three files, but rebuilding the columns ended the shown list, so the
        // refresh must not bring rows back.
        RefreshFileList(list);
        QCOMPARE(list->rowCountNow(), 0);
    }
};

QTEST_MAIN(ListRefreshTest)
#include "test_list_refresh.moc"
