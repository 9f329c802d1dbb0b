// The launcher entry: key values escaped as the Desktop Entry format asks.
#include "platform/desktop_entry.h"

#include <QSaveFile>

namespace mx::platform {

namespace {

// A value of type string: backslashes and control characters escaped.
QString stringValue(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        default: out += c;
        }
    }
    return out;
}

// One argument of Exec: always quoted, the characters the format reserves
// inside quotes escaped, "%" doubled (no field code is meant).
QString execArgument(const QString& argument)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            out += QLatin1Char('%');
        out += c;
    }
    return out + QLatin1Char('"');
}

}  // namespace

QString DesktopEntryText(const QString& programFolder)
{
    const QString lines[] = {
        QStringLiteral("[Desktop Entry]"),
        QStringLiteral("Type=Application"),
        QStringLiteral("Version=1.0"),
        QStringLiteral("Name=墨匣文件管理系统"),
        QStringLiteral("GenericName=文件管理系统"),
        QStringLiteral("Comment=单机版文件档案管理：分组存放、描述、查找和导出文件"),
        QStringLiteral("Exec=") + stringValue(execArgument(programFolder + QStringLiteral("/moxia"))),
        QStringLiteral("Path=") + stringValue(programFolder),
        QStringLiteral("Icon=") + stringValue(programFolder + QStringLiteral("/moxia.png")),
        QStringLiteral("Terminal=false"),
        QStringLiteral("Categories=Office;"),
        QStringLiteral("StartupWMClass=moxia"),
    };
    QString out;
    for (const QString& line : lines)
        out += line + QLatin1Char('\n');
    return out;
}

bool WriteDesktopEntry(const QString& programFolder)
{
    QSaveFile file(programFolder + QStringLiteral("/moxia.desktop"));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray text = DesktopEntryText(programFolder).toUtf8();
    if (file.write(text) != text.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}  // namespace mx::platform
