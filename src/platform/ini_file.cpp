// Private-profile INI files read and written by our own code: QSettings
// would escape non-ASCII keys, and the files must stay plain UTF-8 text.

#include "platform/ini_file.h"

#include "platform/paths.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace mx::platform {

namespace {

// Counted in UTF-8 bytes, not characters: 10240 ASCII letters fit, but just 3413 three-byte
// characters (10239 bytes). capped applies it when a value is read.
constexpr qsizetype kMaxValueBytes = 10240;
const QByteArray kBom("\xEF\xBB\xBF");

// What Write needs to rebuild the file. The defaults (no mark, plain "\n") serve a file that does
// not exist yet.
struct IniText {
    QStringList lines;  // without line ends
    bool bom = false;
    bool crlf = false;
};

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The section named by a "[name]" line; a null view for other lines.
QStringView sectionOf(QStringView line)
{
    const QStringView trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1Char('[')))
        return {};
    const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
    if (close < 0)
        return {};
    const QStringView name = trimmed.mid(1, close - 1).trimmed();
    // "[]" is a header with an empty name. It must be a non-null view, since callers take null to
    // mean "not a header".
    return name.isNull() ? QStringView(u"") : name;
}

// Splits a "key=value" line; false for lines that hold no key.
bool splitKey(QStringView line, QStringView* key, QStringView* value)
{
    // The first "=" divides the line: "a = b=c" gives the key "a" and the value " b=c", whose
    // leading space is kept.
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0)
        return false;
    *key = line.left(equals).trimmed();
    if (key->startsWith(QLatin1Char(';')))
        return false;
    *value = line.mid(equals + 1);
    return true;
}

IniText parse(const QByteArray& bytes)
{
    IniText text;
    QByteArray body = bytes;
    if (body.startsWith(kBom)) {
        text.bom = true;
        body.remove(0, kBom.size());
    }
    // One "\r\n" anywhere marks the whole file, so Write gives a file with mixed ends "\r\n"
    // throughout.
    text.crlf = body.contains("\r\n");
    const QString all = QString::fromUtf8(body);
    text.lines = all.split(QLatin1Char('\n'));
    // "a\nb\n" splits into "a", "b" and "". The last is dropped because Write ends each line
    // itself; kept, it would add a blank line at every write.
    if (!text.lines.isEmpty() && text.lines.last().isEmpty())
        text.lines.removeLast();  // the file's final line end
    for (QString& line : text.lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return text;
}

QString capped(QStringView value)
{
    QByteArray utf8 = value.toUtf8();
    if (utf8.size() <= kMaxValueBytes)
        return value.toString();
    qsizetype cut = kMaxValueBytes;
    // The byte at cut is the first one dropped. If it continues a character, cut moves back to
    // that character's first byte: with 3414 three-byte characters (10242 bytes) it goes from
    // 10240 to 10239, and 3413 whole characters remain.
    while (cut > 0 && (uchar(utf8.at(cut)) & 0xC0) == 0x80)
        --cut;  // keep whole characters
    utf8.truncate(cut);
    return QString::fromUtf8(utf8);
}

}  // namespace

QString IniFile::Read(const QString& path, const QString& section, const QString& key,
                      const QString& defaultValue)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return defaultValue;
    const IniText text = parse(file.readAll());
    const QString wantedSection = section.trimmed();
    const QString wantedKey = key.trimmed();
    bool inSection = false;
    // The first match wins, and sections that repeat a name are all searched. Keys above the first
    // header belong to no section. A key with nothing after "=" gives an empty text, not
    // defaultValue.
    for (const QString& line : text.lines) {
        const QStringView name = sectionOf(line);
        if (!name.isNull()) {
            inSection = sameName(name, wantedSection);
            continue;
        }
        QStringView lineKey, value;
        if (inSection && splitKey(line, &lineKey, &value) && sameName(lineKey, wantedKey))
            return capped(value);
    }
    return defaultValue;
}

bool IniFile::Write(const QString& path, const QString& section, const QString& key, const QString& value)
{
    // Names and values that could not be read back as written are refused.
    auto breaksLine = [](const QString& s) { return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r')); };
    const QString trimmedKey = key.trimmed();
    const QString trimmedSection = section.trimmed();
    // An "=" in the key would split the line too early, a leading ";" would make it a comment, and
    // a leading "[" could make it a header. A "]" would end the section name early.
    if (trimmedKey.isEmpty() || trimmedKey.contains(QLatin1Char('=')) || trimmedKey.startsWith(QLatin1Char('['))
        || trimmedKey.startsWith(QLatin1Char(';')) || breaksLine(trimmedKey) || trimmedSection.contains(QLatin1Char(']'))
        || breaksLine(trimmedSection) || breaksLine(value))
        return false;

    IniText text;
    QFile existing(path);
    if (existing.exists()) {
        // An existing file that cannot be read must stop the write: going on with no lines would
        // replace all its settings with the one new key.
        if (!QFileInfo(path).isWritable() || !existing.open(QIODevice::ReadOnly))
            return false;
        text = parse(existing.readAll());
        existing.close();
    }

    const QString newLine = trimmedKey + QLatin1Char('=') + value;
    qsizetype sectionStart = -1;  // index of the header line
    // A new key goes right after this line, ahead of the blank lines that part two sections: in
    // "[A]", "x=1", "", "[B]" it is 1, so the key is inserted at index 2.
    qsizetype lastContent = -1;   // last non-blank line of the section
    bool done = false;
    for (qsizetype i = 0; i < text.lines.size() && !done; ++i) {
        const QString& line = text.lines.at(i);
        const QStringView name = sectionOf(line);
        if (!name.isNull()) {
            if (sectionStart >= 0)
                break;  // the section ended without the key
            if (sameName(name, trimmedSection)) {
                sectionStart = i;
                lastContent = i;
            }
            continue;
        }
        if (sectionStart < 0)
            continue;
        if (!line.trimmed().isEmpty())
            lastContent = i;
        QStringView lineKey, lineValue;
        if (splitKey(line, &lineKey, &lineValue) && sameName(lineKey, trimmedKey)) {
            // The whole line is replaced, so the key takes the caller's spelling. The views into
            // the old text are invalid from here; done ends the loop before they are used again.
            text.lines[i] = newLine;
            done = true;
        }
    }
    if (!done) {
        if (sectionStart >= 0) {
            text.lines.insert(lastContent + 1, newLine);
        } else {
            text.lines.append(QLatin1Char('[') + trimmedSection + QLatin1Char(']'));
            text.lines.append(newLine);
        }
    }

    const QByteArray eol = text.crlf ? QByteArray("\r\n") : QByteArray("\n");
    QByteArray out;
    if (text.bom)
        out += kBom;
    for (const QString& line : std::as_const(text.lines)) {
        out += line.toUtf8();
        out += eol;
    }

    // QSaveFile writes to a temporary file and puts it in place at commit, so a failure before
    // that leaves the old file whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(out) != out.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QString ReadConfig(const QString& section, const QString& key, const QString& defaultValue)
{
    return IniFile::Read(ConfigPath(), section, key, defaultValue);
}

bool WriteConfig(const QString& section, const QString& key, const QString& value)
{
    return IniFile::Write(ConfigPath(), section, key, value);
}

QString ReadConfigPath(const QString& section, const QString& key, const QString& defaultPath)
{
    // The default goes through ResolvedPath too, so a relative defaultPath is also joined to the
    // program folder.
    return ResolvedPath(ReadConfig(section, key, defaultPath));
}

bool WriteConfigPath(const QString& section, const QString& key, const QString& path)
{
    return WriteConfig(section, key, StoredPath(path));
}

}  // namespace mx::platform
