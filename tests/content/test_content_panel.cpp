// The record panel shows the text extracted from the shown file, read-only,
// or why there is none; emptied with the panel. The started program
// indexes the queued files with its progress in the status bar.

#include "../files/list_fixture.h"
#include "content/content_indexer.h"
#include "content/content_index_store.h"
#include "files/ui/record_panel.h"
#include "main_window_fixture.h"
#include "stored_rows.h"

#include <QLabel>

#include <QPlainTextEdit>
#include <QtTest>

using namespace mx;

// Each test opens a program folder of its own, so the rows and the queue of one do not reach the
// other. The first indexes by hand and asks the panel directly, the second leaves the indexing to
// the started program.
class ContentPanelTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { mxtest::InstallHooks(); }

    void panelShowsTheText()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        // The second value is the row number padded with zeros to ten digits: 1 becomes
        // "0000000001".
        for (int i = 1; i <= 3; ++i)
            QVERIFY(listtest::AddFile(folder, {i, QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0')),
                                               QStringLiteral("f%1").arg(i), QStringLiteral("组"), 10}));
        QVERIFY(mxtest::SetContentsWhere(folder.db(), QStringLiteral("xh=1"), {}, QByteArray("采购合同正文 text")));
        // Blanks and a line break alone count as no text, which the panel tells with its own
        // message further down.
        QVERIFY(mxtest::SetContentsWhere(folder.db(), QStringLiteral("xh=2"), {}, QByteArray(" \n ")));
        // Indexed before the window is made and before the fourth row is inserted, so rows 1 to 3
        // have a stored result and row 4 has none.
        QVERIFY(ContentIndexer(folder.db()).IndexAll());
        auto window = listtest::MakeMainWindow();
        RecordPanel* panel = window->recordPanel();
        QPlainTextEdit* box = panel->contentTextBox();
        QVERIFY(box->isReadOnly());
        QCOMPARE(box->accessibleName(), QStringLiteral("文件内容"));
        const qint64 first = folder.count(QStringLiteral("select id from wj where xh=1"));
        panel->ShowContentText(first);
        QCOMPARE(box->toPlainText(), QStringLiteral("采购合同正文 text"));
        panel->ShowContentText(folder.count(QStringLiteral("select id from wj where xh=2")));
        QCOMPARE(box->toPlainText(), QStringLiteral("（无文字）"));
        // No indexing follows this insert, so the panel has to tell a file not yet indexed from
        // one that was read and held no text.
        QVERIFY(folder.exec(QStringLiteral("insert into wj(xh,bh,mc,fz,lx,dxsz) values (4,'0000000004','new','组','txt',0)")));
        panel->ShowContentText(folder.count(QStringLiteral("select id from wj where xh=4")));
        QCOMPARE(box->toPlainText(), QStringLiteral("（内容索引尚未建立）"));
        // The first text is shown again so that ClearRecordPanel has real text to remove, not a
        // message.
        panel->ShowContentText(first);
        panel->ClearRecordPanel();
        QCOMPARE(box->toPlainText(), QString());
    }

    void startedProgramIndexes()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        for (int i = 1; i <= 3; ++i) {
            QVERIFY(listtest::AddFile(folder, {i, QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0')),
                                               QStringLiteral("f%1").arg(i), QStringLiteral("组"), 10}));
            QVERIFY(mxtest::SetContentsWhere(folder.db(), QStringLiteral("xh=?"), {QString::number(i)},
                                             QStringLiteral("第%1份 会议纪要").arg(i).toUtf8()));
        }
        // All three files must still be waiting here; otherwise the progress of 3 / 3 below would
        // not come from the started program.
        QCOMPARE(QueuedFileCount(folder.db()), 3);
        // The test's own connection is closed before the program starts, and from here on the
        // queue is read through the window's database.
        folder.db().CloseDatabase();
        auto window = mxtest::StartMainWindow(folder);
        QVERIFY(window);
        auto* part = window->findChild<QLabel*>(QStringLiteral("内容索引进度"));
        QVERIFY(part);
        QTRY_COMPARE_WITH_TIMEOUT(QueuedFileCount(window->database()), 0, 20000);
        // The label keeps its last text when it is hidden, so the final count can be read even if
        // the indexer has already finished. That it disappears is checked separately afterwards.
        QTRY_COMPARE_WITH_TIMEOUT(part->text(), QStringLiteral(" 正在建立内容索引 3 / 3"), 10000);
        QTRY_VERIFY(!part->isVisible());
    }
};

// The panel and the window are widgets, so the test needs the full application object this macro
// makes.
QTEST_MAIN(ContentPanelTest)
#include "test_content_panel.moc"
