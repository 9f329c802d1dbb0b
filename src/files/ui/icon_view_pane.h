#pragma once
// The icon view `图标超级列表框` and its picture box `图标图片框`: at most one
// entry, the shown file's name with the icon the system associates with it.
// A double click or Enter launches the file; the right button pops up the
// menu "图标菜单" ("打开", "另存为...").

#include <QListWidget>
#include <QPixmap>
#include <functional>

class QLabel;

namespace mx {

struct Workspace;

class IconViewPane : public QListWidget {
    Q_OBJECT
public:
    // The picture box is made a child of pictureParent (the main window's
    // client area) so the layout can place it over the list's corner.
    IconViewPane(Workspace& workspace, QWidget* parent, QWidget* pictureParent);
    QLabel* pictureBox() const { return 图标图片框; }

    // The path's icon and file name (the text after its last "\" or "/") as
    // the one entry. When no icon can be drawn the entry is still replaced,
    // by the name without a picture.
    void ShowFileIcon(const QString& path);
    // No entry any more (the record panel was cleared).
    void RemoveEntry();
    // The entry's text; empty when there is none.
    QString EntryText() const;
    // Where the icons come from: the system's associated icon unless a test
    // puts another source in (one that may give no picture at all).
    static std::function<QPixmap(const QString& path)>& IconSource();
    // Enables "打开" and "另存为..." of the icon menu when the entry is the
    // current, selected item, disables them otherwise.
    void PrepareIconMenu();
    // PrepareIconMenu, then the menu at the position (right button).
    void PopUpIconMenu(const QPoint& globalPos);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QPixmap pictureOf(const QString& path) const;

    Workspace& workspace_;
    QLabel* 图标图片框 = nullptr;
};

}  // namespace mx
