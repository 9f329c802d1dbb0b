#pragma once
// The steps around an outside copy in Lf/<bh>/, ordered so that the
// committed rows always find complete copies, and the recovery of the steps
// a kill cut off.
//
// A new copy is written into the staging area Data/Lf.staged/<bh>/<name>,
// and the row is committed naming it there; only then is it moved to
// Data/Lf/<bh>/<name> (replacing an older copy of that name in one step)
// and the row's lj set to that place. A copy (or the whole folder of a
// number) that goes with a change or a delete is moved into the set-aside
// area Data/Lf.aside/<bh>/ before the commit and removed after it. Both
// areas lie beside Data/Lf, so no stored file name can ever collide with
// their entries, and the database alone decides what each of them is:
// - a staged copy a row names is moved into place; one no row names was
//   never committed and is removed;
// - a set-aside copy that a row still names (and that is not in its place)
//   is put back; any other was given up by a committed change and goes.

#include <QString>
#include <QStringList>
#include <functional>

namespace mx {

class DocumentDatabase;

// The areas lie beside Lf/ in OutsideBase() (file_contents_paths.h). In a
// shared folder each workstation has its own folder in each area
// (Lf.staged/<workstation>/<bh>/...), which only its own recovery looks at.
//
// The name of this workstation's folder: its host name and a digest of its
// program folder.
QString WorkstationTag();
// OutsideBase()/Lf.staged/[<workstation>/]<bh>/<fileName> (empty when a part is not safe).
QString StagedCopyPath(const QString& bh, const QString& fileName);
// True when lj names a copy in a staging area (of this or another program
// folder or workstation): the row's change was committed but not yet finished.
bool IsStagedCopyPath(const QString& lj);
// OutsideBase()/Lf.aside/[<workstation>/]<bh>/, and the place of one file in it.
QString SetAsideFolder(const QString& bh);
QString SetAsidePath(const QString& bh, const QString& fileName);

// Renames from to to in one step (replacing a file at to); false on a failure.
bool MovePath(const QString& from, const QString& to);
// Removes a file, or a folder with everything in it.
void RemovePath(const QString& path);
// Flushes the entries of path's folder and of the folders above it up to
// OutsideBase() to the disk, so that a copy just made or moved there keeps
// its name through a power cut (its bytes are flushed by the copy). False
// when one of them cannot be flushed.
bool SyncCopyFolders(const QString& path);

// A copy, or the folder of a number (a path ending in "/"), moved into the
// set-aside area while a change or delete of its row is committed: put
// back when the row stays as it was, removed once the commit is done.
class SetAsideCopy {
public:
    // False when it cannot be moved (nothing moved then). An empty path
    // sets nothing aside.
    bool take(const QString& path, const QString& bh);
    void restore();
    void discard();

private:
    void tidy();
    QString bh_;
    QString original_;
    QString aside_;
};

// Removes a staged copy no row was committed with.
void DropStagedCopy(const QString& staged);
// Moves a staged copy not yet committed to the staging place of number bh
// (an add that takes the next number). Its new path, or "" when it cannot
// be moved (it then stays where it was).
QString RestageCopy(const QString& staged, const QString& bh);

// Moves the staged copy row id names into Data/Lf/<bh>/ and lets the row
// name it there. The row's lj afterwards (stagedLj when the move failed:
// the row then still names its complete staged copy).
QString MoveStagedIntoPlace(DocumentDatabase& db, qint64 id, const QString& bh, const QString& stagedLj);

// What a recovery pass did, one line per copy.
struct OutsideRecovery {
    QStringList finished;  // staged copies moved into place for their rows
    QStringList restored;  // set-aside copies put back for rows that still name them
    QStringList removed;   // staged and set-aside copies no row names
    bool failed = false;   // rows could not be read: the copies they decide on were left as they are
    bool empty() const { return finished.isEmpty() && restored.isEmpty() && removed.isEmpty() && !failed; }
    // One text for the log ("" when nothing was done).
    QString LogText() const;
};

// Finishes, undoes or removes what interrupted adds, changes and deletes
// left in the staging and set-aside areas, as the rows decide: for every
// number, or for the number bh alone (before a change or delete of it).
OutsideRecovery RecoverOutsideCopies(DocumentDatabase& db, const QString& bh = QString());

// The points between the steps of storing and deleting an outside copy.
enum class OutsideStep {
    Staged,     // the new copy is complete in the staging area
    Restaged,   // an add's staged copy is moved to the number it takes; not yet committed
    SetAside,   // the copy that goes is set aside; the row is not yet committed
    Committed,  // the row is committed (naming a staged copy, or deleted)
    AsideGone,  // the set-aside copy is removed
    MovedIn,    // the staged copy is in its place; the row still names the staged one
};
// For tests: called at each step; a false answer abandons the work right
// there, leaving the disk and the database as a kill at that point would.
// An empty hook (the default) lets every step through.
void SetOutsideStepHook(std::function<bool(OutsideStep)> hook);
// False when the hook stops the work at step.
bool PassOutsideStep(OutsideStep step);

}  // namespace mx
