// The file list's stores on their own, without a window or an application
// of widgets: the texts the rows are shown with, rows that are missing or
// cannot be read, and titles and tables written with their quotes.
#include "db/document_database.h"
#include "files/file_list_store.h"
#include "files/list_layout_store.h"
#include "list_fixture.h"
#include "program_folder.h"

#include <QStringDecoder>
#include <QtTest>

using namespace mx;

// Checks how database values become list texts, first value by value with ValueText, then through
// FileListRows, filled either by hand or by ReadListRows from a real statement. The remaining
// tests call the reading and writing functions of the stores against a fresh program folder and
// look at the result with plain queries. Each test that needs a database opens its own folder and
// session before taking db(), so no rows carry over from one test to the next.
class ListStoreTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void valueText_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("text") << QVariant(QStringLiteral("甲")) << "甲";
        QTest::newRow("integer") << QVariant(qint64(-42)) << "-42";
        // A real without a fraction loses its decimal point, so 2.0 and the integer 2 look alike
        // in the list.
        QTest::newRow("whole real") << QVariant(2.0) << "2";
        QTest::newRow("real") << QVariant(1.25) << "1.25";
        QTest::newRow("bool") << QVariant(true) << "true";
        QTest::newRow("bytes") << QVariant(QByteArray("ab")) << "ab";
        QTest::newRow("null") << QVariant() << "";
    }
    void valueText()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QCOMPARE(ValueText(value), text);
    }

    void rowsShowTheirCellsAndAnEmptyDateAsNothing()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        DocumentDatabase& db = folder.db();
        QVERIFY(listtest::AddFile(folder, {2, QStringLiteral("0000000001"), QStringLiteral("甲"), QStringLiteral("人事"), 1536}));
        // The year 100 stands for an empty date here: the cell must come out blank, not with this
        // text.
        QVERIFY(db.ExecuteSql(QStringLiteral("update wj set b13='100年1月1日'")));
        FileListRows rows(4);
        // The statement selects five columns for four cells: id comes first and becomes the row's
        // id, so cell 0 is mc and cell 3 is b13.
        QVERIFY(ReadListRows(db, ListStatement{QStringLiteral("select id,mc,xh,dx,b13 from wj"), {}}, 4, &rows));
        QCOMPARE(rows.rowCount(), 1);
        QCOMPARE(rows.text(0, 0).toString(), QStringLiteral("甲"));
        QCOMPARE(rows.text(0, 1).toString(), QStringLiteral("2"));
        // 1536 / 1024 = 1.5, hence 1.5KB.
        QCOMPARE(rows.text(0, 2).toString(), QStringLiteral("1.5KB"));
        QCOMPARE(rows.text(0, 3).toString(), QString());
        // A statement the database refuses gives no rows at all.
        FileListRows none(1);
        // The statement breaks off after "where", so the read must report failure and leave the
        // rows empty.
        QVERIFY(!ReadListRows(db, ListStatement{QStringLiteral("select id,mc from wj where"), {}}, 1, &none));
        QCOMPARE(none.rowCount(), 0);
    }

    void utf8CellsReadAsQtDecodesThem_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << QByteArray("Plan v2.docx");
        QTest::newRow("chinese") << QByteArray("会议纪要（2021）");
        QTest::newRow("two-byte") << QByteArray("caf\xc3\xa9");
        QTest::newRow("four-byte") << QByteArray("\xf0\x9f\x93\x84x\xf0\xa0\x80\x80");
        QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf甲");
        // The first two bytes of a three-byte character, with the third missing.
        QTest::newRow("cut short") << QByteArray("ab\xe4\xbc");
        // The literal is split because a hex escape takes in every hex digit that follows: "\x80b"
        // would be read as one number.
        QTest::newRow("lone continuation") << QByteArray("a\x80" "b");
        // Both sequences spell "/" (U+002F) in more bytes than it needs, which UTF-8 forbids.
        QTest::newRow("overlong") << QByteArray("\xc0\xafz\xe0\x80\xaf");
        // These bytes would give U+D800, half of a surrogate pair and no character by itself.
        QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80y");
        // One past the end: the bytes would give U+110000, while the last code point is U+10FFFF.
        QTest::newRow("past the last code point") << QByteArray("\xf4\x90\x80\x80");
        // U+FFFE, U+FDD0 and U+10FFFF are reserved as noncharacters, yet their encoding is valid.
        QTest::newRow("noncharacters") << QByteArray("\xef\xbf\xbe\xef\xb7\x90\xf4\x8f\xbf\xbf");
        // The length is given because the constructor would otherwise stop at the zero byte and
        // keep just "a".
        QTest::newRow("nul inside") << QByteArray("a\0b", 3);
        QTest::newRow("empty") << QByteArray();
    }
    void utf8CellsReadAsQtDecodesThem()
    {
        QFETCH(QByteArray, bytes);
        // Qt's own decoder supplies the expected text, so no replacement rules are written down
        // here. Stateless makes it settle a sequence cut short at once instead of holding the
        // bytes back for a next call.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
        const QString expected = decoder.decode(bytes);
        FileListRows rows(2);
        // Three rows with an "x" after each tested cell show that broken bytes stay within their
        // cell: the open end of "ab\xe4\xbc" must not swallow the x or shift the rows that follow.
        for (int r = 0; r < 3; ++r) {
            rows.beginRow(r);
            rows.appendCellUtf8(0, bytes.constData(), bytes.size());
            rows.appendCellUtf8(1, "x", 1);
        }
        for (int r = 0; r < 3; ++r) {
            QCOMPARE(rows.text(r, 0).toString(), expected);
            QCOMPARE(rows.text(r, 1).toString(), QStringLiteral("x"));
        }
    }

    void cellsOfEveryStoredTypeReadAsTheirText()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        DocumentDatabase& db = folder.db();
        QVERIFY(listtest::AddFile(folder, {2, QStringLiteral("0000000001"), QStringLiteral("甲"), QStringLiteral("人事"), 1536}));
        // Puts a null into both mc and xh, and numbers into bh and b3. The null reads as an empty
        // text in mc but as 0 in xh.
        QVERIFY(db.ExecuteSql(QStringLiteral("update wj set mc=null, bh=12, xh=null, b3=2.5")));
        FileListRows rows(4);
        QVERIFY(ReadListRows(db, ListStatement{QStringLiteral("select id,mc,bh,xh,b3 from wj"), {}}, 4, &rows));
        QCOMPARE(rows.rowCount(), 1);
        const QStringList expected = {QString(), QStringLiteral("12"), QStringLiteral("0"), QStringLiteral("2.5")};
        for (int c = 0; c < 4; ++c)
            QCOMPARE(rows.text(0, c).toString(), expected[c]);
    }

    void longListsKeepEveryText()
    {
        // Enough rows for the buffers to outgrow small blocks, copied and
        // moved on the way.
        FileListRows rows(2);
        for (int r = 0; r < 300000; ++r) {
            rows.beginRow(r);
            rows.appendCell(0, qint64(r));
            const QByteArray name = "文件" + QByteArray::number(r);
            rows.appendCellUtf8(1, name.constData(), name.size());
        }
        // The copy has to be taken before the move, since rows is not to be read afterwards.
        // Comparing the two later shows that both own complete texts.
        const FileListRows copy = rows;
        FileListRows moved = std::move(rows);
        // Samples both ends, the middle and 65535, the largest 16-bit number, where a row index or
        // offset kept too narrow would begin to fail.
        for (int r : {0, 1, 65535, 150000, 299999}) {
            QCOMPARE(copy.id(r), qint64(r));
            QCOMPARE(copy.text(r, 0).toString(), QString::number(r));
            QCOMPARE(copy.text(r, 1).toString(), QStringLiteral("文件") + QString::number(r));
            QCOMPARE(moved.text(r, 1), copy.text(r, 1));
        }
        // A lower bound of 8 bytes for each of the 600000 cells, 4800000 in all; the exact size is
        // left open.
        QVERIFY(moved.memoryBytes() >= qint64(300000) * 2 * 8);
    }

    void missingRowsReadAsNothing()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        DocumentDatabase& db = folder.db();
        // No file has been added yet, so there is no newest row and no id 99. The readers answer
        // with an empty optional or 0.
        QVERIFY(!ReadNewestListRow(db, QStringLiteral("wj"), QStringLiteral("bh,mc"), 2));
        QVERIFY(!ReadDetailValues(db, {QStringLiteral("bh"), QStringLiteral("mc")}, 99));
        QCOMPARE(ReadSequenceNumber(db, 99), qint64(0));
        // Counting an empty list is no failure: the optional holds a value, with a count of 0.
        const std::optional<FileCounts> counts = ReadFileCounts(db, ListCondition::All());
        QVERIFY(counts);
        QCOMPARE(counts->count, qint64(0));
        QCOMPARE(FileCountsText(*counts), QStringLiteral(" 文件总数：0份  共：0BYTE"));
        QVERIFY(listtest::AddFile(folder, {1, QStringLiteral("0000000001"), QStringLiteral("甲"), QStringLiteral("人事"), 10}));
        QVERIFY(listtest::AddFile(folder, {2, QStringLiteral("0000000002"), QStringLiteral("乙"), QStringLiteral("财务"), 20}));
        const std::optional<ListRow> newest = ReadNewestListRow(db, QStringLiteral("wj"), QStringLiteral("bh,mc"), 2);
        QVERIFY(newest);
        QCOMPARE(newest->texts, (QStringList{QStringLiteral("0000000002"), QStringLiteral("乙")}));
        // The id comes from the row just read, as the test does not set ids itself.
        QCOMPARE(ReadDetailValues(db, {QStringLiteral("mc"), QStringLiteral("dxsz")}, newest->id),
                 std::optional<QStringList>(QStringList{QStringLiteral("乙"), QStringLiteral("20")}));
        // Just the 10 bytes of the file in 人事 may be counted; 30 would mean that the group was
        // ignored.
        const std::optional<FileCounts> group = ReadFileCounts(db, ListCondition::Group(QStringLiteral("人事")));
        QVERIFY(group);
        QCOMPARE(FileCountsText(*group), QStringLiteral(" 文件总数：1份  共：10BYTE"));
    }

    // Titles and table names go into the statements with their quotes
    // doubled: the row meant changes, and no other.
    void quotedTitlesChangeOnlyTheirRow()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        DocumentDatabase& db = folder.db();
        QVERIFY(db.ExecuteSql(QStringLiteral("update lbsz set btm='O''Brien' where bm='wj' and zdm='mc'")));
        // Counted beforehand because the layout may already hold columns 77 wide; what matters is
        // that exactly one is added.
        const qint64 others = folder.count(QStringLiteral("select count(*) from lbsz where lk=77"));
        QVERIFY(StoreColumnWidth(db, QStringLiteral("wj"), 77, QStringLiteral("O'Brien")));
        QCOMPARE(folder.count(QStringLiteral("select count(*) from lbsz where lk=77")), others + 1);
        QCOMPARE(folder.scalar(QStringLiteral("select lk from lbsz where btm='O''Brien'")), QStringLiteral("77"));
        // With its quotes left single, this name would end the text early and make the condition
        // true for other rows. Doubled, it names a table that has no layout, so the call succeeds
        // and no row gets the width 5.
        QVERIFY(StoreColumnWidth(db, QStringLiteral("wj' or '1'='1"), 5, QStringLiteral("O'Brien")));
        QCOMPARE(folder.count(QStringLiteral("select count(*) from lbsz where lk=5")), qint64(0));
        QVERIFY(StoreSortExpression(db, QStringLiteral("order by mc asc, 'x'")));
        QCOMPARE(folder.scalar(QStringLiteral("select pxfs from zcbj where id=1")), QStringLiteral("order by mc asc, 'x'"));
        const QList<ListColumn> columns = ReadListColumns(db, QStringLiteral("wj"));
        QVERIFY(!columns.isEmpty());
        // n fields are joined by n - 1 commas. The check for an empty list comes first, as 0
        // columns would ask for -1.
        QCOMPARE(ListFieldText(columns).count(QLatin1Char(',')), columns.size() - 1);
    }
};

// Runs under a QCoreApplication, so a store that came to need a widget or a pixmap would fail
// here.
QTEST_GUILESS_MAIN(ListStoreTest)
#include "test_list_store.moc"
