#pragma once
// The skin files of the program folder's Hf/ and the setting that names the
// skin attached at start-up (Config.ini, section "HF", key "hf").

#include <QString>
#include <QStringList>

namespace mx {

// The program folder + "/Hf/".
QString SkinFolder();

// The names of the "*.she" files of the skin folder, with their extension.
QStringList ListSkinFiles();

// The skin to attach at start-up: the setting (kept relative to the program
// folder when inside it, read back as a full path), or the working folder +
// "/Hf/pixos.she" when the key is missing. Empty means no skin.
QString ReadSkinSetting();
bool WriteSkinSetting(const QString& path);

// The item to select for the setting: the first of items that begins with
// the setting's file name (the text after its last "/" or "\"), compared
// without regard to case; -1 when none does or the setting names no file
// (empty, or a folder).
int SkinItemForSetting(const QStringList& items, const QString& setting);

// Deletes the skin folder's file of that name.
bool DeleteSkinFile(const QString& item);

enum class SkinRename { Renamed, BadName, NameTaken, Failed };

// Moves the skin folder's file item to newName + ".she". A name that would
// leave the folder or hide the file is refused, and so is a name already
// taken (nothing is overwritten).
SkinRename RenameSkinFile(const QString& item, const QString& newName);

}  // namespace mx
