#pragma once
// The one routine that copies a list into a new spreadsheet workbook, for
// the file list export and the system log export alike: titles in sheet row
// 1, list row i in sheet row i + 1, every cell on its own with row height 20,
// number format "@" (text) and the text the list shows. No widgets here: the
// window follows the run through the progress call.

#include "platform/spreadsheet_app.h"

#include <QList>
#include <QString>
#include <functional>

class QAbstractItemModel;

namespace mx {

// The letters of the k-th exported column (k from 1): 1 gives A, 26 Z,
// 27 AA, 52 AZ, 53 BA. Empty for k below 1.
QString ColumnLetters(int k);
// ColumnLetters(k) + the sheet row (from 1): CellAddress(27, 3) is "AA3".
QString CellAddress(int k, int sheetRow);

// The cells one export writes.
class SheetRows {
public:
    virtual ~SheetRows() = default;
    virtual int columnCount() const = 0;
    // The rows below the title row.
    virtual int rowCount() const = 0;
    // Column and row from 0.
    virtual QString title(int column) const = 0;
    virtual QString text(int row, int column) const = 0;
};

// The given columns of a model, in the order given, with the header texts as
// titles and the displayed texts as cells.
class ModelSheetRows : public SheetRows {
public:
    ModelSheetRows(const QAbstractItemModel* model, QList<int> columns);
    int columnCount() const override { return int(columns_.size()); }
    int rowCount() const override;
    QString title(int column) const override;
    QString text(int row, int column) const override;

private:
    const QAbstractItemModel* model_;
    QList<int> columns_;
};

enum class SheetExportResult {
    Written,       // the workbook is written (and handed to the opener)
    CannotCreate,  // no workbook can be written: nothing was done
    CannotWrite,   // the cells were filled but the file could not be written
};

struct SheetExport {
    QString what;  // first part of the workbook's name ("文件列表")
    platform::SpreadsheetApp::Opener opener;
    // Called while the cells are filled, at most every intervalMs and after
    // the last cell: the list rows done, and the cells of the row being
    // written done (the title row counts as no list row).
    std::function<void(int rowsDone, int cellsDone)> progress;
    int intervalMs = 40;

    // After the run: the workbook's file and, on failure, why.
    QString path;
    QString error;
};

// Creates the spreadsheet application, adds a workbook, fills sheet 1 unseen
// and makes it visible (written and opened). Cells the sheet refuses are
// left empty and the run goes on.
SheetExportResult ExportSheet(const SheetRows& rows, SheetExport& run);

}  // namespace mx
