// Test runs: sqlite (what it checks does not depend on the backend).
// The main window's keys: the file list's entries by Enter and Del, 修改 by
// F2, 保存 and 取消 by Ctrl+S and Esc while editing, the quick filter by
// Ctrl+F, the search window by Ctrl+Shift+F and the list read again by F5.
#include "../files/test_record_fixture.h"
#include "app/keyboard_shortcuts.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QtTest>

using namespace mx;
using platform::DialogHook;
using recordtest::Desk;

namespace {

QString field(Desk& desk, const char* column, qint64 id)
{
    return desk.folder.scalar(QStringLiteral("select %1 from wj where id=%2").arg(QString::fromLatin1(column)).arg(id));
}

// A key pressed as the window system delivers it: to the focused widget of
// the active window, shortcuts first.
void press(QWidget* window, const QKeySequence& keys)
{
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    QTest::keySequence(target, keys);
}

bool activate(QWidget* window)
{
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

}  // namespace

class ShortcutsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void menuEntriesShowTheirKeys()
    {
        Desk desk;
        QVERIFY(desk.ok());
        QAction* open = desk.window->menuAction(QStringLiteral("文件"), QStringLiteral("打开"));
        QAction* remove = desk.window->menuAction(QStringLiteral("文件"), QStringLiteral("删除文件"));
        QCOMPARE(open->shortcut(), QKeySequence(Qt::Key_Return));
        QCOMPARE(remove->shortcut(), QKeySequence(QKeySequence::Delete));
        QCOMPARE(TipWithKey(QStringLiteral("修改当前文件"), QStringLiteral("修改透明标签")),
                 QStringLiteral("修改当前文件 (F2)"));
        QCOMPARE(TipWithKey(QStringLiteral("增加一个文件"), QStringLiteral("增加透明标签")),
                 QStringLiteral("增加一个文件"));
    }

    // F2 changes the shown file, Esc leaves it as stored, Ctrl+S stores the
    // change; neither key does anything while the panel only shows.
    void editingKeys()
    {
        Desk desk;
        QVERIFY(desk.ok());
        const qint64 id = desk.store(desk.source(QStringLiteral("a.txt"), Desk::Bytes(100, 1)));
        QVERIFY(id > 0);
        desk.loadList();
        desk.open(id);
        QVERIFY(activate(desk.window.get()));
        desk.list()->setFocus();

        auto editing = [&desk] { return desk.label("保存透明标签")->isEnabled(); };
        press(desk.window.get(), QKeySequence(QKeySequence::Save));
        QVERIFY(!editing());

        press(desk.window.get(), QKeySequence(Qt::Key_F2));
        QCOMPARE(desk.panel()->EditMode(), QStringLiteral("修改"));
        QVERIFY(editing());
        desk.panel()->remarkEdit()->setPlainText(QStringLiteral("取消的备注"));
        desk.panel()->remarkEdit()->setFocus();
        press(desk.window.get(), QKeySequence(Qt::Key_Escape));
        QVERIFY(!editing());
        QCOMPARE(field(desk, "bz", id), QString());

        press(desk.window.get(), QKeySequence(Qt::Key_F2));
        desk.panel()->remarkEdit()->setPlainText(QStringLiteral("键盘保存"));
        desk.panel()->remarkEdit()->setFocus();
        DialogHook::queueAnswer(platform::AnswerYes);
        press(desk.window.get(), QKeySequence(QKeySequence::Save));
        QCOMPARE(field(desk, "bz", id), QStringLiteral("键盘保存"));
        QVERIFY(!editing());
    }

    // Enter opens the current file of the list into the panel, Del deletes the selected
    // ones after the question; both only while the list has the focus.
    void listKeys()
    {
        Desk desk;
        QVERIFY(desk.ok());
        const qint64 a = desk.store(desk.source(QStringLiteral("a.txt"), Desk::Bytes(100, 1)));
        const qint64 b = desk.store(desk.source(QStringLiteral("b.txt"), Desk::Bytes(100, 2)));
        desk.loadList();
        QVERIFY(activate(desk.window.get()));

        desk.box("名称编辑框")->setFocus();
        press(desk.window.get(), QKeySequence(QKeySequence::Delete));
        QCOMPARE(desk.folder.count(QStringLiteral("select count(*) from wj")), 2);

        desk.list()->setFocus();
        desk.makeCurrent(a);
        desk.panel()->ClearRecordPanel();
        press(desk.window.get(), QKeySequence(Qt::Key_Return));
        QCOMPARE(desk.box("名称编辑框")->text(), QStringLiteral("a"));
        QCOMPARE(desk.logs().last(), QStringLiteral("阅览文件：0000000001，a.txt"));

        desk.makeCurrent(b);
        desk.list()->selectRow(desk.rowOf(b));
        DialogHook::clearShown();
        DialogHook::queueAnswer(platform::AnswerYes);
        press(desk.window.get(), QKeySequence(QKeySequence::Delete));
        QCOMPARE(DialogHook::shownTexts().first(), QStringLiteral("确定删除选择的 1 个文件吗 ? "));
        QCOMPARE(desk.folder.count(QStringLiteral("select count(*) from wj where id=%1").arg(b)), 0);
        QCOMPARE(desk.folder.count(QStringLiteral("select count(*) from wj where id=%1").arg(a)), 1);
    }

    // Ctrl+F puts the cursor into the quick filter, F5 shows a file stored
    // meanwhile, Ctrl+Shift+F opens the search window.
    void windowKeys()
    {
        Desk desk;
        QVERIFY(desk.ok());
        desk.store(desk.source(QStringLiteral("a.txt"), Desk::Bytes(100, 1)));
        desk.loadList();
        QVERIFY(activate(desk.window.get()));
        desk.list()->setFocus();

        press(desk.window.get(), QKeySequence(QKeySequence::Find));
        QCOMPARE(QApplication::focusWidget(), desk.box("编辑框1"));

        QVERIFY(desk.folder.exec(QStringLiteral(
            "insert into wj(xh,bh,mc,fz,lx,dx,dxsz,scr,scsj) values (9,'0000000009','新到','人事/合同','txt','1BYTE',1,"
            "'Admin','2024-05-06 07:08:09')")));
        QCOMPARE(desk.list()->rowCountNow(), 1);
        press(desk.window.get(), QKeySequence(QKeySequence::Refresh));
        QCOMPARE(desk.list()->rowCountNow(), 2);

        QString opened;
        mxtest::WhenModal([&opened](QWidget* w) {
            opened = w->windowTitle();
            w->close();
        });
        press(desk.window.get(), QKeySequence(QStringLiteral("Ctrl+Shift+F")));
        QVERIFY(!opened.isEmpty());
    }
};

QTEST_MAIN(ShortcutsTest)
#include "test_shortcuts.moc"
