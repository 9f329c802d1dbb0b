// Test runs: sqlite (the platform layer holds no archive).
// Skins: attaching a style sheet file, refusing what cannot be read, and
// the skins that ship with the program.
#include "platform/ui/skin.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace mx::platform;

namespace {

// File-scope state, because a Qt message handler is a plain function pointer and can carry none of
// its own. g_previous keeps the handler that was in place so that it can be called and put back.
QStringList g_warnings;
QtMessageHandler g_previous = nullptr;

// Keeps the text of warnings only, but passes messages of every type on to the earlier handler, so
// they still reach the test log.
void collectWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg)
        g_warnings.append(message);
    if (g_previous)
        g_previous(type, context, message);
}

QString shippedSkinFolder()
{
    // With the variable unset the path shrinks to "/resources/skins"; the checks in
    // shippedSkinsApplyCleanly_data then fail unless skins happen to lie there.
    return qEnvironmentVariable("MX_TEST_SOURCE_DIR") + QStringLiteral("/resources/skins");
}

}  // namespace

class SkinTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;

private Q_SLOTS:
    // Runs after each test and each data row, also when a failed check has left the test early, so
    // a skin attached to the application does not reach the next one.
    void cleanup() { SkinH_Detach(); }

    void attachAppliesTheStyleSheet()
    {
        // The file name and the comment inside the sheet are both non-ASCII: the path must open
        // and the contents must decode as UTF-8 for the comparison below to hold.
        const QString skin = dir_.filePath(QStringLiteral("蓝色.she"));
        QFile file(skin);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("QPushButton { color: #123456; } /* 注释 */\n");
        file.close();
        QCOMPARE(SkinH_AttachEx(skin, QString()), 0);
        QCOMPARE(qApp->styleSheet(), QStringLiteral("QPushButton { color: #123456; } /* 注释 */\n"));
        QPushButton button;
        // The button is never shown, so it has to be polished by hand before the sheet's colour
        // reaches its palette.
        button.ensurePolished();
        QCOMPARE(button.palette().color(QPalette::ButtonText), QColor(0x12, 0x34, 0x56));

        QCOMPARE(SkinH_Detach(), 0);
        QVERIFY(qApp->styleSheet().isEmpty());
    }

    void attachRefusesWhatCannotBeRead_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::newRow("missing file") << "missing.she";
        // An empty name leaves the folder path with a trailing slash: something that exists but is
        // no file to read.
        QTest::newRow("the skin folder itself") << "";
    }
    void attachRefusesWhatCannotBeRead()
    {
        QFETCH(QString, relative);
        // A look is set beforehand so that a refusal which cleared or replaced it would show.
        qApp->setStyleSheet(QStringLiteral("QWidget { color: red; }"));
        QVERIFY(SkinH_AttachEx(dir_.path() + QLatin1Char('/') + relative, QString()) != 0);
        QCOMPARE(qApp->styleSheet(), QStringLiteral("QWidget { color: red; }"));  // the previous look stays
    }

    // A file that is no style sheet leaves the look as it was and says so.
    void attachRefusesWhatCannotBeParsed_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("block never closed") << QByteArray("QWidget { color: #123456;\n");
        QTest::newRow("stray closing brace") << QByteArray("QWidget { color: red; } }\n");
        QTest::newRow("not a style sheet") << QByteArray("\x89PNG\r\n\x1a\n\x00\x00{{{;;");
        QTest::newRow("bare declarations") << QByteArray("color: red; background: blue;");
    }
    void attachRefusesWhatCannotBeParsed()
    {
        QFETCH(QByteArray, contents);
        const QString skin = dir_.filePath(QStringLiteral("坏的.she"));
        QFile file(skin);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
        file.close();
        qApp->setStyleSheet(QStringLiteral("QWidget { color: #224466; }"));
        QVERIFY(SkinH_AttachEx(skin, QString()) != 0);
        QCOMPARE(qApp->styleSheet(), QStringLiteral("QWidget { color: #224466; }"));
        // Comparing the sheet's text is not enough: a fresh widget must still take its colour from
        // the old rule, #224466.
        QWidget widget;
        widget.ensurePolished();
        QCOMPARE(widget.palette().color(QPalette::WindowText), QColor(0x22, 0x44, 0x66));
    }

    void shippedSkinsApplyCleanly_data()
    {
        QTest::addColumn<QString>("skin");
        const QStringList names = QDir(shippedSkinFolder()).entryList({QStringLiteral("*.she")}, QDir::Files);
        // Without these two checks an empty or wrong folder would give a table with no skins to
        // try.
        QVERIFY(names.contains(QStringLiteral("pixos.she")));
        QVERIFY(names.size() >= 3);
        for (const QString& name : names)
            QTest::newRow(qPrintable(name)) << QDir(shippedSkinFolder()).filePath(name);
    }
    void shippedSkinsApplyCleanly()
    {
        QFETCH(QString, skin);
        g_warnings.clear();
        // Installed before attaching and kept until the window has been drawn, because Qt can
        // report a bad sheet only when widgets are polished or painted.
        g_previous = qInstallMessageHandler(collectWarnings);
        const int result = SkinH_AttachEx(skin, QString());
        QWidget window;
        auto* tree = new QTreeWidget(&window);
        tree->setHeaderLabels({QStringLiteral("名称"), QStringLiteral("大小")});
        auto* button = new QPushButton(QStringLiteral("确定"), &window);
        button->move(0, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.grab();
        qInstallMessageHandler(g_previous);
        // Compared only now that the earlier handler is back, since a failed comparison returns at
        // once and would leave the collector installed.
        QCOMPARE(result, 0);
        // Only warnings that mention "style" in any case count, so unrelated ones from the
        // platform do not fail a skin; the whole list is printed on a failure.
        QVERIFY2(g_warnings.filter(QStringLiteral("style"), Qt::CaseInsensitive).isEmpty(),
                 qPrintable(g_warnings.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(SkinTest)
#include "test_skin.moc"
