// SkinWindow over the skin files of Hf/: the list and the skin of the
// setting selected, trying, keeping, switching off, deleting and renaming
// (names that would leave the folder or overwrite a skin refused), and the
// start-up attaching the kept skin.
#include "admin/skin_files.h"
#include "admin/ui/skin_window.h"
#include "common/session.h"
#include "platform/ui/dialogs.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/ui/skin.h"
#include "main_window_fixture.h"
#include "program_folder.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QtTest>

using namespace mx;
using mx::platform::DialogHook;

namespace {

// The content of b.she. Tests compare it with the application's style sheet to see that b.she is
// attached, and with the file's bytes to see that it was not overwritten.
const char* const kSheetB = "QPushButton { color: #102030; }";

// A program folder with known skins and a SkinWindow over it, with helpers that work the window
// through its object names. The window is declared after the folder and so is destroyed first,
// while its files still exist.
struct Desk {
    mxtest::ProgramFolder folder;
    std::unique_ptr<SkinWindow> window;

    // Does not create the window, so that a test can still write the setting or more files before
    // open(). Clearing the recorded dialogs lets tests compare the full list of messages.
    Desk()
    {
        write(QStringLiteral("pixos.she"), "QWidget { color: #010203; }");
        write(QStringLiteral("b.she"), kSheetB);
        write(QStringLiteral("c.she"), "QLabel { color: #304050; }");
        write(QStringLiteral("notes.txt"), "not a skin");
        DialogHook::clearShown();
    }
    QString hf() const { return folder.path() + QStringLiteral("/Hf/"); }
    // The folder Hf/ has to exist, as QFile creates no folders. The file is flushed and closed
    // when f goes out of scope, so the bytes are on disk on return.
    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile f(hf() + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Has to be called before the helpers below that reach into the window, since the pointer is
    // null until then.
    SkinWindow& open()
    {
        window = std::make_unique<SkinWindow>();
        window->show();
        return *window;
    }
    QListWidget* list() const { return window->findChild<QListWidget*>(QStringLiteral("列表框1")); }
    // Keeps the order of the list, so a comparison checks the sorting too.
    QStringList items() const
    {
        QStringList out;
        for (int i = 0; i < list()->count(); ++i)
            out << list()->item(i)->text();
        return out;
    }
    // Asks for the selection and not for the current item, because clearSelection() leaves the
    // current item in place.
    QString selected() const
    {
        const QList<QListWidgetItem*> s = list()->selectedItems();
        return s.isEmpty() ? QString() : s.first()->text();
    }
    void select(const QString& name) const { list()->setCurrentItem(list()->findItems(name, Qt::MatchExactly).value(0)); }
    // Triggers the entry directly, without popping the menu up. A text that matches no entry
    // triggers nothing.
    void menu(const char* entry) const
    {
        for (QAction* a : window->findChild<QMenu*>(QStringLiteral("右键"))->actions()) {
            if (a->text() == QString::fromUtf8(entry))
                a->trigger();
        }
    }
    void click(const char* button) const { window->findChild<QPushButton*>(QString::fromUtf8(button))->click(); }
    // The setting as a full path; "<none>" while there is no key.
    QString setting() const
    {
        // The default cannot be an empty string, because an empty value is a state of its own:
        // skinning switched off.
        const QString stored = platform::ReadConfig(QStringLiteral("HF"), QStringLiteral("hf"), QStringLiteral("<none>"));
        return stored == QLatin1String("<none>") ? stored : platform::ResolvedPath(stored);
    }
};

}  // namespace

// Each test builds its own Desk, so files and settings start afresh. The application's style sheet
// is the state that tests share.
class SkinsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { mxtest::InstallHooks(); }
    // The style sheet outlives the Desk, and tests such as okKeepsTheSelectedSkin expect to start
    // without one.
    void cleanup() { platform::SkinH_Detach(); }

    void listSelectsTheSkinOfTheSetting_data()
    {
        QTest::addColumn<QString>("setting");  // "<none>": no key
        QTest::addColumn<QString>("selected");
        QTest::newRow("no key: pixos.she") << "<none>" << "pixos.she";
        // /elsewhere does not lead to this Desk's folder, so the skin is found by its file name
        // alone, whatever the case. A value that is empty or ends in a slash has no file name and
        // selects nothing.
        QTest::newRow("case differs") << "/elsewhere/Hf/B.SHE" << "b.she";
        QTest::newRow("switched off") << "" << "";
        QTest::newRow("the folder itself") << "/elsewhere/Hf/" << "";
        QTest::newRow("no such skin") << "/elsewhere/Hf/gone.she" << "";
    }
    void listSelectsTheSkinOfTheSetting()
    {
        QFETCH(QString, setting);
        QFETCH(QString, selected);
        Desk d;
        if (setting != QLatin1String("<none>"))
            platform::WriteConfig(QStringLiteral("HF"), QStringLiteral("hf"), setting);
        SkinWindow& w = d.open();
        QCOMPARE(w.size(), QSize(266, 310));
        QCOMPARE(w.windowTitle(), QStringLiteral("智能换肤"));
        // notes.txt is in the folder too and must not be listed.
        QCOMPARE(d.items(), (QStringList{"b.she", "c.she", "pixos.she"}));
        QCOMPARE(d.selected(), selected);
    }

    void doubleClickTriesForTheSession_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("applied");
        QTest::newRow("a style sheet") << "b.she" << true;
        QTest::newRow("no style sheet") << "bad.she" << false;
    }
    void doubleClickTriesForTheSession()
    {
        QFETCH(QString, item);
        QFETCH(bool, applied);
        Desk d;
        // The unmatched braces make this text no valid style sheet, although its first rule is
        // well formed.
        d.write(QStringLiteral("bad.she"), "QWidget { color: red; } } {");
        // A look already in place, to show that a failed try leaves it as it was.
        qApp->setStyleSheet(QStringLiteral("QLabel { color: #445566; }"));
        d.open();
        QListWidgetItem* entry = d.list()->findItems(item, Qt::MatchExactly).value(0);
        QVERIFY(entry);
        d.list()->setCurrentItem(entry);
        // Emits the list's signal itself, which spares finding the item's position for a real
        // double click.
        emit d.list()->itemDoubleClicked(entry);
        QCOMPARE(qApp->styleSheet(), applied ? QString::fromUtf8(kSheetB) : QStringLiteral("QLabel { color: #445566; }"));
        QCOMPARE(DialogHook::shownTexts(), applied ? QStringList() : QStringList{QStringLiteral("执行失败！")});
        // Trying a skin changes the look but writes no setting.
        QCOMPARE(d.setting(), QStringLiteral("<none>"));
        QVERIFY(d.window->isVisible());
    }

    void okKeepsTheSelectedSkin_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("stored");  // relative to Hf/
        QTest::newRow("c.she") << "c.she" << "c.she";
        QTest::newRow("nothing selected") << "" << "";
    }
    void okKeepsTheSelectedSkin()
    {
        QFETCH(QString, item);
        QFETCH(QString, stored);
        Desk d;
        d.open();
        // Opening selects pixos.she when there is no key, so both the current row and the
        // selection are dropped to get a list with nothing selected.
        d.list()->setCurrentRow(-1);
        d.list()->clearSelection();
        if (!item.isEmpty())
            d.select(item);
        d.click("确定按钮");
        // With nothing selected the folder itself is stored, and cleanPath takes off the last
        // slash: .../Hf/ becomes .../Hf.
        QCOMPARE(d.setting(), QDir::cleanPath(d.hf() + stored));
        QCOMPARE(DialogHook::shownTexts(), QStringList{QStringLiteral("保存完成！")});
        QCOMPARE(DialogHook::shown().last().title, QStringLiteral("OK"));
        QCOMPARE(d.window->result(), int(QDialog::Accepted));
        QVERIFY(qApp->styleSheet().isEmpty());  // nothing attached here
    }

    void okReportsASettingNotWritten()
    {
        Desk d;
        d.open();
        d.select(QStringLiteral("c.she"));
        // A folder in place of Config.ini: the setting cannot be written.
        QVERIFY(QFile::remove(platform::ConfigPath()));
        // A folder of that name cannot be opened as a file, even by a user whom file permissions
        // do not stop.
        QVERIFY(QDir().mkdir(platform::ConfigPath()));
        d.click("确定按钮");
        QCOMPARE(DialogHook::shownTexts(), QStringList{QStringLiteral("保存失败！")});
        QCOMPARE(DialogHook::shown().last().title, QStringLiteral("NO"));
        // The window stays open after the failure, so the selection is not lost and OK can be
        // pressed again.
        QVERIFY(d.window->isVisible());
    }

    void forbidSwitchesSkinningOff()
    {
        Desk d;
        // Attached without touching the setting. The list therefore selects the default pixos.she
        // and not b.she, which shows that the selection follows the setting and not the present
        // look.
        QVERIFY(platform::SkinH_AttachEx(d.hf() + QStringLiteral("b.she"), QString()) == 0);
        d.open();
        QCOMPARE(d.selected(), QStringLiteral("pixos.she"));
        d.click("按钮1");
        QCOMPARE(d.setting(), QString());
        QVERIFY(qApp->styleSheet().isEmpty());
        QCOMPARE(d.selected(), QString());
        QCOMPARE(DialogHook::shownTexts(), QStringList());
    }

    void startUpAttachesTheKeptSkin_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("sheet");
        QTest::newRow("a kept skin") << "b.she" << kSheetB;
        QTest::newRow("switched off") << "" << "";
        QTest::newRow("the folder itself") << "/" << "";
    }
    void startUpAttachesTheKeptSkin()
    {
        QFETCH(QString, setting);
        QFETCH(QString, sheet);
        Desk d;
        // The comparison serves as the start position for mid(): for "/" it is 1, which leaves
        // nothing and stores .../Hf/, and for b.she it is 0, which keeps the whole name. An empty
        // setting is stored as it is.
        platform::WriteConfig(QStringLiteral("HF"), QStringLiteral("hf"),
                              setting.isEmpty() ? QString() : d.hf() + setting.mid(setting == QLatin1String("/")));
        auto w = mxtest::StartMainWindow(d.folder);
        QVERIFY(w);
        // An exact comparison: a folder as the setting must leave the application without a style
        // sheet, just as switching off does.
        QCOMPARE(qApp->styleSheet(), sheet);
    }

    void deleting_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("nothing selected") << "" << 0 << QStringList{"请选择一个皮肤!"} << false;
        QTest::newRow("answered no") << "c.she" << int(platform::AnswerNo) << QStringList{"确定删除选中皮肤文件c.she吗？"} << false;
        QTest::newRow("answered yes") << "c.she" << int(platform::AnswerYes) << QStringList{"确定删除选中皮肤文件c.she吗？"} << true;
    }
    void deleting()
    {
        QFETCH(QString, item);
        QFETCH(int, answer);
        QFETCH(QStringList, messages);
        QFETCH(bool, deleted);
        Desk d;
        // b.she is attached while c.she is the one deleted, which is what the last check of this
        // test needs.
        QVERIFY(platform::SkinH_AttachEx(d.hf() + QStringLiteral("b.she"), QString()) == 0);
        d.open();
        // Only the selection goes, so the first row also shows that a current item that is not
        // selected is not deleted.
        d.list()->clearSelection();
        if (!item.isEmpty())
            d.select(item);
        // 0 stands for the row in which no question is asked, so no answer is queued for it.
        if (answer)
            DialogHook::queueAnswer(answer);
        d.menu("删除");
        QCOMPARE(DialogHook::shownTexts(), messages);
        QCOMPARE(QFile::exists(d.hf() + QStringLiteral("c.she")), !deleted);
        QCOMPARE(d.items().contains(QStringLiteral("c.she")), !deleted);
        // Deleting any skin, also one not attached, removes the present look.
        QCOMPARE(qApp->styleSheet().isEmpty(), deleted);
    }

    void renaming_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");  // "" when renamed
        // The name is typed without its ending: b stands for b.she, which exists and is refused.
        QTest::newRow("a new name") << "新皮肤" << "";
        QTest::newRow("a name taken") << "b" << "改名失败!\n已有名为“b.she”的皮肤。";
        const QString bad = QStringLiteral("改名失败!\n名称不能含有“/”“\\”“..”或控制字符，也不能以“.”开头。");
        QTest::newRow("the parent folder") << "../escape" << bad;
        QTest::newRow("a sub-folder") << "sub/x" << bad;
        QTest::newRow("a backslash") << "a\\b" << bad;
        QTest::newRow("two dots") << "x..y" << bad;
        QTest::newRow("a hidden file") << ".hidden" << bad;
        QTest::newRow("a control character") << "tab\tname" << bad;
        QTest::newRow("empty") << "" << bad;
    }
    void renaming()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        Desk d;
        // With this folder present, moving c.she to sub/x.she would be possible on disk, so only
        // the check of the name can stop it.
        QDir().mkpath(d.hf() + QStringLiteral("sub"));
        d.open();
        d.select(QStringLiteral("c.she"));
        // Queued before the menu entry is triggered, because the input dialog takes its text while
        // it runs.
        DialogHook::queueInput(typed);
        d.menu("改名");
        QCOMPARE(DialogHook::shown().first().kind, QStringLiteral("input"));
        QCOMPARE(DialogHook::shown().first().title, QStringLiteral("重命名"));
        QCOMPARE(DialogHook::shown().first().text, QStringLiteral("请输入新的名称："));
        // shown() holds the input dialog as well, while shownTexts() holds only messages: after a
        // successful rename it is empty.
        QCOMPARE(DialogHook::shownTexts(), message.isEmpty() ? QStringList() : QStringList{message});
        const bool renamed = message.isEmpty();
        QCOMPARE(QFile::exists(d.hf() + QStringLiteral("c.she")), !renamed);
        QCOMPARE(d.items().contains(QStringLiteral("c.she")), !renamed);
        if (renamed) {
            QVERIFY(d.items().contains(typed + QStringLiteral(".she")));
            QVERIFY(QFile::exists(d.hf() + typed + QStringLiteral(".she")));
        }
        // Nothing was written outside Hf/, and no skin was overwritten.
        QVERIFY(!QFile::exists(d.folder.path() + QStringLiteral("/escape.she")));
        QVERIFY(!QFile::exists(d.hf() + QStringLiteral("sub/x.she")));
        // Read back byte for byte, since a file that merely exists could still have been replaced
        // by c.she.
        QFile b(d.hf() + QStringLiteral("b.she"));
        QVERIFY(b.open(QIODevice::ReadOnly));
        QCOMPARE(b.readAll(), QByteArray(kSheetB));
    }

    void cancelledRenameAndTheMenu()
    {
        Desk d;
        d.open();
        d.select(QStringLiteral("c.she"));
        DialogHook::queueInputCancel();
        d.menu("改名");
        // Only the input dialog was shown. Cancelling is silent, unlike confirming an empty name,
        // which brings the message about invalid names.
        QCOMPARE(DialogHook::shown().size(), 1);
        QVERIFY(QFile::exists(d.hf() + QStringLiteral("c.she")));
        // The right button pops the menu up over the list.
        auto* menu = d.window->findChild<QMenu*>(QStringLiteral("右键"));
        // Sent to the viewport, because that is the widget of a list that receives the mouse. The
        // buttons still held are none, as the right one has just been released.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, 10), d.list()->viewport()->mapToGlobal(QPointF(10, 10)),
                            Qt::RightButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(d.list()->viewport(), &release);
        // Runs the event loop until the menu appears or the time limit of the macro is over.
        QTRY_VERIFY(menu->isVisible());
        // Closes the popup so that it does not stay open beyond the test.
        menu->hide();
    }
};

QTEST_MAIN(SkinsTest)
#include "test_skins.moc"
