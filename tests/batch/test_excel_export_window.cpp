// ExcelExportWindow over the main window's file list: the column choice and
// dc.dat, the export of the shown rows in list order as text cells, the
// last row left selected, the messages, and where the workbook is said to be.
#include "../files/list_fixture.h"
#include "main_window_fixture.h"

#include "batch/ui/excel_export_window.h"
#include "platform/ui/dialogs.h"
#include "platform/ini_file.h"
#include "platform/ui/shell.h"
#include "platform/spreadsheet_app.h"
#include "workbook_reader.h"

#include <QCheckBox>
#include <QDir>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QtTest>

using namespace mx;
using Hook = mx::platform::DialogHook;

namespace {

// Sets up what an export test needs: a program folder with an open session, a main window over it
// and that window's file list. Call start() first and check its result, because list stays null
// until then. Since folder is declared before window, the window is destroyed first, while its
// folder still exists; list is a borrowed pointer and must not be used after the window is gone.
struct ExportScreen {
    mxtest::ProgramFolder folder;
    std::unique_ptr<MainWindow> window;
    FileListPane* list = nullptr;
    QString workbooks;

    bool start(int files)
    {
        if (!folder.valid() || !folder.openSession())
            return false;
        // The folder is only named here and not created, so a test can still put a plain file at
        // this path to make the export fail.
        workbooks = folder.path() + QStringLiteral("/文档");
        platform::SetWorkbookFolder(workbooks);
        window = listtest::WindowWithFiles(folder, files);
        list = window->fileList();
        window->show();
        return QTest::qWaitForWindowExposed(window.get());
    }

    // The window has the main window as parent but belongs to the returned pointer. Deleting it
    // takes it off the parent's child list, so it is not deleted twice as long as it goes before
    // the ExportScreen.
    std::unique_ptr<ExcelExportWindow> exportWindow(const QString& table = QStringLiteral("wj"))
    {
        return std::make_unique<ExcelExportWindow>(ExportRequest{list, QStringLiteral("文件列表"), table},
                                                   window.get());
    }

    // Gives bare file names, so callers join them with workbooks. A folder that does not exist
    // yields an empty list.
    QStringList writtenBooks() const { return QDir(workbooks).entryList({QStringLiteral("*.xlsx")}, QDir::Files); }
};

// Finds a child by object name and type at any depth. It returns null when nothing matches, and
// the callers use the result unchecked, so a renamed control ends the test program instead of
// failing one comparison.
template <typename T>
T* unit(QWidget* w, const char* name)
{
    return w->findChild<T*>(QString::fromUtf8(name));
}

QListWidget* columns(QWidget* w)
{
    return unit<QListWidget>(w, "选择列表框1");
}

// Returns item positions in ascending order, whatever order they were ticked in, so results can be
// compared with a fixed list.
QList<int> tickedItems(QWidget* w)
{
    QList<int> ticked;
    for (int i = 0; i < columns(w)->count(); ++i) {
        if (columns(w)->item(i)->checkState() == Qt::Checked)
            ticked << i;
    }
    return ticked;
}

// Sets the state on the item itself, without a mouse click. The list widget still emits its change
// signal, which lets the window react as it would to a user's tick.
void tick(QWidget* w, int item, bool on = true)
{
    columns(w)->item(item)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

}  // namespace

class ExcelExportWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { mxtest::InstallHooks(); }
    // Runs after each test, even one that a failed QVERIFY left early, so the workbook folder of
    // one test does not carry over into the next.
    void cleanup() { platform::SetWorkbookFolder(QString()); }

    void opensWithTheListsColumns()
    {
        ExportScreen s;
        QVERIFY(s.start(2));
        auto w = s.exportWindow();
        QCOMPARE(w->windowTitle(), QStringLiteral("导出Excel -- wj"));
        // An empty table name leaves the suffix off the title. This second window is a temporary
        // and is gone at the end of the statement.
        QCOMPARE(s.exportWindow(QString())->windowTitle(), QStringLiteral("导出Excel"));
        QCOMPARE(columns(w.get())->count(), s.list->columnCountNow());
        for (int c = 0; c < s.list->columnCountNow(); ++c)
            QCOMPARE(columns(w.get())->item(c)->text(), s.list->columnTitle(c));
        QCOMPARE(tickedItems(w.get()), QList<int>());
        QVERIFY(!unit<QCheckBox>(w.get(), "选择框1")->isChecked());
        QVERIFY(!unit<QCheckBox>(w.get(), "选择框2")->isChecked());
        QCOMPARE(unit<QPushButton>(w.get(), "按钮1")->text(), QStringLiteral("开始导出(&I)"));
        QCOMPARE(unit<QPushButton>(w.get(), "按钮2")->text(), QStringLiteral("关闭(&C)"));
    }

    void exportsTheShownRowsAsText()
    {
        ExportScreen s;
        QVERIFY(s.start(7));
        const int n = s.list->rowCountNow();
        QCOMPARE(n, 7);
        // Starts on row 2 so that the selection found on the last row afterwards must come from
        // the export.
        s.list->setCurrentRow(2);
        auto w = s.exportWindow();
        w->show();
        // The list needs at least four columns here: the ticks on 0, 2 and last must be three
        // different columns, with last to the right of 2, for the header order and the progress
        // value 3 to hold.
        const int last = s.list->columnCountNow() - 1;
        tick(w.get(), last);
        tick(w.get(), 0);
        tick(w.get(), 2);
        QTest::mouseClick(unit<QPushButton>(w.get(), "按钮1"), Qt::LeftButton);

        // A successful export raises no message; the path is reported in the status bar and handed
        // to the shell instead.
        QCOMPARE(Hook::shownTexts(), QStringList());
        QCOMPARE(s.writtenBooks().size(), 1);
        const QString path = QDir(s.workbooks).filePath(s.writtenBooks().first());
        QVERIFY(path.contains(QStringLiteral("文件列表 ")));
        QCOMPARE(platform::ShellHook::opened(), QStringList{path});
        QVERIFY(unit<QStatusBar>(w.get(), "状态条1")->currentMessage().contains(path));

        const mxtest::Workbook book = mxtest::ReadWorkbook(path);
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        // One header row comes on top of the files, so 7 files give 8 rows. rowValues() counts
        // sheet rows from 1, so list row 0 is sheet row 2 and list row 6 is sheet row 8, while
        // book.rows counts from 0.
        QCOMPARE(book.rows.size(), n + 1);
        // In the order of the list box, not the order of ticking.
        QCOMPARE(book.rowValues(1), (QStringList{s.list->columnTitle(0), s.list->columnTitle(2), s.list->columnTitle(last)}));
        for (int r = 0; r < n; ++r) {
            QCOMPARE(book.rowValues(r + 2),
                     (QStringList{s.list->cellText(r, 0), s.list->cellText(r, 2), s.list->cellText(r, last)}));
        }
        for (int r = 1; r <= n + 1; ++r) {
            QCOMPARE(book.heights.value(r), 20.0);
            for (const mxtest::SheetCell& cell : book.rows[r - 1]) {
                // "@" is the spreadsheet number format for text, and type "s" marks a shared
                // string. A cell stored as a number would fail here even if it looked the same;
                // only empty cells may have another type.
                QCOMPARE(cell.format, QStringLiteral("@"));
                QVERIFY(cell.value.isEmpty() || cell.type == QLatin1String("s"));
            }
        }
        // Numbers stay texts: the file number keeps its leading zeros.
        QVERIFY(book.rowValues(2).join(QLatin1Char('|')).contains(QStringLiteral("000000000")));

        QCOMPARE(s.list->selectedRowList(), QList<int>{n - 1});
        QCOMPARE(s.list->currentRow(), n - 1);
        QVERIFY(unit<QPushButton>(w.get(), "按钮1")->isEnabled());
        QVERIFY(unit<QPushButton>(w.get(), "按钮2")->isEnabled());
        // The first bar ends on the number of ticked columns, the second on the number of rows.
        QCOMPARE(unit<QProgressBar>(w.get(), "进度条1")->value(), 3);
        QCOMPARE(unit<QProgressBar>(w.get(), "进度条2")->value(), n);
        QVERIFY(w->isVisible());  // the window stays for another export
    }

    void aLongListIsExportedWhole()
    {
        ExportScreen s;
        QVERIFY(s.start(0));
        const int n = 1500;
        // One transaction spans all the inserts, so 1500 rows are not committed one by one. The
        // file numbers are padded to ten digits: 1 becomes 0000000001 and 1500 becomes 0000001500.
        QVERIFY(s.folder.db().BeginTrans());
        for (int i = 1; i <= n; ++i)
            QVERIFY(listtest::AddFile(s.folder, {i, QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0')),
                                                 QStringLiteral("f%1").arg(i), QStringLiteral("组"), i}));
        QVERIFY(s.folder.db().CommitTrans());
        // start(0) showed an empty list, so it has to be loaded again after the inserts. The check
        // below makes sure rows are still unread before the export; otherwise the test would prove
        // nothing about fetching them.
        LoadFileList(s.list, QStringLiteral("wj"), mx::ListCondition::All(), 0);
        // The list shows its first rows and reads the rest in parts.
        QVERIFY(s.list->model()->canFetchMore(QModelIndex()));
        auto w = s.exportWindow();
        tick(w.get(), 0);
        w->按钮1_clicked();
        QCOMPARE(s.writtenBooks().size(), 1);
        const mxtest::Workbook book = mxtest::ReadWorkbook(QDir(s.workbooks).filePath(s.writtenBooks().first()));
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        QCOMPARE(book.rows.size(), n + 1);
        // Sheet row 1501 must hold list row 1499, the last one, which was not among the first rows
        // loaded.
        QCOMPARE(book.rowValues(n + 1), QStringList{s.list->cellText(n - 1, 0)});
        QCOMPARE(s.list->currentRow(), n - 1);
    }

    void theRunHoldsTheWindow()
    {
        ExportScreen s;
        QVERIFY(s.start(3));
        auto w = s.exportWindow();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        tick(w.get(), 0);
        // Runs inside the pending messages the export processes.
        bool ran = false;
        bool buttonsOff = false;
        bool stillOpen = false;
        // The timer is queued before the export starts and can fire only when the export processes
        // events. With w as its context, it is dropped if the window goes first.
        QTimer::singleShot(0, w.get(), [&] {
            ran = true;
            buttonsOff = !unit<QPushButton>(w.get(), "按钮1")->isEnabled() && !unit<QPushButton>(w.get(), "按钮2")->isEnabled();
            // Tries both ways out, a close request and Escape, before reading whether the window
            // is still visible.
            w->close();
            QTest::keyClick(w.get(), Qt::Key_Escape);
            stillOpen = w->isVisible();
        });
        // The call returns only when the export is over, so ran being false afterwards would mean
        // that no events were processed during the run.
        w->按钮1_clicked();
        QVERIFY(ran);
        QVERIFY(buttonsOff);
        QVERIFY(stillOpen);
        QVERIFY(w->isVisible());
        QCOMPARE(s.writtenBooks().size(), 1);
    }

    void theMenuEntryExportsTheMainList_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QString>("shown");
        QTest::newRow("granted") << QStringLiteral("导出列表|") << QStringLiteral("ExcelExportWindow");
        // This operator has other rights but lacks 导出列表, so the refusal depends on that one right.
        QTest::newRow("refused") << QStringLiteral("打开文件|批量修改|") << QStringLiteral("NoPermissionWindow");
    }

    void theMenuEntryExportsTheMainList()
    {
        QFETCH(QString, rights);
        QFETCH(QString, shown);
        mxtest::ProgramFolder folder;
        QVERIFY(mxtest::AddOperator(folder, QStringLiteral("张三"), QStringLiteral("pw"), rights));
        const QString books = folder.path() + QStringLiteral("/文档");
        platform::SetWorkbookFolder(books);
        for (int i = 1; i <= 4; ++i)
            QVERIFY(listtest::AddFile(folder, {i, QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0')),
                                               QStringLiteral("文件%1").arg(i), QStringLiteral("组"), i * 100,
                                               QStringLiteral("张三")}));
        auto window = mxtest::StartMainWindow(folder, QStringLiteral("张三"), QStringLiteral("pw"));
        QVERIFY(window);
        FileListPane* list = window->fileList();
        LoadFileList(list, QStringLiteral("wj"), mx::ListCondition::All(), 0);
        QCOMPARE(list->rowCountNow(), 4);
        QString name;
        QString title;
        // The handler must be in place before trigger(), which does not return while the modal
        // window is open. It closes whichever window appears, and only the export window gets a
        // tick and a run.
        mxtest::WhenModal([&](QWidget* modal) {
            name = modal->objectName();
            title = modal->windowTitle();
            if (auto* excel = qobject_cast<ExcelExportWindow*>(modal)) {
                tick(excel, 1);
                excel->按钮1_clicked();
            }
            modal->close();
        });
        window->menuAction(QStringLiteral("文件"), QStringLiteral("导出列表到Excel文件"))->trigger();
        QCOMPARE(name, shown);
        if (shown != QLatin1String("ExcelExportWindow")) {
            // A refused operator must not even cause the workbook folder to be created, and there
            // is no workbook to read after this point.
            QVERIFY(!QFileInfo::exists(books));
            return;
        }
        QCOMPARE(title, QStringLiteral("导出Excel -- wj"));
        const QStringList written = QDir(books).entryList({QStringLiteral("文件列表 *.xlsx")}, QDir::Files);
        QCOMPARE(written.size(), 1);
        const mxtest::Workbook book = mxtest::ReadWorkbook(QDir(books).filePath(written.first()));
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        QCOMPARE(book.rowValues(1), QStringList{list->columnTitle(1)});
        for (int r = 0; r < 4; ++r)
            QCOMPARE(book.rowValues(r + 2), QStringList{list->cellText(r, 1)});
        QCOMPARE(list->currentRow(), 3);
    }

    void refusals_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<bool>("tickOne");
        QTest::addColumn<bool>("folderBlocked");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        // Each row breaks one condition only. The empty list still has a ticked column, and the
        // blocked folder comes with files and a tick, so the message can be traced to a single
        // cause.
        QTest::newRow("empty list") << 0 << true << false << QStringLiteral("当前列表为空，不能进行导出操作。")
                                    << QStringLiteral("错误信息");
        QTest::newRow("no column ticked") << 3 << false << false << QStringLiteral("没有选中列，不能进行导出操作。")
                                          << QStringLiteral("提示信息");
        QTest::newRow("no workbook can be made")
            << 3 << true << true
            << QStringLiteral("Excel 程序创建失败！可能没有安装Microsoft Office Excel 2000及以上版本。")
            << QStringLiteral("提示信息");
    }

    void refusals()
    {
        QFETCH(int, files);
        QFETCH(bool, tickOne);
        QFETCH(bool, folderBlocked);
        QFETCH(QString, text);
        QFETCH(QString, title);
        ExportScreen s;
        QVERIFY(s.start(files));
        if (folderBlocked) {
            // Opening for writing creates a plain file where the workbook folder should be, and it
            // stays after the QFile closes. No folder can then be made at that path.
            QFile blocker(s.workbooks);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        auto w = s.exportWindow();
        if (tickOne)
            tick(w.get(), 1);
        QTest::mouseClick(unit<QPushButton>(w.get(), "按钮1"), Qt::LeftButton);
        QCOMPARE(Hook::shownTexts(), QStringList{text});
        QCOMPARE(Hook::shown().last().title, title);
        QCOMPARE(Hook::shown().last().icon, platform::Icon::Information);
        QVERIFY(platform::ShellHook::opened().isEmpty());
        // The path may be missing, be the blocking file or be a folder, but a folder must hold no
        // workbook.
        QVERIFY(!QFileInfo(s.workbooks).isDir() || s.writtenBooks().isEmpty());
        QVERIFY(unit<QPushButton>(w.get(), "按钮1")->isEnabled());
    }

    void tickAllAndRememberTheChoice()
    {
        ExportScreen s;
        QVERIFY(s.start(2));
        const int count = s.list->columnCountNow();
        QVERIFY(count >= 3);
        {
            auto w = s.exportWindow();
            QCheckBox* all = unit<QCheckBox>(w.get(), "选择框1");
            all->click();
            QCOMPARE(tickedItems(w.get()).size(), count);
            // Clearing one item must also clear the box for all. The next click therefore turns
            // the box on again and ticks everything, and the one after that unticks everything.
            tick(w.get(), 1, false);
            QVERIFY(!all->isChecked());
            all->click();
            QCOMPARE(tickedItems(w.get()).size(), count);
            all->click();
            QCOMPARE(tickedItems(w.get()), QList<int>());
            all->click();
            unit<QCheckBox>(w.get(), "选择框2")->setChecked(true);
            QTest::mouseClick(unit<QPushButton>(w.get(), "按钮2"), Qt::LeftButton);
        }
        // The saved value is each ticked title in list order followed by "，", the last one
        // included: columns A, B and C give "A，B，C，".
        QString expected;
        for (int c = 0; c < count; ++c)
            expected += s.list->columnTitle(c) + QStringLiteral("，");
        const QString dc = s.folder.path() + QStringLiteral("/dc.dat");
        QCOMPARE(platform::IniFile::Read(dc, QStringLiteral("dc"), QStringLiteral("文件列表")), expected);
        {
            auto w = s.exportWindow();
            QVERIFY(unit<QCheckBox>(w.get(), "选择框1")->isChecked());
            QVERIFY(unit<QCheckBox>(w.get(), "选择框2")->isChecked());
            QCOMPARE(tickedItems(w.get()).size(), count);
            // Not remembered: "0" is kept, and nothing is ticked next time.
            unit<QCheckBox>(w.get(), "选择框2")->setChecked(false);
            // The first window was left through 按钮2 and this one through close(); both ways must
            // save the choice.
            w->show();
            w->close();  // the close box
        }
        QCOMPARE(platform::IniFile::Read(dc, QStringLiteral("dc"), QStringLiteral("文件列表")), QStringLiteral("0"));
        QCOMPARE(tickedItems(s.exportWindow().get()), QList<int>());
    }

    void aSavedTitleThatNoLongerMatchesTicksNothing()
    {
        ExportScreen s;
        QVERIFY(s.start(1));
        const int count = s.list->columnCountNow();
        // Builds a saved choice of all columns, with the title of column 1 replaced by one the
        // list does not have.
        QString value;
        for (int c = 0; c < count; ++c)
            value += (c == 1 ? QStringLiteral("改名前的标题") : s.list->columnTitle(c)) + QStringLiteral("，");
        QVERIFY(platform::IniFile::Write(s.folder.path() + QStringLiteral("/dc.dat"), QStringLiteral("dc"),
                                         QStringLiteral("文件列表"), value));
        // The file must be written before this window is built, since the ticks are read right
        // after. Titles are matched one by one: the unknown one is skipped and the other count - 1
        // columns are still ticked, so the box for all stays off.
        auto w = s.exportWindow();
        const QList<int> ticked = tickedItems(w.get());
        QCOMPARE(ticked.size(), count - 1);
        QVERIFY(!ticked.contains(1));
        QVERIFY(unit<QCheckBox>(w.get(), "选择框2")->isChecked());
        QVERIFY(!unit<QCheckBox>(w.get(), "选择框1")->isChecked());
    }
};

QTEST_MAIN(ExcelExportWindowTest)
#include "test_excel_export_window.moc"
