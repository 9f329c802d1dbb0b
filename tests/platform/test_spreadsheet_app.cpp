// Test runs: sqlite (the platform layer holds no archive).
// SpreadsheetApp: a real .xlsx in the workbook folder under a name that says
// what and when, cells as text with their row height, the opener given the
// path, and clean failures when no workbook can be written.
#include "platform/spreadsheet_app.h"
#include "workbook_reader.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using mx::platform::SpreadsheetApp;

namespace {

// Needs a successful Create first. The calls are chained, so the first refusal ends the filling
// and returns false. The values are ones a spreadsheet tends to reinterpret: leading zeros, a
// date, and a quote with an exponent. AA3 also leaves a wide gap in its row and needs a two-letter
// column.
bool fill(SpreadsheetApp& app)
{
    return app.AddWorkbook() && app.UseSheet(1) && app.SetVisible(false)
           && app.SetCell(QStringLiteral("A1"), 20, QStringLiteral("@"), QStringLiteral("编号"))
           && app.SetCell(QStringLiteral("B1"), 20, QStringLiteral("@"), QStringLiteral("名称"))
           && app.SetCell(QStringLiteral("A2"), 20, QStringLiteral("@"), QStringLiteral("0000000012"))
           && app.SetCell(QStringLiteral("B2"), 20, QStringLiteral("@"), QStringLiteral("2024-05-06 07:08:09"))
           && app.SetCell(QStringLiteral("AA3"), 20, QStringLiteral("@"), QStringLiteral("'; 1.5e3"));
}

}  // namespace

// The tests follow one order of calls: set the folder, Create, fill, then SetVisible(true), which
// writes the workbook and hands its path to the opener. What differs is where that order is cut
// short or made to fail.
class SpreadsheetAppTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The folder is a setting of the whole process; without the reset the next test would inherit
    // a temporary folder that is already deleted.
    void cleanup() { mx::platform::SetWorkbookFolder(QString()); }

    void writesTheWorkbookWhereTheOperatorFindsIt()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("文档/导出"));  // missing: created
        mx::platform::SetWorkbookFolder(folder);
        SpreadsheetApp app;
        QStringList opened;
        app.SetOpener([&opened](const QString& path) {
            opened << path;
            return true;
        });
        QVERIFY(app.Create(QStringLiteral("文件列表")));
        QVERIFY(fill(app));
        QVERIFY(QDir(folder).entryList({QStringLiteral("*.xlsx")}, QDir::Files).size() == 1);  // the name is held
        // The earlier SetVisible(false) in fill must not have opened anything: the list compared
        // below holds exactly one path, from this call.
        QVERIFY(app.SetVisible(true));
        const QString path = app.Path();
        QCOMPARE(opened, QStringList{path});
        QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(folder).absoluteFilePath());
        // The title, a date and six digits of time, as in "文件列表 2024-05-06 070809.xlsx".
        QVERIFY2(QRegularExpression(QStringLiteral("^文件列表 \\d{4}-\\d\\d-\\d\\d \\d{6}\\.xlsx$"))
                     .match(QFileInfo(path).fileName())
                     .hasMatch(),
                 qPrintable(path));
        // Release gives up the workbook but must leave the written file. The listing that follows
        // includes hidden files, so a leftover lock or temporary file would fail it.
        app.Release();
        QVERIFY(QFile::exists(path));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(path).fileName()});

        const mxtest::Workbook book = mxtest::ReadWorkbook(path);
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        QCOMPARE(book.rowValues(1), (QStringList{QStringLiteral("编号"), QStringLiteral("名称")}));
        QCOMPARE(book.rowValues(2).mid(0, 2),
                 (QStringList{QStringLiteral("0000000012"), QStringLiteral("2024-05-06 07:08:09")}));
        // The rows map counts from 0, while rowValues and heights count from 1. AA3 is therefore
        // row 2 and column 26: AA is 1*26 + 1 = 27, less one.
        QCOMPARE(book.rows.value(2).value(26).value, QStringLiteral("'; 1.5e3"));
        // Row 3 is included although its only filled cell is AA3; the height comes with each
        // SetCell.
        for (int r = 1; r <= 3; ++r)
            QCOMPARE(book.heights.value(r), 20.0);
        for (const auto& row : book.rows) {
            for (const mxtest::SheetCell& cell : row) {
                if (cell.value.isEmpty())
                    continue;
                // "s" is the shared string type of the xlsx format and "@" its text format.
                // Together they show that a value such as 0000000012 was neither stored as a
                // number nor left open to conversion.
                QCOMPARE(cell.type, QStringLiteral("s"));
                QCOMPARE(cell.format, QStringLiteral("@"));
            }
        }
    }

    // The time in the name is only as fine as a second, so two workbooks of one title made back to
    // back would otherwise tend to collide.
    void twoWorkbooksOfOneSecondKeepApart()
    {
        QTemporaryDir dir;
        mx::platform::SetWorkbookFolder(dir.path());
        SpreadsheetApp first;
        SpreadsheetApp second;
        QVERIFY(first.Create(QStringLiteral("系统日志")));
        QVERIFY(second.Create(QStringLiteral("系统日志")));
        // The paths differ before either workbook is filled, so Create has to settle the name and
        // not leave it to the writing.
        QVERIFY(first.Path() != second.Path());
        QVERIFY(fill(first) && fill(second));
        QVERIFY(first.SetVisible(true) && second.SetVisible(true));
        QVERIFY(QFileInfo(first.Path()).size() > 0 && QFileInfo(second.Path()).size() > 0);
    }

    void aWorkbookNeverShownLeavesNoFile()
    {
        QTemporaryDir dir;
        mx::platform::SetWorkbookFolder(dir.path());
        {
            // The inner block ends the object's life before the folder is listed. Create has
            // already put a file there to hold the name, so the destructor must take it away
            // again.
            SpreadsheetApp app;
            QVERIFY(app.Create(QStringLiteral("文件列表")));
            QVERIFY(fill(app));
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void createFailsCleanlyWhereNothingCanBeWritten()
    {
        QTemporaryDir dir;
        // A plain file where the folder should be: no folder can be made, root or not.
        QFile blocker(dir.filePath(QStringLiteral("文档")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        mx::platform::SetWorkbookFolder(blocker.fileName() + QStringLiteral("/导出"));
        SpreadsheetApp app;
        bool opened = false;
        // The assignment doubles as the return value: the opener notes the call and reports
        // success.
        app.SetOpener([&opened](const QString&) { return opened = true; });
        QVERIFY(!app.Create(QStringLiteral("文件列表")));
        QVERIFY(!app.ErrorText().isEmpty());
        // After a failed Create the later calls must refuse too, so a caller that goes on
        // regardless neither fills nor opens anything.
        QVERIFY(!app.AddWorkbook());
        QVERIFY(!app.SetCell(QStringLiteral("A1"), 20, QStringLiteral("@"), QStringLiteral("x")));
        QVERIFY(!app.SetVisible(true));
        QVERIFY(!opened);
    }

    void aWorkbookThatCannotBeWrittenIsNotReportedWritten()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("导出"));
        mx::platform::SetWorkbookFolder(folder);
        SpreadsheetApp app;
        bool opened = false;
        app.SetOpener([&opened](const QString&) { return opened = true; });
        QVERIFY(app.Create(QStringLiteral("文件列表")));
        QVERIFY(fill(app));
        // The folder goes away while the cells are filled; a file takes its name.
        QVERIFY(QDir(folder).removeRecursively());
        // With the folder merely gone it could be made again, as Create does for a missing one; a
        // file under its name rules that out.
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The cells were accepted earlier, so the failure first shows here. It must come back as
        // false with an error text, and the opener must not get a path to nothing.
        QVERIFY(!app.SetVisible(true));
        QVERIFY(!app.ErrorText().isEmpty());
        QVERIFY(!opened);
    }

    void cellAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::newRow("A1") << QStringLiteral("A1") << 0 << 0;
        QTest::newRow("Z9") << QStringLiteral("Z9") << 8 << 25;
        QTest::newRow("AA12") << QStringLiteral("AA12") << 11 << 26;
        // Letters count in base 26 with A as 1, and both results are then made zero-based: AZ is
        // 1*26 + 26 = 52, giving 51, and row 100001 gives 100000.
        QTest::newRow("AZ100001") << QStringLiteral("AZ100001") << 100000 << 51;
        QTest::newRow("ba3 (lower case)") << QStringLiteral("ba3") << 2 << 52;
        // A row of -1 marks an address that must be refused.
        QTest::newRow("empty") << QString() << -1 << -1;
        QTest::newRow("no row") << QStringLiteral("AB") << -1 << -1;
        QTest::newRow("no column") << QStringLiteral("12") << -1 << -1;
        QTest::newRow("row 0") << QStringLiteral("A0") << -1 << -1;
        QTest::newRow("letters after digits") << QStringLiteral("A1B") << -1 << -1;
        // A sheet ends at row 1048576 and column XFD, the 16384th. XFE is 24*676 + 6*26 + 5 =
        // 16385, so both of these rows lie exactly one past the end.
        QTest::newRow("past the last row") << QStringLiteral("A1048577") << -1 << -1;
        QTest::newRow("past the last column") << QStringLiteral("XFE1") << -1 << -1;
    }

    void cellAddresses()
    {
        QFETCH(QString, address);
        QFETCH(int, row);
        QFETCH(int, column);
        int r = -1;
        int c = -1;
        QCOMPARE(mx::platform::ParseCellAddress(address, &r, &c), row >= 0);
        // The outputs are compared only for accepted addresses; what a refusal leaves in them is
        // not fixed here.
        if (row >= 0) {
            QCOMPARE(r, row);
            QCOMPARE(c, column);
        }
    }
};

QTEST_GUILESS_MAIN(SpreadsheetAppTest)
#include "test_spreadsheet_app.moc"
