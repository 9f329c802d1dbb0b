#pragma once
// The freedesktop launcher entry of a program folder: "moxia.desktop" beside
// the program, naming the executable, the icon and the working folder by
// their full paths, so that a desktop's menu and task bar show the program
// with its name and icon once the file is copied to
// ~/.local/share/applications/.

#include <QString>

namespace mx::platform {

// The text of the entry for the program folder (no trailing "/").
QString DesktopEntryText(const QString& programFolder);

// Writes folder + "/moxia.desktop"; false when it cannot be written.
bool WriteDesktopEntry(const QString& programFolder);

}  // namespace mx::platform
