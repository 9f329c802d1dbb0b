#pragma once
// Reads a written .xlsx workbook back with Debian's python3-openpyxl, so
// tests check the file a spreadsheet program would open.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace mxtest {

struct SheetCell {
    QString value;   // "" for an empty cell
    QString type;    // openpyxl's data type: "s" text, "n" number or empty ...
    QString format;  // the number format ("@" text)
};

struct Workbook {
    QString error;  // not empty when the file could not be read
    QStringList sheetNames;
    QList<QList<SheetCell>> rows;  // sheet 1, row 1 first
    QMap<int, double> heights;     // row (from 1) -> height in points, rows with one set

    QStringList rowValues(int row) const;  // row from 1, without the empty cells at its end
};

Workbook ReadWorkbook(const QString& path);

}  // namespace mxtest
