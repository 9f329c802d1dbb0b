/*
 * Shows one file as a single icon entry and puts the same picture into a separate label, which may
 * belong to another parent. Showing and removing handle the entry and the label together, so the
 * two agree. A double click or Enter hands the workspace to LaunchCurrentFile, while a right click
 * sets the state of the menu's actions just before the menu opens.
 */
#include "files/ui/icon_view_pane.h"

#include "common/session.h"
#include "common/ui/workspace.h"
#include "files/content_digest.h"
#include "files/file_contents_paths.h"
#include "files/ui/file_contents.h"
#include "platform/ui/shell.h"
#include "viewers/ui/thumbnails.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>

namespace mx {

IconViewPane::IconViewPane(Workspace& workspace, QWidget* parent, QWidget* pictureParent)
    : QListWidget(parent), workspace_(workspace)
{
    setObjectName(QStringLiteral("图标超级列表框"));
    setViewMode(QListView::IconMode);
    setIconSize(QSize(32, 32));
    setMovement(QListView::Static);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAccessibleName(QStringLiteral("文件图标"));
    图标图片框 = new QLabel(pictureParent ? pictureParent : this);
    图标图片框->setObjectName(QStringLiteral("图标图片框"));
    图标图片框->resize(32, 32);
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { LaunchCurrentFile(workspace_); });
}

void IconViewPane::ShowFileIcon(const QString& path)
{
    图标图片框->clear();
    // A source that has been put in replaces pictureOf completely, even when it returns a null
    // picture.
    const QPixmap picture = IconSource() ? IconSource()(path) : pictureOf(path);
    if (!picture.isNull())
        图标图片框->setPixmap(picture);
    clear();
    auto* entry = new QListWidgetItem(FileNameOfPath(path));
    if (!picture.isNull())
        entry->setIcon(QIcon(picture));
    insertItem(0, entry);
    // The new entry starts out neither current nor selected, so PrepareIconMenu disables its
    // actions until the user picks the entry.
    setCurrentRow(-1);
}

QPixmap IconViewPane::pictureOf(const QString& path) const
{
    // A picture shows itself; any other file the icon of its type.
    const ShownFile& shown = ShownFileState();
    // The id comes from the shown file's state and not from the path, so that state must already
    // describe this file. Without a database, a positive id, a digest or a thumbnail, the
    // associated icon is used.
    if (session().db && shown.id > 0) {
        if (const std::optional<QString> digest = StoredDigest(*session().db, shown.id)) {
            const QPixmap thumbnail = Thumbnails::instance().ForFile(path, *digest);
            if (!thumbnail.isNull())
                return thumbnail;
        }
    }
    return platform::AssociatedIcon(path).pixmap(32, 32);
}

std::function<QPixmap(const QString&)>& IconViewPane::IconSource()
{
    // One source shared by all panes, handed out by reference so that callers can assign it; empty
    // at first, which selects pictureOf.
    static std::function<QPixmap(const QString&)> source;
    return source;
}

void IconViewPane::RemoveEntry()
{
    clear();
    图标图片框->clear();
}

QString IconViewPane::EntryText() const
{
    return count() > 0 ? item(0)->text() : QString();
}

void IconViewPane::PrepareIconMenu()
{
    const Workspace* window = &workspace_;
    // The entry counts as chosen only while it is selected: Qt keeps it
    // current after ctrl+click has taken the selection off.
    const bool current = currentRow() == 0 && item(0)->isSelected();
    // item(0) was read above only after currentRow() == 0 had proved that an entry exists.
    for (const char* entry : {"打开", "另存为..."}) {
        if (QAction* a = window->menuAction(QStringLiteral("图标菜单"), QString::fromUtf8(entry)))
            a->setEnabled(current);
    }
}

void IconViewPane::PopUpIconMenu(const QPoint& globalPos)
{
    QMenu* menu = workspace_.menu(QStringLiteral("图标菜单"));
    if (!menu)
        return;
    PrepareIconMenu();
    menu->exec(globalPos);
}

void IconViewPane::contextMenuEvent(QContextMenuEvent* event)
{
    PopUpIconMenu(event->globalPos());
}

void IconViewPane::keyPressEvent(QKeyEvent* event)
{
    // Enter needs an entry but no selection, since ShowFileIcon leaves none. On an empty list the
    // key goes to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && count() > 0) {
        LaunchCurrentFile(workspace_);
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

}  // namespace mx
