/*
 * Shows a small modal notice that closes itself. The constructor builds the layout and starts the
 * timer, so a caller needs only to run exec.
 */
#include "common/ui/no_permission_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace mx {

NoPermissionWindow::NoPermissionWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NoPermissionWindow"));
    setWindowTitle(QStringLiteral(" 墨匣文件管理系统"));
    setFixedSize(319, 127);
    setModal(true);
    auto* layout = new QHBoxLayout(this);
    auto* 图形按钮1 = new QToolButton(this);
    图形按钮1->setObjectName(QStringLiteral("图形按钮1"));
    图形按钮1->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
    图形按钮1->setIconSize(QSize(32, 32));
    图形按钮1->setAutoRaise(true);
    标签1 = new QLabel(QStringLiteral("您没有此操作权限!"), this);
    标签1->setObjectName(QStringLiteral("标签1"));
    layout->addWidget(图形按钮1);
    layout->addWidget(标签1, 1);
    时钟1 = new QTimer(this);
    时钟1->setObjectName(QStringLiteral("时钟1"));
    时钟1->setInterval(1000);
    时钟1->setSingleShot(true);
    // Closing by the timer goes through accept, so exec then returns QDialog::Accepted.
    connect(时钟1, &QTimer::timeout, this, &QDialog::accept);
    // The second counts from construction, so the window should be shown right after it is built.
    时钟1->start();
}

}  // namespace mx
