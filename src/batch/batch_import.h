#pragma once
// Batch import: many picked files stored as new rows of one group, each in
// a transaction of its own, through the file store and the content service
// (so a file goes into the row or into Data/Lf/<bh>/ by the same rule as a
// single file). No widgets: the window answers ImportPrompts.

#include "files/content_service.h"
#include "files/file_store.h"

#include <QString>
#include <QStringList>

namespace mx {

class DocumentDatabase;

// What the run asks and reports besides the content service's prompts.
class ImportPrompts : public ContentPrompts {
public:
    enum class Failure {
        InsertFailed,   // the row could not be stored
        CounterFailed,  // the file number could not be consumed
        GroupGone,      // the group was renamed or deleted on another workstation
    };
    // Another file of the same name and type exists (only asked when the
    // run checks duplicates); true goes on with the file.
    virtual bool AskDuplicate(const DuplicateFile& twin) = 0;
    // The file of index (0-based) is about to be stored: show it. The window
    // processes pending messages here once, so that its close box works.
    virtual void Importing(int index, const QString& path, qint64 size) = 0;
    // The file of index has been committed.
    virtual void Imported(int index, const FileFields& fields) = 0;
    // False once the operator asked the run to stop (after the current file).
    virtual bool KeepRunning() = 0;
    virtual void Failed(Failure failure) = 0;
};

struct ImportSettings {
    QString groupPath;        // fz of every new row
    bool checkDuplicates = false;  // ask about a name already stored, instead of skipping it
    qint64 sizeLimitMB = 0;
    QString operatorName;
};

struct ImportSummary {
    enum class End {
        Done,       // every file was handled, or the operator stopped the run
        Cancelled,  // an outside copy was cancelled or failed: the run ended early
        Failed,     // a folder, the old copy, the insert or the counter failed
    };
    End end = End::Done;
    int files = 0;       // N
    int duplicates = 0;  // skipped because of a name (or an outside copy) already there
    int imported = 0;    // committed rows
    qint64 total = 0;    // bytes of the files that passed the duplicate test
    // Failed by the database: the file in hand, and whether the server did
    // not confirm its commit (it may be stored, under number unknownNumber).
    QString stoppedAt;
    bool unknown = false;
    QString unknownNumber;
};

// The sum of the files' sizes (a file that cannot be read counts as 0).
qint64 TotalSizeOf(const QStringList& paths);

// The summary box's text.
QString ImportSummaryText(const ImportSummary& summary);

// Imports every path in order. Contents are streamed into the row or
// copied outside, never read whole into memory; a number is consumed only
// by a committed row.
ImportSummary ImportFiles(DocumentDatabase& db, const QStringList& paths, const ImportSettings& settings,
                          ImportPrompts& prompts);

}  // namespace mx
