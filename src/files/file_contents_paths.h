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

// ProgramFolder()/Data/Lf/<bh>/ (empty when bh is not safe).
QString LargeFileFolder(const QString& bh);
// ProgramFolder()/Data/Lf/<bh>/<fileName> (empty when a part is not safe).
QString LargeFilePath(const QString& bh, const QString& fileName);

// The outside copy of a row whose lj is not empty: lj itself when the file
// is there, else the same name at Data/Lf/<bh>/ under the current program
// folder when that is there (an archive restored into another folder). When
// neither exists, lj as stored. The stored text is never changed.
QString ResolveOutsidePath(const QString& lj, const QString& bh);

// The most bytes kept inside the database (common/size_text.h).
inline constexpr qint64 kLargestInsideBytes = kLargestSizeLimitMB * 1048576;

// The storage rule: a file of n bytes is large (kept in Data/Lf/) when it
// has more than limitMB x 1048576 bytes, or more than the database takes.
bool IsLargeSize(qint64 n, qint64 limitMB);

// The size of a file in bytes; 0 when it cannot be opened for reading.
qint64 FileSizeOf(const QString& path);

// True when a regular file exists at path.
bool FileThere(const QString& path);

}  // namespace mx
