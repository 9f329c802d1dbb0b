// The spreadsheet export of 100,000 rows x 3 columns through the program's
// export routine (the log grid's model as the source, the progress call
// processing pending events as the windows do, the workbook written and
// moved into place) against libxlsxwriter writing the same cells, with the
// same row height and text format, straight from prepared UTF-8 texts, in
// the same run.

#include "bench_util.h"

#include "admin/log_model.h"
#include "batch/sheet_export.h"
#include "platform/spreadsheet_app.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <xlsxwriter.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace mx::bench;

namespace {

// Times two ways of writing the same workbook and prints one line comparing them. The cell texts
// are computed once, then stored both in the log model and in a flat UTF-8 list, so both sides
// start from finished data. Each timed lambda writes a file, notes its size, deletes it and
// returns its seconds to Alternate. A failed step ends the process before a result line can be
// printed.
constexpr int kRows = 100000;
constexpr int kColumns = 3;
constexpr int kRounds = 5;

[[noreturn]] void Fail(const char* what, const QString& why)
{
    std::fprintf(stderr, "xlsx_export: %s: %s\n", what, qPrintable(why));
    std::exit(1);
}

// The text depends on row and column alone, so each run measures the same data. Row 1, for
// example, gives day 02 and time 10:01:07; row 28 is back at day 01.
QString Cell(int row, int column)
{
    switch (column) {
    case 0:
        return QStringLiteral("2026-12-%1 10:%2:%3")
            .arg(1 + row % 28, 2, 10, QLatin1Char('0'))
            .arg(row % 60, 2, 10, QLatin1Char('0'))
            .arg((row * 7) % 60, 2, 10, QLatin1Char('0'));
    case 1:
        return row % 3 ? QStringLiteral("Admin") : QStringLiteral("张三");
    default:
        // 7919 shares no factor with kRows, so the second number differs in every row while
        // jumping about: row 1 gives 7919, row 13 gives 102947 % 100000 = 2947.
        return QStringLiteral("阅览文件：%1，年度工作报告第%2号.docx").arg(row + 1, 10, 10, QLatin1Char('0')).arg((row * 7919) % kRows);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("default.info=false"));
    QTemporaryDir dir;
    if (!dir.isValid())
        Fail("temporary folder", dir.errorString());
    const QString ours = dir.filePath(QStringLiteral("ours"));
    mx::platform::SetWorkbookFolder(ours);

    mx::LogRows rows;
    rows.reserve(kRows);
    std::vector<std::string> utf8;
    utf8.reserve(size_t(kRows) * kColumns);
    for (int r = 0; r < kRows; ++r) {
        const QString a = Cell(r, 0), b = Cell(r, 1), c = Cell(r, 2);
        rows.append(a, b, c);
        // Pushed in column order, row after row: the bare writer finds a cell at r * kColumns + c,
        // so row 2, column 1 is entry 7.
        utf8.push_back(a.toStdString());
        utf8.push_back(b.toStdString());
        utf8.push_back(c.toStdString());
    }
    mx::LogModel model;
    model.assignRows(std::move(rows));
    const mx::ModelSheetRows sheet(&model, {0, 1, 2});
    const QStringList titles = mx::LogModel::ColumnTitles();

    qint64 oursBytes = 0;
    qint64 bareBytes = 0;
    int reports = 0;
    const auto [a, b] = Alternate(
        kRounds,
        [&] {
            mx::SheetExport run;
            run.what = QStringLiteral("系统日志");
            run.progress = [&reports](int, int) {
                ++reports;
                QCoreApplication::processEvents();
            };
            // Only ExportSheet is inside the clock; setting up the run, reading the size and
            // deleting the file stay outside.
            const double s = TimeSeconds([&] {
                if (mx::ExportSheet(sheet, run) != mx::SheetExportResult::Written)
                    Fail("export", run.error);
            });
            // The size must be read before the file is removed; the last round's value is the one
            // printed.
            oursBytes = QFileInfo(run.path).size();
            QFile::remove(run.path);
            return s;
        },
        [&] {
            const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("bare.xlsx")));
            const double s = TimeSeconds([&] {
                lxw_workbook_options options = {};
                lxw_workbook* workbook = workbook_new_opt(path.constData(), &options);
                lxw_worksheet* worksheet = workbook_add_worksheet(workbook, nullptr);
                lxw_format* text = workbook_add_format(workbook);
                format_set_num_format(text, "@");
                worksheet_set_row(worksheet, 0, 20, nullptr);
                for (int c = 0; c < kColumns; ++c)
                    worksheet_write_string(worksheet, 0, lxw_col_t(c), titles[c].toUtf8().constData(), text);
                for (int r = 0; r < kRows; ++r) {
                    // Row 0 holds the titles, so data row r goes to sheet row r + 1.
                    worksheet_set_row(worksheet, lxw_row_t(r + 1), 20, nullptr);
                    for (int c = 0; c < kColumns; ++c)
                        worksheet_write_string(worksheet, lxw_row_t(r + 1), lxw_col_t(c),
                                               utf8[size_t(r) * kColumns + size_t(c)].c_str(), text);
                }
                // libxlsxwriter assembles and writes the file on closing, and frees the workbook
                // too, so this call belongs inside the timing.
                if (workbook_close(workbook) != LXW_NO_ERROR)
                    Fail("bare", QStringLiteral("workbook_close"));
            });
            bareBytes = QFileInfo(QFile::decodeName(path)).size();
            QFile::remove(QFile::decodeName(path));
            return s;
        });

    // The ratio is export time over bare time: 2 would mean the export took twice as long. The
    // progress count is a total over all runs, divided by kRounds + 1, so that divisor must match
    // how often Alternate calls the first lambda.
    PrintLine("xlsx_export", a.median() / b.median(),
              {Num("ms", a.median() * 1000, 1), Num("bare_ms", b.median() * 1000, 1),
               Num("best_ratio", a.best() / b.best()), Int("rows", kRows), Int("columns", kColumns),
               Num("file_mb", double(oursBytes) / (1024.0 * 1024.0), 2),
               Num("bare_file_mb", double(bareBytes) / (1024.0 * 1024.0), 2),
               Int("progress_calls", reports / (kRounds + 1)), Int("rounds", kRounds)});
    return 0;
}
