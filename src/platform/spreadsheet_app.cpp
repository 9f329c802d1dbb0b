// The spreadsheet application over libxlsxwriter. The workbook is written
// into a hidden file beside its reserved name and moved over it once
// complete, so the operator finds either the whole workbook or none.

#include "platform/spreadsheet_app.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace mx::platform {

namespace {

// Empty means no override; WorkbookFolder then looks up the documents folder.
QString& workbookFolderOverride()
{
    static QString folder;
    return folder;
}

// A name part that stays one file name.
QString FileNamePart(const QString& text)
{
    // Separators and control characters become "_", so "a/b" gives "a_b" and cannot lead into
    // another folder.
    QString out = text.trimmed();
    for (QChar& c : out) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20)
            c = QLatin1Char('_');
    }
    return out.isEmpty() ? QStringLiteral("工作簿") : out;
}

}  // namespace

// The state between AddWorkbook and Release. The sheet and the formats belong to the workbook and
// are freed with it, so none of them may be used once workbook is null. SetVisible leaves the Book
// in that state after closing, and UseSheet and SetCell then refuse.
struct SpreadsheetApp::Book {
    lxw_workbook* workbook = nullptr;
    lxw_worksheet* sheet = nullptr;
    bool sheetInUse = false;
    QString partPath;  // the file libxlsxwriter writes, moved over path_ when complete
    // The cell formats by number format; most runs use one.
    std::unordered_map<QString, lxw_format*> formats;
    QString lastFormatText;
    lxw_format* lastFormat = nullptr;
    bool haveLastFormat = false;
    // The row whose height was set last.
    int heightRow = -1;
    double height = 0;
    QByteArray utf8;  // reused for every value

    // Adds one workbook format for each distinct text and reuses it for later cells; the last one
    // is remembered to spare the lookup. An empty text gives null, which libxlsxwriter takes as
    // the default format.
    lxw_format* format(const QString& numberFormat)
    {
        if (haveLastFormat && numberFormat == lastFormatText)
            return lastFormat;
        lxw_format* f = nullptr;
        if (!numberFormat.isEmpty()) {
            auto it = formats.find(numberFormat);
            if (it == formats.end()) {
                f = workbook_add_format(workbook);
                if (f)
                    format_set_num_format(f, numberFormat.toUtf8().constData());
                it = formats.emplace(numberFormat, f).first;
            }
            f = it->second;
        }
        lastFormatText = numberFormat;
        lastFormat = f;
        haveLastFormat = true;
        return f;
    }
};

SpreadsheetApp::SpreadsheetApp() = default;

SpreadsheetApp::~SpreadsheetApp()
{
    Release();
}

bool SpreadsheetApp::Create(const QString& what)
{
    // path_ is not cleared by Release, so one object serves a single successful Create.
    if (!path_.isEmpty()) {
        error_ = QStringLiteral("the spreadsheet application is already created");
        return false;
    }
    const QString folder = WorkbookFolder();
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        error_ = QStringLiteral("cannot create the folder %1").arg(folder);
        return false;
    }
    const QString base = QDir(folder).filePath(FileNamePart(what) + QLatin1Char(' ')
                                               + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HHmmss")));
    // Two exports in one second get " (2)", " (3)" ...
    for (int n = 1; n <= 1000; ++n) {
        const QString candidate = base + (n == 1 ? QString() : QStringLiteral(" (%1)").arg(n)) + QStringLiteral(".xlsx");
        if (QFileInfo::exists(candidate))
            continue;
        QFile reserve(candidate);
        // NewOnly makes the check and the creation one step, so two programs cannot reserve the
        // same name. If the open fails and the file now exists, another was quicker and the next
        // number is tried; otherwise the folder cannot be written. The empty file left behind
        // holds the name until SetVisible replaces it.
        if (!reserve.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFileInfo::exists(candidate))
                continue;
            error_ = QStringLiteral("cannot write %1: %2").arg(candidate, reserve.errorString());
            return false;
        }
        path_ = candidate;
        error_.clear();
        return true;
    }
    error_ = QStringLiteral("no free workbook name in %1").arg(folder);
    return false;
}

bool SpreadsheetApp::AddWorkbook()
{
    if (path_.isEmpty() || book_ || written_)
        return false;
    auto* book = new Book;
    const QFileInfo info(path_);
    // Kept in the same folder as path_, so the final rename stays within one file system.
    book->partPath = info.dir().filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".part"));
    lxw_workbook_options options = {};
    const QByteArray name = QFile::encodeName(book->partPath);
    book->workbook = workbook_new_opt(name.constData(), &options);
    book->sheet = book->workbook ? workbook_add_worksheet(book->workbook, nullptr) : nullptr;
    if (!book->sheet) {
        // Frees the workbook without writing it; a sheet that could not be added leaves nothing
        // else to undo.
        if (book->workbook)
            lxw_workbook_free(book->workbook);
        delete book;
        error_ = QStringLiteral("cannot add a workbook");
        return false;
    }
    book_ = book;
    return true;
}

bool SpreadsheetApp::UseSheet(int n)
{
    if (!book_ || !book_->workbook || n != 1)
        return false;
    book_->sheetInUse = true;
    return true;
}

bool SpreadsheetApp::SetCell(const QString& address, double rowHeight, const QString& numberFormat,
                             const QString& value)
{
    if (!book_ || !book_->workbook || !book_->sheetInUse)
        return false;
    int row = 0;
    int column = 0;
    if (!ParseCellAddress(address, &row, &column))
        return false;
    Book& b = *book_;
    // Cells filled along a row set its height once: "B7" and "C7" with the same height make one
    // call, for row 6. A new row or another height sets it again.
    if (row != b.heightRow || rowHeight != b.height) {
        if (worksheet_set_row(b.sheet, lxw_row_t(row), rowHeight, nullptr) != LXW_NO_ERROR)
            return false;
        b.heightRow = row;
        b.height = rowHeight;
    }
    lxw_format* format = b.format(numberFormat);
    b.utf8 = value.toUtf8();
    // Written as a string whatever it looks like: "007" keeps its zeros and "=A1" does not become
    // a formula. A text beyond the library's length limit gives false.
    return worksheet_write_string(b.sheet, lxw_row_t(row), lxw_col_t(column), b.utf8.constData(), format)
           == LXW_NO_ERROR;
}

bool SpreadsheetApp::SetVisible(bool visible)
{
    // Nothing is written; the result just tells whether there is a workbook, open or already
    // written.
    if (!visible)
        return book_ != nullptr || written_;
    if (!written_) {
        if (!book_ || !book_->workbook)
            return false;
        const lxw_error rc = workbook_close(book_->workbook);  // frees the workbook in any case
        // The pointer is dropped at once, or Release would free the workbook a second time. After
        // a failed close it stays null, so another SetVisible(true) returns false instead of
        // trying again.
        book_->workbook = nullptr;
        const QString part = book_->partPath;
        if (rc != LXW_NO_ERROR) {
            error_ = QStringLiteral("cannot write %1: %2").arg(path_, QString::fromUtf8(lxw_strerror(rc)));
            QFile::remove(part);
            return false;
        }
        if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(path_).constData()) != 0) {
            error_ = QStringLiteral("cannot write %1: %2").arg(path_, QString::fromLocal8Bit(std::strerror(errno)));
            QFile::remove(part);
            return false;
        }
        // Set only after the rename: from here Release leaves the file at path_ alone, and a
        // further call goes straight to the opener.
        written_ = true;
        qInfo().noquote() << "[Spreadsheet] workbook written to" << path_;
    }
    // A failing opener is only logged, because the workbook is already on disk.
    if (opener_ && !opener_(path_))
        qWarning().noquote() << "[Spreadsheet] no program opened" << path_;
    return true;
}

void SpreadsheetApp::Release()
{
    if (book_) {
        // Still set only when the workbook was not closed; its cells are discarded unwritten.
        if (book_->workbook)
            lxw_workbook_free(book_->workbook);
        // After a successful SetVisible the part file has been renamed, so this finds nothing to
        // delete.
        if (!book_->partPath.isEmpty())
            QFile::remove(book_->partPath);
        delete book_;
        // Cleared so that the destructor can call Release again after an explicit call.
        book_ = nullptr;
    }
    // A reserved name whose workbook was never written is given back.
    if (!written_ && !path_.isEmpty() && QFileInfo(path_).size() == 0)
        QFile::remove(path_);
}

QString WorkbookFolder()
{
    const QString& set = workbookFolderOverride();
    if (!set.isEmpty())
        return set;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/Documents");
    return folder;
}

void SetWorkbookFolder(const QString& folder)
{
    // The folder is not checked or made here; Create does that when it reserves a name.
    workbookFolderOverride() = folder;
}

bool ParseCellAddress(const QString& address, int* row, int* column)
{
    qint64 c = 0;
    qint64 r = 0;
    int i = 0;
    const int n = int(address.size());
    for (; i < n; ++i) {
        const char16_t ch = address[i].toUpper().unicode();
        if (ch < u'A' || ch > u'Z')
            break;
        // Letters count in base 26 with A as 1: "AB" is 1 * 26 + 2 = 28, returned as column 27.
        // Checking the limit at each letter keeps a long run from overflowing.
        c = c * 26 + (ch - u'A' + 1);
        if (c > LXW_COL_MAX)
            return false;
    }
    // Letters alone ("AB") or an address that does not start with a letter ("12") names no cell.
    if (i == 0 || i == n)
        return false;
    for (; i < n; ++i) {
        const char16_t ch = address[i].unicode();
        if (ch < u'0' || ch > u'9')
            return false;
        r = r * 10 + (ch - u'0');
        if (r > LXW_ROW_MAX)
            return false;
    }
    // Rows count from 1 in an address, so "B0" is refused.
    if (r < 1)
        return false;
    // Results are stored only once the whole address has passed, and either pointer may be null.
    // "B7" gives row 6 and column 1.
    if (row)
        *row = int(r - 1);
    if (column)
        *column = int(c - 1);
    return true;
}

}  // namespace mx::platform
