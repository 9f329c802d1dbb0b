// FieldRenameWindow: the grid of the fifteen titles, saved into lbsz and xx
// in one transaction (all or nothing, with the error code of the failed
// step), and what is refreshed after it; option lists kept as entered.
#include "admin/ui/field_options_window.h"
#include "admin/ui/field_rename_window.h"
#include "app/main_window.h"
#include "common/session.h"
#include "files/ui/file_list_pane.h"
#include "files/ui/record_panel.h"
#include "platform/ui/dialogs.h"
#include "main_window_fixture.h"
#include "program_folder.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

using namespace mx;
using mx::platform::DialogHook;

namespace {

// Returns the first column of all rows in the order the query gives them. Callers compare the list
// as a whole, so their queries need an order by.
QStringList column(mxtest::ProgramFolder& folder, const QString& sql)
{
    QStringList out;
    DocumentDatabase& db = folder.db();
    const int h = db.OpenTable(sql);
    for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h))
        out << db.ReadText(h, 1);
    db.CloseTable(h);
    return out;
}
// Field n is kept under bh n + 5: field 1 under 6, field 8 under 13, field 15 under 20. The same
// numbers hold for xx, where the title is in xm.
QStringList lbszTitles(mxtest::ProgramFolder& f)
{
    return column(f, QStringLiteral("select btm from lbsz where bm='wj' and bh between 6 and 20 order by bh"));
}
QStringList xxTitles(mxtest::ProgramFolder& f)
{
    return column(f, QStringLiteral("select xm from xx where bh between 6 and 20 order by bh"));
}

// The apostrophe in each title would end an SQL text literal early, so a save that put titles into
// its statements unescaped would fail.
QStringList newTitles()
{
    QStringList titles;
    for (int i = 1; i <= 15; ++i)
        titles << QStringLiteral("字段'%1").arg(i);
    return titles;
}

// Writes straight into the items of column 1, the custom names, without opening an editor; the
// double-click the grid asks of a user plays no part here.
void typeTitles(FieldRenameWindow& w, const QStringList& titles)
{
    auto* grid = w.findChild<QTableWidget*>(QStringLiteral("高级表格1"));
    for (int i = 0; i < titles.size(); ++i)
        grid->item(i, 1)->setText(titles[i]);
}

}  // namespace

// The tests drive the real windows: they find widgets by object name, fill them, queue the answer
// to the coming question and click. DialogHook records the texts shown, and the results are read
// back from the tables of a ProgramFolder made for each test. Answers have to be queued before the
// click, because the click runs the whole save before it returns.
class FieldRenameTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { mxtest::InstallHooks(); }
    // The record of shown dialogs is shared by all tests, and some compare it as a whole, so it is
    // emptied before each one.
    void init() { DialogHook::clearShown(); }

    void gridShowsTheTitles()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.exec(QStringLiteral("update lbsz set btm='签订日期' where bm='wj' and bh=18")));
        FieldRenameWindow w(folder.db());
        QCOMPARE(w.windowTitle(), QStringLiteral("字段改名"));
        auto* grid = w.findChild<QTableWidget*>(QStringLiteral("高级表格1"));
        QCOMPARE(grid->rowCount(), 15);
        QCOMPARE(grid->horizontalHeaderItem(1)->text(), QStringLiteral("自定义名称"));
        QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("备用字段1"));
        // Grid rows count from 0: bh 18 is field 13 and so row 12. That row is also the first with
        // the date type; row 11 above it still has the text type.
        QCOMPARE(grid->item(12, 1)->text(), QStringLiteral("签订日期"));
        QCOMPARE(grid->item(11, 2)->text(), QStringLiteral("文本型"));
        QCOMPARE(grid->item(12, 2)->text(), QStringLiteral("日期型"));
        // The first and the last row stand for the rest: only the middle column may be edited.
        for (int row : {0, 14}) {
            QVERIFY(!(grid->item(row, 0)->flags() & Qt::ItemIsEditable));
            QVERIFY(grid->item(row, 1)->flags() & Qt::ItemIsEditable);
            QVERIFY(!(grid->item(row, 2)->flags() & Qt::ItemIsEditable));
        }
        QCOMPARE(grid->editTriggers(), QAbstractItemView::DoubleClicked);
    }

    void titlesSavedIntoBothTables_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saved");
        QTest::newRow("yes") << int(platform::AnswerYes) << true;
        QTest::newRow("no") << int(platform::AnswerNo) << false;
    }
    void titlesSavedIntoBothTables()
    {
        QFETCH(int, answer);
        QFETCH(bool, saved);
        mxtest::ProgramFolder folder;
        const QStringList before = lbszTitles(folder);
        FieldRenameWindow w(folder.db());
        QSignalSpy spy(&w, &FieldRenameWindow::titlesSaved);
        typeTitles(w, newTitles());
        DialogHook::queueAnswer(answer);
        w.findChild<QPushButton*>(QStringLiteral("保存按钮"))->click();
        QCOMPARE(lbszTitles(folder), saved ? newTitles() : before);
        QCOMPARE(xxTitles(folder), saved ? newTitles() : before);
        QCOMPARE(spy.size(), saved ? 1 : 0);
        // The whole list is compared, so answering no must show the question and nothing after it.
        QStringList messages{QStringLiteral("确定保存吗 ?")};
        if (saved)
            messages << QStringLiteral("修改完成!");
        QCOMPARE(DialogHook::shownTexts(), messages);
    }

    // A step that fails takes every title of both tables back.
    void aFailedStepKeepsEveryTitle_data()
    {
        // The trigger makes SQLite refuse the update of one chosen row. The code in the message is
        // 0 for lbsz or 1 for xx, followed by the field number: field 8 in lbsz gives 08, field 15
        // in xx gives 115.
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("message");
        QTest::newRow("lbsz of field 8") << "create trigger refuse before update on lbsz when new.bh=13 "
                                            "begin select raise(abort,'refused'); end"
                                         << "修改失败，错误代码：08";
        QTest::newRow("xx of field 15") << "create trigger refuse before update on xx when new.bh=20 "
                                           "begin select raise(abort,'refused'); end"
                                        << "修改失败，错误代码：115";
    }
    void aFailedStepKeepsEveryTitle()
    {
        QFETCH(QString, trigger);
        QFETCH(QString, message);
        mxtest::ProgramFolder folder;
        const QStringList before = lbszTitles(folder);
        QVERIFY(folder.exec(trigger));
        FieldRenameWindow w(folder.db());
        QSignalSpy spy(&w, &FieldRenameWindow::titlesSaved);
        typeTitles(w, newTitles());
        DialogHook::queueAnswer(platform::AnswerYes);
        w.findChild<QPushButton*>(QStringLiteral("保存按钮"))->click();
        QCOMPARE(DialogHook::shownTexts().last(), message);
        QCOMPARE(DialogHook::shown().last().title, QStringLiteral("失败"));
        QCOMPARE(lbszTitles(folder), before);
        QCOMPARE(xxTitles(folder), before);
        QCOMPARE(spy.size(), 0);
        // A transaction left open after the failure would take in whatever is written next on this
        // connection.
        QVERIFY(!folder.db().InTransaction());
    }

    // "字段改名" from the options window: the chooser, the record panel and
    // the file list's columns show the new titles at once.
    void renamedTitlesShowEverywhere()
    {
        mxtest::ProgramFolder folder;
        folder.openSession();
        // Set before the main window starts, for the field whose title is looked for among the
        // list's columns at the end.
        QVERIFY(folder.exec(QStringLiteral("update lbsz set xs=true where bm='wj' and bh=6")));
        auto w = mxtest::StartMainWindow(folder);
        QVERIFY(w);
        FieldOptionsWindow options(w.get(), QString());
        // The window gets the opener the main window itself provides, so the rename runs along the
        // program's own path, including the refresh of the panel and the list.
        options.SetFieldRenameWindow(w->workspace().hooks.openFieldRename);
        auto* chooser = options.findChild<QComboBox*>(QStringLiteral("组合框1"));
        QString title;
        // Registered before the click, which returns only once the modal window is closed; the
        // callback therefore has to close it. The title is copied out because the window may be
        // gone when it is compared.
        mxtest::WhenModal([&title](QWidget* modal) {
            title = modal->windowTitle();
            auto* grid = modal->findChild<QTableWidget*>(QStringLiteral("高级表格1"));
            grid->item(0, 1)->setText(QStringLiteral("合同号"));
            grid->item(1, 1)->setText(QString());
            DialogHook::queueAnswer(platform::AnswerYes);
            modal->findChild<QPushButton*>(QStringLiteral("保存按钮"))->click();
            modal->close();
        });
        options.findChild<QPushButton*>(QStringLiteral("字段改名超级按钮"))->click();
        QCOMPARE(title, QStringLiteral("字段改名"));
        QCOMPARE(DialogHook::shownTexts().last(), QStringLiteral("修改完成!"));
        QCOMPARE(chooser->itemText(0), QStringLiteral("合同号"));
        // An emptied title keeps its place in the chooser, so positions still match field numbers;
        // the record panel hides the box of that field instead.
        QCOMPARE(chooser->itemText(1), QString());
        RecordPanel* panel = w->recordPanel();
        QCOMPARE(panel->customLabel(1)->text(), QStringLiteral("合同号"));
        QVERIFY(!panel->customBox(2)->isVisible());
        // A child of a hidden parent is never visible, so this also shows that box 2 is hidden by
        // itself and not along with the whole panel.
        QVERIFY(panel->customBox(1)->isVisible());
        QStringList headers;
        QHeaderView* header = w->fileList()->horizontalHeader();
        for (int c = 0; c < header->count(); ++c)
            headers << header->model()->headerData(c, Qt::Horizontal).toString();
        QVERIFY2(headers.contains(QStringLiteral("合同号")), qPrintable(headers.join(QLatin1Char(','))));
    }

    // Empty entries in the middle and at the end come back as entered.
    void optionsKeepTheirEmptyEntries()
    {
        mxtest::ProgramFolder folder;
        folder.openSession();
        const QStringList entered{QStringLiteral("甲"), QString(), QStringLiteral("乙"), QString()};
        {
            // The block destroys the first window before the second is built, so what the second
            // shows can only come from what was stored.
            FieldOptionsWindow w(nullptr, QString());
            auto* list = w.findChild<QListWidget*>(QStringLiteral("列表框1"));
            auto* text = w.findChild<QLineEdit*>(QStringLiteral("编辑框1"));
            for (const QString& entry : entered) {
                // Clears the selection before each insert; the entries then end up in the order
                // they were typed.
                list->setCurrentRow(-1);
                text->setText(entry);
                w.findChild<QPushButton*>(QStringLiteral("插入项目按钮"))->click();
            }
            w.findChild<QPushButton*>(QStringLiteral("保存按钮"))->click();
            QCOMPARE(DialogHook::shownTexts(), QStringList{QStringLiteral("信息已保存!")});
        }
        // Each entry is followed by one bar, the last one too: 甲 and its bar, a bar for the empty
        // entry, 乙 and its bar, a bar for the second empty entry. Four bars give four entries
        // back, so reading must neither skip empty parts nor add a fifth after the last bar.
        QCOMPARE(folder.scalar(QStringLiteral("select nr from xx where bh=6")), QStringLiteral("甲||乙||"));
        FieldOptionsWindow again(nullptr, QString());
        auto* list = again.findChild<QListWidget*>(QStringLiteral("列表框1"));
        QStringList shown;
        for (int i = 0; i < list->count(); ++i)
            shown << list->item(i)->text();
        QCOMPARE(shown, entered);
    }
};

QTEST_MAIN(FieldRenameTest)
#include "test_field_rename.moc"
