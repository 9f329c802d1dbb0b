#include "common/ui/workspace.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

namespace mx {

namespace {

Workspace*& active()
{
    static Workspace* workspace = nullptr;
    return workspace;
}

}  // namespace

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
        if (a->objectName() == entry)
            return a;
    }
    return nullptr;
}

void Workspace::SetStatusPart(int index, const QString& text) const
{
    if (index >= 0 && index < statusParts.size())
        statusParts[index]->setText(text);
}

QString Workspace::StatusPart(int index) const
{
    return index >= 0 && index < statusParts.size() ? statusParts[index]->text() : QString();
}

Workspace* ActiveWorkspace()
{
    return active();
}

QWidget* ActiveMainWindow()
{
    return active() ? active()->window : nullptr;
}

void SetActiveWorkspace(Workspace* workspace)
{
    active() = workspace;
}

}  // namespace mx
