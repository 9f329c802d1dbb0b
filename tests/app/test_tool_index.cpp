// mx_tool index on a program folder: it queues what the index lacks and,
// with --wait, indexes it; verify reports a missing or stale text and the
// index mends it; --rebuild queues every file again.
#include "program_folder.h"
#include "tool_run.h"

#include "content/content_index_store.h"
#include "files/content_service.h"
#include "files/file_contents_paths.h"
#include "files/file_store.h"

#include <QtTest>

using namespace mx;

namespace {

// Returns the new id, or 0 when placing the contents or inserting the row fails. As the test below
// checks through lj, limit 0 leads to an outside copy.
qint64 storeFile(mxtest::ProgramFolder& folder, const QString& name, const QByteArray& bytes, qint64 limitMB)
{
    const QString source = folder.writeSource(name, bytes);
    const QString number = NextFileNumberText(folder.db());
    FileFields f;
    f.bh = PaddedFileNumber(number);
    SplitSourceName(source, &f.mc, &f.lx);
    mxtest::CopyPrompts prompts;
    const std::optional<StoredContents> contents = PlaceNewContents(source, f.bh, f.mc, f.lx, limitMB, prompts);
    qint64 id = 0;
    if (!contents
        || InsertFile(folder.db(), f, *contents, number, QStringLiteral("Admin"), QStringLiteral("2024-01-01 00:00:00"),
                      &id)
               != InsertResult::Stored)
        return 0;
    return id;
}

}  // namespace

// A single slot, because each step builds on the state the one before left in the folder: queued,
// indexed, spoiled, mended, queued again.
class ToolIndexTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void indexesVerifiesAndMends()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        // One file in the database and one outside, so that the indexing has to read contents from
        // both places. Each text holds a word the other lacks, for the searches further down.
        const qint64 inRow = storeFile(folder, QStringLiteral("合同.txt"), QByteArray("采购合同 违约金 penalty 3000"), 10);
        const qint64 outside = storeFile(folder, QStringLiteral("纪要.txt"), QByteArray("会议纪要 minutes 2024"), 0);
        QVERIFY(inRow > 0 && outside > 0);
        QVERIFY(!folder.scalar(QStringLiteral("select lj from wj where id=%1").arg(outside)).isEmpty());
        // Storing a file queues it by itself; no index run has happened yet.
        QCOMPARE(QueuedFileCount(folder.db()), 2);
        // The tool runs as a process of its own, so the test closes its connection first and
        // reopens it to look at the results.
        folder.db().CloseDatabase();

        // Queued files are no fault; without --wait nothing is indexed here.
        mxtest::ToolRun run = mxtest::RunTool({QStringLiteral("verify"), folder.path()});
        QVERIFY2(run.code == 0, qPrintable(run.out + run.err));
        run = mxtest::RunTool({QStringLiteral("index"), folder.path()});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        // The run without --wait only reports the queue. The next run still counts up to 2 / 2, so
        // both files were left waiting.
        QVERIFY2(run.out.contains(QStringLiteral("2 file(s) queued")), qPrintable(run.out));
        run = mxtest::RunTool({QStringLiteral("index"), folder.path(), QStringLiteral("--wait")});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        // Progress is written to standard error, the number of queued files to standard output.
        QVERIFY2(run.err.contains(QStringLiteral("正在建立内容索引 2 / 2")), qPrintable(run.err));

        QVERIFY(folder.reopen());
        QCOMPARE(QueuedFileCount(folder.db()), 0);
        // Each search must find exactly one file: the first word is only in the contract, the
        // second only in the minutes.
        QCOMPARE(int(FindFilesByContent(folder.db(), QStringLiteral("违约"), QStringLiteral("Admin"), true, {}).size()), 1);
        QCOMPARE(int(FindFilesByContent(folder.db(), QStringLiteral("纪要"), QStringLiteral("Admin"), true, {}).size()), 1);

        // A lost text and a stale one are faults that index mends.
        QVERIFY(folder.exec(QStringLiteral("delete from nrwb where id=%1").arg(inRow)));
        // With bb set to 0 the text is still there but counts as stale, so verify reports one
        // missing and one stale text, not two of a kind.
        QVERIFY(folder.exec(QStringLiteral("update nrwb set bb=0 where id=%1").arg(outside)));
        folder.db().CloseDatabase();
        run = mxtest::RunTool({QStringLiteral("verify"), folder.path()});
        QCOMPARE(run.code, 1);
        QVERIFY2(run.out.contains(QStringLiteral("files missing from the content index: 1")), qPrintable(run.out));
        QVERIFY2(run.out.contains(QStringLiteral("stale texts in the content index: 1")), qPrintable(run.out));
        // One run mends both faults, and the verify after it must exit with 0 again.
        run = mxtest::RunTool({QStringLiteral("index"), folder.path(), QStringLiteral("--wait")});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        run = mxtest::RunTool({QStringLiteral("verify"), folder.path()});
        QVERIFY2(run.code == 0, qPrintable(run.out + run.err));

        // Nothing is missing or stale at this point, yet both files are queued: --rebuild does not
        // depend on what the index lacks.
        run = mxtest::RunTool({QStringLiteral("index"), folder.path(), QStringLiteral("--rebuild")});
        QVERIFY2(run.code == 0 && run.out.contains(QStringLiteral("2 file(s) queued")), qPrintable(run.out + run.err));
        // Without a folder the command is wrong use and exits with 2, as verify does.
        run = mxtest::RunTool({QStringLiteral("index")});
        QCOMPARE(run.code, 2);
    }
};

QTEST_MAIN(ToolIndexTest)
#include "test_tool_index.moc"
