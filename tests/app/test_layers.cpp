// Test runs: sqlite (reads the build, no archive).
// The layers hold: outside the window folders (*/ui/) and app/, no source
// file includes a widget or GUI header of Qt, nor a header of a window
// folder or of app/.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

// The Qt modules whose headers need a screen: every header they install,
// by its bare name (<QLabel>) and its module path (<QtWidgets/QLabel>).
const char* const kGuiModules[] = {"QtGui", "QtWidgets", "QtPrintSupport", "QtMultimedia", "QtMultimediaWidgets",
                                   "QtOpenGL", "QtOpenGLWidgets", "QtSvg", "QtSvgWidgets"};

const QSet<QString>& GuiHeaders()
{
    static const QSet<QString> headers = [] {
        QSet<QString> names;
        const QString root = QLibraryInfo::path(QLibraryInfo::HeadersPath);
        for (const char* module : kGuiModules) {
            const QString m = QString::fromLatin1(module);
            for (const QString& file : QDir(root + QLatin1Char('/') + m).entryList(QDir::Files)) {
                names.insert(file);
                names.insert(m + QLatin1Char('/') + file);
            }
            names.insert(m);
        }
        return names;
    }();
    return headers;
}

// A file of a window folder or of app/ may use widgets; the recognition of
// the extractor program (ocr/, pictures in QImage) links Qt Gui.
bool MayUseWidgets(const QString& relativePath)
{
    return relativePath.startsWith(QLatin1String("app/")) || relativePath.contains(QLatin1String("/ui/"))
           || relativePath.startsWith(QLatin1String("ui/")) || relativePath.startsWith(QLatin1String("ocr/"));
}

// The includes of text that break the layers for a file at relativePath
// (under src/), one "path: include" line each.
QStringList Violations(const QString& relativePath, const QString& text)
{
    if (MayUseWidgets(relativePath))
        return {};
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*([<\"])([^>\"]+)[>\"]"),
                                            QRegularExpression::MultilineOption);
    QStringList found;
    for (auto m = include.globalMatch(text); m.hasNext();) {
        const QRegularExpressionMatch hit = m.next();
        const QString name = hit.captured(2).trimmed();
        const bool gui = hit.captured(1) == QLatin1String("<") && GuiHeaders().contains(name);
        const bool upper = hit.captured(1) == QLatin1String("\"") && MayUseWidgets(name);
        if (gui || upper)
            found.append(relativePath + QStringLiteral(": ") + name);
    }
    return found;
}

}  // namespace

class LayersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rule_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("violations");
        QTest::newRow("store with a widget") << "files/file_store.cpp" << "#include <QLabel>\n" << 1;
        QTest::newRow("store with a module path") << "groups/group_store.cpp" << "#  include <QtWidgets/QWidget>\n" << 1;
        QTest::newRow("store with a picture") << "files/file_list_rows.h" << "#include <QPixmap>\n" << 1;
        QTest::newRow("store with a pane") << "files/file_store.cpp" << "#include \"files/ui/record_panel.h\"\n" << 1;
        QTest::newRow("common with the main window") << "common/session.cpp" << "#include \"app/main_window.h\"\n" << 1;
        QTest::newRow("platform core with a dialog") << "platform/paths.cpp" << "#include \"platform/ui/dialogs.h\"\n" << 1;
        QTest::newRow("store with core headers") << "files/file_store.cpp"
                                                 << "#include <QString>\n#include \"db/document_database.h\"\n" << 0;
        QTest::newRow("window with widgets") << "files/ui/record_panel.cpp"
                                             << "#include <QLabel>\n#include \"app/main_window.h\"\n" << 0;
        QTest::newRow("app with widgets") << "app/main_window.cpp" << "#include <QMainWindow>\n" << 0;
        QTest::newRow("store with the recognition") << "content/content_indexer.cpp"
                                                    << "#include \"ocr/ocr_pages.h\"\n" << 1;
    }
    void rule()
    {
        QFETCH(QString, path);
        QFETCH(QString, text);
        QFETCH(int, violations);
        QVERIFY(GuiHeaders().contains(QStringLiteral("QWidget")));
        QCOMPARE(Violations(path, text).size(), violations);
    }

    void sourceTreeKeepsTheLayers()
    {
        const QString root = qEnvironmentVariable("MX_TEST_SOURCE_DIR") + QStringLiteral("/src");
        QVERIFY2(QFileInfo(root).isDir(), qPrintable(root));
        QStringList found;
        int files = 0;
        QDirIterator it(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            ++files;
            found += Violations(QDir(root).relativeFilePath(path), QString::fromUtf8(file.readAll()));
        }
        QVERIFY(files > 0);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(LayersTest)
#include "test_layers.moc"
