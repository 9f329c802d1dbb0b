#pragma once
// Where the contents of a stored file live on disk: the working copy under
// the private temporary folder, the outside copy in the large-file folder
// Data/Lf/<bh>/ under the program folder, and the storage rule between the
// row and that folder. Every path is built from parts checked here, so a
// name, type, file number or operator name can never lead out of its folder.

#include "common/size_text.h"

#include <QString>

namespace mx {

// True when part can name one entry inside a folder: not empty, not "." or
// "..", no path separator, no control character, no character the file
// system refuses, at most 255 bytes. *why says what is wrong.
bool IsSafePathPart(const QString& part, QString* why = nullptr);

// The file name of a stored file: mc + "." + lx, or mc alone when the type is
// empty.
QString StoredFileName(const QString& mc, const QString& lx);

// A file name that can be used as it is: every separator and control
// character replaced by "_", and "." or ".." (or nothing) given as "_".
QString SafeFileName(const QString& name);

// The name and type of a source path: the part after the last separator up
// to its last ".", and the part after that ".". A file name without "." (or
// with its only "." in front, as ".profile") gives the whole name and an
// empty type.
void SplitSourceName(const QString& path, QString* mc, QString* lx);

// The text after the last "/" or "\" of a path.
QString FileNameOfPath(const QString& path);

// The working folder of an operator and file number (with a trailing "/"),
// created with every missing level. Empty when a part is not safe or the
// folder cannot be made.
QString MakeWorkingFolder(const QString& operatorName, const QString& bh);
// The working copy's path, or empty when a part is not safe. Nothing is made.
QString WorkingCopyPath(const QString& operatorName, const QString& bh, const QString& fileName);

// Where the outside copies of the open archive are kept. An archive in a
// file keeps them in the program folder's Data/Lf/. An archive on a server
// keeps them in Lf/ of the shared folder that Config.ini names (lfdir), which
// every workstation reaches, or has none: every file goes into the server.
// Set at start-up; the program folder's Data until then.
enum class OutsideKeeping {
    DataFolder,    // ProgramFolder()/Data
    SharedFolder,  // the shared folder of a server archive
    InServer,      // no outside copies: files of any size go into the server
};
void SetOutsideKeeping(OutsideKeeping keeping, const QString& sharedFolder = QString());
OutsideKeeping CurrentOutsideKeeping();
// The folder holding Lf/ and its staging and set-aside areas (no trailing
// "/"): the shared folder, else ProgramFolder()/Data (where the outside
// copies of rows stored before stay readable when nothing new goes there).
QString OutsideBase();
// The shared folder as Config.ini gives it ("date", "lfdir"; a relative path
// is taken below the program folder); "" when none is set.
QString ConfiguredSharedFolder();
// Whether the shared folder can be used: it exists, is a folder and takes a
// file. False with *why saying what is wrong.
bool SharedFolderUsable(const QString& folder, QString* why = nullptr);
// Reads the keeping of an archive from its address (a server or a file) and
// Config.ini, and sets it. False when a shared folder is set but cannot be
// used (*why says why): nothing is set then, so nothing falls back silently.
bool SetOutsideKeepingFor(const QString& databasePath, QString* why = nullptr);

// OutsideBase()/Lf/<bh>/ (empty when bh is not safe).
QString LargeFileFolder(const QString& bh);
// OutsideBase()/Lf/<bh>/<fileName> (empty when a part is not safe).
QString LargeFilePath(const QString& bh, const QString& fileName);

// The outside copy of a row whose lj is not empty, always one of this
// archive's own: OutsideBase()/Lf/<bh>/<name of lj> when it is there (also
// in a copied or restored program folder, whatever folder lj was written
// in), else a staged copy lj names, found in this archive's own staging
// area, else lj itself when it lies in this archive's folders (the shared
// folder, the program folder). When none is there, the place below
// OutsideBase() it belongs (which does not exist), or "" when that cannot
// be formed: a copy of another program folder is never read, launched or
// counted. The stored text is never changed.
QString ResolveOutsidePath(const QString& lj, const QString& bh);

// The most bytes kept inside the database (common/size_text.h).
inline constexpr qint64 kLargestInsideBytes = kLargestSizeLimitMB * 1048576;

// The storage rule: a file of n bytes is large (kept in Lf/) when it has
// more than limitMB x 1048576 bytes, or more than an archive in a file takes;
// never when the archive keeps every file in the server.
bool IsLargeSize(qint64 n, qint64 limitMB);

// The size of a file in bytes (from stat, the file is not opened); 0 when
// it is no readable file.
qint64 FileSizeOf(const QString& path);

// True when a regular file exists at path.
bool FileThere(const QString& path);

}  // namespace mx
