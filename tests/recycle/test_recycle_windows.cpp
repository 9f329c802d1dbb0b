// The 回收站 and 历史版本 windows driven as an operator does: files deleted
// with the list's 删除 wait in the bin, are restored into the list or
// deleted for good; a file changed twice shows two versions, one saved out
// and one restored. Protected groups not opened keep their files hidden.
#include "../files/test_record_fixture.h"

#include "common/date_text.h"
#include "recycle/ui/file_versions_window.h"
#include "recycle/recycle_settings.h"
#include "recycle/ui/recycle_bin_window.h"
#include "recycle/ui/recycle_settings_row.h"

#include <QItemSelectionModel>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace mx;
using mx::platform::DialogHook;
using recordtest::Desk;

namespace {

void selectAll(Desk& desk)
{
    desk.list()->SelectAllRows();
}

// Runs the menu entry and, in the window it opens, act; then closes it.
template <class Window>
void inWindow(Desk& desk, const char* menu, const char* entry, const std::function<void(Window*)>& act)
{
    // The callback is set up before the menu entry is triggered, since a modal window run by its
    // own event loop would hold trigger() until something closes it. A modal of another type is
    // closed too without running act, so seen stays false and the test fails instead of hanging.
    bool seen = false;
    mxtest::WhenModal([&](QWidget* modal) {
        if (auto* w = qobject_cast<Window*>(modal)) {
            seen = true;
            // A failing QCOMPARE inside act returns from act alone, so the close below still runs
            // and the window doesn't stay open.
            act(w);
        }
        modal->close();
    });
    desk.window->menuAction(QString::fromUtf8(menu), QString::fromUtf8(entry))->trigger();
    // A failure here leaves only this helper; the calling test goes on with its next statement.
    QTRY_VERIFY(seen);
}

// Gives the texts of one column from top to bottom, so comparing the result checks the order and
// the number of rows as well as their values.
QStringList column(QTreeWidget* list, int c)
{
    QStringList texts;
    for (int r = 0; r < list->topLevelItemCount(); ++r)
        texts << list->topLevelItem(r)->text(c);
    return texts;
}

// Makes the row whose first column equals the text both current and selected, so a button that
// reads either one acts on it. The old selection is dropped first; when no row matches, nothing is
// left selected.
void choose(QTreeWidget* list, const QString& first)
{
    list->clearSelection();
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
        if (list->topLevelItem(r)->text(0) == first) {
            list->setCurrentItem(list->topLevelItem(r));
            list->topLevelItem(r)->setSelected(true);
        }
    }
}

// Finds the button by its object name, not its caption. The name must exist in the window, because
// findChild gives null otherwise.
void click(QWidget* window, const char* button)
{
    window->findChild<QPushButton*>(QString::fromUtf8(button))->click();
}

}  // namespace

// Each test builds its own Desk, so rows, logs and files don't carry over from one test to the
// next.
class RecycleWindowsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void deletedFilesWaitInTheBin()
    {
        Desk desk;
        const QByteArray inRow = Desk::Bytes(3000, 7);
        const qint64 a = desk.store(desk.source(QStringLiteral("a.txt"), inRow));
        // A limit of 0 sends b.bin to an outside copy although it is tiny, while a.txt before it
        // stays in the database. The session is shared state, so the limit is set back to 10 right
        // after the store.
        session().SizeLimitMB = 0;
        const qint64 b = desk.store(desk.source(QStringLiteral("b.bin"), 40));
        session().SizeLimitMB = 10;
        desk.loadList();
        selectAll(desk);
        // The answer is queued before the trigger because the confirmation is asked while the menu
        // action runs.
        DialogHook::queueAnswer(platform::AnswerYes);
        desk.window->menuAction(QStringLiteral("文件"), QStringLiteral("删除文件"))->trigger();
        QCOMPARE(desk.folder.count(QStringLiteral("select count(*) from wj")), 0);
        QCOMPARE(desk.list()->rowCountNow(), 0);
        // Moving a file to the bin leaves its outside copy where it was; a restore would need it.
        // Only the permanent deletion further down removes the folder.
        QVERIFY(QFileInfo::exists(desk.largeFolder(QStringLiteral("0000000002"))));

        // The log length is taken after the deletion, so mid(before) below holds just what the bin
        // window writes.
        const int before = desk.logs().size();
        inWindow<RecycleBinWindow>(desk, "设置", "回收站", [&](RecycleBinWindow* w) {
            auto* list = w->findChild<QTreeWidget*>(QStringLiteral("回收站列表框"));
            // The file with the higher number comes first. The columns compared are number, name,
            // group and the operator who deleted.
            QCOMPARE(column(list, 0), (QStringList{QStringLiteral("0000000002"), QStringLiteral("0000000001")}));
            QCOMPARE(column(list, 1), (QStringList{QStringLiteral("b.bin"), QStringLiteral("a.txt")}));
            QCOMPARE(column(list, 2), (QStringList{QStringLiteral("人事/合同"), QStringLiteral("人事/合同")}));
            QCOMPARE(column(list, 4), (QStringList{QStringLiteral("Admin"), QStringLiteral("Admin")}));
            choose(list, QStringLiteral("0000000001"));
            click(w, "还原按钮");
            // The list follows each action while the window stays open: the restored row is gone
            // at once and the other can be chosen next.
            QCOMPARE(column(list, 0), QStringList{QStringLiteral("0000000002")});
            choose(list, QStringLiteral("0000000002"));
            // An answer is queued for the permanent deletion, whereas the restore above ran
            // without one.
            DialogHook::queueAnswer(platform::AnswerYes);
            click(w, "彻底删除按钮");
            QCOMPARE(list->topLevelItemCount(), 0);
        });
        QCOMPARE(desk.logs().mid(before), (QStringList{QStringLiteral("还原文件：0000000001，a.txt"),
                                                       QStringLiteral("彻底删除文件：0000000002，b.bin")}));
        // Back in the list with its number and bytes; the other is gone for good.
        QCOMPARE(desk.folder.count(QStringLiteral("select id from wj")), a);
        QCOMPARE(desk.storedBytes(a), inRow);
        QVERIFY(desk.rowOf(a) >= 0);
        QCOMPARE(desk.folder.count(QStringLiteral("select count(*) from hsz where id=") + QString::number(b)), 0);
        QVERIFY(!QFileInfo::exists(desk.largeFolder(QStringLiteral("0000000002"))));
    }

    // A file of the protected group 档案 (closed) is neither listed nor
    // restored; the operator without 删除 gets no window at all.
    void closedGroupsAndRightsHideTheBin()
    {
        Desk desk;
        // The loop raises id before use, so the rows get 101, 102 and 103. The second group lies
        // inside 档案 and must be hidden along with it.
        int id = 100;
        // Deleted just now: the purge of the expired files at opening keeps them.
        for (const char* fz : {"档案", "档案/2020", "人事"}) {
            ++id;
            // arg(id) fills both places marked %1, so the number column equals the id; the
            // two-argument arg then fills %2 and %3 in one pass.
            QVERIFY(desk.folder.exec(QStringLiteral("insert into hsz(id,bh,mc,lx,fz,hsr,hssj) values "
                                                    "(%1,'%1','f','txt','%2','Admin','%3')")
                                         .arg(id)
                                         .arg(QString::fromUtf8(fz), NowStamp())));
        }
        inWindow<RecycleBinWindow>(desk, "树", "回收站", [&](RecycleBinWindow* w) {
            auto* list = w->findChild<QTreeWidget*>(QStringLiteral("回收站列表框"));
            QCOMPARE(column(list, 2), QStringList{QStringLiteral("人事")});
            // Selecting everything and restoring shows that hidden rows are out of reach of the
            // buttons too, not just out of sight.
            list->selectAll();
            click(w, "还原按钮");
        });
        // Of three binned rows the one in 人事 came back, and the two of 档案 and its subgroup stay in
        // the bin.
        QCOMPARE(desk.folder.count(QStringLiteral("select count(*) from wj")), 1);
        QCOMPARE(desk.folder.count(QStringLiteral("select count(*) from hsz")), 2);
        // A window made for the same bin hides nothing once 档案 is open.
        RecycleBinWindow open(desk.db(), BinViewer{});
        QCOMPARE(open.findChild<QTreeWidget*>(QStringLiteral("回收站列表框"))->topLevelItemCount(), 2);

        // These rights hold 增加 and 修改 but not 删除, so the same menu entry must lead to the refusal
        // window.
        Desk clerk(QStringLiteral("张三"), QStringLiteral("增加|修改|"), false);
        QVERIFY(clerk.folder.exec(QStringLiteral("insert into hsz(id,bh,mc,fz) values (9,'0000000009','f','人事')")));
        QStringList modals;
        // Every modal caught is noted by name before it is closed, so the comparison with a
        // one-entry list also fails if the bin window was caught.
        mxtest::WhenModal([&modals](QWidget* modal) {
            modals << modal->objectName();
            modal->close();
        });
        clerk.window->menuAction(QStringLiteral("设置"), QStringLiteral("回收站"))->trigger();
        QTRY_COMPARE(modals, QStringList{QStringLiteral("NoPermissionWindow")});
        QCOMPARE(clerk.folder.count(QStringLiteral("select count(*) from hsz")), 1);
    }

    // With 删除 but without 全局参数 an operator sees only his own files, as in the list.
    void aLimitedOperatorSeesHisOwnFiles()
    {
        // Both rows were deleted by 张三 (hsr), but only the first has him in scr. Seeing just
        // number 1 proves that scr decides what is his, not who deleted it.
        Desk clerk(QStringLiteral("张三"), QStringLiteral("删除|"), false);
        int id = 0;
        for (const char* scr : {"张三", "Admin"}) {
            ++id;
            QVERIFY(clerk.folder.exec(QStringLiteral("insert into hsz(id,bh,mc,lx,fz,scr,hsr,hssj) values "
                                                     "(%1,'%1','f','txt','人事','%2','张三','%3')")
                                          .arg(id)
                                          .arg(QString::fromUtf8(scr), NowStamp())));
        }
        inWindow<RecycleBinWindow>(clerk, "设置", "回收站", [&](RecycleBinWindow* w) {
            auto* list = w->findChild<QTreeWidget*>(QStringLiteral("回收站列表框"));
            QCOMPARE(column(list, 0), QStringList{QStringLiteral("1")});
        });
    }

    void versionsOpenSaveAndRestore()
    {
        Desk desk;
        const QByteArray first = Desk::Bytes(2000, 1);
        const qint64 id = desk.store(desk.source(QStringLiteral("a.txt"), first));
        // The file starts with seed 1 and is replaced by seeds 2 and 3, so version 1 holds seed 1,
        // version 2 holds seed 2 and the current contents are seed 3. All have 2000 bytes, so only
        // the contents tell them apart.
        for (quint32 seed : {2u, 3u}) {
            desk.loadList();
            desk.open(id);
            desk.click("修改透明标签");
            // The file must be queued before the click, which asks for one.
            DialogHook::queueFile(desk.source(QStringLiteral("a.txt"), Desk::Bytes(2000, seed)));
            desk.panel()->findChild<QPushButton*>(QStringLiteral("文件名称超级按钮"))->click();
            desk.save();
        }
        QCOMPARE(desk.storedBytes(id), Desk::Bytes(2000, 3));
        desk.loadList();
        // The menu entry works on the list's current row, so the row is made current after the
        // reload.
        desk.makeCurrent(id);
        const QString saved = desk.folder.path() + QStringLiteral("/out.txt");
        const int before = desk.logs().size();
        inWindow<FileVersionsWindow>(desk, "文件", "历史版本", [&](FileVersionsWindow* w) {
            auto* list = w->findChild<QTreeWidget*>(QStringLiteral("版本列表框"));
            QCOMPARE(column(list, 0), (QStringList{QStringLiteral("版本 2"), QStringLiteral("版本 1")}));
            choose(list, QStringLiteral("版本 2"));
            DialogHook::queueFile(saved);
            click(w, "另存按钮");
            choose(list, QStringLiteral("版本 1"));
            // Earlier texts are cleared so that the last one shown must come from the restore.
            DialogHook::clearShown();
            DialogHook::queueAnswer(platform::AnswerYes);
            click(w, "恢复按钮");
            QCOMPARE(DialogHook::shownTexts().last(), QStringLiteral("已将 版本 1 恢复为当前版本"));
            // The restore keeps the replaced seed 3 as version 3 and leaves version 1 in the list,
            // so two versions become three.
            QCOMPARE(column(list, 0), (QStringList{QStringLiteral("版本 3"), QStringLiteral("版本 2"), QStringLiteral("版本 1")}));
        });
        QFile out(saved);
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(out.readAll(), Desk::Bytes(2000, 2));
        QCOMPARE(desk.storedBytes(id), first);
        QCOMPARE(desk.logs().mid(before), (QStringList{QStringLiteral("导出历史版本：0000000001，a.txt，版本 2"),
                                                       QStringLiteral("恢复历史版本：0000000001，a.txt，版本 1")}));
        // The record panel's button asks for the shown file's versions.
        desk.loadList();
        desk.open(id);
        bool seen = false;
        mxtest::WhenModal([&](QWidget* modal) {
            // The type is tested first, so the list is looked up only in a versions window; any
            // other modal leaves seen false.
            seen = qobject_cast<FileVersionsWindow*>(modal)
                   && modal->findChild<QTreeWidget*>(QStringLiteral("版本列表框"))->topLevelItemCount() == 3;
            modal->close();
        });
        desk.panel()->versionsButton()->click();
        QTRY_VERIFY(seen);
    }

    // The row of the global parameters: shown with the stored values,
    // stored only when both are whole numbers in range.
    void theSettingsRowStoresBoth()
    {
        // The desk comes before the row, whose fields already show the stored values once it is
        // constructed.
        Desk desk;
        RecycleSettingsRow row;
        auto* days = row.findChild<QLineEdit*>(QStringLiteral("回收站天数编辑框"));
        auto* versions = row.findChild<QLineEdit*>(QStringLiteral("历史版本数编辑框"));
        QCOMPARE(days->text(), QStringLiteral("30"));
        QCOMPARE(versions->text(), QStringLiteral("10"));
        // The versions field still holds a valid 10, so the days alone cause the refusal and the
        // stored 30 stays.
        days->setText(QStringLiteral("-1"));
        click(&row, "回收站保存按钮");
        QCOMPARE(ReadRecycleSettings(desk.db()).binDays, 30);
        // Zero days is within range, unlike -1, and both values are then stored by a single click.
        days->setText(QStringLiteral("0"));
        versions->setText(QStringLiteral("1"));
        click(&row, "回收站保存按钮");
        QCOMPARE(ReadRecycleSettings(desk.db()).binDays, 0);
        QCOMPARE(ReadRecycleSettings(desk.db()).versionLimit, 1);
        QCOMPARE(desk.logs().last(), QStringLiteral("回收站与历史版本设置：保留 0 天，1 个历史版本"));
    }
};

// QTEST_MAIN sets up the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(RecycleWindowsTest)
#include "test_recycle_windows.moc"
