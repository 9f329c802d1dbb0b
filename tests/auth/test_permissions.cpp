// The permission model: the shared list of names, and every feature that
// asks for a permission refusing an operator without it with
// NoPermissionWindow and doing nothing else.
#include "app/main_window.h"
#include "common/session.h"
#include "db/permission_names.h"
#include "files/ui/file_list_pane.h"
#include "files/ui/icon_view_pane.h"
#include "groups/ui/group_tree_pane.h"
#include "platform/ui/click_label.h"
#include "platform/ui/dialogs.h"
#include "main_window_fixture.h"
#include "program_folder.h"
#include "stored_rows.h"

#include <QAction>
#include <QMouseEvent>
#include <QLineEdit>
#include <QtTest>

#include <functional>

using namespace mx;
using mx::platform::DialogHook;

namespace {

using Trigger = std::function<void(MainWindow&)>;

// Checks that an operator who lacks one permission gets NoPermissionWindow from the features that
// need it. A data row pairs the permission with a Trigger, which works the main window through a
// label, a menu action, typing or a double click, and with the questions expected on the way.
// startWith signs in 张三 with the remaining rights and prepares a group and a file to act on. The
// test then arms a callback that records and closes modal windows, runs the trigger and compares
// what was shown.
void clickLabel(MainWindow& w, const char* name)
{
    QTest::mouseClick(w.findChild<platform::ClickLabel*>(QString::fromUtf8(name)), Qt::LeftButton);
}

// The action is looked up when the trigger runs, not here, because the data rows are built before
// a MainWindow exists. The lambda keeps the bare pointers, so pass string literals or other text
// that outlives the row.
Trigger entry(const char* menu, const char* text)
{
    return [menu, text](MainWindow& w) {
        QAction* a = w.menuAction(QString::fromUtf8(menu), QString::fromUtf8(text));
        // Inside the lambda a failure returns from the lambda only. It is recorded, but the
        // calling test goes on to its next line.
        QVERIFY2(a, text);
        // QAction::trigger does nothing on a disabled action. Enabling it first makes the
        // permission check itself answer, whatever state the menu left the entry in.
        a->setEnabled(true);
        a->trigger();
    };
}

Trigger label(const char* name)
{
    return [name](MainWindow& w) { clickLabel(w, name); };
}

// The operator holds every permission but one (and not "权限管理", which
// would grant that one too).
QString allBut(const QString& missing)
{
    // Of the 22 names, leaving out 修改 gives a list of 20, since 权限管理 goes as well. When 权限管理 is
    // the missing one, the second removal finds nothing and 21 remain.
    QStringList held = PermissionNames();
    held.removeAll(missing);
    held.removeAll(AdminPermission());
    return PermissionListText(held);
}

// A signed-in main window with one group holding one file, the file's row
// current and its icon entry selected.
std::unique_ptr<MainWindow> startWith(mxtest::ProgramFolder& folder, const QString& rights)
{
    folder.openSession();
    // The file inserted next carries this group's name, 人事, in fz. Both rows and the operator are
    // in place before the main window starts and signs in.
    folder.exec(QStringLiteral("insert into wjfz(fxmid,xmmc,tpid,xztp,mm) values (0,'人事',1,2,'')"));
    mxtest::InsertWithContents(folder.db(),
                               QStringLiteral("insert into wj(xh,bh,mc,fz,lx,dx,dxsz,scr,scsj) values "
                                              "(1,'0000000001','名册','人事','txt','1BYTE',1,'张三','2024-05-01 09:30:00')"),
                               {}, QByteArray("x"));
    mxtest::AddOperator(folder, QStringLiteral("张三"), QStringLiteral("pw"), rights);
    auto w = mxtest::StartMainWindow(folder, QStringLiteral("张三"), QStringLiteral("pw"));
    // A failed start is handed on as null, so callers must check the pointer before they use the
    // window.
    if (!w)
        return w;
    GroupTreePane* tree = w->groupTree();
    // The group is chosen before row 0 is made current, so that the list has the group's file to
    // select.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->NodeRect(1).center());
    w->fileList()->setCurrentRow(0);
    w->iconView()->ShowFileIcon(folder.path() + QStringLiteral("/名册.txt"));
    w->iconView()->setCurrentRow(0);
    // Forgets dialogs recorded while starting and selecting, so the tests compare only what their
    // own trigger brings up.
    DialogHook::clearShown();
    return w;
}

}  // namespace

class PermissionsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { mxtest::InstallHooks(); }

    void namesInListOrder()
    {
        // The whole list is compared in order, so adding, renaming or moving a permission has to
        // be matched here.
        QCOMPARE(PermissionNames(),
                 (QStringList{"增加", "修改", "删除", "批量导入", "批量导出", "批量修改", "文件分组", "设置密码",
                              "搜索文件", "导出列表", "打开文件", "文件另存", "浏览图片", "播放媒体", "全局参数",
                              "权限管理", "系统日志", "选择显示", "保存列宽", "排序方式", "调整位置", "文件属性"}));
        // The input is out of order and holds an unknown name. The result follows the list order,
        // drops 不存在 and ends each name with "|", the last one included.
        QCOMPARE(PermissionListText({"文件属性", "增加", "不存在", "修改"}), QStringLiteral("增加|修改|文件属性|"));
    }

    void featureRefusedWithoutItsPermission_data()
    {
        QTest::addColumn<QString>("permission");
        QTest::addColumn<Trigger>("trigger");
        QTest::addColumn<QStringList>("asked");  // questions answered Yes before the test
        QTest::newRow("增加: toolbar 增加") << "增加" << label("增加透明标签") << QStringList();
        QTest::newRow("增加: tree 当前分组中增加文件") << "增加" << entry("树", "当前分组中增加文件") << QStringList();
        QTest::newRow("修改: toolbar 修改") << "修改" << label("修改透明标签") << QStringList();
        QTest::newRow("修改: file 调整文件所属分组") << "修改" << entry("文件", "调整文件所属分组") << QStringList();
        QTest::newRow("删除: toolbar 删除") << "删除" << label("删除透明标签") << QStringList();
        QTest::newRow("删除: file 删除文件") << "删除" << entry("文件", "删除文件") << QStringList();
        QTest::newRow("批量导入: tree 批量导入") << "批量导入" << entry("树", "批量导入") << QStringList();
        QTest::newRow("批量导出: tree 批量导出") << "批量导出" << entry("树", "批量导出") << QStringList();
        QTest::newRow("批量修改: file 批量修改") << "批量修改" << entry("文件", "批量修改") << QStringList();
        // Five menu entries share one permission. The temporary behind qPrintable lasts until the
        // end of the statement, and newRow copies the tag, so building it in place is sound.
        for (const char* e : {"增加分组", "修改分组", "删除分组", "分组上移", "分组下移"})
            QTest::newRow(qPrintable(QStringLiteral("文件分组: tree ") + QString::fromUtf8(e))) << "文件分组" << entry("树", e) << QStringList();
        QTest::newRow("设置密码: tree 设置密码") << "设置密码" << entry("树", "设置密码") << QStringList();
        QTest::newRow("搜索文件: toolbar 搜索") << "搜索文件" << label("搜索透明标签") << QStringList();
        QTest::newRow("导出列表: file 导出列表到Excel文件") << "导出列表" << entry("文件", "导出列表到Excel文件") << QStringList();
        QTest::newRow("浏览图片: tree 浏览图片") << "浏览图片" << entry("树", "浏览图片") << QStringList();
        QTest::newRow("浏览图片: file 浏览图片") << "浏览图片" << entry("文件", "浏览图片") << QStringList();
        // Here the question comes before the refusal, so the row lists its exact text, including
        // the group name 人事 from startWith. The test answers Yes to get as far as the permission
        // check.
        QTest::newRow("播放媒体: tree 播放媒体")
            << "播放媒体" << entry("树", "播放媒体")
            << QStringList{"系统自动搜索 人事 里的媒体文件, 根据文件数量可能花费一些时间, 是否继续 ?"};
        QTest::newRow("播放媒体: file 播放媒体") << "播放媒体" << entry("文件", "播放媒体") << QStringList();
        QTest::newRow("系统日志: 设置 系统日志") << "系统日志" << entry("设置", "系统日志") << QStringList();
        QTest::newRow("删除: 设置 回收站") << "删除" << entry("设置", "回收站") << QStringList();
        QTest::newRow("删除: tree 回收站") << "删除" << entry("树", "回收站") << QStringList();
        // The edit box is looked up inside its frame, since an object name like 编辑框1 is not unique
        // across the program's windows.
        QTest::newRow("搜索文件: quick filter box") << "搜索文件" << Trigger([](MainWindow& w) {
            auto* box = w.findChild<QWidget*>(QStringLiteral("外形框2"))->findChild<QLineEdit*>(QStringLiteral("编辑框1"));
            // A left press takes the placeholder away; the typed text runs the filter.
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)),
                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(box, &press);
            box->setText(QStringLiteral("名"));
        }) << QStringList();
        // A plain click comes before the double click, as with a real mouse, so the cell has been
        // pressed and selected when the double click arrives.
        QTest::newRow("打开文件: list double click") << "打开文件" << Trigger([](MainWindow& w) {
            FileListPane* list = w.fileList();
            const QRect cell = list->visualRect(list->model()->index(0, 1));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        }) << QStringList();
        QTest::newRow("打开文件: file 打开") << "打开文件" << entry("文件", "打开") << QStringList();
        QTest::newRow("打开文件: icon 打开") << "打开文件" << entry("图标菜单", "打开") << QStringList();
        QTest::newRow("文件另存: file 另存为...") << "文件另存" << entry("文件", "另存为...") << QStringList();
        QTest::newRow("文件另存: icon 另存为...") << "文件另存" << entry("图标菜单", "另存为...") << QStringList();
        QTest::newRow("全局参数: 设置 全局参数") << "全局参数" << entry("设置", "全局参数") << QStringList();
        QTest::newRow("全局参数: 界面 全局参数") << "全局参数" << entry("界面", "全局参数") << QStringList();
        QTest::newRow("权限管理: 设置 权限管理") << "权限管理" << entry("设置", "权限管理") << QStringList();
        // For these five the menu text is the permission name itself, so one string fills both
        // columns.
        for (const char* e : {"选择显示", "保存列宽", "排序方式", "调整位置", "文件属性"})
            QTest::newRow(qPrintable(QString::fromUtf8(e) + QStringLiteral(": file ") + QString::fromUtf8(e)))
                << QString::fromUtf8(e) << entry("文件", e) << QStringList();
    }
    void featureRefusedWithoutItsPermission()
    {
        QFETCH(QString, permission);
        QFETCH(Trigger, trigger);
        QFETCH(QStringList, asked);
        mxtest::ProgramFolder folder;
        auto w = startWith(folder, allBut(permission));
        QVERIFY(w);
        // With AllRights set nothing would be refused, so this confirms that the reduced rights
        // really are in force.
        QVERIFY(!session().AllRights);
        QStringList modals;
        // Armed before the trigger so that it is ready when a window opens. Closing the window
        // lets a modal call inside the feature return.
        mxtest::WhenModal([&modals](QWidget* modal) {
            modals << modal->objectName();
            modal->close();
        });
        // One Yes per expected question, queued beforehand because the dialogs take their answers
        // while the trigger is running.
        for (int i = 0; i < asked.size(); ++i)
            DialogHook::queueAnswer(platform::AnswerYes);
        trigger(*w);
        // Retries for a while, since the window need not have come up by the time the trigger
        // returns.
        QTRY_COMPARE(modals, QStringList{QStringLiteral("NoPermissionWindow")});
        // For most rows the expected list is empty, so any message box beside the refusal fails
        // the test.
        QCOMPARE(DialogHook::shownTexts(), asked);
        QCOMPARE(DialogHook::shown().size(), asked.size());
        // The one file from startWith is still there and none was added, so neither 删除 nor 增加 went
        // on after refusing.
        QCOMPARE(folder.count(QStringLiteral("select count(*) from wj")), 1);
    }

    // Holding "批量修改" without "修改" opens the one and refuses the other.
    void batchModifyWithoutModify()
    {
        mxtest::ProgramFolder folder;
        // The rights text still contains 批量修改, which has 修改 inside it. A check that merely
        // searched the text for 修改 would find it there and wrongly let the toolbar entry through.
        auto w = startWith(folder, allBut(QStringLiteral("修改")));
        QVERIFY(w);
        QStringList modals;
        auto record = [&modals](QWidget* modal) {
            modals << modal->objectName();
            modal->close();
        };
        mxtest::WhenModal(record);
        entry("文件", "批量修改")(*w);
        QTRY_COMPARE(modals, QStringList{QStringLiteral("BatchModifyWindow")});
        // The callback is armed again for the second trigger. Both add to the same list, so the
        // last comparison covers the order of the two windows too.
        mxtest::WhenModal(record);
        label("修改透明标签")(*w);
        QTRY_COMPARE(modals, (QStringList{QStringLiteral("BatchModifyWindow"), QStringLiteral("NoPermissionWindow")}));
    }
};

QTEST_MAIN(PermissionsTest)
#include "test_permissions.moc"
