// Skins are Qt style sheets applied to the whole application.

#include "platform/ui/skin.h"

#include <QApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QWidget>

namespace mx::platform {

namespace {

// Qt's style sheet parser reports a sheet it cannot read only by a warning;
// while a skin is attached those warnings are caught here.
bool g_parseFailed = false;
QtMessageHandler g_previousHandler = nullptr;

void catchParseWarning(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("Could not parse application stylesheet"))) {
        g_parseFailed = true;
        return;
    }
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

// Applies sheet to the whole application; false (and the previous sheet
// back) when Qt cannot parse it.
bool applyParsed(QApplication* app, const QString& sheet)
{
    const QString previous = app->styleSheet();
    QLoggingCategory* category = QLoggingCategory::defaultCategory();
    const bool warningsOn = category->isWarningEnabled();
    category->setEnabled(QtWarningMsg, true);
    g_parseFailed = false;
    g_previousHandler = qInstallMessageHandler(catchParseWarning);
    app->setStyleSheet(sheet);
    {
        // The sheet is parsed when a widget is polished with it.
        QWidget probe;
        probe.ensurePolished();
    }
    qInstallMessageHandler(g_previousHandler);
    g_previousHandler = nullptr;
    category->setEnabled(QtWarningMsg, warningsOn);
    if (!g_parseFailed)
        return true;
    app->setStyleSheet(previous);
    return false;
}

// A password box asks its style for the mask once, when it is made; under
// a skin that is the skin's style, which falls back to the application's
// own style for a hint the skin leaves alone. That style says "*".
class StarPasswordStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

void keepPasswordStars(QApplication* app)
{
    if (dynamic_cast<StarPasswordStyle*>(app->style()))
        return;
    if (QStyle* base = QStyleFactory::create(app->style()->name()))
        QApplication::setStyle(new StarPasswordStyle(base));
}

}  // namespace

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
    keepPasswordStars(app);
    if (!applyParsed(app, QString::fromUtf8(bytes)))
        return 3;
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
