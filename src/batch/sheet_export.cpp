#include "batch/sheet_export.h"

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QStringList>

namespace mx {

namespace {

constexpr double kRowHeight = 20;
const QString kTextFormat = QStringLiteral("@");

}  // namespace

QString ColumnLetters(int k)
{
    // Column letters count in base 26 without a zero: after Z comes AA.
    QString letters;
    while (k > 0) {
        const int r = (k - 1) % 26;
        letters.prepend(QChar(u'A' + r));
        k = (k - 1) / 26;
    }
    return letters;
}

QString CellAddress(int k, int sheetRow)
{
    return ColumnLetters(k) + QString::number(sheetRow);
}

ModelSheetRows::ModelSheetRows(const QAbstractItemModel* model, QList<int> columns)
    : model_(model), columns_(std::move(columns))
{
}

int ModelSheetRows::rowCount() const
{
    return model_ ? model_->rowCount() : 0;
}

QString ModelSheetRows::title(int column) const
{
    return model_ ? model_->headerData(columns_.value(column), Qt::Horizontal, Qt::DisplayRole).toString() : QString();
}

QString ModelSheetRows::text(int row, int column) const
{
    return model_ ? model_->index(row, columns_.value(column)).data(Qt::DisplayRole).toString() : QString();
}

SheetExportResult ExportSheet(const SheetRows& rows, SheetExport& run)
{
    platform::SpreadsheetApp app;
    app.SetOpener(run.opener);
    if (!app.Create(run.what)) {
        run.error = app.ErrorText();
        return SheetExportResult::CannotCreate;
    }
    run.path = app.Path();
    if (!app.AddWorkbook() || !app.UseSheet(1)) {
        run.error = app.ErrorText();
        return SheetExportResult::CannotCreate;
    }
    app.SetVisible(false);

    const int m = rows.columnCount();
    const int n = rows.rowCount();
    QStringList letters;
    for (int k = 1; k <= m; ++k)
        letters.append(ColumnLetters(k));
    for (int k = 0; k < m; ++k)
        app.SetCell(letters[k] + QLatin1Char('1'), kRowHeight, kTextFormat, rows.title(k));

    QElapsedTimer since;
    since.start();
    for (int i = 0; i < n; ++i) {
        const QString sheetRow = QString::number(i + 2);
        for (int k = 0; k < m; ++k) {
            app.SetCell(letters[k] + sheetRow, kRowHeight, kTextFormat, rows.text(i, k));
            if (run.progress && since.elapsed() >= run.intervalMs) {
                run.progress(i, k + 1);
                since.restart();
            }
        }
    }
    if (run.progress)
        run.progress(n, m);

    if (!app.SetVisible(true)) {
        run.error = app.ErrorText();
        return SheetExportResult::CannotWrite;
    }
    app.Release();
    return SheetExportResult::Written;
}

}  // namespace mx
