/*
 * Makes an icon-mode list plus a separate 32 by 32 picture label that belongs to pictureParent,
 * not to the list.
 */
#include "files/icon_view_pane.h"

#include <QLabel>

namespace mx {

IconViewPane::IconViewPane(QWidget* parent, QWidget* pictureParent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("图标超级列表框"));
    setViewMode(QListView::IconMode);
    图标图片框 = new QLabel(pictureParent);
    图标图片框->setObjectName(QStringLiteral("图标图片框"));
    图标图片框->resize(32, 32);
}

}  // namespace mx
