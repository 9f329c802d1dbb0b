// Program entry: the platform, the session, MainWindow and the message loop.
#include "app/application.h"
#include "app/main_window.h"
#include "common/session.h"
#include "platform/ui/window_manners.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

// The window is built after ResetSession because Start fills the session, and the inner block
// destroys it while the QApplication still exists.
int main(int argc, char* argv[])
{
    Q_INIT_RESOURCE(resources);
    QApplication app(argc, argv);
    mx::SetApplicationIdentity();
    mx::platform::InstallWindowManners();
    mx::RegisterExitCleanup();
    QTranslator qtTranslator;
    if (qtTranslator.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    mx::ResetSession();
    int code = 0;
    {
        mx::MainWindow window;
        // No message loop runs when Start returns false: the status is 1 if another program holds
        // the archive, 0 for other stops.
        if (!window.Start())
            return window.StartRefused() ? 1 : 0;
        window.showMaximized();
        code = QApplication::exec();
    }
    return code;
}
