/*
 * Puts the stored titles on the record panel's labels and refills the session's list of field
 * numbers alongside them. The rows are read whole and sorted first, then dealt out to the 15
 * fields by position; fields left without a title lose their edit box and button.
 */
#include "admin/field_titles.h"

#include "app/session.h"
#include "db/document_database.h"
#include "files/record_panel.h"
#include "platform/ui_helpers.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <utility>
#include <vector>

namespace mx {

void LoadFieldTitles(RecordPanel* panel)
{
    Session& s = session();
    // Cleared before the checks, so an early return leaves no numbers from a previous load.
    s.CustomFieldNumbers.clear();
    if (!panel || !s.db)
        return;
    DocumentDatabase& db = *s.db;
    std::vector<std::pair<qint64, QString>> rows;  // bh, btm
    const int h = OpenCurrentResultSet(QStringLiteral("select btm,bh from lbsz where bh between 6 and 20 and bm='wj'"));
    if (h) {
        for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h))
            rows.emplace_back(db.ReadInt(h, 2), db.ReadText(h, 1));
        db.CloseTable(h);
    }
    // The statement has no order of its own, and the loop below depends on ascending bh.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (int i = 1; i <= 15; ++i) {
        QLabel* label = panel->customLabel(i);
        if (!label)
            continue;
        // Position decides, not the number: with rows 6, 7 and 9, field 3 shows the title of bh 9.
        if (size_t(i) <= rows.size()) {
            label->setText(rows[size_t(i - 1)].second);
            s.CustomFieldNumbers.append(QString::number(rows[size_t(i - 1)].first));
        } else {
            label->setText(QString());
        }
        platform::SetCaption(label, panel->customBox(i));
        // The field's button and date box are told by its title too.
        const QString title = label->text();
        panel->customButton(i)->setAccessibleName(title + (i <= 12 ? QStringLiteral("选择") : QStringLiteral("日期选择")));
        // Fields 13 to 15 use date boxes 1 to 3.
        if (QDateEdit* date = i > 12 ? panel->dateBox(i - 12) : nullptr)
            date->setAccessibleName(title);
        // A stored but blank title is hidden too, while its number stays in CustomFieldNumbers.
        if (label->text().isEmpty()) {
            panel->customBox(i)->hide();
            panel->customButton(i)->hide();
        }
    }
}

QStringList SplitFieldOptions(const QString& nr)
{
    QStringList pieces = nr.split(QLatin1Char('|'));
    if (!pieces.isEmpty() && pieces.last().isEmpty())
        pieces.removeLast();
    return pieces;
}

}  // namespace mx
