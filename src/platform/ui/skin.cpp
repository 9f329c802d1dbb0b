// Skins are Qt style sheets applied to the whole application.

#include "platform/ui/skin.h"

#include <QApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>

namespace mx::platform {

int SkinH_AttachEx(const QString& path, const QString& password)
{
    Q_UNUSED(password)
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return 2;
    if (!QFileInfo(path).isFile())
        return 1;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return 1;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    app->setStyleSheet(QString::fromUtf8(bytes));
    qDebug().noquote() << "[Skin] attached" << path;
    return 0;
}

int SkinH_Detach()
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        app->setStyleSheet(QString());
    return 0;
}

}  // namespace mx::platform
