#pragma once
// Storing and retrieving the contents of the file the record panel shows:
// preparing a chosen source, placing the contents of a new or changed file
// (in the row, or as an outside copy in Data/Lf/<bh>/), opening a stored
// file into its working copy, launching it, saving it elsewhere and deleting
// the selected files. The statements are in file_store.h; these routines
// hold the questions and messages.

#include "files/file_store.h"

#include <QString>
#include <optional>

namespace mx {

// The current file's copy outside the database: the outside copy of an
// opened large file, or a large source just prepared; empty otherwise.
QString& OutsidePath();

// What the record panel shows, so that storing, launching and saving always
// work on that file and never on another one's copies.
struct ShownFile {
    qint64 id = 0;          // the wj row shown; 0 for none (or a new file)
    QString bh;             // the number its working copy belongs to
    QString storedLj;       // the row's lj as stored (empty: contents in the row)
    bool outsideMissing = false;  // the outside copy was not found when opening
    QString workingCopy;    // the working copy made for it (empty: none)
    QString source;         // the source chosen with the open dialog
    bool sourceLarge = false;
    bool sourcePicked = false;  // a source was prepared since the file was opened
    bool storedOutside() const { return !storedLj.isEmpty(); }
};
ShownFile& ShownFileState();
// Forgets the shown file (the panel was cleared).
void ForgetShownFile();

// A filter of the open dialogs in the stored form "text|*.a;*.b|..." in the
// form of the dialogs ("text (*.a *.b);;..."); empty means every file.
QString DialogFilterText(const QString& storedFilter);

// The file chosen in the open dialog: fills name, type and size of the
// record panel, makes the working copy of a file that is not large, sets
// OutsidePath and shows the icon. 1 when prepared, 0 after a message.
int PrepareUpload(const QString& source);

// The contents of a new file (step A4 of storing): nullopt after a message
// or a No answer.
std::optional<StoredContents> PlaceNewContents(const QString& source, const QString& bh, const QString& mc,
                                               const QString& lx);

// The contents of a changed file and what must happen around storing them.
struct ChangedContents {
    StoredContents contents;
    QString stagedCopy;   // a new outside copy, moved to contents.lj when the change is stored
    QString removeAfter;  // an old outside folder or copy, deleted once the change is stored
};
// Step M2 of storing: nullopt after a message.
std::optional<ChangedContents> PlaceChangedContents(const QString& bh, const QString& mc, const QString& lx);
// Stores the change of the shown file with its contents; false when nothing
// was stored (the staged copy is then removed again).
bool StoreChangedFile(qint64 id, const FileFields& fields, const ChangedContents& placed, const QString& stamp);

// The file list's current row into the record panel, its working copy (or
// outside copy) ready, its icon shown, its view count raised, its opening
// logged. True when the panel shows that row's file afterwards.
bool OpenCurrentFile();
// The file list's double click and the file menu "打开": the permission,
// OpenCurrentFile and the panel's viewing state.
void OpenFileEntry();
// The shown file opened with its associated program.
void LaunchCurrentFile();
// The shown file copied to a place the operator chooses.
void SaveCurrentFileAs();
// The file menu "另存为...": the current row opened first when the panel
// does not show it, then SaveCurrentFileAs.
void SaveAsEntry();
// The selected rows of the file list deleted with their outside copies.
void DeleteSelectedFiles();

}  // namespace mx
