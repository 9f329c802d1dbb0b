#pragma once
// Batch export: the files of a group and of its sub-groups written back to
// disk under a chosen folder, optionally in one sub-folder per group path.
// Contents come from the outside copy or are streamed from the row. No
// widgets: the window answers ExportPrompts.

#include <QString>
#include <QStringList>
#include <vector>

namespace mx {

class DocumentDatabase;

// One row to export (its contents are read by id when it is written).
struct ExportRow {
    qint64 id = 0;
    QString bh, mc, fz, lx, dx, lj;
};

class ExportPrompts {
public:
    enum class Failure {
        FolderFailed,  // a destination folder cannot be made
        CopyFailed,    // the copy of an outside file failed or was cancelled
        WriteFailed,   // the row's contents cannot be written
    };
    virtual ~ExportPrompts() = default;
    // The row is about to be written into folder (pending messages are
    // processed here once, so the window's close box works).
    virtual void Exporting(int done, const ExportRow& row, const QString& folder) = 0;
    // Copies an outside copy to target (the shell asks before replacing a
    // file). False when it failed or was cancelled.
    virtual bool CopyOutside(const QString& source, const QString& target) = 0;
    // The row was written to target.
    virtual void Exported(const ExportRow& row) = 0;
    enum class Skip {
        UnsafePath,      // the row names a place outside the export folder
        OutsideMissing,  // its outside copy is missing
        Damaged,         // its contents differ from their digest
    };
    // A row left out: say so.
    virtual void Skipped(const ExportRow& row, Skip why) = 0;
    virtual void Failed(Failure failure) = 0;
    // False once the operator asked the run to stop (after the current file).
    virtual bool KeepRunning() = 0;
};

struct ExportSummary {
    bool failed = false;  // the run stopped at a failure
    int exported = 0;
    int unsafe = 0;       // rows refused because their path would leave the folder
    int missing = 0;      // rows whose outside copy is gone
    int damaged = 0;      // rows whose contents differ from their digest
    int closed = 0;       // rows of protected groups not opened in this session
    QString lastFolder;   // destination folder of the last exported row
};

// "select id,bh,mc,fz,lx,dx,lj from wj where (fz='<path>' or fz like
// '<path>/%')": the files of the group and of its sub-groups (every file for
// the root's empty path), "%" and "_" in the path matching themselves. Rows
// of the closed groups (and of their sub-groups) are counted in *closed and
// left out. With onlyOwner, only the files that operator added (scr), as
// the list of an operator without "全局参数" shows them. False when the
// statement fails.
bool ReadExportRows(DocumentDatabase& db, const QString& groupPath, const QStringList& closedGroups,
                    std::vector<ExportRow>* rows, int* closed, const QString& onlyOwner = {});

// "select id,bh,mc,fz,lx,dx,lj from wj where id=?"; false when there is
// no such row or the statement fails.
bool ReadExportRow(DocumentDatabase& db, qint64 id, ExportRow* row);

// The folder a row goes to: exportFolder itself, or with subFolders
// exportFolder + "/" + fz. Empty when fz holds a part that is not a plain
// folder name ("..", an absolute part, a control character).
QString ExportFolderOf(const QString& exportFolder, const ExportRow& row, bool subFolders);

// Writes every row in order; the summary says how far it came.
ExportSummary ExportFiles(DocumentDatabase& db, const std::vector<ExportRow>& rows, const QString& exportFolder,
                          bool subFolders, ExportPrompts& prompts);

// The summary box's text: the Part's sentence, with what was left out.
QString ExportSummaryText(const ExportSummary& summary);

}  // namespace mx
