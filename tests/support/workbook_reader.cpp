/*
 * Runs a short openpyxl script in a python3 child process and turns the JSON it prints into a
 * Workbook. Failures come back in the error field, so a caller checks it before trusting the rest.
 * Only the first sheet's cells and heights are read, though all sheet names are listed.
 */
#include "workbook_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace mxtest {

namespace {

// With -c, argv[0] is "-c" itself, so the path is argv[1]. Values become text here: the number 3
// arrives as "3", a formula as its own text.
const char* const kScript = R"(
import json, sys
import openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
rows = []
for row in ws.iter_rows():
    rows.append([{"v": "" if c.value is None else str(c.value), "t": c.data_type, "f": c.number_format} for c in row])
heights = {}
for r in range(1, ws.max_row + 1):
    h = ws.row_dimensions[r].height
    if h is not None:
        heights[str(r)] = h
sys.stdout.write(json.dumps({"sheets": wb.sheetnames, "rows": rows, "heights": heights}, ensure_ascii=False))
)";

}  // namespace

QStringList Workbook::rowValues(int row) const
{
    QStringList out;
    // A row outside the sheet, 0 included, gives an empty list, as value() checks the index.
    for (const SheetCell& cell : rows.value(row - 1))
        out.append(cell.value);
    // Only the end is trimmed: "a", "", "b", "" gives "a", "", "b", so columns keep their places.
    while (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

Workbook ReadWorkbook(const QString& path)
{
    Workbook book;
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(kScript), path});
    // The wait also fails when python3 cannot start; the exit code means something only after a
    // normal exit.
    if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        book.error = QStringLiteral("python3 failed: ") + QString::fromUtf8(python.readAllStandardError());
        return book;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(python.readAllStandardOutput(), &parseError);
    if (!doc.isObject()) {
        book.error = QStringLiteral("unreadable answer: ") + parseError.errorString();
        return book;
    }
    const QJsonObject root = doc.object();
    for (const QJsonValue& name : root.value(QStringLiteral("sheets")).toArray())
        book.sheetNames.append(name.toString());
    for (const QJsonValue& row : root.value(QStringLiteral("rows")).toArray()) {
        QList<SheetCell> cells;
        for (const QJsonValue& cell : row.toArray()) {
            const QJsonObject c = cell.toObject();
            cells.append({c.value(QStringLiteral("v")).toString(), c.value(QStringLiteral("t")).toString(),
                          c.value(QStringLiteral("f")).toString()});
        }
        book.rows.append(cells);
    }
    const QJsonObject heights = root.value(QStringLiteral("heights")).toObject();
    // JSON keys are text, so "12" turns back into row 12.
    for (auto it = heights.begin(); it != heights.end(); ++it)
        book.heights.insert(it.key().toInt(), it.value().toDouble());
    return book;
}

}  // namespace mxtest
