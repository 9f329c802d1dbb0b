/*
 * Looks up the main window's menus, entries, toolbar labels and status parts in the lists that
 * Workspace holds. A failed lookup gives null or an empty text, so callers must test the pointers.
 */
#include "common/ui/workspace.h"

#include "platform/ui/click_label.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

namespace mx {

QMenu* Workspace::menu(const QString& title) const
{
    for (QMenu* m : menus) {
        if (m->title() == title)
            return m;
    }
    return nullptr;
}

QAction* Workspace::menuAction(const QString& menuTitle, const QString& entry) const
{
    QMenu* m = menu(menuTitle);
    if (!m)
        return nullptr;
    for (QAction* a : m->actions()) {
        // Entries are matched by objectName, whereas menus are matched by their title.
        if (a->objectName() == entry)
            return a;
    }
    return nullptr;
}

platform::ClickLabel* Workspace::toolbarLabel(const QString& name) const
{
    for (platform::ClickLabel* label : toolbar) {
        if (label->objectName() == name)
            return label;
    }
    return nullptr;
}

void Workspace::SetStatusPart(int index, const QString& text) const
{
    // An index outside the list is ignored, which also covers a list not yet filled.
    if (index >= 0 && index < statusParts.size())
        statusParts[index]->setText(text);
}

QString Workspace::StatusPart(int index) const
{
    return index >= 0 && index < statusParts.size() ? statusParts[index]->text() : QString();
}

}  // namespace mx
