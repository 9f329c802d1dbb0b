#pragma once
// Shell services: opening a file with its associated program, the shell
// copy with its own progress dialog and a file's associated icon (the copy
// with a progress routine is in platform/file_copy.h).

#include "platform/file_copy.h"

#include <QIcon>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace mx::platform {

// Opens the file with the program the desktop associates with its type.
// False when the file is missing or the desktop has no way to open it (no
// program is associated with its type).
bool OpenWithAssociatedProgram(const QString& path);

// Copies one file with a cancellable progress dialog. When the target exists
// the operator is asked whether to replace it (through MessageBox). Returns
// false on failure, refusal or cancel (a partly written target is removed).
// seen gets every chunk as it is written.
bool ShellCopy(const QString& source, const QString& target, QWidget* parent = nullptr, const CopiedBytes& seen = {});

// The icon the desktop associates with the file's type (a fallback icon of
// our own when the theme has none).
QIcon AssociatedIcon(const QString& path);
// The icon of a file type by its extension (without the dot), as
// AssociatedIcon finds it for a file of that name; kept per type.
QIcon TypeIcon(const QString& extension);

// Test seam for OpenWithAssociatedProgram: while installed, nothing is
// launched and every path is recorded; with setNoProgram(true) each open
// fails as it does where no program is associated with the type.
class ShellHook {
public:
    static void install();
    static void uninstall();
    static bool installed();
    static QStringList opened();
    static void clear();
    static void setNoProgram(bool none);
};

}  // namespace mx::platform
