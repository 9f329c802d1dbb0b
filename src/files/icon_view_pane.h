#pragma once
// The icon view `图标超级列表框` and its picture box `图标图片框`.

#include <QListWidget>

class QLabel;

namespace mx {

class IconViewPane : public QListWidget {
    Q_OBJECT
public:
    // The picture box is made a child of pictureParent (the main window's
    // client area) so the layout can place it over the list's corner.
    IconViewPane(QWidget* parent, QWidget* pictureParent);
    QLabel* pictureBox() const { return 图标图片框; }

private:
    QLabel* 图标图片框 = nullptr;
};

}  // namespace mx
