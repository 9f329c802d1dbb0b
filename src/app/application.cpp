#include "app/application.h"

#include <QApplication>
#include <QIcon>

namespace mx {

void SetApplicationIdentity()
{
    QApplication::setApplicationName(QStringLiteral("墨匣文件管理系统"));
    // Lets the desktop match our windows to moxia.desktop (and its icon).
    QGuiApplication::setDesktopFileName(QStringLiteral("moxia"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/moxia.png")));
}

}  // namespace mx
