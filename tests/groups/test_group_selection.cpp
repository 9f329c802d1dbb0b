// Selecting nodes of the main tree: what refills the list, the gate of a
// closed group, the root's refusal, refused expansion and the menu "树".
#include "group_fixture.h"

#include "app/main_window.h"
#include "common/session.h"
#include "files/file_list_store.h"
#include "files/ui/file_list_pane.h"
#include "groups/ui/group_tree.h"
#include "groups/ui/group_tree_pane.h"
#include "platform/ui/dialogs.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QtTest>
#include "list_condition_print.h"

using namespace mx;
using Hook = mx::platform::DialogHook;

namespace {

// No list chosen since: a condition none of the steps gives.
const ListCondition kUnchanged = ListCondition::Files({-1});

// A main window on the sample groups, signed in as the operator.
struct Screen {
    // Declared before the window so that it is destroyed after it: members go in reverse order,
    // and the window must not outlive the session and database it was opened on.
    mxtest::ProgramFolder folder;
    std::unique_ptr<MainWindow> window;
    // Points into the window, so it is valid only after open() has succeeded and while the Screen
    // lives.
    GroupTreePane* tree = nullptr;

    // Returns bool because QVERIFY cannot be used in a function that returns a value; callers wrap
    // the call in QVERIFY and so stop at the first step that fails. Groups and files are written
    // before the window exists, and the tree is loaded last.
    bool open(const QString& name = QStringLiteral("Admin"), const QString& rights = QString(), bool allRights = true)
    {
        if (!folder.openSession(name, rights, allRights) || !grouptest::FillGroups(folder, grouptest::SampleGroups()))
            return false;
        // One file for each of eight paths, and the counts in the tests follow from them: 合同 gives
        // 3 with its two deeper paths, 合同书 gives 2, 人事/O'Brien gives 1 and the root 8. 合同书 begins
        // like 合同, so a careless prefix match would give 5 instead of 3.
        if (!grouptest::AddFiles(folder, {QStringLiteral("合同"), QStringLiteral("合同/2020"), QStringLiteral("合同/2020/一月"),
                                          QStringLiteral("合同书"), QStringLiteral("合同书/附件"), QStringLiteral("人事"),
                                          QStringLiteral("人事/O'Brien"), QStringLiteral("档案")}))
            return false;
        session().DisplayMode = 1;
        window = std::make_unique<MainWindow>();
        window->resize(1280, 1000);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            return false;
        window->ApplyDisplayMode();
        tree = window->groupTree();
        tree->LoadGroupTree(QStringLiteral("wjfz"));
        // Comes after the loading, so that a condition set while the window was being built cannot
        // be taken for the result of a test step.
        mxtest::SetShownCondition(kUnchanged);
        return true;
    }

    // NodeRect is used in viewport coordinates, and the node has to be on view: a sub-group can be
    // clicked only after its parent was expanded. Nodes are numbered from 0 at the root; the tests
    // use 1 合同, 2 2020, 4 合同书, 5 人事, 6 O'Brien and 7 档案, and the matching id in wjfz is one
    // higher.
    void click(int node) { QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->NodeRect(node).center()); }
    void doubleClick(int node) { QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->NodeRect(node).center()); }
    void key(Qt::Key k) { QTest::keyClick(tree, k); }
    // Aims half an indentation to the left of the node's rectangle, at mid height, where the
    // branch arrow stands, so the click goes to the arrow and not to the node's text.
    void clickExpander(int node)
    {
        const QRect r = tree->NodeRect(node);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(r.left() - tree->indentation() / 2, r.center().y()));
    }
    // Runs the last recorded condition against the database instead of reading rows from the pane,
    // so it tests what the condition means. It needs a condition set by a click; kUnchanged is
    // only a marker.
    qint64 listed()
    {
        return mxtest::CountOf(folder.db(), mxtest::ShownCondition());
    }
};

// Counts over the record since it was last cleared, so a test with several questions expects a
// running total such as 1, 2, 3. Message boxes are in the same record and are passed over.
int inputsShown()
{
    int n = 0;
    for (const platform::ShownBox& box : Hook::shown())
        n += box.kind == QLatin1String("input");
    return n;
}

// The order matters: enabledEntries returns names in this order and QStringList comparison is by
// position, so the expected lists in menuEnabling_data have to keep it.
const char* const kEntries[] = {"当前分组中增加文件", "增加分组", "修改分组", "删除分组", "批量导入", "批量导出", "浏览图片",
                                "播放媒体",           "分组上移", "分组下移", "全部展开", "全部收缩", "设置密码"};

// An entry the menu does not have counts as not enabled, so a renamed entry shows up as a
// difference in the compared list.
QStringList enabledEntries(MainWindow& w)
{
    QStringList out;
    for (const char* e : kEntries) {
        QAction* a = w.menuAction(QStringLiteral("树"), QString::fromUtf8(e));
        if (a && a->isEnabled())
            out << QString::fromUtf8(e);
    }
    return out;
}

}  // namespace

// Each test builds its own Screen, so neither database nor window carries over. QtTest calls init
// before each test function and again before each data row; the tests count on starting with an
// empty record of boxes.
class GroupSelectionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { mxtest::InstallHooks(); }

    // Dragging with the button held from 合同 across 合同书 selects only
    // what the press selected.
    void dragSelectsNothingOnTheWay()
    {
        Screen s;
        QVERIFY(s.open());
        QTest::mousePress(s.tree->viewport(), Qt::LeftButton, {}, s.tree->NodeRect(1).center());
        QCOMPARE(s.tree->Selected(), 1);
        // The press has already filled the list for 合同. Setting the marker again here means that a
        // refill caused by the move or the release would be seen below.
        mxtest::SetShownCondition(kUnchanged);
        const QPoint over = s.tree->NodeRect(4).center();
        // Built by hand because QTest::mouseMove takes no button. A move event has NoButton as its
        // cause and names the held left button in the separate buttons argument; without that it
        // would be plain hovering and not a drag.
        QMouseEvent move(QEvent::MouseMove, over, s.tree->viewport()->mapToGlobal(over), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(s.tree->viewport(), &move);
        QTest::mouseRelease(s.tree->viewport(), Qt::LeftButton, {}, over);
        QCOMPARE(s.tree->Selected(), 1);
        QCOMPARE(mxtest::ShownCondition(), kUnchanged);
        QVERIFY(Hook::shown().isEmpty());
    }

    void keyboardMovesDoNotReload()
    {
        Screen s;
        QVERIFY(s.open());
        s.click(1);
        QCOMPARE(mxtest::ShownCondition(), ListCondition::Group(QStringLiteral("合同")));
        QCOMPARE(s.listed(), 3);  // not 合同书 nor its sub-group
        // The marker makes "not refilled" visible: after a key the selection has to change while
        // the condition stays the marker. Checking the selection as well rules out that the key
        // was simply ignored.
        mxtest::SetShownCondition(kUnchanged);
        s.key(Qt::Key_Down);  // 合同 is collapsed: on to 合同书
        QCOMPARE(s.tree->Selected(), 4);
        QCOMPARE(mxtest::ShownCondition(), kUnchanged);
        s.key(Qt::Key_Down);  // onto the closed group 人事: nothing is asked
        QCOMPARE(s.tree->Selected(), 5);
        QCOMPARE(mxtest::ShownCondition(), kUnchanged);
        QCOMPARE(inputsShown(), 0);
        s.key(Qt::Key_Up);
        QCOMPARE(s.tree->Selected(), 4);
        QCOMPARE(mxtest::ShownCondition(), kUnchanged);
        // Clicking the node the keys moved to refills the list.
        s.click(4);
        QCOMPARE(mxtest::ShownCondition(), ListCondition::Group(QStringLiteral("合同书")));
        QCOMPARE(s.listed(), 2);
        s.key(Qt::Key_Up);
        QCOMPARE(mxtest::ShownCondition(), ListCondition::Group(QStringLiteral("合同书")));
        // The key has already moved the selection back to 合同, so this click changes no selection.
        // The list must still go from 合同书 to 合同, which means that a refill hangs on the click and
        // not on a change of the selected node.
        s.click(1);
        QCOMPARE(mxtest::ShownCondition(), ListCondition::Group(QStringLiteral("合同")));
        QVERIFY(Hook::shown().isEmpty());
    }

    // Root groups whose names begin alike never take each other in: the
    // list, its totals and what Ctrl+A + 删除 offers to delete.
    void siblingsWhoseNamesBeginAlikeStayApart_data()
    {
        // Node numbers belong to the small tree built in the test: 0 root, 1 档案, 2 档案AB, 3 子, 4 档.
        // 档案 has 3 files of its own, 档案AB has 2 and one more in 子, and 档 has none although the
        // other names begin with it.
        QTest::addColumn<int>("node");
        QTest::addColumn<int>("files");
        QTest::newRow("档案") << 1 << 3;
        QTest::newRow("档案AB") << 2 << 3;
        QTest::newRow("empty 档") << 4 << 0;
    }
    void siblingsWhoseNamesBeginAlikeStayApart()
    {
        QFETCH(int, node);
        QFETCH(int, files);
        Screen s;
        QVERIFY(s.open());
        QVERIFY(s.folder.exec(QStringLiteral("delete from wj")));
        // The first value of a row is the position of its parent in this same list, counted from
        // 0, with -1 for the root. 子 has 2 and so lies under 档案AB, which matches the file path
        // 档案AB/子 below.
        QVERIFY(grouptest::FillGroups(s.folder, {{-1, QStringLiteral("文件服务器"), {}},
                                                 {0, QStringLiteral("档案"), {}},
                                                 {0, QStringLiteral("档案AB"), {}},
                                                 {2, QStringLiteral("子"), {}},
                                                 {0, QStringLiteral("档"), {}}}));
        QVERIFY(grouptest::AddFiles(s.folder, {QStringLiteral("档案"), QStringLiteral("档案"), QStringLiteral("档案"),
                                               QStringLiteral("档案AB"), QStringLiteral("档案AB"),
                                               QStringLiteral("档案AB/子")}));
        // Equal sizes make the expected total a plain product: 3 files give 3072 in the status bar
        // and an empty group gives 0.
        QVERIFY(s.folder.exec(QStringLiteral("update wj set dxsz=1024")));
        s.tree->LoadGroupTree(QStringLiteral("wjfz"));
        FileListPane* list = s.window->fileList();
        BuildListColumns(list, QStringLiteral("wj"));
        s.click(node);
        QCOMPARE(list->rowCountNow(), files);
        QCOMPARE(s.window->StatusPart(2),
                 FileCountsText(FileCounts{files, 1024.0 * files}));
        list->setFocus();
        QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
        // Cleared just before the trigger so that the size of 1 below speaks of the deletion
        // alone. The queued No keeps the files, which is why the final count is still 6; the
        // answer has to be queued first because the box comes up inside trigger().
        Hook::clearShown();
        Hook::queueAnswer(platform::AnswerNo);
        s.window->menuAction(QStringLiteral("文件"), QStringLiteral("删除文件"))->trigger();
        QCOMPARE(Hook::shown().size(), 1);
        if (files > 0)
            QCOMPARE(Hook::shown().first().text, QStringLiteral("确定删除选择的 %1 个文件吗 ? ").arg(files));
        else
            QVERIFY(Hook::shown().first().text.startsWith(QStringLiteral("没有选中记录!")));
        QCOMPARE(s.folder.count(QStringLiteral("select count(*) from wj")), 6);
    }

    void quoteInThePath()
    {
        Screen s;
        QVERIFY(s.open());
        s.click(5);  // 人事, opened at once for the administrator
        // O'Brien can be clicked only once its parent is expanded, and the parent expands only
        // once it is opened, hence the click on 人事 before this. The quote would end an SQL text
        // early if the path were pasted into the statement; a count of 1 shows that it was matched
        // as part of the name.
        s.tree->Expand(5);
        s.click(6);
        QCOMPARE(mxtest::ShownCondition(), ListCondition::Group(QStringLiteral("人事/O'Brien")));
        QCOMPARE(s.listed(), 1);
    }

    void rootIsRefusedWhileAGroupIsProtected()
    {
        Screen s;
        // The false takes away the full rights that the administrator has by default. With them
        // the root would list everything in spite of the protected groups, as
        // administratorListsEverything shows.
        QVERIFY(s.open(QStringLiteral("张三"), QStringLiteral("增加|文件分组|"), false));
        s.click(0);
        QCOMPARE(Hook::shownTexts(), QStringList{QStringLiteral("遇到加密分组，全部显示已禁止，请选择未加密分组!")});
        QCOMPARE(Hook::shown().first().title, QStringLiteral("提示"));
        QCOMPARE(Hook::shown().first().icon, platform::Icon::Information);
        QCOMPARE(mxtest::ShownCondition(), kUnchanged);
        // Without protected groups the root lists everything.
        QVERIFY(s.folder.exec(QStringLiteral("update wjfz set mm=''")));
        Hook::clearShown();
        s.click(1);
        s.click(0);
        QVERIFY(Hook::shown().isEmpty());
        QCOMPARE(mxtest::ShownCondition(), ListCondition::All());
        QCOMPARE(s.tree->Text(0), QStringLiteral("文件服务器"));
    }

    void administratorListsEverything()
    {
        Screen s;
        QVERIFY(s.open());
        s.click(0);
        QVERIFY(Hook::shown().isEmpty());
        QCOMPARE(mxtest::ShownCondition(), ListCondition::All());
        QCOMPARE(s.listed(), 8);
        QCOMPARE(s.tree->Text(0), QStringLiteral("文件服务器"));
    }

    // A group's list leaves out the files of the closed groups it would take
    // in (and of their sub-groups) until they are opened, as the root is
    // refused for them.
    void closedGroupsWithinAreLeftOut_data()
    {
        QTest::addColumn<bool>("administrator");
        QTest::addColumn<bool>("openFirst");  // 2020 opened with its password
        QTest::addColumn<QStringList>("listed");
        const QStringList open{QStringLiteral("合同"), QStringLiteral("合同/2020"), QStringLiteral("合同/2020/一月")};
        // 2020 is closed, and 一月 below it goes with it, so only the file directly in 合同 is left.
        // Opening 2020 brings back both, and the administrator gets them without opening anything
        // first.
        QTest::newRow("closed") << false << false << QStringList{QStringLiteral("合同")};
        QTest::newRow("opened") << false << true << open;
        QTest::newRow("administrator") << true << false << open;
    }
    void closedGroupsWithinAreLeftOut()
    {
        QFETCH(bool, administrator);
        QFETCH(bool, openFirst);
        QFETCH(QStringList, listed);
        Screen s;
        QVERIFY(administrator ? s.open() : s.open(QStringLiteral("张三"), QStringLiteral("全局参数|"), false));
        if (openFirst) {
            // 2020 has no place to click until 合同 is expanded. The password is queued before the
            // click because the question is asked and answered while the click is still being
            // handled.
            s.click(1);
            s.tree->Expand(1);
            Hook::queueInput(QStringLiteral("p2020"));
            s.click(2);
            QCOMPARE(s.tree->SelectedImage(2), OpenGroupImage);
        }
        // Chosen again after the opening, since the condition set by the earlier click was made
        // while 2020 was still closed.
        s.click(1);
        QStringList names;
        DocumentDatabase& db = s.folder.db();
        const ListStatement where = ListWhere(db.Dialect(), mxtest::ShownCondition(), false);
        // The condition gives its text and its parameters separately, and both must be passed on
        // together. Ordering by id gives the order in which open() added the files, so the result
        // can be compared with the expected list by position.
        const int h = db.OpenTable(QStringLiteral("select fz from wj") + where.sql + QStringLiteral(" order by id"), where.params);
        for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h))
            names << db.ReadText(h, 1);
        db.CloseTable(h);
        QCOMPARE(names, listed);
        // Checks the rows on screen as well as the condition, so that pane and statement cannot
        // drift apart.
        QCOMPARE(s.window->fileList()->rowCountNow(), int(listed.size()));
    }

    void administratorOpensProtectedGroupsWithoutAsking()
    {
        Screen s;
        QVERIFY(s.open());
        s.click(5);
        QCOMPARE(inputsShown(), 0);
        QCOMPARE(mxtest::ShownCondition(), ListCondition::Group(QStringLiteral("人事")));
        QCOMPARE(s.tree->SelectedImage(5), OpenGroupImage);
        // Opening changes only the selected image; the plain image stays the lock. The selected
        // image is thus the one to ask whether a node was opened, and menuEnabling sets it
        // directly to imitate that.
        QCOMPARE(s.tree->Image(5), LockImage);
    }

    void closedGroupAsksUntilOpened()
    {
        Screen s;
        QVERIFY(s.open(QStringLiteral("张三"), QStringLiteral("增加|"), false));
        // Gives the list a known content, 合同, that a refused or cancelled question has to leave
        // alone.
        s.click(1);
        const ListCondition before = mxtest::ShownCondition();
        // Cancelled: the list stays, the node stays closed.
        Hook::queueInputCancel();
        s.click(5);
        QCOMPARE(inputsShown(), 1);
        const platform::ShownBox ask = Hook::shown().first();
        QCOMPARE(ask.text, QStringLiteral("访问: 人事 需要密码:"));
        QCOMPARE(ask.title, QStringLiteral("请输入访问密码"));
        QCOMPARE(mxtest::ShownCondition(), before);
        QCOMPARE(s.tree->SelectedImage(5), LockImage);
        // The next click asks again; a wrong password is refused.
        Hook::queueInput(QStringLiteral("RENSHI"));
        s.click(5);
        QCOMPARE(inputsShown(), 2);
        QVERIFY(Hook::shownTexts().contains(QStringLiteral("密码错误! 访问被拒绝.")));
        QCOMPARE(mxtest::ShownCondition(), before);
        // A double click asks again too; the right one opens it.
        Hook::queueInput(QStringLiteral("renshi"));
        s.doubleClick(5);
        // One more than before, although a double click is made of several mouse events: the
        // question comes once, and after the right answer the remaining events find the group
        // open.
        QCOMPARE(inputsShown(), 3);
        QCOMPARE(mxtest::ShownCondition(), ListCondition::Group(QStringLiteral("人事")));
        QCOMPARE(s.tree->SelectedImage(5), OpenGroupImage);
        // Opened: no more questions in this tree.
        s.click(1);
        s.click(5);
        QCOMPARE(inputsShown(), 3);
        QCOMPARE(mxtest::ShownCondition(), ListCondition::Group(QStringLiteral("人事")));
    }

    void closedNodeWithoutPasswordIsOrdinary()
    {
        Screen s;
        QVERIFY(s.open(QStringLiteral("张三"), QStringLiteral("增加|"), false));
        // id 8 is node 7. The tree was loaded before this update and is not loaded again, so the
        // node keeps what it got from the protected row while the table no longer holds a
        // password; the click must then go through without a question.
        QVERIFY(s.folder.exec(QStringLiteral("update wjfz set mm='' where id=8")));
        s.click(7);
        QCOMPARE(inputsShown(), 0);
        QCOMPARE(mxtest::ShownCondition(), ListCondition::Group(QStringLiteral("档案")));
    }

    void closedGroupRefusesToExpand()
    {
        Screen s;
        QVERIFY(s.open(QStringLiteral("张三"), QStringLiteral("增加|"), false));
        s.tree->Expand(1);
        QVERIFY(s.tree->IsExpanded(1));
        s.clickExpander(2);  // 2020, closed
        QVERIFY(!s.tree->IsExpanded(2));
        // The Right key acts on the current node, so 2020 is selected first. Mouse and keyboard
        // are tried separately because they reach the expansion in different ways.
        s.tree->SetSelected(2);
        s.key(Qt::Key_Right);
        QVERIFY(!s.tree->IsExpanded(2));
        Hook::queueInput(QStringLiteral("p2020"));
        s.click(2);
        QCOMPARE(s.tree->SelectedImage(2), OpenGroupImage);
        // The same click as the one refused above. That it works now shows that the first was
        // stopped by the closed group and had not merely missed the arrow.
        s.clickExpander(2);
        QVERIFY(s.tree->IsExpanded(2));
    }

    void menuEnabling_data()
    {
        QTest::addColumn<int>("node");
        QTest::addColumn<int>("lastItem");
        QTest::addColumn<bool>("openFirst");
        QTest::addColumn<QStringList>("enabled");
        const QStringList all = {"当前分组中增加文件", "增加分组", "修改分组", "删除分组", "批量导入", "批量导出", "浏览图片",
                                 "播放媒体",           "分组上移", "分组下移", "全部展开", "全部收缩", "设置密码"};
        QTest::newRow("root") << 0 << 7 << false << QStringList{"增加分组", "全部展开", "全部收缩"};
        QTest::newRow("closed group") << 5 << 7 << false << QStringList{"全部展开", "全部收缩", "设置密码"};
        QTest::newRow("opened group") << 5 << 7 << true << all;
        QTest::newRow("ordinary group") << 1 << 7 << false << all;
        QTest::newRow("last group") << 7 << 7 << true << all;
        // Node 7 lies beyond the bound of 6. A closed group within the bound would still have
        // 设置密码, as the row "closed group" shows, so its absence here comes from the bound and not
        // from the lock.
        QTest::newRow("above TreeLastItem") << 7 << 6 << false << QStringList{"全部展开", "全部收缩"};
        QTest::newRow("no node") << -1 << 7 << false << QStringList{"全部展开", "全部收缩"};
    }

    void menuEnabling()
    {
        QFETCH(int, node);
        QFETCH(int, lastItem);
        QFETCH(bool, openFirst);
        QFETCH(QStringList, enabled);
        Screen s;
        QVERIFY(s.open(QStringLiteral("张三"), QStringLiteral("增加|"), false));
        // Marks the node as opened through its selected image, without a password dialog.
        if (openFirst)
            s.tree->SetSelectedImage(node, OpenGroupImage);
        // Start from the opposite state everywhere.
        for (const char* e : kEntries)
            s.window->menuAction(QStringLiteral("树"), QString::fromUtf8(e))->setEnabled(!enabled.contains(QString::fromUtf8(e)));
        // Both this bound and the selection feed the decision, so they are set before
        // PrepareTreeMenu runs.
        session().TreeLastItem = lastItem;
        s.tree->SetSelected(node);
        s.tree->PrepareTreeMenu();
        QCOMPARE(enabledEntries(*s.window), enabled);
    }

    void rightPressSelectsThenShowsTheMenu()
    {
        Screen s;
        QVERIFY(s.open());
        s.click(0);
        QStringList shownEnabled;
        bool popped = false;
        // The menu is up only while the mouse calls below are running, so a timer has to look at
        // it, note its state and close it from within. There is no wait before the timer is
        // stopped, so a menu that came later would leave popped false.
        auto* poll = new QTimer(this);
        connect(poll, &QTimer::timeout, this, [&] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                popped = popup == s.window->menu(QStringLiteral("树"));
                shownEnabled = enabledEntries(*s.window);
                popup->close();
            }
        });
        poll->start(20);
        const QPoint at = s.tree->NodeRect(4).center();
        QTest::mousePress(s.tree->viewport(), Qt::RightButton, {}, at);
        // The selection steps ran before the menu (a selection that is neither key nor mouse).
        QCOMPARE(s.tree->Selected(), 4);
        QCOMPARE(mxtest::ShownCondition(), ListCondition::Group(QStringLiteral("合同书")));
        QTest::mouseRelease(s.tree->viewport(), Qt::RightButton, {}, at);
        poll->stop();
        delete poll;
        QVERIFY(popped);
        QVERIFY(shownEnabled.contains(QStringLiteral("修改分组")));
        // The length of kEntries: for the ordinary group 合同书 the whole menu is enabled.
        QCOMPARE(shownEnabled.size(), 13);
    }

    // The right button pressed and released back to back on the root: the
    // release is already waiting when the press selects the root, so the one
    // pass of pending messages of the root's selection delivers it.
    void rootReadingTextNeverReachesTheMenu()
    {
        Screen s;
        QVERIFY(s.open());
        s.click(1);
        QString rootAtMenu;
        bool popped = false;
        auto* poll = new QTimer(this);
        connect(poll, &QTimer::timeout, this, [&] {
            QWidget* popup = QApplication::activePopupWidget();
            if (!popup || popped)
                return;
            // Set before the trigger below, because the dialog it opens keeps events running and
            // the timer fires again during that time. Together with the test above this lets the
            // steps run just once.
            popped = true;
            rootAtMenu = s.tree->Text(0);
            popup->close();
            // Arranged before the trigger, which does not come back until the dialog is closed;
            // the callback fills in the name and presses the button from inside.
            mxtest::WhenModal([](QWidget* w) {
                w->findChild<QLineEdit*>(QStringLiteral("编辑框1"))->setText(QStringLiteral("新分组"));
                w->findChild<QPushButton*>(QStringLiteral("确定按钮"))->click();
            });
            s.window->menuAction(QStringLiteral("树"), QStringLiteral("增加分组"))->trigger();
        });
        poll->start(10);
        QWidget* viewport = s.tree->viewport();
        const QPoint at = s.tree->NodeRect(0).center();
        // Posted, not sent, so it waits in the queue until the press lets pending events through.
        // The queue takes ownership of the event, which therefore has to be on the heap.
        QCoreApplication::postEvent(viewport, new QMouseEvent(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at),
                                                              Qt::RightButton, Qt::NoButton, Qt::NoModifier));
        QTest::mousePress(viewport, Qt::RightButton, {}, at);
        QTRY_VERIFY(popped);
        poll->stop();
        delete poll;
        QCOMPARE(rootAtMenu, QStringLiteral("文件服务器"));
        QCOMPARE(s.tree->Text(0), QStringLiteral("文件服务器"));
        QCOMPARE(s.folder.scalar(QStringLiteral("select xmmc from wjfz where id=1")), QStringLiteral("文件服务器"));
        // fxmid holds the parent's position counted from 0, while id starts at 1: a child of the
        // root has fxmid 0 although the root's own id is 1.
        QCOMPARE(s.folder.count(QStringLiteral("select count(id) from wjfz where xmmc='新分组' and fxmid=0")), qint64(1));
    }
};

// Creates a full QApplication, which the widgets in these tests need.
QTEST_MAIN(GroupSelectionTest)
#include "test_group_selection.moc"
