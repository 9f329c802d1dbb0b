/*
 * Runs ExportSheet and turns its result into what the operator sees. A failure is logged with
 * run.error and shown in a message box, while a success goes to the caller's tell function. The
 * result is returned unchanged.
 */
#include "batch/ui/sheet_export_run.h"

#include "platform/ui/dialogs.h"
#include "platform/ui/shell.h"

#include <QDebug>

namespace mx {

QString SpreadsheetCreateFailedText()
{
    return QStringLiteral("Excel 程序创建失败！可能没有安装Microsoft Office Excel 2000及以上版本。");
}

SheetExportResult RunSheetExport(const SheetRows& rows, SheetExport& run,
                                 const std::function<void(const QString& text)>& tell)
{
    // Replaces an opener the caller may have set. run is taken by reference because its error and
    // path are read after the export.
    run.opener = [](const QString& path) { return platform::OpenWithAssociatedProgram(path); };
    const SheetExportResult result = ExportSheet(rows, run);
    switch (result) {
    case SheetExportResult::CannotCreate:
        qWarning().noquote() << "[Spreadsheet]" << run.error;
        platform::MessageBox(SpreadsheetCreateFailedText(), QStringLiteral("提示信息"), platform::Icon::Information);
        break;
    case SheetExportResult::CannotWrite:
        qWarning().noquote() << "[Spreadsheet]" << run.error;
        platform::MessageBox(QStringLiteral("写出Excel文件失败!\n") + run.path, QStringLiteral("提示信息"),
                             platform::Icon::Error);
        break;
    // tell may be empty; a success is then known only from the returned value.
    case SheetExportResult::Written:
        // No program may be there to show it: the operator can still find it.
        if (tell)
            tell(QStringLiteral("工作簿已保存：") + run.path);
        break;
    }
    return result;
}

}  // namespace mx
