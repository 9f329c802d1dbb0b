#pragma once
// The spreadsheet export as the windows run it: ExportSheet with the
// desktop's associated program as the opener, then what the operator is
// told: the creation failure, the write failure, or where the workbook is.

#include "batch/sheet_export.h"

#include <functional>

namespace mx {

// "Excel 程序创建失败！..." when no workbook can be made.
QString SpreadsheetCreateFailedText();

// tell shows "工作簿已保存：" + the path where the window keeps its status
// (the workbook can be found there when no program opens it).
SheetExportResult RunSheetExport(const SheetRows& rows, SheetExport& run,
                                 const std::function<void(const QString& text)>& tell);

}  // namespace mx
