// BatchModifyWindow: the field list of b1 ... b15 with its titles, the
// options of xx and the date picker of b13 ... b15, scope 选中记录 (the rows
// selected in the file list, with progress) and scope 全部记录 (every row),
// values stored exactly, failures and the menu entry "批量修改".
#include "../groups/group_screen.h"

#include "batch/ui/batch_modify_window.h"
#include "platform/ui/dialogs.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTimer>

using namespace mx;
using grouptest::GroupScreen;
using Hook = mx::platform::DialogHook;

namespace {

// Three files a, b, c (ids in list order) in different groups, and one
// more outside the group the list shows.
struct BatchScreen : GroupScreen {
    // The ids of the four files; 0 means that adding one failed, which start() reports as false.
    qint64 a = 0, b = 0, c = 0, other = 0;

    // Opens the main window and adds the files. With allRights false the rights text alone decides
    // what the operator may do, as the menu test needs.
    bool start(const QString& name = QStringLiteral("Admin"), const QString& rights = QString(), bool allRights = true)
    {
        if (!open(name, rights, allRights))
            return false;
        a = addFile(QStringLiteral("甲.doc"), QStringLiteral("合同"));
        b = addFile(QStringLiteral("乙.doc"), QStringLiteral("合同/2020"));
        // The group 合同书 only begins like 合同 and is not a sub-group of it, so filters on the two
        // names select different sets of rows.
        c = addFile(QStringLiteral("丙.doc"), QStringLiteral("合同书"));
        other = addFile(QStringLiteral("丁.doc"), QStringLiteral("档案"));
        // Giving xh the id leaves the rows with distinct values that rise in the order of adding.
        // The failure test depends on a being changed before b.
        return a && b && c && other && folder.exec(QStringLiteral("update wj set xh=id"));
    }

    QString field(const QString& column, qint64 id)
    {
        return folder.scalar(QStringLiteral("select %1 from wj where id=%2").arg(column).arg(id));
    }

    // The column's value of a, b, c and other.
    QStringList values(const QString& column)
    {
        // The order is fixed because the expected lists are written in it. All four rows are read,
        // so a change to a row that should have been left alone shows up too.
        return {field(column, a), field(column, b), field(column, c), field(column, other)};
    }
};

// Waits until the window is really on screen, because isVisible() of an input is true only when
// its window is shown as well. A timeout gives false and ends the test at the caller's QVERIFY.
bool showWindow(BatchModifyWindow& w)
{
    w.show();
    return QTest::qWaitForWindowExposed(&w);
}

}  // namespace

class BatchModifyTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before every test and every data row, so each starts with the dialog
    // hooks newly installed. Unlike the import screen, BatchScreen does not install them itself.
    void init() { mxtest::InstallHooks(); }

    void fieldListFollowsTheTitles()
    {
        BatchScreen s;
        QVERIFY(s.start());
        // The titles of b1 to b15 are the lbsz rows 6 to 20, so bh=6 renames b1 at position 0 and
        // bh=18 renames b13 at position 12.
        QVERIFY(s.folder.exec(QStringLiteral("update lbsz set btm='合同号' where bm='wj' and bh=6")));
        QVERIFY(s.folder.exec(QStringLiteral("update lbsz set btm='签订日期' where bm='wj' and bh=18")));
        // File c lies in 合同书 and still has to appear under the filter 合同, or the scope caption
        // could not count 2 selected rows.
        s.showAndSelect(ListCondition::QuickFilter(QStringLiteral("fz"), QStringLiteral("合同")), {s.a, s.c});
        BatchModifyWindow w(s.list, s.window.get());
        QCOMPARE(w.windowTitle(), QStringLiteral("批量修改"));
        QCOMPARE(w.selectedScope()->text(), QStringLiteral("选中记录(2)"));
        QVERIFY(w.selectedScope()->isChecked());
        QCOMPARE(w.allScope()->text(), QStringLiteral("全部记录"));
        QCOMPARE(w.fieldBox()->count(), 15);
        QCOMPARE(w.fieldBox()->itemText(0), QStringLiteral("合同号"));
        // b2 was not renamed and so keeps the title that a new archive gives it.
        QCOMPARE(w.fieldBox()->itemText(1), QStringLiteral("备用字段"));
        QCOMPARE(w.fieldBox()->itemText(12), QStringLiteral("签订日期"));
        QCOMPARE(int(w.fields().size()), 15);
        for (int i = 0; i < 15; ++i) {
            // The two numberings run side by side: position 12 is column b13 and title row 18.
            QCOMPARE(w.fields()[size_t(i)].column, QStringLiteral("b%1").arg(i + 1));
            QCOMPARE(w.fields()[size_t(i)].number, i + 6);
        }
        // No field is chosen at first.
        QCOMPARE(w.fieldBox()->currentIndex(), -1);
    }

    void optionsAndDatePicker_data()
    {
        // The position counts from 0 in the field box, so position 0 is b1 and its options are in
        // the xx row with bh 0 + 6 = 6.
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("nr");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<bool>("date");
        QTest::newRow("three options") << 0 << QStringLiteral("甲|乙|丙") << QStringList{"甲", "乙", "丙"} << false;
        // A closing "|" ends the last option and does not add an empty one, so this gives three
        // options just like the row before.
        QTest::newRow("as the options window stores them")
            << 2 << QStringLiteral("甲|乙|丙|") << QStringList{"甲", "乙", "丙"} << false;
        // Between two separators an empty option is kept; dropping it would move 丙 from the third
        // place to the second.
        QTest::newRow("an empty option in the middle")
            << 3 << QStringLiteral("甲||丙|") << QStringList{"甲", "", "丙"} << false;
        QTest::newRow("no options") << 1 << QString() << QStringList{} << false;
        QTest::newRow("one option with a quote") << 4 << QStringLiteral("O'Reilly") << QStringList{"O'Reilly"} << false;
        QTest::newRow("b12 takes a text") << 11 << QStringLiteral("x|y") << QStringList{"x", "y"} << false;
        // This field has options in xx and must show the date picker all the same: the position
        // decides, not the stored options.
        QTest::newRow("b13 takes a date") << 12 << QStringLiteral("x|y") << QStringList{} << true;
        QTest::newRow("b14 takes a date") << 13 << QString() << QStringList{} << true;
        QTest::newRow("b15 takes a date") << 14 << QString() << QStringList{} << true;
    }

    void optionsAndDatePicker()
    {
        QFETCH(int, position);
        QFETCH(QString, nr);
        QFETCH(QStringList, items);
        QFETCH(bool, date);
        BatchScreen s;
        QVERIFY(s.start());
        // The options are bound as a parameter because one of the rows contains a quote.
        QVERIFY(s.folder.db().ExecuteSql(QStringLiteral("update xx set nr=? where bh=%1").arg(position + 6), {nr}));
        BatchModifyWindow w(s.list, s.window.get());
        QVERIFY(showWindow(w));
        // Another field first: its options go when this one is chosen.
        const int first = position == 5 ? 6 : 5;
        // The options are changed after the window was made, so finding both of them below shows
        // that they are read when a field is chosen and not once at construction.
        QVERIFY(s.folder.exec(QStringLiteral("update xx set nr='旧1|旧2' where bh=%1").arg(first + 6)));
        w.fieldBox()->setCurrentIndex(first);
        QCOMPARE(w.valueBox()->count(), 2);
        w.fieldBox()->setCurrentIndex(position);
        QCOMPARE(w.dateBox()->isVisible(), date);
        QCOMPARE(w.valueBox()->isVisible(), !date);
        // The caption "修改值：" names the input shown.
        auto* caption = w.findChild<QLabel*>(QStringLiteral("标签2"));
        // The buddy has to change with the input, since the caption's keyboard focus and its
        // reading by screen readers follow it. The cast gives both branches of the expression the
        // same pointer type.
        QCOMPARE(caption->buddy(), date ? static_cast<QWidget*>(w.dateBox()) : w.valueBox());
        QCOMPARE(w.dateBox()->accessibleName(), QStringLiteral("修改值"));
        QCOMPARE(w.valueBox()->accessibleName(), QStringLiteral("修改值"));
        // A date field has no list to compare, so the expected items of those data rows are not
        // used.
        if (date)
            return;
        QStringList shown;
        for (int i = 0; i < w.valueBox()->count(); ++i)
            shown << w.valueBox()->itemText(i);
        QCOMPARE(shown, items);
        // The first option is filled in at once. For a field without options value(0) gives an
        // empty string, which asks for an empty input.
        QCOMPARE(w.valueBox()->currentText(), items.value(0));
    }

    void okBeforeChoosingAField()
    {
        BatchScreen s;
        QVERIFY(s.start());
        s.showAndSelect(mx::ListCondition::All(), {s.a});
        BatchModifyWindow w(s.list, s.window.get());
        QVERIFY(showWindow(w));
        // No answer is queued, and the single box expected shows that the confirming question is
        // not reached without a field.
        w.确定按钮_clicked();
        // Asked to choose a field before anything else.
        QCOMPARE(Hook::shownTexts(), QStringList{QStringLiteral("请先选择要修改的字段!")});
        QCOMPARE(Hook::shown().first().title, QStringLiteral("提示"));
        QVERIFY(w.isVisible());
        QCOMPARE(s.values(QStringLiteral("b1")), (QStringList{"", "", "", ""}));
    }

    void selectedRowsGetTheValue_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("options");
        QTest::addColumn<int>("option");  // -1: typed
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("an option") << 0 << QStringLiteral("甲|乙|丙") << 1 << QString() << QStringLiteral("乙");
        // The first option is already current, so choosing it again sends no change signal. The
        // value must be stored from what the box shows, not from a remembered change.
        QTest::newRow("the first option as it is")
            << 0 << QStringLiteral("甲|乙|丙") << 0 << QString() << QStringLiteral("甲");
        QTest::newRow("typed, not among the options") << 0 << QStringLiteral("甲|乙") << -1 << QStringLiteral("丁'子")
                                                      << QStringLiteral("丁'子");
        // Pasted into the SQL text, this would end the string and start a second statement. It has
        // to come back from the column letter for letter.
        const QString statement = QStringLiteral("O'Reilly's '); drop table wj; --");
        QTest::newRow("quotes and a statement") << 3 << QString() << -1 << statement << statement;
        // Position 13 is b14, a date field; the picker's date is stored as text in the form
        // yyyy-MM-dd.
        QTest::newRow("a date") << 13 << QString() << -1 << QStringLiteral("2024-03-05")
                                << QStringLiteral("2024-03-05");
    }

    void selectedRowsGetTheValue()
    {
        QFETCH(int, position);
        QFETCH(QString, options);
        QFETCH(int, option);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        BatchScreen s;
        QVERIFY(s.start());
        QVERIFY(
            s.folder.db().ExecuteSql(QStringLiteral("update xx set nr=? where bh=%1").arg(position + 6), {options}));
        // Rows a and c are selected with b left out between them, so a change to the whole span
        // instead of the selection would be noticed.
        s.showAndSelect(mx::ListCondition::All(), {s.a, s.c});
        const qint64 logs = s.folder.count(QStringLiteral("select count(*) from rz"));
        BatchModifyWindow w(s.list, s.window.get());
        QVERIFY(showWindow(w));
        w.fieldBox()->setCurrentIndex(position);
        // The window's own rule chooses the input to fill, so the test uses the one the user would
        // see for that position.
        if (BatchModifyWindow::IsDateField(position))
            w.dateBox()->setDate(QDate::fromString(typed, QStringLiteral("yyyy-MM-dd")));
        else if (option >= 0)
            w.valueBox()->setCurrentIndex(option);
        else
            w.valueBox()->lineEdit()->setText(typed);
        // The answer must be queued before OK is pressed, because the question is asked inside the
        // handler.
        Hook::queueAnswer(platform::AnswerYes);
        w.确定按钮_clicked();
        QCOMPARE(Hook::shownTexts(),
                 (QStringList{QStringLiteral("确定进行批量修改吗 ?"), QStringLiteral("成功修改了 2 条文件记录!")}));
        QCOMPARE(Hook::shown().at(0).title, QStringLiteral("询问"));
        QCOMPARE(Hook::shown().at(0).icon, platform::Icon::Information);
        QCOMPARE(Hook::shown().at(0).buttons, platform::Buttons::YesNo);
        QCOMPARE(Hook::shown().at(1).title, QStringLiteral("提示"));
        QCOMPARE(Hook::shown().at(1).icon, platform::Icon::Information);
        const QString column = QStringLiteral("b%1").arg(position + 1);
        // Only a and c carry the value; b and other stay empty, and an empty column compares equal
        // to QString().
        QCOMPARE(s.values(column), (QStringList{expected, QString(), expected, QString()}));
        // The window stays open with its progress; nothing is logged.
        QVERIFY(w.isVisible());
        // The progress counts the selected rows, not the four in the table, and ends full at 2 of
        // 2.
        QCOMPARE(w.progress()->maximum(), 2);
        QCOMPARE(w.progress()->value(), 2);
        QCOMPARE(s.folder.count(QStringLiteral("select count(*) from rz")), logs);
        // All four rows are still there, so the "drop table" text of one data row was stored and
        // not run.
        QCOMPARE(s.folder.count(QStringLiteral("select count(*) from wj")), 4);
    }

    void allRecordsChangesEveryRow()
    {
        BatchScreen s;
        QVERIFY(s.start());
        // The list shows one group; one row of it is selected.
        s.showAndSelect(ListCondition::QuickFilter(QStringLiteral("fz"), QStringLiteral("合同书")), {s.c});
        QCOMPARE(s.list->rowCountNow(), 1);
        BatchModifyWindow w(s.list, s.window.get());
        QVERIFY(showWindow(w));
        // The scope now ignores both the filter and the selection: the list holds only c, yet all
        // four rows must receive the value.
        w.allScope()->setChecked(true);
        w.fieldBox()->setCurrentIndex(1);
        w.valueBox()->lineEdit()->setText(QStringLiteral("全部'值"));
        Hook::queueAnswer(platform::AnswerYes);
        w.确定按钮_clicked();
        QCOMPARE(Hook::shownTexts(), (QStringList{QStringLiteral("确定进行批量修改吗 ?"), QStringLiteral("修改全部完成!")}));
        QCOMPARE(Hook::shown().at(1).icon, platform::Icon::Information);
        const QString v = QStringLiteral("全部'值");
        QCOMPARE(s.values(QStringLiteral("b2")), (QStringList{v, v, v, v}));
        // After changing all records the window accepts and closes, whereas after changing
        // selected ones it stays open for another field.
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(!w.isVisible());
    }

    void nothingSelectedOrAnsweredNo_data()
    {
        QTest::addColumn<bool>("select");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("messages");
        // The question comes before the selection is looked at, so even with nothing selected the
        // Yes is needed to reach the second message.
        QTest::newRow("no row selected") << false << int(platform::AnswerYes)
                                         << QStringList{"确定进行批量修改吗 ?", "没有选择任何记录!"};
        QTest::newRow("answered No") << true << int(platform::AnswerNo) << QStringList{"确定进行批量修改吗 ?"};
    }

    void nothingSelectedOrAnsweredNo()
    {
        QFETCH(bool, select);
        QFETCH(int, answer);
        QFETCH(QStringList, messages);
        BatchScreen s;
        QVERIFY(s.start());
        // An empty list leaves no row selected; the "answered No" case selects one, so that only
        // the answer can hold back the change.
        s.showAndSelect(mx::ListCondition::All(), select ? QList<qint64>{s.a} : QList<qint64>{});
        BatchModifyWindow w(s.list, s.window.get());
        QVERIFY(showWindow(w));
        w.fieldBox()->setCurrentIndex(0);
        w.valueBox()->lineEdit()->setText(QStringLiteral("值"));
        Hook::queueAnswer(answer);
        w.确定按钮_clicked();
        QCOMPARE(Hook::shownTexts(), messages);
        QCOMPARE(s.values(QStringLiteral("b1")), (QStringList{"", "", "", ""}));
        QVERIFY(w.isVisible());
    }

    void failedUpdateStops_data()
    {
        QTest::addColumn<bool>("all");
        QTest::addColumn<bool>("failEveryRow");
        QTest::addColumn<QStringList>("expected");  // a, b, c, other
        // Each selected row is changed by a statement of its own: a is done, b is refused, c is
        // not tried any more, and other was never selected. What was done before the failure
        // stays.
        QTest::newRow("selected rows, the second fails") << false << false << QStringList{"新", "", "", ""};
        QTest::newRow("every row refused") << true << true << QStringList{"", "", "", ""};
    }

    void failedUpdateStops()
    {
        QFETCH(bool, all);
        QFETCH(bool, failEveryRow);
        QFETCH(QStringList, expected);
        BatchScreen s;
        QVERIFY(s.start());
        // With the condition only b's update is refused; without it the trigger refuses every
        // update of wj. It is created after start(), which itself has to update the table.
        const QString when = failEveryRow ? QString() : QStringLiteral("when old.id=%1 ").arg(s.b);
        // raise(abort) makes SQLite fail the statement and undo only what that statement did, so a
        // row changed by an earlier statement keeps its value.
        QVERIFY(s.folder.exec(QStringLiteral("create trigger no_change before update on wj ") + when
                              + QStringLiteral("begin select raise(abort,'refused'); end")));
        s.showAndSelect(mx::ListCondition::All(), {s.a, s.b, s.c});
        BatchModifyWindow w(s.list, s.window.get());
        QVERIFY(showWindow(w));
        w.allScope()->setChecked(all);
        w.fieldBox()->setCurrentIndex(0);
        w.valueBox()->lineEdit()->setText(QStringLiteral("新"));
        Hook::queueAnswer(platform::AnswerYes);
        w.确定按钮_clicked();
        QCOMPARE(Hook::shownTexts(), (QStringList{QStringLiteral("确定进行批量修改吗 ?"), QStringLiteral("修改失败!")}));
        QCOMPARE(Hook::shown().at(1).title, QStringLiteral("提示"));
        QCOMPARE(s.values(QStringLiteral("b1")), expected);
        QVERIFY(w.isVisible());
        // One row was finished before the failure, so the progress stays at 1 of 3. The other
        // scope does not count row by row and is not checked.
        if (!all)
            QCOMPARE(w.progress()->value(), 1);
    }

    void menuEntryNeedsItsPermission_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QString>("opened");
        // The right 修改 is also the end of the name 批量修改, so this row shows that a right has to
        // match as a whole.
        QTest::newRow("without 批量修改") << QStringLiteral("修改|文件分组|") << QStringLiteral("NoPermissionWindow");
        QTest::newRow("with 批量修改") << QStringLiteral("批量修改|") << QStringLiteral("BatchModifyWindow");
    }

    void menuEntryNeedsItsPermission()
    {
        QFETCH(QString, rights);
        QFETCH(QString, opened);
        BatchScreen s;
        QVERIFY(s.start(QStringLiteral("张三"), rights, false));
        s.showAndSelect(mx::ListCondition::All(), {s.a, s.b});
        QString shown;
        QString caption;
        QTimer poll;
        // The menu call blocks while its modal window is open, so the timer looks in from inside
        // that window's event loop, notes what was opened and closes it so that the call can
        // return.
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget* w = QApplication::activeModalWidget();
            // No window may be up yet at this tick; the next one, 20 ms later, tries again.
            if (!w || !w->isVisible())
                return;
            shown = w->objectName();
            // The caption exists only in the batch window; for the no-permission window it stays
            // empty and is not compared.
            if (auto* batch = qobject_cast<BatchModifyWindow*>(w))
                caption = batch->selectedScope()->text();
            w->close();
        });
        poll.start(20);
        s.trigger("文件", "批量修改");
        poll.stop();
        QCOMPARE(shown, opened);
        // The count of 2 shows that the menu entry hands over the main window's own list with its
        // current selection.
        if (opened == QLatin1String("BatchModifyWindow"))
            QCOMPARE(caption, QStringLiteral("选中记录(2)"));
    }
};

QTEST_MAIN(BatchModifyTest)
#include "test_batch_modify.moc"
