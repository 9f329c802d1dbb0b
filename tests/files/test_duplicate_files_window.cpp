// The window "查找重复文件" over a main window: the sets of files with the
// same contents within the operator's limits (his own only without 全局参数,
// never a closed protected group's), opening a file into the record panel
// and deleting one through the delete path, the menu entry, and its names.
#include "test_record_fixture.h"

#include "files/ui/duplicate_files_window.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace mx;
using mx::platform::DialogHook;
using recordtest::Desk;

namespace {

// Stores a file of the bytes in 人事/合同, answering Yes to the question
// about the same contents; its id.
qint64 storeTwin(Desk& desk, const QString& name, const QByteArray& bytes)
{
    return desk.store(desk.source(name, bytes), 2);
}

// The sets the window shows: numbers of a set joined by ",", sets by "|".
QString shownSets(const DuplicateFilesWindow& w)
{
    QStringList sets;
    for (int i = 0; i < w.sets()->topLevelItemCount(); ++i) {
        QStringList numbers;
        const QTreeWidgetItem* top = w.sets()->topLevelItem(i);
        for (int j = 0; j < top->childCount(); ++j)
            numbers.append(top->child(j)->text(0).right(1));
        sets.append(numbers.join(','));
    }
    return sets.join('|');
}

QTreeWidgetItem* itemOf(const DuplicateFilesWindow& w, const QString& bh)
{
    const QList<QTreeWidgetItem*> found = w.sets()->findItems(bh, Qt::MatchExactly | Qt::MatchRecursive, 0);
    return found.isEmpty() ? nullptr : found.first();
}

}  // namespace

class DuplicateFilesWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Files 1, 2, 4 and 5 have the same contents, 3 others; 4 is moved
    // into the closed protected group 档案, 5 belongs to another operator.
    void withinLimits_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("allRights");
        QTest::addColumn<QString>("sets");
        QTest::newRow("全局参数") << "增加|打开文件|删除|全局参数" << false << "1,2,5";
        QTest::newRow("own files only") << "增加|打开文件|删除" << false << "1,2";
        QTest::newRow("权限管理 opens every group") << "" << true << "1,2,4,5";
    }
    void withinLimits()
    {
        QFETCH(QString, rights);
        QFETCH(bool, allRights);
        QFETCH(QString, sets);
        Desk desk(QStringLiteral("张三"), rights, allRights);
        QVERIFY(desk.ok());
        const QByteArray same = Desk::Bytes(4000, 11);
        for (const QString& name : {QStringLiteral("甲.txt"), QStringLiteral("乙.txt")})
            QVERIFY(storeTwin(desk, name, same) > 0);
        QVERIFY(desk.store(desk.source(QStringLiteral("丙.txt"), Desk::Bytes(4000, 12))) > 0);
        const qint64 closed = storeTwin(desk, QStringLiteral("丁.txt"), same);
        const qint64 others = storeTwin(desk, QStringLiteral("戊.txt"), same);
        QVERIFY(closed > 0 && others > 0);
        QVERIFY(desk.folder.exec(QStringLiteral("update wj set fz='档案' where id=%1").arg(closed)));
        QVERIFY(desk.folder.exec(QStringLiteral("update wj set scr='李四' where id=%1").arg(others)));
        DuplicateFilesWindow w(desk.window->workspace(), desk.window.get());
        QCOMPARE(shownSets(w), sets);
        // The other columns: name, group, size, uploader.
        const QTreeWidgetItem* first = itemOf(w, QStringLiteral("0000000001"));
        QVERIFY(first);
        QCOMPARE(first->text(1), QStringLiteral("甲.txt"));
        QCOMPARE(first->text(2), QStringLiteral("人事/合同"));
        QCOMPARE(first->text(4), QStringLiteral("张三"));
        QVERIFY(!first->text(3).isEmpty());
    }

    // 打开 shows the file in the record panel; 删除 asks and deletes it,
    // and a set left with one file is gone from the window.
    void opensAndDeletes_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("deleted") << int(platform::AnswerYes);
        QTest::newRow("kept") << int(platform::AnswerNo);
    }
    void opensAndDeletes()
    {
        QFETCH(int, answer);
        Desk desk;
        QVERIFY(desk.ok());
        const QByteArray same = Desk::Bytes(3000, 21);
        QVERIFY(storeTwin(desk, QStringLiteral("甲.txt"), same) > 0);
        const qint64 second = storeTwin(desk, QStringLiteral("乙.txt"), same);
        QVERIFY(second > 0);
        DuplicateFilesWindow w(desk.window->workspace(), desk.window.get());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(shownSets(w), QStringLiteral("1,2"));

        // Enter on the second file opens it, as 打开 does.
        w.sets()->setCurrentItem(itemOf(w, QStringLiteral("0000000002")));
        w.sets()->setFocus();
        DialogHook::clearShown();
        QTest::keyClick(w.sets(), Qt::Key_Return);
        QCOMPARE(desk.box("编号编辑框")->text(), QStringLiteral("0000000002"));
        QCOMPARE(desk.list()->rowId(desk.list()->currentRow()), second);

        // Del asks the delete question.
        DialogHook::queueAnswer(answer);
        QTest::keyClick(w.sets(), Qt::Key_Delete);
        QVERIFY2(DialogHook::shownTexts().contains(QStringLiteral("确定删除选择的 1 个文件吗 ? ")),
                 qPrintable(DialogHook::shownTexts().join('|')));
        const bool deleted = answer == platform::AnswerYes;
        QCOMPARE(desk.folder.count(QStringLiteral("select count(*) from wj where id=%1").arg(second)), deleted ? 0 : 1);
        QCOMPARE(shownSets(w), deleted ? QString() : QStringLiteral("1,2"));
        QCOMPARE(w.openButton()->isEnabled(), !deleted);
    }

    // A file being added in the panel is not replaced by 打开 or 删除.
    void editsAreKept()
    {
        Desk desk;
        QVERIFY(desk.ok());
        const QByteArray same = Desk::Bytes(1000, 41);
        QVERIFY(storeTwin(desk, QStringLiteral("甲.txt"), same) > 0);
        QVERIFY(storeTwin(desk, QStringLiteral("乙.txt"), same) > 0);
        DuplicateFilesWindow w(desk.window->workspace(), desk.window.get());
        desk.selectGroup(2);
        QVERIFY(desk.add(desk.source(QStringLiteral("丙.txt"), 500)));
        w.sets()->setCurrentItem(itemOf(w, QStringLiteral("0000000001")));
        for (QPushButton* button : {w.openButton(), w.deleteButton()}) {
            DialogHook::clearShown();
            button->click();
            QCOMPARE(DialogHook::shownTexts(), QStringList{QStringLiteral("请先保存或取消正在编辑的文件!")});
            QCOMPARE(desk.panel()->EditMode(), QStringLiteral("增加"));
        }
        QCOMPARE(desk.folder.count(QStringLiteral("select count(*) from wj")), 2);
    }

    // Deleting needs the right, as in the file list.
    void deleteNeedsTheRight()
    {
        Desk desk(QStringLiteral("张三"), QStringLiteral("增加|打开文件"), false);
        QVERIFY(desk.ok());
        const QByteArray same = Desk::Bytes(1000, 31);
        QVERIFY(storeTwin(desk, QStringLiteral("甲.txt"), same) > 0);
        QVERIFY(storeTwin(desk, QStringLiteral("乙.txt"), same) > 0);
        DuplicateFilesWindow w(desk.window->workspace(), desk.window.get());
        w.sets()->setCurrentItem(itemOf(w, QStringLiteral("0000000001")));
        DialogHook::clearShown();
        w.deleteButton()->click();
        QCOMPARE(desk.folder.count(QStringLiteral("select count(*) from wj")), 2);
        QVERIFY(!DialogHook::shownTexts().contains(QStringLiteral("确定删除选择的 1 个文件吗 ? ")));
    }

    // The entry at the end of the menu 设置 opens the window; every control
    // has an accessible name.
    void menuEntryAndNames()
    {
        Desk desk;
        QVERIFY(desk.ok());
        QMenu* settings = desk.window->findChild<QMenu*>(QStringLiteral("设置"));
        QVERIFY(settings);
        QAction* entry = settings->actions().last();
        QCOMPARE(entry->text(), QStringLiteral("查找重复文件"));
        entry->trigger();
        auto* w = desk.window->findChild<DuplicateFilesWindow*>(QStringLiteral("DuplicateFilesWindow"));
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("查找重复文件"));
        for (QWidget* child : w->findChildren<QWidget*>()) {
            if (child->focusPolicy() & Qt::TabFocus)
                QVERIFY2(!child->accessibleName().isEmpty(), qPrintable(child->objectName()));
        }
        w->close();
    }
};

QTEST_MAIN(DuplicateFilesWindowTest)
#include "test_duplicate_files_window.moc"
