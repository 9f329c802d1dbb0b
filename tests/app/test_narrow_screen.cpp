// Test runs: sqlite (what it checks does not depend on the backend).
// A screen narrower than 1024 pixels is refused before anything else.
#include "app/main_window.h"
#include "platform/ui/dialogs.h"
#include "program_folder.h"

#include <QtTest>

class NarrowScreenTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void refused()
    {
        mxtest::InstallHooks();
        mxtest::ProgramFolder folder;
        mx::MainWindow window;
        QVERIFY(!window.Start());
        QCOMPARE(mx::platform::DialogHook::shownTexts(),
                 QStringList{QStringLiteral("建议：使用本系统的最佳屏幕分辨率为1024*768或更高，请重新调整。")});
        QCOMPARE(mx::platform::DialogHook::shown().first().icon, mx::platform::Icon::Information);
    }
};

int main(int argc, char** argv)
{
    // An 800 pixel wide offscreen screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    NarrowScreenTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_narrow_screen.moc"
