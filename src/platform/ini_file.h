#pragma once
// Private-profile INI files (Config.ini, dc.dat): plain UTF-8 "key=value"
// lines under "[section]" headers. Sections and keys match without regard
// to case; values hold at most 10240 bytes; a write keeps every other line
// of the file as it was.

#include <QString>

namespace mx::platform {

class IniFile {
public:
    static QString Read(const QString& path, const QString& section, const QString& key,
                        const QString& defaultValue = {});
    // False when the file cannot be written.
    static bool Write(const QString& path, const QString& section, const QString& key, const QString& value);
};

// Config.ini beside the program.
QString ReadConfig(const QString& section, const QString& key, const QString& defaultValue = {});
bool WriteConfig(const QString& section, const QString& key, const QString& value);

// A path of Config.ini (the database, the skin): stored relative to the
// program folder when it lies inside it, read back as a full path
// (StoredPath / ResolvedPath of platform/paths.h); a missing key gives
// defaultPath.
QString ReadConfigPath(const QString& section, const QString& key, const QString& defaultPath = {});
bool WriteConfigPath(const QString& section, const QString& key, const QString& path);

}  // namespace mx::platform
