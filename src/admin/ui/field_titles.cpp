#include "admin/ui/field_titles.h"

#include "common/session.h"
#include "files/ui/record_panel.h"
#include "platform/ui/ui_helpers.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace mx {

void LoadFieldTitles(RecordPanel* panel)
{
    Session& s = session();
    s.CustomFieldNumbers.clear();
    if (!panel || !s.db)
        return;
    const std::vector<FieldTitle> rows = ReadFieldTitles(*s.db);
    for (int i = 1; i <= 15; ++i) {
        QLabel* label = panel->customLabel(i);
        if (!label)
            continue;
        if (size_t(i) <= rows.size()) {
            label->setText(rows[size_t(i - 1)].title);
            s.CustomFieldNumbers.append(QString::number(rows[size_t(i - 1)].number));
        } else {
            label->setText(QString());
        }
        platform::SetCaption(label, panel->customBox(i));
        // The field's button and date box are told by its title too.
        const QString title = label->text();
        panel->customButton(i)->setAccessibleName(title + (i <= 12 ? QStringLiteral("选择") : QStringLiteral("日期选择")));
        if (QDateEdit* date = i > 12 ? panel->dateBox(i - 12) : nullptr)
            date->setAccessibleName(title);
        if (label->text().isEmpty()) {
            panel->customBox(i)->hide();
            panel->customButton(i)->hide();
        }
    }
}

}  // namespace mx
