// Test runs: sqlite (the platform layer holds no archive).
// Shell services: the open seam, the shell copy with its replace question
// and progress dialog, the chunked copy with a progress routine and the
// associated icons.
#include "platform/file_copy.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/shell.h"
#include "program_folder.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>

using namespace mx::platform;

namespace {

// True only if all bytes were taken. The folder must exist, and the file is closed on return, so
// the code under test finds the full contents.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes) == bytes.size();
}

// A file that can't be opened reads as empty, so a comparison with contents that aren't empty also
// proves that the file is there.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The term i * 7 alone repeats every 256 bytes; i / 4096 raises the values by one per block, so
// neighbouring blocks differ. Byte 0 is 0, and byte 4096 is (28672 + 1) & 0xFF = 1. A block of
// 4096 bytes written in its neighbour's place therefore shows up.
QByteArray pattern(qint64 size)
{
    // The buffer may start unfilled because the loop writes each byte.
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 4096) & 0xFF);
    return bytes;
}

// Hidden files are listed too, so a working file left by a copy is seen even if its name starts
// with a dot. Folders are left out, and sorting lets the tests compare whole lists.
QStringList entries(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

// Both sides of a comparison are drawn at the same size and brought to one pixel format, so the
// result depends on the picture and not on how it is stored.
QImage imageOf(const QIcon& icon)
{
    return icon.pixmap(32).toImage().convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

// Takes the place of the desktop for file links. QDesktopServices calls its handler by name on a
// QObject, so open must stay a slot taking one QUrl; renaming it breaks the string passed to
// setUrlHandler without a compile error.
class OpenSpy : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl& url) { urls.append(url); }
};

// Message boxes go to DialogHook and opened files to ShellHook or a URL handler, so no test waits
// for a user or starts a program. The copy tests check the return value, the contents of the
// target and, where a copy may be broken off, what else is left in the folder. The files share
// dir_, and each group of tests uses its own names there.
class ShellTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    QString path(const QString& name) const { return dir_.filePath(name); }

private Q_SLOTS:
    // The icon tests read :/icons paths. Resources that come from a static library are not sure to
    // be registered unless this is called.
    void initTestCase() { Q_INIT_RESOURCE(resources); }
    void init()
    {
        // Tests count the boxes shown from zero, so the dialog hook is installed afresh for each
        // row. ShellHook starts out absent, and a test that wants it installs it.
        DialogHook::install();
        ShellHook::uninstall();
    }
    void cleanup()
    {
        DialogHook::uninstall();
        ShellHook::uninstall();
    }

    void openIsRecordedByTheHook()
    {
        const QString file = path(QStringLiteral("报告.txt"));
        QVERIFY(writeFile(file, "x"));
        ShellHook::install();
        QVERIFY(ShellHook::installed());
        QVERIFY(OpenWithAssociatedProgram(file));
        // A missing file fails without being recorded, which is why the list below holds one
        // entry.
        QVERIFY(!OpenWithAssociatedProgram(path(QStringLiteral("missing.txt"))));
        QCOMPARE(ShellHook::opened(), QStringList{file});
        ShellHook::clear();
        QVERIFY(ShellHook::opened().isEmpty());
        // No program for the type: the open fails.
        ShellHook::setNoProgram(true);
        QVERIFY(!OpenWithAssociatedProgram(file));
        // Installing again also lifts the no-program state, so the same file opens once more.
        ShellHook::install();
        QVERIFY(OpenWithAssociatedProgram(file));
    }

    void openGoesToTheDesktopServices()
    {
        const QString file = path(QStringLiteral("图片.jpg"));
        QVERIFY(writeFile(file, "x"));
        OpenSpy spy;
        // With no ShellHook in place the call gets as far as QDesktopServices, and this handler
        // catches it there.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &spy, "open");
        const bool opened = OpenWithAssociatedProgram(file);
        const bool missing = OpenWithAssociatedProgram(path(QStringLiteral("missing.jpg")));
        // Taken off before the checks, because a failed one would leave the slot and skip this
        // line.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QVERIFY(opened);
        QVERIFY(!missing);
        QCOMPARE(spy.urls, QList<QUrl>{QUrl::fromLocalFile(file)});
    }

    void copyFileWithProgressReportsEveryChunk()
    {
        const QString source = path(QStringLiteral("big.bin"));
        const QString target = path(QStringLiteral("copy/big.bin"));
        QVERIFY(QDir().mkpath(path(QStringLiteral("copy"))));
        // Two full chunks of 1 MiB and a rest of 123 bytes, so the last report comes from a short
        // chunk: 1048576, 2097152, 2097275.
        const QByteArray bytes = pattern(2 * 1024 * 1024 + 123);
        QVERIFY(writeFile(source, bytes));
        {
            // The time is set in a step of its own after the contents, since writing would renew
            // it. A date years back can't be mistaken for the time of the copy.
            QFile file(source);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)), QFileDevice::FileModificationTime));
        }
        QList<qint64> done;
        QByteArray seen;  // every chunk as it was written, in order
        QVERIFY(CopyFileWithProgress(
            source, target,
            [&](qint64 d, qint64 total) {
                done.append(d);
                // The answer decides whether the copy goes on, so a wrong total stops it and fails
                // the outer check.
                return total == bytes.size();
            },
            [&](const char* data, qint64 size) { seen.append(data, size); }));
        QCOMPARE(readFile(target), bytes);
        QCOMPARE(seen, bytes);
        QCOMPARE(done, (QList<qint64>{1024 * 1024, 2 * 1024 * 1024, bytes.size()}));
        QCOMPARE(QFileInfo(target).lastModified(), QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));
        // The target must be alone in its folder, with no working file beside it.
        QCOMPARE(entries(path(QStringLiteral("copy"))), QStringList{QStringLiteral("big.bin")});
    }

    void copyFileWithProgressOfAnEmptyFile()
    {
        const QString source = path(QStringLiteral("empty.bin"));
        QVERIFY(writeFile(source, {}));
        QList<QPair<qint64, qint64>> calls;
        QVERIFY(CopyFileWithProgress(source, path(QStringLiteral("empty-copy.bin")), [&](qint64 d, qint64 t) {
            calls.append({d, t});
            return true;
        }));
        QVERIFY(QFileInfo::exists(path(QStringLiteral("empty-copy.bin"))));
        // A file without bytes has no chunk, yet the routine is still called once, with 0 of 0.
        QCOMPARE(calls, (QList<QPair<qint64, qint64>>{{0, 0}}));
    }

    void copyFileWithProgressCancelRemovesThePartialCopy()
    {
        const QString folder = path(QStringLiteral("cancel"));
        QVERIFY(QDir().mkpath(folder));
        const QString source = path(QStringLiteral("cancel-source.bin"));
        QVERIFY(writeFile(source, pattern(3 * 1024 * 1024)));
        int calls = 0;
        QVERIFY(!CopyFileWithProgress(source, folder + QStringLiteral("/new.bin"), [&](qint64, qint64) {
            // False cancels the copy: the first call gives 1 < 2 and goes on, the second gives 2 <
            // 2 and stops, with part of the 3 MiB still to come.
            return ++calls < 2;
        }));
        QCOMPARE(calls, 2);
        QVERIFY(entries(folder).isEmpty());

        // An existing target stays as it was.
        QVERIFY(writeFile(folder + QStringLiteral("/old.bin"), "old contents"));
        QVERIFY(!CopyFileWithProgress(source, folder + QStringLiteral("/old.bin"), [](qint64, qint64) {
            return false;
        }));
        // For the old contents to survive a cancelled copy, the target must not be emptied or
        // overwritten before the new data is complete.
        QCOMPARE(readFile(folder + QStringLiteral("/old.bin")), QByteArray("old contents"));
        QCOMPARE(entries(folder), QStringList{QStringLiteral("old.bin")});
    }

    void copyFileWithProgressReplacesTheTarget()
    {
        const QString source = path(QStringLiteral("replace-source.txt"));
        const QString target = path(QStringLiteral("replace-target.txt"));
        QVERIFY(writeFile(source, "new"));
        QVERIFY(writeFile(target, "old and longer"));
        // Both routines can be left out. The old text has 14 bytes and the new one 3, so a tail
        // that wasn't cut off would show. Unlike ShellCopy, this call replaces the target without
        // asking.
        QVERIFY(CopyFileWithProgress(source, target));
        QCOMPARE(readFile(target), QByteArray("new"));
    }

    void copyFileWithProgressFailures()
    {
        const QString source = path(QStringLiteral("fail-source.txt"));
        QVERIFY(writeFile(source, "x"));
        QVERIFY(!CopyFileWithProgress(path(QStringLiteral("missing")), path(QStringLiteral("out.txt"))));
        // A source that can't be read must not leave an empty target behind.
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("out.txt"))));
        // Here the parent of the target is a plain file; the next line gives a folder as the
        // source. Both must return false.
        QVERIFY(!CopyFileWithProgress(source, source + QStringLiteral("/under-a-file.txt")));
        QVERIFY(!CopyFileWithProgress(dir_.path(), path(QStringLiteral("folder-copy"))));
    }

    void shellCopyToANewTarget()
    {
        const QString source = path(QStringLiteral("shell-source.doc"));
        const QString target = path(QStringLiteral("Data/Lf/7/shell-source.doc"));
        QVERIFY(writeFile(source, "document"));
        // Data/Lf/7 doesn't exist yet, so ShellCopy has to make the missing folders itself. With
        // no file in the way it must not ask.
        QVERIFY(ShellCopy(source, target));
        QCOMPARE(readFile(target), QByteArray("document"));
        QVERIFY(DialogHook::shown().isEmpty());
    }

    void shellCopyIntoAFolderKeepsTheName()
    {
        const QString source = path(QStringLiteral("into.doc"));
        QVERIFY(writeFile(source, "into"));
        QVERIFY(QDir().mkpath(path(QStringLiteral("Data/Lf/8"))));
        // The target is an existing folder, so the name of the source is added to it: Data/Lf/8
        // becomes Data/Lf/8/into.doc.
        QVERIFY(ShellCopy(source, path(QStringLiteral("Data/Lf/8"))));
        QCOMPARE(readFile(path(QStringLiteral("Data/Lf/8/into.doc"))), QByteArray("into"));
    }

    void shellCopyAsksBeforeReplacing_data()
    {
        QTest::addColumn<int>("answer");  // -1: nothing queued
        QTest::addColumn<bool>("copied");
        QTest::newRow("yes replaces") << int(AnswerYes) << true;
        QTest::newRow("no keeps the target") << int(AnswerNo) << false;
        QTest::newRow("unanswered keeps the target") << -1 << false;
    }
    void shellCopyAsksBeforeReplacing()
    {
        QFETCH(int, answer);
        QFETCH(bool, copied);
        const QString source = path(QStringLiteral("ask-source.txt"));
        const QString target = path(QStringLiteral("ask-target.txt"));
        QVERIFY(writeFile(source, "new"));
        QVERIFY(writeFile(target, "old"));
        // For -1 the queue stays empty. The box is still shown, but an unanswered one counts as
        // no, so only a plain yes can cost the old file.
        if (answer >= 0)
            DialogHook::queueAnswer(answer);
        QCOMPARE(ShellCopy(source, target), copied);
        QCOMPARE(readFile(target), copied ? QByteArray("new") : QByteArray("old"));
        QCOMPARE(DialogHook::shown().size(), 1);
        const ShownBox box = DialogHook::shown().first();
        QCOMPARE(box.title, QStringLiteral("确认文件替换"));
        QCOMPARE(box.icon, Icon::Question);
        QCOMPARE(box.buttons, Buttons::YesNo);
        QVERIFY2(box.text.contains(QStringLiteral("ask-target.txt")), qPrintable(box.text));
        // The folder also holds files of other tests, hence the filter. A third name with ask- in
        // it would be something the copy left behind.
        QCOMPARE(entries(dir_.path()).filter(QStringLiteral("ask-")),
                 (QStringList{QStringLiteral("ask-source.txt"), QStringLiteral("ask-target.txt")}));
    }

    void shellCopyFailures()
    {
        const QString source = path(QStringLiteral("same.txt"));
        QVERIFY(writeFile(source, "same"));
        QVERIFY(!ShellCopy(path(QStringLiteral("no-such-file")), path(QStringLiteral("x.txt"))));
        // The target exists, yet no box may appear, so this case has to be caught before the
        // replace question. Writing to the target would also destroy the source while it is being
        // read.
        QVERIFY(!ShellCopy(source, source));  // onto itself
        QCOMPARE(readFile(source), QByteArray("same"));
        QVERIFY(DialogHook::shown().isEmpty());
    }

    void shellCopyProgressDialogCancels()
    {
        const QString source = path(QStringLiteral("large.bin"));
        const QString folder = path(QStringLiteral("large-target"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeFile(source, pattern(6 * 1024 * 1024)));
        bool sawDialog = false;
        QTimer timer;
        timer.setInterval(1);
        // ShellCopy doesn't return until it is done, so the dialog can only be reached from a
        // timer that fires while the copy handles events. The contents are made 6 MiB long to give
        // it time to.
        connect(&timer, &QTimer::timeout, this, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* dialog = qobject_cast<QProgressDialog*>(w); dialog && dialog->isVisible()) {
                    sawDialog = true;
                    // Stopped before the cancel, so that a later timeout can't cancel a second
                    // time.
                    timer.stop();
                    dialog->cancel();
                }
            }
        });
        timer.start();
        QVERIFY(!ShellCopy(source, folder + QStringLiteral("/large.bin")));
        // Still needed when no dialog turned up, since the timer is then running.
        timer.stop();
        // Without this check a copy that failed for another reason would pass for a cancelled one.
        QVERIFY(sawDialog);
        QVERIFY(entries(folder).isEmpty());
    }

    void associatedIconIsNeverNull_data()
    {
        QTest::addColumn<QString>("name");
        // Most rows name files that don't exist: an icon must be found from the name alone. The
        // row with true adds a real file without an extension.
        QTest::addColumn<bool>("create");
        QTest::newRow("txt") << "说明.txt" << false;
        QTest::newRow("jpg") << "photo.jpg" << false;
        QTest::newRow("extensionless") << "README-without-type" << false;
        QTest::newRow("existing extensionless") << "blob" << true;
        QTest::newRow("unknown extension") << "data.qqqzz" << false;
        QTest::newRow("mp3") << "song.mp3" << false;
        QTest::newRow("mp4") << "movie.mp4" << false;
    }
    void associatedIconIsNeverNull()
    {
        QFETCH(QString, name);
        QFETCH(bool, create);
        // The length is given because the data starts with a zero byte, at which a plain C string
        // would end.
        if (create)
            QVERIFY(writeFile(path(name), QByteArray("\x00\x01\x02", 3)));
        const QIcon icon = AssociatedIcon(path(name));
        QVERIFY(!icon.isNull());
        // An icon that isn't null can still fail to give a picture, so the pixmap is checked as
        // well.
        QVERIFY(!icon.pixmap(32).isNull());
    }

    void associatedIconFallsBackToOurOwn_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("resource");
        QTest::newRow("text") << "a.txt" << ":/icons/text.png";
        QTest::newRow("image") << "a.jpg" << ":/icons/image.png";
        QTest::newRow("audio") << "a.mp3" << ":/icons/audio.png";
        QTest::newRow("video") << "a.mp4" << ":/icons/video.png";
        QTest::newRow("other") << "a.qqqzz" << ":/icons/file.png";
    }
    void associatedIconFallsBackToOurOwn()
    {
        QFETCH(QString, name);
        QFETCH(QString, resource);
        AssociatedIcon(path(name));  // lets the layer pick its theme first
        // Saved after the first call, so the theme put back later is the one the layer picked.
        const QString theme = QIcon::themeName();
        const QStringList searchPaths = QIcon::themeSearchPaths();
        // With no folder to search and a theme that doesn't exist, a lookup finds nothing, and
        // only the built-in picture can be the result.
        QIcon::setThemeSearchPaths({path(QStringLiteral("no-icons-here"))});
        QIcon::setThemeName(QStringLiteral("NoSuchTheme"));
        const QIcon icon = AssociatedIcon(path(name));
        // Both settings hold for the whole application, so they are put back before a check can
        // leave the slot.
        QIcon::setThemeSearchPaths(searchPaths);
        QIcon::setThemeName(theme);
        // Two missing pictures would compare as equal, so the resource has to be shown to exist
        // first.
        QVERIFY(QFile::exists(resource));
        QCOMPARE(imageOf(icon), imageOf(QIcon(resource)));
    }

    void associatedIconUsesTheTheme()
    {
        // The result depends on what the machine has installed, so without this theme the test is
        // skipped and not failed.
        if (!QFileInfo::exists(QStringLiteral("/usr/share/icons/Adwaita/index.theme")))
            QSKIP("the Adwaita icon theme is not installed");
        const QIcon icon = AssociatedIcon(path(QStringLiteral("notes.txt")));
        QCOMPARE(QIcon::themeName(), QStringLiteral("Adwaita"));
        // A picture that differs from the built-in one shows that the theme was used and not the
        // fallback.
        QVERIFY(imageOf(icon) != imageOf(QIcon(QStringLiteral(":/icons/text.png"))));
    }
};

QTEST_MAIN(ShellTest)
#include "test_shell.moc"
