// The icon view: the entry's text and picture, an entry replaced also when
// no icon can be drawn, the icon menu, double click and Enter.
#include "test_record_fixture.h"

#include <QLabel>
#include <QtTest>

using namespace mx;
using mx::platform::DialogHook;
using recordtest::Desk;

// Checks the pane that shows the open file as a single entry, and the launching of that file.
// ShowFileIcon replaces the entry and takes its picture from the replaceable IconSource; a double
// click, Enter or LaunchCurrentFile passes the working copy's path to the shell, where ShellHook
// records it. The icon source, the hooks and the session limits are reached through static or
// global access, so a test sets or clears what it depends on before it acts.
class IconViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void entryText_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("text");
        // The text is what follows the last separator, with its dots and type kept.
        QTest::newRow("two dots") << "/x/y/report.final.doc" << "report.final.doc";
        // A backslash parts folders whatever system the test runs on.
        QTest::newRow("windows") << "C:\\mxtemp\\Admin\\0000000001\\报告.txt" << "报告.txt";
        QTest::newRow("no type") << "/x/README" << "README";
    }
    void entryText()
    {
        QFETCH(QString, path);
        QFETCH(QString, text);
        Desk desk;
        desk.icons()->ShowFileIcon(path);
        QCOMPARE(desk.icons()->count(), 1);
        QCOMPARE(desk.icons()->EntryText(), text);
        QVERIFY(!desk.icons()->item(0)->icon().isNull());
        QVERIFY(!desk.icons()->pictureBox()->pixmap().isNull());
        // Showing a file does not make its entry current; the menu entries stay disabled until the
        // operator selects it.
        QCOMPARE(desk.icons()->currentRow(), -1);
    }

    void noIconStillReplacesTheEntry()
    {
        Desk desk;
        desk.icons()->ShowFileIcon(QStringLiteral("/x/first.doc"));
        // With no picture to draw, the entry's icon and the picture box must both be emptied, or
        // second.xyz would appear with the picture of first.doc.
        IconViewPane::IconSource() = [](const QString&) { return QPixmap(); };
        desk.icons()->ShowFileIcon(QStringLiteral("/x/second.xyz"));
        QCOMPARE(desk.icons()->count(), 1);
        QCOMPARE(desk.icons()->EntryText(), QStringLiteral("second.xyz"));
        QVERIFY(desk.icons()->item(0)->icon().isNull());
        QVERIFY(desk.icons()->pictureBox()->pixmap().isNull());
    }

    void menuFollowsTheEntry_data()
    {
        QTest::addColumn<bool>("entry");
        QTest::addColumn<bool>("current");
        QTest::addColumn<bool>("deselected");  // ctrl+click on the current entry
        QTest::addColumn<bool>("enabled");
        QTest::newRow("no entry") << false << false << false << false;
        QTest::newRow("entry not selected") << true << false << false << false;
        QTest::newRow("entry selected") << true << true << false << true;
        // Being current is not enough. Ctrl+click takes the selection off but leaves the entry
        // current, and the menu goes by the selection.
        QTest::newRow("entry current, selection taken off") << true << true << true << false;
    }
    void menuFollowsTheEntry()
    {
        QFETCH(bool, entry);
        QFETCH(bool, current);
        QFETCH(bool, deselected);
        QFETCH(bool, enabled);
        Desk desk;
        QAction* open = desk.window->menuAction(QStringLiteral("图标菜单"), QStringLiteral("打开"));
        QAction* saveAs = desk.window->menuAction(QStringLiteral("图标菜单"), QStringLiteral("另存为..."));
        IconViewPane* icons = desk.icons();
        if (entry)
            icons->ShowFileIcon(QStringLiteral("/x/a.txt"));
        // Item views put off their layout; this forces it, so that the rectangle read next is the
        // real one.
        icons->doItemsLayout();
        const QPoint at = entry ? icons->visualItemRect(icons->item(0)).center() : QPoint();
        if (current)
            QTest::mouseClick(icons->viewport(), Qt::LeftButton, {}, at);
        // Has to follow the plain click: on an entry not yet selected, ctrl+click would select it
        // instead.
        if (deselected)
            QTest::mouseClick(icons->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
        icons->PrepareIconMenu();
        QCOMPARE(open->isEnabled(), enabled);
        QCOMPARE(saveAs->isEnabled(), enabled);
    }

    void doubleClickAndEnterLaunch()
    {
        Desk desk;
        const qint64 first = desk.store(desk.source(QStringLiteral("a.txt"), 10));
        const qint64 second = desk.store(desk.source(QStringLiteral("b.txt"), 10));
        desk.loadList();
        desk.open(first);
        // The first file already has its entry when icons stop being drawn. If the entry were then
        // not replaced, Enter would launch a.txt instead of b.txt.
        IconViewPane::IconSource() = [](const QString&) { return QPixmap(); };
        desk.open(second);
        const QString copy = desk.workingFolder(QStringLiteral("0000000002")) + QStringLiteral("b.txt");
        // Cleared after both files are opened, so the list holds only what the keys and clicks
        // below launch.
        platform::ShellHook::clear();
        desk.icons()->doItemsLayout();
        const QRect r = desk.icons()->visualItemRect(desk.icons()->item(0));
        QVERIFY2(desk.icons()->viewport()->rect().contains(r.center()), qPrintable(QStringLiteral("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())));
        QTest::keyClick(desk.icons(), Qt::Key_Enter);
        QCOMPARE(platform::ShellHook::opened(), QStringList{copy});
        // A double click as the system delivers it: a click, then the double click.
        QTest::mouseClick(desk.icons()->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(desk.icons()->viewport(), Qt::LeftButton, {}, r.center());
        // The two mouse calls add one launch, not two: the single click before the double click
        // starts nothing.
        QCOMPARE(platform::ShellHook::opened(), (QStringList{copy, copy}));
    }

    // Where no program is associated with the type the operator is told so,
    // with the path of the file to open by hand.
    void launchWithoutAnAssociatedProgramSaysWhere_data()
    {
        QTest::addColumn<bool>("large");
        QTest::newRow("working copy") << false;
        QTest::newRow("large file, as a working copy") << true;
    }
    void launchWithoutAnAssociatedProgramSaysWhere()
    {
        QFETCH(bool, large);
        Desk desk;
        // With a limit of 0 MB even ten bytes are stored as a large file. The limit goes back to
        // 10 before opening, which shows that the file stays large by the way it was stored.
        if (large)
            session().SizeLimitMB = 0;
        const qint64 id = desk.store(desk.source(QStringLiteral("报告.xyz"), 10));
        session().SizeLimitMB = 10;
        desk.loadList();
        desk.open(id);
        // A large file is opened as a working copy too, never where it is stored.
        const QString path = desk.workingFolder(QStringLiteral("0000000001")) + QStringLiteral("报告.xyz");
        // Opening makes the working copy of an ordinary file at once. That of a large file is made
        // only by the launch, hence the second check of the path below.
        QCOMPARE(QFileInfo::exists(path), !large);
        platform::ShellHook::setNoProgram(true);
        DialogHook::clearShown();
        LaunchCurrentFile(desk.window->workspace());
        // Taken back at once, since the setting is static and would otherwise make the second
        // launch below fail as well.
        platform::ShellHook::setNoProgram(false);
        QVERIFY(QFileInfo::exists(path));
        // The hook records the attempt even when no program is found.
        QCOMPARE(platform::ShellHook::opened().last(), path);
        QCOMPARE(DialogHook::shown().size(), 1);
        const platform::ShownBox box = DialogHook::shown().first();
        QVERIFY2(box.text.contains(path), qPrintable(box.text));
        QVERIFY(box.text.startsWith(QStringLiteral("系统中没有与此类文件关联的程序")));
        QCOMPARE(box.icon, platform::Icon::Error);
        // Where a program opens it, nothing is shown.
        DialogHook::clearShown();
        LaunchCurrentFile(desk.window->workspace());
        QVERIFY(DialogHook::shown().isEmpty());
    }

    void clearingThePanelRemovesTheEntry()
    {
        Desk desk;
        desk.icons()->ShowFileIcon(QStringLiteral("/x/a.txt"));
        desk.panel()->ClearRecordPanel();
        QCOMPARE(desk.icons()->count(), 0);
        QCOMPARE(desk.icons()->EntryText(), QString());
    }

    void launchNeedsThePermission()
    {
        // The operator may add files but not open them, so the launch has to end before it reaches
        // the shell.
        Desk desk(QStringLiteral("张三"), QStringLiteral("增加|"), false);
        desk.icons()->ShowFileIcon(QStringLiteral("/x/a.txt"));
        platform::ShellHook::clear();
        LaunchCurrentFile(desk.window->workspace());
        QVERIFY(platform::ShellHook::opened().isEmpty());
    }
};

QTEST_MAIN(IconViewTest)
#include "test_icon_view.moc"
