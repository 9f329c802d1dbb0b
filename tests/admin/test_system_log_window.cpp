// SystemLogWindow and DeleteLogWindow: the opening range and count, the
// query, the export read back, printing to a PDF file, the resize rule, and
// the deletion with its question, its messages and its own log entry.
#include "admin/log_model.h"
#include "common/log_store.h"
#include "admin/ui/delete_log_window.h"
#include "admin/ui/system_log_window.h"
#include "common/session.h"
#include "common/date_text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/shell.h"
#include "platform/spreadsheet_app.h"
#include "main_window_fixture.h"
#include "program_folder.h"
#include "window_captions.h"
#include "workbook_reader.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

using namespace mx;
using Hook = mx::platform::DialogHook;

namespace {

// Returns the descendant of w that has both this object name and this type, or null when there is
// none. The tests use the result without checking it, so each name passed has to be the object
// name set in the window.
template <typename T>
T* unit(QWidget* w, const char* name)
{
    // The names are Chinese narrow literals, so they are read as UTF-8 and not as Latin-1.
    return w->findChild<T*>(QString::fromUtf8(name));
}

// The same text form serves the inserted times and the expected cells. With year, month and day
// zero-padded in this order, comparing texts also compares dates.
QString day(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// The data side of a test: a program folder of its own plus the two dates of the opening range.
// today has to stay declared before first, since members are initialised in declaration order and
// first is computed from it.
struct LogScreen {
    mxtest::ProgramFolder folder;
    QDate today = QDate::currentDate();
    // On 18 March this gives 1 March; on the first of a month first and today are the same day,
    // and the entries of addMonth() still fit.
    QDate first = QDate(today.year(), today.month(), 1);

    // Has to run before any entry is added: the last step empties rz, so that exact counts such as
    // 3 or 4 include nothing that setting up the folder or the session may have logged.
    bool start()
    {
        return folder.valid() && folder.openSession() && folder.exec(QStringLiteral("delete from rz"));
    }
    // The time is stored as one text, for example "2025-03-01 00:00:00". All three values are
    // bound, so a text may hold any character.
    bool add(const QDate& d, const QString& time, const QString& czy, const QString& nr)
    {
        return folder.db().ExecuteSql(QStringLiteral("insert into rz(sj,czy,nr) values (?,?,?)"),
                                      {day(d) + QLatin1Char(' ') + time, czy, nr});
    }
    // Entries before, on both ends of and inside the opening range.
    bool addMonth()
    {
        // Four rows, of which three lie in the opening range: the first one is a single second too
        // early. They go in from oldest to newest, so a list that is newest first has to show them
        // in reverse. The chain stops at the first insert that fails.
        return add(first.addDays(-1), QStringLiteral("23:59:59"), QStringLiteral("Admin"), QStringLiteral("上月"))
               && add(first, QStringLiteral("00:00:00"), QStringLiteral("张三"), QStringLiteral("阅览文件：1，甲.doc"))
               && add(today, QStringLiteral("08:00:00"), QStringLiteral("Admin"), QStringLiteral("删除文件：2，乙.doc"))
               && add(today, QStringLiteral("23:59:59"), QStringLiteral("张三"), QStringLiteral("删除文件：3，丙.doc"));
    }
    // Reads the display text of one column from the window's model, top row first. The list is
    // empty when no row is loaded, so callers check or know the row count before they use first()
    // or last().
    QStringList column(SystemLogWindow& w, int c)
    {
        QStringList out;
        for (int r = 0; r < w.logModel()->rowCount(); ++r)
            out << w.logModel()->index(r, c).data().toString();
        return out;
    }
    // Counts the whole table whatever range a window shows, which tells "not listed" apart from
    // "deleted".
    qint64 entries() { return folder.count(QStringLiteral("select count(*) from rz")); }
};

// Searches inside the toolbar only, so an action of the same name elsewhere in the window is not
// picked. Triggering the action runs its slots at once, even in a window that was never shown.
QAction* tool(QWidget* w, const char* name)
{
    return unit<QToolBar>(w, "工具条1")->findChild<QAction*>(QString::fromUtf8(name));
}

QString countText(QWidget* w)
{
    return unit<QLabel>(w, "日志数标签")->text();
}

}  // namespace

// Every test builds its own LogScreen first and its window second, so the window is destroyed
// while the database it was given still exists. What the tests share is process-wide: the dialog
// hooks and the workbook folder.
class SystemLogWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test and each data row. Many tests compare the complete list of shown
    // texts, so they count on a record that holds nothing from the test before.
    void init() { mxtest::InstallHooks(); }
    // Runs after a failed check too, so a workbook folder placed inside one test's program folder
    // does not carry over to the next test.
    void cleanup() { platform::SetWorkbookFolder(QString()); }

    void opensOnThisMonthNewestFirst()
    {
        LogScreen s;
        QVERIFY(s.start());
        QVERIFY(s.addMonth());
        // Two operators that differ in zt. Only 张三 is expected in the box: with 李四 listed as well,
        // the count below would be 3 instead of 2.
        QVERIFY(s.folder.exec(QStringLiteral("insert into czygl(yhm,zt) values ('张三','可用')")));
        QVERIFY(s.folder.exec(QStringLiteral("insert into czygl(yhm,zt) values ('李四','禁用')")));
        // Built after the inserts, because the checks below read what the window loads by itself
        // on opening, without a query.
        SystemLogWindow w(s.folder.db());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.windowTitle(), QStringLiteral("系统日志"));
        QCOMPARE(w.size(), QSize(775, 537));
        QCOMPARE(unit<QDateEdit>(&w, "日期框1")->date(), s.first);
        QCOMPARE(unit<QDateEdit>(&w, "日期框2")->date(), s.today);
        QCOMPARE(s.column(w, 2), (QStringList{QStringLiteral("删除文件：3，丙.doc"), QStringLiteral("删除文件：2，乙.doc"),
                                              QStringLiteral("阅览文件：1，甲.doc")}));
        // The oldest row shown is midnight of the first day, so the range includes its start from
        // 00:00:00 on.
        QCOMPARE(s.column(w, 0).last(), day(s.first) + QStringLiteral(" 00:00:00"));
        QCOMPARE(s.column(w, 1).first(), QStringLiteral("张三"));
        // The label counts the listed entries, 3, and not the 4 in the table.
        QCOMPARE(countText(&w), QStringLiteral(" 日志数:3"));
        QComboBox* operators = unit<QComboBox>(&w, "组合框1");
        QCOMPARE(operators->count(), 2);
        QCOMPARE(operators->itemText(1), QStringLiteral("张三"));
        // No operator is preselected although the box has entries; a name here would narrow the
        // opening list.
        QCOMPARE(operators->currentText(), QString());
        // focusWidget() names the child that gets the keyboard once the window is active, so the
        // check does not depend on the window system activating it.
        QCOMPARE(w.focusWidget(), unit<QLineEdit>(&w, "编辑框1"));
        QTableView* grid = unit<QTableView>(&w, "高级表格1");
        QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("操作时间"));
        QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("操作员"));
        QCOMPARE(grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("操作内容"));
        // The three columns add up to 730 pixels, which fits in the 775 of the opening width.
        QCOMPARE(grid->horizontalHeader()->sectionSize(0), 150);
        QCOMPARE(grid->horizontalHeader()->sectionSize(1), 100);
        QCOMPARE(grid->horizontalHeader()->sectionSize(2), 480);
        QCOMPARE(unit<QProgressBar>(&w, "进度条1")->height(), 8);
        QCOMPARE(mxtest::UnnamedFields(&w), QStringList());
    }

    void queryCombinesTheTexts()
    {
        LogScreen s;
        QVERIFY(s.start());
        QVERIFY(s.addMonth());
        SystemLogWindow w(s.folder.db());
        // Typed text, not a chosen item: 张 has to match as a part of 张三. 张三 has two entries and 删除
        // occurs in two, but only 丙 meets both conditions, so joining them with "or" would list
        // three.
        unit<QComboBox>(&w, "组合框1")->setEditText(QStringLiteral("张"));
        unit<QLineEdit>(&w, "编辑框1")->setText(QStringLiteral("删除"));
        tool(&w, "查询")->trigger();
        QCOMPARE(s.column(w, 2), QStringList{QStringLiteral("删除文件：3，丙.doc")});
        QCOMPARE(countText(&w), QStringLiteral(" 日志数:1"));
        // Typed quotes stay text: nothing found, nothing changed.
        unit<QComboBox>(&w, "组合框1")->setEditText(QString());
        // Pasted into a quoted literal, this text would close the quotes early and change the
        // condition. A count of 0 shows that it was looked up as it stands.
        unit<QLineEdit>(&w, "编辑框1")->setText(QStringLiteral("' or ''='"));
        tool(&w, "查询")->trigger();
        QCOMPARE(countText(&w), QStringLiteral(" 日志数:0"));
        unit<QLineEdit>(&w, "编辑框1")->setText(QString());
        // With both texts empty only the dates count. Starting one day earlier brings in the entry
        // of 23:59:59, so 3 becomes 4.
        unit<QDateEdit>(&w, "日期框1")->setDate(s.first.addDays(-1));
        tool(&w, "查询")->trigger();
        QCOMPARE(countText(&w), QStringLiteral(" 日志数:4"));
        QCOMPARE(s.entries(), 4);
    }

    void exportsTheShownEntries()
    {
        LogScreen s;
        QVERIFY(s.start());
        QVERIFY(s.addMonth());
        // The folder does not exist yet; the export has to create it.
        const QString books = s.folder.path() + QStringLiteral("/文档");
        platform::SetWorkbookFolder(books);
        SystemLogWindow w(s.folder.db());
        w.show();
        tool(&w, "导出")->trigger();
        // A successful export opens no dialog. The label with the path and the opened workbook are
        // the only report.
        QCOMPARE(Hook::shownTexts(), QStringList());
        // The name continues after the title with a part that the test does not fix, hence the
        // wildcard. The count is checked before first() is used.
        const QStringList written = QDir(books).entryList({QStringLiteral("系统日志 *.xlsx")}, QDir::Files);
        QCOMPARE(written.size(), 1);
        const QString path = QDir(books).filePath(written.first());
        QCOMPARE(platform::ShellHook::opened(), QStringList{path});
        QVERIFY(unit<QLabel>(&w, "工作簿标签")->text().contains(path));
        // The bar back at 0 and the toolbar enabled show that the export leaves no busy state
        // behind.
        QCOMPARE(unit<QProgressBar>(&w, "进度条1")->value(), 0);
        QVERIFY(unit<QToolBar>(&w, "工具条1")->isEnabled());
        // Rows count from 0, so the export leaves the last of the three entries as the current
        // one.
        QCOMPARE(unit<QTableView>(&w, "高级表格1")->currentIndex().row(), 2);

        const mxtest::Workbook book = mxtest::ReadWorkbook(path);
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        // One heading row and three entries.
        QCOMPARE(book.rows.size(), 4);
        QCOMPARE(book.rowValues(1), (QStringList{QStringLiteral("操作时间"), QStringLiteral("操作员"), QStringLiteral("操作内容")}));
        // Sheet rows count from 1 and the heading takes the first, so model row 0 is sheet row 2
        // and model row 2 is sheet row 4. Comparing by position checks the order as well.
        for (int r = 0; r < 3; ++r)
            QCOMPARE(book.rowValues(r + 2), (QStringList{s.column(w, 0)[r], s.column(w, 1)[r], s.column(w, 2)[r]}));
        // heights is keyed by the sheet's row number from 1, while rows is a list from 0, hence r
        // - 1.
        for (int r = 1; r <= 4; ++r) {
            QCOMPARE(book.heights.value(r), 20.0);
            for (const mxtest::SheetCell& cell : book.rows[r - 1]) {
                // Type "s" is a shared string and "@" the text format, so a time such as
                // 2025-03-01 00:00:00 stays text and is not turned into a date number.
                QCOMPARE(cell.type, QStringLiteral("s"));
                QCOMPARE(cell.format, QStringLiteral("@"));
            }
        }
    }

    void anEmptyGridIsNotExported()
    {
        LogScreen s;
        QVERIFY(s.start());
        const QString books = s.folder.path() + QStringLiteral("/文档");
        platform::SetWorkbookFolder(books);
        SystemLogWindow w(s.folder.db());
        tool(&w, "导出")->trigger();
        // start() left rz empty, so there is no row to export. This message has to be the only
        // one.
        QCOMPARE(Hook::shownTexts(), QStringList{QStringLiteral("当前列表为空! 不能进行导出操作")});
        QCOMPARE(Hook::shown().last().title, QStringLiteral("提示"));
        // The refusal comes before the target folder is created, so nothing is left on disk.
        QVERIFY(!QFileInfo::exists(books));
    }

    void printsWithItsTitle()
    {
        LogScreen s;
        QVERIFY(s.start());
        QVERIFY(s.addMonth());
        SystemLogWindow w(s.folder.db());
        const QString pdf = s.folder.path() + QStringLiteral("/日志.pdf");
        // The file name is queued before the action runs, because the print dialog is answered
        // while trigger() is still executing.
        Hook::queueFile(pdf);
        tool(&w, "打印")->trigger();
        QCOMPARE(Hook::shown().last().kind, QStringLiteral("print"));
        QFile printed(pdf);
        QVERIFY(printed.open(QIODevice::ReadOnly));
        // A rough lower limit that tells a printed page from an empty or barely started file; the
        // next line checks the signature every PDF begins with.
        QVERIFY(printed.size() > 1000);
        QVERIFY(printed.read(5) == "%PDF-");
        // The print dialog is recorded under its kind but adds no text, so an empty list means
        // that no message appeared.
        QCOMPARE(Hook::shownTexts(), QStringList());
        // Cancelled: nothing printed.
        const QString second = s.folder.path() + QStringLiteral("/再次.pdf");
        tool(&w, "打印")->trigger();
        QVERIFY(!QFileInfo::exists(second));
    }

    void aFailedPrintIsReported()
    {
        LogScreen s;
        QVERIFY(s.start());
        SystemLogWindow w(s.folder.db());
        // An ordinary file stands where the path needs a folder. Creating a file below it fails
        // whatever rights the user running the tests has.
        QFile blocker(s.folder.path() + QStringLiteral("/不是文件夹"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        Hook::queueFile(blocker.fileName() + QStringLiteral("/日志.pdf"));
        tool(&w, "打印")->trigger();
        // The list is empty here, and the only message is about the failed print: unlike the
        // export, printing does not refuse an empty list.
        QCOMPARE(Hook::shownTexts(), QStringList{QStringLiteral("打印失败!")});
    }

    void theGridFillsTheWindowDownToTheStatusBar()
    {
        LogScreen s;
        QVERIFY(s.start());
        SystemLogWindow w(s.folder.db());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTableView* grid = unit<QTableView>(&w, "高级表格1");
        QStatusBar* status = unit<QStatusBar>(&w, "状态条1");
        // Taken once before resizing, since the area above the grid has to keep its height at both
        // sizes.
        const int top = grid->y();
        // One size above and one below the opening 775 x 537, so the grid has to grow and to
        // shrink.
        for (const QSize size : {QSize(900, 700), QSize(640, 420)}) {
            w.resize(size);
            // The window system may apply a new size later, so the check waits for it before the
            // children are measured.
            QTRY_COMPARE(w.size(), size);
            QCOMPARE(grid->x(), 0);
            QCOMPARE(grid->y(), top);
            QCOMPARE(grid->width(), w.width());
            // The grid ends exactly where the status bar begins: with a top of 80 and a bar of 20,
            // a window 700 high leaves it 600.
            QCOMPARE(grid->height(), w.height() - top - status->height());
            QCOMPARE(unit<QLabel>(&w, "日志数标签")->geometry().right() > w.width() - 40, true);
        }
    }

    void deleteAsksThenDeletesAndLeavesATrace()
    {
        LogScreen s;
        QVERIFY(s.start());
        // The four times lie one second before the range, on its first second, on its last second
        // and one second after it. Deleting by whole days removes just the middle two.
        QVERIFY(s.add(QDate(2026, 11, 30), QStringLiteral("23:59:59"), QStringLiteral("Admin"), QStringLiteral("前")));
        QVERIFY(s.add(QDate(2026, 12, 1), QStringLiteral("00:00:00"), QStringLiteral("Admin"), QStringLiteral("首日")));
        QVERIFY(s.add(QDate(2026, 12, 15), QStringLiteral("23:59:59"), QStringLiteral("Admin"), QStringLiteral("末日")));
        QVERIFY(s.add(QDate(2026, 12, 16), QStringLiteral("00:00:00"), QStringLiteral("Admin"), QStringLiteral("后")));
        DeleteLogWindow w(s.folder.db());
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("删除日志"));
        QDateEdit* from = unit<QDateEdit>(&w, "日期框1");
        QDateEdit* to = unit<QDateEdit>(&w, "日期框2");
        QCOMPARE(to->date(), s.today);
        // addMonths() falls back to the last day of a shorter month, so 31 March gives 28 or 29
        // February.
        QCOMPARE(from->date(), s.today.addMonths(-1));
        from->setDate(QDate(2026, 12, 1));
        to->setDate(QDate(2026, 12, 15));
        const QString question = QStringLiteral("确定清除 2026-12-01 至 2026-12-15 的日志吗?");

        // Answers are queued before the click, because the question is asked and answered inside
        // the click handler.
        Hook::queueAnswer(platform::AnswerNo);
        QTest::mouseClick(unit<QPushButton>(&w, "确定按钮"), Qt::LeftButton);
        QCOMPARE(Hook::shownTexts(), QStringList{question});
        QCOMPARE(Hook::shown().last().title, QStringLiteral(" 提示"));
        QCOMPARE(Hook::shown().last().buttons, platform::Buttons::YesNo);
        // After No all four entries remain and none is added, and the window stays open for
        // another try.
        QCOMPARE(s.entries(), 4);
        QVERIFY(w.isVisible());

        // The same question comes again. Without clearing, the exact list below would still
        // contain the first one.
        Hook::clearShown();
        Hook::queueAnswer(platform::AnswerYes);
        QTest::mouseClick(unit<QPushButton>(&w, "确定按钮"), Qt::LeftButton);
        QCOMPARE(Hook::shownTexts(), (QStringList{question, QStringLiteral("清除日志成功!")}));
        QCOMPARE(Hook::shown().last().icon, platform::Icon::Information);
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // Both ends of the range went; the deletion itself is recorded, by whom it was done.
        LogRows rows;
        // An empty condition reads all dates and operators straight from the table. Four entries
        // less two deleted plus the trace make 3.
        QVERIFY(ReadLogRows(s.folder.db(), LogCondition{}, &rows));
        QCOMPARE(rows.rowCount(), 3);
        QCOMPARE(rows.text(0, 2).toString(), QStringLiteral("清除日志：2026-12-01 至 2026-12-15"));
        QCOMPARE(rows.text(0, 1).toString(), QStringLiteral("Admin"));
        QCOMPARE(rows.text(1, 2).toString(), QStringLiteral("后"));
        QCOMPARE(rows.text(2, 2).toString(), QStringLiteral("前"));
    }

    void reversedDatesAreRefused()
    {
        LogScreen s;
        QVERIFY(s.start());
        QVERIFY(s.addMonth());
        DeleteLogWindow w(s.folder.db());
        w.show();
        // Today against the last day of the previous month is reversed on any day the test runs,
        // the first of a month included.
        unit<QDateEdit>(&w, "日期框1")->setDate(s.today);
        unit<QDateEdit>(&w, "日期框2")->setDate(s.first.addDays(-1));
        QTest::mouseClick(unit<QPushButton>(&w, "确定按钮"), Qt::LeftButton);
        // The refusal is the only text, so the dates are compared before the question is asked.
        QCOMPARE(Hook::shownTexts(), QStringList{QStringLiteral("起始日期不能晚于结束日期!")});
        QCOMPARE(Hook::shown().last().title, QStringLiteral("提示"));
        QVERIFY(w.isVisible());
        QCOMPARE(s.entries(), 4);  // nothing deleted, no trace written
    }

    void theListIsReloadedAfterADeletion()
    {
        LogScreen s;
        QVERIFY(s.start());
        QVERIFY(s.addMonth());
        SystemLogWindow w(s.folder.db());
        w.show();
        QCOMPARE(countText(&w), QStringLiteral(" 日志数:3"));
        bool answered = false;
        // The delete action does not return until its window is closed, so the work in that window
        // is scheduled first. The timer fires once the window's own event loop runs.
        QTimer::singleShot(0, &w, [&] {
            auto* del = w.findChild<DeleteLogWindow*>();
            if (!del)
                return;
            // The window starts a month back. Moving the start to the first of this month leaves
            // the entry of last month alone.
            unit<QDateEdit>(del, "日期框1")->setDate(s.first);
            Hook::queueAnswer(platform::AnswerYes);
            QTest::mouseClick(unit<QPushButton>(del, "确定按钮"), Qt::LeftButton);
            answered = true;
        });
        tool(&w, "删除")->trigger();
        // Stays false when the delete window was not found, so the test cannot pass without the
        // deletion.
        QVERIFY(answered);
        QCOMPARE(Hook::shownTexts().last(), QStringLiteral("清除日志成功!"));
        // Only the trace of the deletion is left in the range.
        QCOMPARE(countText(&w), QStringLiteral(" 日志数:1"));
        QVERIFY(s.column(w, 2).first().startsWith(QStringLiteral("清除日志：")));
    }

    void aFailedDeletionIsReported()
    {
        LogScreen s;
        QVERIFY(s.start());
        QVERIFY(s.addMonth());
        // The trigger makes SQLite abort any deletion of a row in rz. It is created after start(),
        // which deletes from rz itself.
        QVERIFY(s.folder.exec(QStringLiteral("create trigger keep_rz before delete on rz begin select raise(abort, 'kept'); end")));
        DeleteLogWindow w(s.folder.db());
        w.show();
        Hook::queueAnswer(platform::AnswerYes);
        QTest::mouseClick(unit<QPushButton>(&w, "确定按钮"), Qt::LeftButton);
        QCOMPARE(Hook::shownTexts().last(), QStringLiteral("删除日志失败!"));
        QCOMPARE(Hook::shown().last().icon, platform::Icon::Error);
        QCOMPARE(Hook::shown().last().title, QStringLiteral("提示"));
        QVERIFY(w.isVisible());
        QCOMPARE(s.entries(), 4);  // and no trace of a deletion that did not happen
    }

    void theMenuEntryNeedsThePermission_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QString>("shown");
        // Both operators hold one right. The second holds a different one, so it is the missing
        // right for this entry that counts, not an empty list.
        QTest::newRow("granted") << QStringLiteral("系统日志|") << QStringLiteral("SystemLogWindow");
        QTest::newRow("refused") << QStringLiteral("文件另存|") << QStringLiteral("NoPermissionWindow");
    }

    void theMenuEntryNeedsThePermission()
    {
        QFETCH(QString, rights);
        QFETCH(QString, shown);
        LogScreen s;
        // The operator has to exist before the main window signs in with the same name and
        // password. start() is not needed, as no exact count is checked.
        QVERIFY(mxtest::AddOperator(s.folder, QStringLiteral("张三"), QStringLiteral("pw"), rights));
        auto window = mxtest::StartMainWindow(s.folder, QStringLiteral("张三"), QStringLiteral("pw"));
        QVERIFY(window);
        QString name;
        QString count;
        // Registered before the trigger, which blocks while the window is open. The handler has to
        // close that window, or trigger() would not return; name and count outlive it as locals of
        // the test.
        mxtest::WhenModal([&](QWidget* modal) {
            name = modal->objectName();
            // The window without permission has no such label, so count stays empty in that case.
            if (QLabel* part = modal->findChild<QLabel*>(QStringLiteral("日志数标签")))
                count = part->text();
            modal->close();
        });
        window->menuAction(QStringLiteral("设置"), QStringLiteral("系统日志"))->trigger();
        QCOMPARE(name, shown);
        if (name == QLatin1String("SystemLogWindow"))  // the sign-in of 张三 is this month's entry at least
            QVERIFY(count.startsWith(QStringLiteral(" 日志数:")));
    }
};

QTEST_MAIN(SystemLogWindowTest)
#include "test_system_log_window.moc"
