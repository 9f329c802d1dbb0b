// MainWindow's five context menus and the entries that belong to the shell.
#include "app/main_window.h"

#include "common/session.h"

#include <QAction>
#include <QMenu>

namespace mx {

namespace {

struct MenuSpec {
    const char* title;
    const char* entries;  // "|" between entries, "-" a separator
};

// These texts are also the keys that menu() and menuAction() are called with, so a changed title
// or entry must be changed at those calls too.
const MenuSpec kMenus[] = {
    {"树", "当前分组中增加文件|-|增加分组|修改分组|删除分组|-|批量导入|批量导出|-|浏览图片|播放媒体|-|分组上移|分组下移|-|"
          "全部展开|全部收缩|-|设置密码|-|回收站"},
    {"文件", "打开|另存为...|历史版本|删除文件|批量修改|调整文件所属分组|导出列表到Excel文件|-|浏览图片|播放媒体|-|选择显示|保存列宽|-|"
            "排序方式|调整位置|-|文件属性"},
    {"设置", "全局参数|-|权限管理|修改口令|-|系统日志|回收站|-|智能换肤|-|查找重复文件"},
    {"图标菜单", "打开|另存为..."},
    {"界面", "显示模式一|显示模式二|-|全局参数|-|如何开始?"},
};

}  // namespace

void MainWindow::buildMenus()
{
    for (const MenuSpec& spec : kMenus) {
        auto* m = new QMenu(QString::fromUtf8(spec.title), this);
        m->setObjectName(QString::fromUtf8(spec.title));
        // Splitting "打开|另存为..." gives two entries; a lone "-" becomes a separator and gets no
        // action of its own.
        for (const QString& entry : QString::fromUtf8(spec.entries).split(QLatin1Char('|'))) {
            if (entry == QLatin1String("-")) {
                m->addSeparator();
                continue;
            }
            QAction* a = m->addAction(entry);
            a->setObjectName(entry);
        }
        workspace_.menus.append(m);
    }
    // This must follow the loop, which creates the entries looked up here.
    menuAction(QStringLiteral("界面"), QStringLiteral("显示模式一"))->setCheckable(true);
    menuAction(QStringLiteral("界面"), QStringLiteral("显示模式二"))->setCheckable(true);
}

QMenu* MainWindow::menu(const QString& title) const
{
    return workspace_.menu(title);
}

QAction* MainWindow::menuAction(const QString& menuTitle, const QString& entry) const
{
    return workspace_.menuAction(menuTitle, entry);
}

void MainWindow::显示模式_triggered(int mode)
{
    // Stored first, because ApplyDisplayMode reads the mode from the session. Both marks are set
    // outright: a click toggles a checkable entry by itself, so choosing the current mode again
    // would otherwise leave it unchecked.
    session().DisplayMode = mode;
    menuAction(QStringLiteral("界面"), QStringLiteral("显示模式一"))->setChecked(mode == 1);
    menuAction(QStringLiteral("界面"), QStringLiteral("显示模式二"))->setChecked(mode == 2);
    ApplyDisplayMode();
}

}  // namespace mx
