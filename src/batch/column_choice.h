#pragma once
// The operator's choice of exported columns, remembered between uses in the
// column choice file "dc.dat" beside the program: an INI file with section
// "dc", one key per list title, its value "0" (nothing remembered) or the
// titles of the ticked columns, each followed by a full-width comma "，".

#include <QList>
#include <QString>
#include <QStringList>

namespace mx {

// The file beside the program.
QString ColumnChoiceFile(const QString& programFolder);

// The value kept for the list title; "0" when there is none.
QString ReadColumnChoice(const QString& file, const QString& listTitle);
// remember: the titles, each followed by "，"; otherwise "0". False when the
// file cannot be written.
bool WriteColumnChoice(const QString& file, const QString& listTitle, bool remember, const QStringList& tickedTitles);

// The value for the ticked titles: each followed by "，", the last included.
QString ColumnChoiceValue(const QStringList& tickedTitles);

// What a kept value ticks among the column titles of the list.
struct ColumnChoice {
    bool remembered = false;  // the value is not "0": 保存配置 starts ticked
    QList<int> ticked;        // the columns ticked, ascending
    bool all = false;         // every column is ticked: 全部选中 starts ticked
};
// Each part of the value ticks the first column whose title begins with it
// (without regard to case); a part that matches no title ticks nothing.
ColumnChoice ReadChoiceValue(const QString& value, const QStringList& titles);

}  // namespace mx
