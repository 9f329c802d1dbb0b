// Files of every kind the index reads are found by a two- and a
// four-character Chinese term, an English word, a number and a term broken
// over two lines; a PDF without a text layer and a file of no known kind are
// recorded with their reason. The queue follows the rows: a new file is
// queued with its row, a deleted one takes its text along, a changed one and
// an older extractor's text are indexed again, and the check finds what is
// missing and the mending brings it back.

#include "../db/db_fixture.h"
#include "app/content_indexing.h"
#include "content/content_index_store.h"
#include "content/content_indexer.h"
#include "content_fixtures.h"
#include "indexed_rows.h"
#include "ole_fixtures.h"
#include "db/content_match.h"
#include "db/password_hash.h"

#include <QSignalSpy>
#include <QTest>

using mx::testing::TempDatabase;

namespace {

// A file that cannot be opened gives the same empty bytes as an empty one, so callers check that
// the fixture was written before they read it back.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// One archive serves all tests here. initTestCase fills and indexes it, and the other slots run in
// the order they are declared. A test that counts the queue needs the one before it to have left
// the queue empty, and a test that adds rows deletes them at its end, which keeps the archive at
// its fixtures. A test that adds a row for good has to be placed with the counts of the others in
// mind.
class ContentIndexTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempDatabase> db_;
    QTemporaryDir files_;
    // Declared after db_, which it is built on, so it is destroyed before the database goes.
    std::unique_ptr<mxtest::IndexedRows> rows_;  // fixture name -> row

    qint64 addRow(const QString& name, const QByteArray& bytes) { return rows_->add(name, bytes); }
    // The tests read the result as a count for this one row: 1 where the term is found in it, 0
    // where it is not.
    qint64 found(const QString& term, qint64 id) { return rows_->found(term, id); }
    void indexAll() { rows_->indexAll(20000); }

private slots:
    // Runs once before the other tests. It writes or builds a fixture of each kind, adds it as a
    // row, checks that each row was queued, and indexes the lot, so the later tests start from
    // stored texts and an empty queue.
    void initTestCase()
    {
        mx::UseFastPasswordHashing(true);
        db_ = std::make_unique<TempDatabase>(QStringLiteral("pw"), TempDatabase::Prepared);
        rows_ = std::make_unique<mxtest::IndexedRows>(*db_);
        const QString text = mxtest::FixtureText();
        // The writer is called as the argument for ok, so the file is on disk before ReadAll reads
        // it. A failed check returns from this lambda alone: that fixture gets no row, the failure
        // is recorded, and the next ones are still made.
        auto made = [&](const QString& name, bool ok) {
            QVERIFY2(ok, qPrintable(name));
            addRow(name, ReadAll(files_.filePath(name)));
        };
        made(QStringLiteral("zh.pdf"), mxtest::WritePdf(files_.filePath(QStringLiteral("zh.pdf")), mxtest::FixtureLines()));
        made(QStringLiteral("en.pdf"),
             mxtest::WritePdf(files_.filePath(QStringLiteral("en.pdf")), mxtest::FixtureLines(), true));
        // No lines at all gives a PDF without a text layer, which recordsWhatHasNoText expects to
        // be stored as NoText and not as Failed.
        made(QStringLiteral("scan.pdf"), mxtest::WritePdf(files_.filePath(QStringLiteral("scan.pdf")), {}));
        // The hyphen ends the first line on purpose: "manage-" and "ment" have to be joined for
        // the search for "management" to find this row.
        made(QStringLiteral("hyphen.pdf"),
             mxtest::WritePdf(files_.filePath(QStringLiteral("hyphen.pdf")),
                              {QStringLiteral("The project manage-"), QStringLiteral("ment office signs it.")}));
        made(QStringLiteral("a.docx"), mxtest::WriteDocx(files_.filePath(QStringLiteral("a.docx"))));
        made(QStringLiteral("a.xlsx"), mxtest::WriteXlsx(files_.filePath(QStringLiteral("a.xlsx"))));
        made(QStringLiteral("a.pptx"), mxtest::WritePptx(files_.filePath(QStringLiteral("a.pptx"))));
        made(QStringLiteral("a.odt"), mxtest::WriteOdf(files_.filePath(QStringLiteral("a.odt")), "text"));
        made(QStringLiteral("a.ods"), mxtest::WriteOdf(files_.filePath(QStringLiteral("a.ods")), "spreadsheet"));
        made(QStringLiteral("a.odp"), mxtest::WriteOdf(files_.filePath(QStringLiteral("a.odp")), "presentation"));
        QString error;
        // This builder gives back the workbook's bytes and not a yes or no, so it bypasses made:
        // empty bytes mean failure, with the cause in error.
        const QByteArray workbook =
            mxtest::ExcelWorkbook(files_.filePath(QStringLiteral("a.xls")), mxtest::FixtureLines(), 20240518, &error);
        QVERIFY2(!workbook.isEmpty(), qPrintable(error));
        addRow(QStringLiteral("a.xls"), workbook);
        // Word's binary format ends a paragraph with a carriage return, so the lines are joined by
        // one and the last line gets its own.
        addRow(QStringLiteral("a.doc"), mxtest::WordDocument(mxtest::FixtureLines().join(QLatin1Char('\r')) + '\r'));
        addRow(QStringLiteral("utf8.txt"), text.toUtf8());
        // The two bytes in front are the byte order mark of little-endian UTF-16. The next row has
        // no mark, so there the byte order has to be told from the contents.
        addRow(QStringLiteral("utf16le.txt"), "\xFF\xFE" + mxtest::Encoded(text, "UTF-16LE"));
        addRow(QStringLiteral("utf16be-nobom.txt"), mxtest::Encoded(text, "UTF-16BE"));
        addRow(QStringLiteral("gb18030.txt"), mxtest::Encoded(text, "GB18030"));
        // Chinese alone in UTF-16 without a mark has no zero bytes.
        addRow(QStringLiteral("utf16le-zh.txt"),
               mxtest::Encoded(QStringLiteral("违约金条款。\n档案管理处负责。"), "UTF-16LE"));
        addRow(QStringLiteral("gb18030-zh.txt"), mxtest::Encoded(QStringLiteral("违约金条款。\n档案管理处负责。"), "GB18030"));
        // One character of 签订 is written as the entity &#35746; (订), so the term is found only if
        // entities are decoded. The replacement comes after toHtmlEscaped, which would otherwise
        // turn its "&" into "&amp;". The style and the script stand there to be left out of the
        // text.
        addRow(QStringLiteral("page.html"),
               "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>p{color:red}</style></head><body><p>"
                   + text.toHtmlEscaped().replace(QStringLiteral("签订"), QStringLiteral("签&#35746;")).toUtf8()
                   + "</p><script>var hidden='秘密';</script></body></html>");
        addRow(QStringLiteral("letter.rtf"), mxtest::RtfOf(text));
        // The length 16 is given because the literal holds zero bytes; read as a C string it would
        // end after the 8 bytes of the PNG signature. The zeros after IHDR leave a file that is
        // recognised as a picture but cannot be read as one.
        addRow(QStringLiteral("picture.bin"), QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + QByteArray(64, '\0'));
        // Checked before indexing empties the queue: as many files wait as rows were added, 21
        // with the fixtures above.
        QCOMPARE(mx::QueuedFileCount(db_->db), qint64(rows_->ids().size()));
        indexAll();
    }

    void foundByEveryTerm_data()
    {
        QTest::addColumn<QString>("name");
        // Only the fixtures holding the whole sample text are listed. The two Chinese-only files
        // lack the Latin word and the number, and the scan, the hyphen file and the picture do not
        // hold these terms.
        for (const char* name : {"zh.pdf", "en.pdf", "a.docx", "a.xlsx", "a.pptx", "a.odt", "a.ods", "a.odp",
                                 "a.doc", "a.xls", "utf8.txt", "utf16le.txt", "utf16be-nobom.txt", "gb18030.txt",
                                 "page.html", "letter.rtf"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    // The state is checked before the terms, so a failed extraction shows its recorded reason and
    // not just a term that was not found.
    void foundByEveryTerm()
    {
        QFETCH(QString, name);
        const qint64 id = rows_->id(name);
        const auto stored = mx::ReadFileText(db_->db, id);
        QVERIFY(stored);
        QVERIFY2(stored->state == mx::TextState::Text, qPrintable(stored->reason));
        // The English word is asked for in both cases because the search must not depend on case.
        // 签订 also covers the entity in page.html.
        for (const char* term : {"合同", "违约金为", "penalty", "PENALTY", "20240518", "档案管理", "签订"})
            QVERIFY2(found(QString::fromUtf8(term), id) == 1,
                     qPrintable(QStringLiteral("%1 in: %2").arg(QString::fromUtf8(term), stored->text)));
        QCOMPARE(found(QStringLiteral("秘密"), id), 0);  // a script is no text
        QCOMPARE(found(QStringLiteral("合同总额百分"), id), 0);
    }

    void chineseAloneInEachEncoding_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("UTF-16 without a mark") << QStringLiteral("utf16le-zh.txt");
        QTest::newRow("GB18030") << QStringLiteral("gb18030-zh.txt");
    }
    // The whole text is compared, not searched, so a wrongly guessed encoding shows at once. The
    // line break has to come through as it was.
    void chineseAloneInEachEncoding()
    {
        QFETCH(QString, name);
        const auto stored = mx::ReadFileText(db_->db, rows_->id(name));
        QVERIFY(stored);
        QCOMPARE(stored->text, QStringLiteral("违约金条款。\n档案管理处负责。"));
    }

    void recordsWhatHasNoText()
    {
        const auto scan = mx::ReadFileText(db_->db, rows_->id(QStringLiteral("scan.pdf")));
        QVERIFY(scan);
        QCOMPARE(int(scan->state), int(mx::TextState::NoText));
        QCOMPARE(scan->reason, QStringLiteral("no text"));
        const auto picture = mx::ReadFileText(db_->db, rows_->id(QStringLiteral("picture.bin")));
        QVERIFY(picture);
        QCOMPARE(int(picture->state), int(mx::TextState::Failed));
        // Only the beginning of the reason is compared, which leaves the words after it free to
        // change.
        QVERIFY2(picture->reason.startsWith(QStringLiteral("OCR failed: the picture cannot be read")),
                 qPrintable(picture->reason));
    }

    // A word broken at a PDF line's end is found whole.
    void hyphenatedWordRejoined()
    {
        const qint64 id = rows_->id(QStringLiteral("hyphen.pdf"));
        QCOMPARE(found(QStringLiteral("management"), id), 1);
        QCOMPARE(found(QStringLiteral("office"), id), 1);
        // The hyphen before the line end goes together with the carriage return and line feed,
        // giving "cooperate". The hyphen inside "well-known" stays, and the blank before the
        // second break is dropped while the break itself is kept.
        QCOMPARE(mx::RejoinLines(QStringLiteral("co-\r\noperate well-known \nend")),
                 QStringLiteral("cooperate well-known\nend"));
    }

    void snippetMarksTheTerm()
    {
        qint64 total = 0;
        // The 3 limits the hits handed back, while total still counts every match. The operator 甲
        // asks without the right to see all and still gets the full count, so the fixture rows are
        // his.
        const auto hits = mx::FindFilesByContent(db_->db, QStringLiteral("违约金"), QStringLiteral("甲"), false, {}, 3,
                                                 &total);
        // 18 of the 21 fixtures hold the term: the 16 with the whole sample text and the two
        // Chinese-only ones. A new fixture with this term changes the number here and in the calls
        // below.
        QCOMPARE(total, qint64(18));
        QCOMPARE(int(hits.size()), 3);
        QVERIFY2(hits.front().snippet.contains(QStringLiteral("【违约金】")), qPrintable(hits.front().snippet));
        // Another operator without the right to see all finds nothing;
        // a group left out is left out.
        QCOMPARE(int(mx::FindFilesByContent(db_->db, QStringLiteral("违约金"), QStringLiteral("乙"), false, {}).size()), 0);
        QCOMPARE(int(mx::FindFilesByContent(db_->db, QStringLiteral("违约金"), QStringLiteral("乙"), true, {}).size()), 18);
        // The right to see all does not bring back a group that is left out: every fixture is in
        // 组, so nothing remains.
        QCOMPARE(int(mx::FindFilesByContent(db_->db, QStringLiteral("违约金"), QStringLiteral("乙"), true,
                                            {QStringLiteral("组")})
                         .size()),
                 0);
        // The term is found although a line break stands inside it, and the snippet shows that
        // break as a blank within the marks.
        QCOMPARE(mx::Snippet(QStringLiteral("本项目由档案\n管理处负责"), QStringLiteral("档案管理")),
                 QStringLiteral("本项目由【档案 管理】处负责"));
    }

    // Follows a single row through its life: added, changed, changed again during extraction, and
    // deleted. The counts of 1 hold only if the queue is empty at the start.
    void queueFollowsTheRows()
    {
        const qint64 id = addRow(QStringLiteral("late.txt"), QByteArray("第一稿 draft"));
        QCOMPARE(mx::QueuedFileCount(db_->db), 1);
        indexAll();
        QCOMPARE(found(QStringLiteral("第一"), id), 1);
        // New contents replace the text.
        db_->exec(QStringLiteral("update wj set dxsz=? where id=?"), {QStringLiteral("12"), QString::number(id)});
        QVERIFY(db_->db.PutContents(id, QByteArray("第二稿 final")));
        // The row was updated and its contents were replaced, yet it waits once: a file has one
        // place in the queue, however many changes came.
        QCOMPARE(mx::QueuedFileCount(db_->db), 1);
        indexAll();
        QCOMPARE(found(QStringLiteral("第一"), id), 0);
        QCOMPARE(found(QStringLiteral("final"), id), 1);
        // A change while the text is being extracted keeps the file queued.
        const std::vector<mx::QueuedFile> taken = [&] {
            if (!db_->db.PutContents(id, QByteArray("第三稿")))
                qFatal("cannot store the contents: %s", qPrintable(db_->db.LastError()));
            return mx::NextQueuedFiles(db_->db, 1);
        }();
        QCOMPARE(int(taken.size()), 1);
        QVERIFY(db_->db.PutContents(id, QByteArray("第四稿")));
        // Storing the text of the third draft succeeds although the fourth is already in place,
        // but it must not clear the queue entry. Otherwise the outdated text would stay, and the
        // search for the fourth draft below would fail.
        QVERIFY(mx::StoreExtractedText(db_->db, taken.front(), mx::Finished(QStringLiteral("第三稿"))));
        QCOMPARE(mx::QueuedFileCount(db_->db), 1);
        indexAll();
        QCOMPARE(found(QStringLiteral("第四稿"), id), 1);
        // Deleting the row takes its text along.
        db_->exec(QStringLiteral("delete from wj where id=?"), {QString::number(id)});
        QCOMPARE(db_->scalar(QStringLiteral("select count(*) from nrwb where id=") + QString::number(id)).toLongLong(), 0);
        // The search table is asked apart from nrwb, so entries left behind there by the deletion
        // would show.
        QCOMPARE(rows_->stored(QStringLiteral("select count(*) from nrwbsy where nrwbsy match '\"第四\"'")), 0);
    }

    // The program's indexer: the queue emptied in the background, a file
    // added meanwhile taken too, the progress told for the status bar.
    void backgroundIndexing()
    {
        const qint64 first = addRow(QStringLiteral("bg1.txt"), QByteArray("后台索引 background"));
        mx::BackgroundIndexer indexer(db_->db);
        // Both spies are connected before Start, so no signal of the first pass is missed.
        QSignalSpy progress(&indexer, &mx::BackgroundIndexer::progress);
        QSignalSpy idle(&indexer, &mx::BackgroundIndexer::idle);
        indexer.Start();
        QTRY_VERIFY_WITH_TIMEOUT(idle.count() >= 1, 20000);
        QCOMPARE(found(QStringLiteral("索引"), first), 1);
        const qint64 second = addRow(QStringLiteral("bg2.txt"), QByteArray("第二个 second"));
        // Nobody calls indexAll for the second file: the running indexer has to notice the new row
        // by itself while the macro keeps the event loop going.
        QTRY_COMPARE_WITH_TIMEOUT(found(QStringLiteral("second"), second), 1, 20000);
        QVERIFY(!progress.isEmpty());
        const qint64 total = mx::ArchiveFileCount(db_->db);
        // The last progress signal carries the files done and the files in all, and at the end
        // both equal the archive's file count.
        QCOMPARE(progress.last().at(0).toLongLong(), total);
        QCOMPARE(progress.last().at(1).toLongLong(), total);
        // Stopped before the clean-up, so the rows are not deleted under a running indexer.
        indexer.Stop();
        QCOMPARE(mx::IndexProgressText(1234, 10000), QStringLiteral(" 正在建立内容索引 1,234 / 10,000"));
        for (qint64 id : {first, second})
            db_->exec(QStringLiteral("delete from wj where id=?"), {QString::number(id)});
    }

    // A term of several kinds is found where the text holds it as it is,
    // not where a gap parts its pieces.
    void mixedTermsAsWritten()
    {
        // The two texts differ in the gaps: "No乙方" against "No 乙方", and "GB2312" against "GB
        // 2312". In the second the pieces still follow one another, so matching pieces in sequence
        // is not enough and the term has to be compared as written.
        const qint64 joined = addRow(QStringLiteral("m1.txt"), QByteArray("编号No乙方 GB2312 编码"));
        const qint64 parted = addRow(QStringLiteral("m2.txt"), QByteArray("编号No 乙方 GB 2312 编码，采购"));
        indexAll();
        QCOMPARE(found(QStringLiteral("No乙"), joined), 1);
        QCOMPARE(found(QStringLiteral("No乙"), parted), 0);
        QCOMPARE(found(QStringLiteral("gb2312"), joined), 1);
        QCOMPARE(found(QStringLiteral("gb2312"), parted), 0);
        QCOMPARE(found(QStringLiteral("编码，采购"), parted), 1);
        // The comma in the text does not count as a blank: only the term with the same comma is
        // found.
        QCOMPARE(found(QStringLiteral("编码 采购"), parted), 0);
        QCOMPARE(found(QStringLiteral(" 乙方 "), parted), 1);  // blanks at the ends are no part of it
        QCOMPARE(found(QStringLiteral("50%_"), parted), 0);
        for (qint64 id : {joined, parted})
            db_->exec(QStringLiteral("delete from wj where id=?"), {QString::number(id)});
    }

    void olderExtractorIsRedone()
    {
        // Asking for a version one above the current makes every stored text too old, those
        // recorded as having no text or as failed included, so the whole archive is queued.
        QCOMPARE(mx::QueueStaleTexts(db_->db, mx::kExtractorVersion + 1), mx::ArchiveFileCount(db_->db));
        // Emptying the queue makes the 0 below mean that no text is stale at the current version,
        // and leaves the next test a queue where it can count its own two files.
        db_->exec(QStringLiteral("delete from nrwbdl"));
        QCOMPARE(mx::QueueStaleTexts(db_->db), 0);
    }

    // Damages the index in known ways, then goes through check, mend and index until the check is
    // content again. The first check has to pass, or the counts of 1 below would include leftovers
    // of earlier tests.
    void checkFindsAndMends()
    {
        auto check = mx::CheckContentIndex(db_->db);
        QVERIFY(check);
        QVERIFY(check->ok());
        const qint64 id = rows_->id(QStringLiteral("utf8.txt"));
        db_->exec(QStringLiteral("delete from nrwb where id=?"), {QString::number(id)});
        db_->exec(QStringLiteral("update nrwb set bb=0 where id=?"), {QString::number(rows_->id(QStringLiteral("a.odt")))});
        check = mx::CheckContentIndex(db_->db);
        // One text is gone and another is still there but outdated, and each is counted under its
        // own heading and not under both.
        QCOMPARE(check->missing, 1);
        QCOMPARE(check->stale, 1);
        // Mending only queues the two files; their texts come back with indexAll, so the check is
        // asked again after that.
        QVERIFY(mx::MendContentIndex(db_->db));
        QCOMPARE(mx::QueuedFileCount(db_->db), 2);
        indexAll();
        QVERIFY(mx::CheckContentIndex(db_->db)->ok());
        QCOMPARE(found(QStringLiteral("违约金"), id), 1);
        // On a server the search form is kept apart: a text without it is
        // missing too.
        if (mxtest::OnPostgres()) {
            // Only the search form is deleted here and the text in nrwb stays, so a check that
            // looked at nrwb alone would miss it.
            db_->exec(QStringLiteral("delete from nrwbsy where id=?"), {QString::number(id)});
            QCOMPARE(found(QStringLiteral("违约金"), id), 0);
            QCOMPARE(mx::CheckContentIndex(db_->db)->missing, 1);
            QVERIFY(mx::MendContentIndex(db_->db));
            indexAll();
            QVERIFY(mx::CheckContentIndex(db_->db)->ok());
            QCOMPARE(found(QStringLiteral("违约金"), id), 1);
        }
    }
};

QTEST_MAIN(ContentIndexTest)
#include "test_content_index.moc"
