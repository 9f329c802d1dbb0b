#pragma once
// The spreadsheet application that the list exports drive, over
// libxlsxwriter: create it, add a workbook, use sheet 1, fill single cells
// (row height, number format, value), make it visible. Visible writes the
// workbook as a real .xlsx file into the operator's documents folder, under
// a name that says what it holds and when ("文件列表 2026-12-30 101502.xlsx"),
// and hands the path to the opener (the desktop's associated program). The
// file is the operator's work: it never goes into the temporary folder that
// is removed when the program is left.
//
// Qt Core only: the opener is given by the caller.

#include <QString>
#include <functional>

namespace mx::platform {

class SpreadsheetApp {
public:
    using Opener = std::function<bool(const QString& path)>;

    SpreadsheetApp();
    // Releases what is still held; a workbook never made visible leaves no file.
    ~SpreadsheetApp();
    SpreadsheetApp(const SpreadsheetApp&) = delete;
    SpreadsheetApp& operator=(const SpreadsheetApp&) = delete;

    // Takes the workbook's place: the folder is created when missing and the
    // file name reserved. False, with ErrorText(), when no workbook can be
    // written there. what: the first part of the name ("系统日志").
    bool Create(const QString& what);
    // A new, empty workbook; false before Create or when one is open.
    bool AddWorkbook();
    // Uses the workbook's sheet n (only 1 exists).
    bool UseSheet(int n);
    // Sets the cell at an address such as "B7": its row's height in points,
    // its number format ("@" is text) and its value. False for an address
    // that names no cell or when no sheet is in use.
    bool SetCell(const QString& address, double rowHeight, const QString& numberFormat, const QString& value);
    // true: writes the workbook (replacing the reserved file only once it is
    // complete) and opens it; a second call only opens it again. False, with
    // ErrorText(), when the file cannot be written. false: nothing to do, the
    // workbook is filled unseen.
    bool SetVisible(bool visible);
    // The workbook's file (known once created).
    QString Path() const { return path_; }
    QString ErrorText() const { return error_; }
    // Drops the workbook and sheet references (an unwritten workbook and its
    // reserved name go with them).
    void Release();

    // Who opens the written file; without one it is only written.
    void SetOpener(Opener opener) { opener_ = std::move(opener); }

private:
    struct Book;
    Book* book_ = nullptr;
    QString path_;
    QString error_;
    bool written_ = false;
    Opener opener_;
};

// The folder the workbooks go into: the operator's documents folder, or the
// folder set for tests and benchmarks.
QString WorkbookFolder();
// Empty: the documents folder again.
void SetWorkbookFolder(const QString& folder);

// Row and column (both from 0) of a cell address such as "AB12"; false when
// it names no cell.
bool ParseCellAddress(const QString& address, int* row, int* column);

}  // namespace mx::platform
