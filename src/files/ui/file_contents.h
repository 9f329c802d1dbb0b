#pragma once
// The contents of the file the record panel shows, as the operator works
// with them: preparing a chosen source, placing the contents of a new or
// changed file, opening a stored file into its working copy, launching it,
// saving it elsewhere and deleting the selected files. The work on disk is
// in files/content_service.h and the statements in files/file_store.h; these
// routines hold the questions and messages and update the panes.

#include "files/content_service.h"
#include "files/file_store.h"

#include <QString>
#include <optional>

class QWidget;

namespace mx {

struct Workspace;

// The content service's questions and reports as message boxes, with the
// system's texts, and its outside copies as shell copies with their progress.
class ContentPromptsUi : public ContentPrompts {
public:
    explicit ContentPromptsUi(QWidget* parent = nullptr) : parent_(parent) {}
    void Tell(Notice notice) override;
    bool Ask(Question question) override;
    bool CopyOutside(const QString& source, const QString& target) override;
    bool CopyOutsideWithDigest(const QString& source, const QString& target, QString* digest) override;
    void TellDiskFull(const QString& folder) override;

private:
    QWidget* parent_;
};

// The current file's copy outside the database: the outside copy of an
// opened large file, or a large source just prepared; empty otherwise.
QString& OutsidePath();

// What the record panel shows, so that storing, launching and saving always
// work on that file and never on another one's copies.
ShownFile& ShownFileState();
// Forgets the shown file (the panel was cleared).
void ForgetShownFile();

// The file chosen in the open dialog: fills name, type and size of the
// record panel, makes the working copy of a file that is not large, sets
// OutsidePath and shows the icon. 1 when prepared, 0 after a message.
int PrepareUpload(Workspace& workspace, const QString& source);

// The contents of a new file for the signed-in session (step A4 of
// storing): nullopt after a message or a No answer.
std::optional<StoredContents> PlaceNewContents(const QString& source, const QString& bh, const QString& mc,
                                               const QString& lx);
// The contents of a change of the shown file (step M2 of storing): nullopt
// after a message.
std::optional<ChangedContents> PlaceChangedContents(const QString& bh, const QString& mc, const QString& lx);
// Stores the change of the shown file with its contents, provided its row
// is still as it was opened (anything but Stored: nothing was stored). The
// shown file then names the stored contents and the row as stored.
UpdateResult StoreChangedFile(qint64 id, const FileFields& fields, const ChangedContents& placed,
                              const QString& stamp);

// The file list's current row into the record panel, its working copy (or
// outside copy) ready, its icon shown, its view count raised, its opening
// logged. True when the panel shows that row's file afterwards.
bool OpenCurrentFile(Workspace& workspace);
// The file list's double click and the file menu "打开": the permission,
// OpenCurrentFile and the panel's viewing state.
void OpenFileEntry(Workspace& workspace);
// The shown file opened with its associated program.
void LaunchCurrentFile(Workspace& workspace);
// The shown file copied to a place the operator chooses.
void SaveCurrentFileAs(Workspace& workspace);
// The file menu "另存为...": the current row opened first when the panel
// does not show it, then SaveCurrentFileAs.
void SaveAsEntry(Workspace& workspace);
// The selected rows of the file list deleted with their outside copies.
void DeleteSelectedFiles(Workspace& workspace);

}  // namespace mx
