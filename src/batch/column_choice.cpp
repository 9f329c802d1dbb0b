#include "batch/column_choice.h"

#include "platform/ini_file.h"

namespace mx {

namespace {

const QString kSection = QStringLiteral("dc");
const QString kNothing = QStringLiteral("0");
const QString kComma = QStringLiteral("，");

}  // namespace

QString ColumnChoiceFile(const QString& programFolder)
{
    return programFolder + QStringLiteral("/dc.dat");
}

QString ReadColumnChoice(const QString& file, const QString& listTitle)
{
    return platform::IniFile::Read(file, kSection, listTitle, kNothing);
}

bool WriteColumnChoice(const QString& file, const QString& listTitle, bool remember, const QStringList& tickedTitles)
{
    return platform::IniFile::Write(file, kSection, listTitle, remember ? ColumnChoiceValue(tickedTitles) : kNothing);
}

QString ColumnChoiceValue(const QStringList& tickedTitles)
{
    QString value;
    for (const QString& title : tickedTitles)
        value += title + kComma;
    return value;
}

ColumnChoice ReadChoiceValue(const QString& value, const QStringList& titles)
{
    ColumnChoice choice;
    if (value == kNothing)
        return choice;
    choice.remembered = true;
    QStringList parts = value.split(kComma);
    if (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    QList<bool> ticked(titles.size(), false);
    for (const QString& part : parts) {
        for (int c = 0; c < titles.size(); ++c) {
            if (titles[c].startsWith(part, Qt::CaseInsensitive)) {
                ticked[c] = true;
                break;
            }
        }
    }
    for (int c = 0; c < titles.size(); ++c) {
        if (ticked[c])
            choice.ticked.append(c);
    }
    choice.all = !titles.isEmpty() && choice.ticked.size() == titles.size();
    return choice;
}

}  // namespace mx
