// GroupPickerWindow: its own closed copy of the tree, its refusals (closed
// groups do not expand; a non-administrator cannot leave it on a closed
// group), the double click with the password gate, and the modes "选择"
// (the record panel's 分组编辑框) and "调整" (moving the selected files).
#include "group_screen.h"

#include "files/ui/record_panel.h"
#include "groups/ui/group_picker_window.h"
#include "groups/ui/group_tree.h"
#include "platform/ui/dialogs.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace mx;
using grouptest::GroupScreen;
using Hook = mx::platform::DialogHook;

namespace {

// The two mode names are passed to SetPickerMode and compared with PickerMode() as they stand. A
// picker that has carried out its task reports an empty mode again.
const QString kChoose = QStringLiteral("选择");
const QString kRegroup = QStringLiteral("调整");

// Returns the result instead of checking it here, because a QVERIFY inside a helper would leave
// only the helper. The picker is shown with show(), not modally, so the test keeps control and can
// send mouse events to a window that is really on screen.
bool showPicker(GroupPickerWindow& picker)
{
    picker.show();
    return QTest::qWaitForWindowExposed(&picker);
}

// A real double click on a node of the picker (its ancestors expanded first).
void doubleClick(GroupPickerWindow& picker, int node)
{
    // A node below a collapsed parent has no visible row to click on. The walk goes from the
    // direct parent up to the root, whose parent is negative. A closed group refuses Expand, so a
    // caller aiming below one has to open it first.
    for (int p = picker.tree()->Parent(node); p >= 0; p = picker.tree()->Parent(p))
        picker.tree()->Expand(p);
    // Read only after the ancestors are expanded, since expanding moves the rows below them.
    const QPoint at = picker.tree()->NodeRect(node).center();
    // The single click first is needed: Qt's item views take a double-click event as a plain press
    // unless the same item was pressed just before. The events go to the viewport because that is
    // the widget which receives the mouse in a scrolling view.
    QTest::mouseClick(picker.tree()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(picker.tree()->viewport(), Qt::LeftButton, {}, at);
}

// Looks the box up by its object name on each call, so the tests read what the panel really shows
// and not a value kept by the picker.
QLineEdit* panelGroupBox(GroupScreen& s)
{
    return s.window->recordPanel()->findChild<QLineEdit*>(QStringLiteral("分组编辑框"));
}

// Returns the log texts written after lastId, oldest first. Take lastId with lastLogId() just
// before the action under test, so that entries from preparing the files are left out.
QStringList logsSince(GroupScreen& s, qint64 lastId)
{
    QStringList out;
    DocumentDatabase& db = s.folder.db();
    // Only nr is selected, so column 1 in ReadText below is the first column: columns count from
    // 1.
    const int h = db.OpenTable(QStringLiteral("select nr from rz where id>%1 order by id").arg(lastId));
    for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h))
        out << db.ReadText(h, 1);
    db.CloseTable(h);
    return out;
}

// Goes through the fixture's count() although the query asks for the highest id, as both give a
// single number.
qint64 lastLogId(GroupScreen& s)
{
    return s.folder.count(QStringLiteral("select max(id) from rz"));
}

}  // namespace

// The tests address the fixture's groups by node number: 0 is the root, 2 is 合同/2020, 4 is 合同书, 5
// is 人事 and 6 is 人事/O'Brien. Nodes 2, 5 and 7 start out closed. A change in the fixture's groups
// shifts these numbers and breaks the expectations here. QTest runs the private slots as tests,
// and a slot ending in _data supplies the rows for the test of the same name.
class GroupPickerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QTest calls init before each test function and again before each data row, so the dialog
    // hooks are installed anew for every run.
    void init() { mxtest::InstallHooks(); }

    void pickerLoadsItsOwnClosedCopy()
    {
        GroupScreen s;
        // Opens as an ordinary user with the listed rights, each ended by a bar. open() without
        // arguments gives the administrator, who is not held back by closed groups when leaving
        // the picker.
        QVERIFY(s.open(QStringLiteral("张三"), QStringLiteral("增加|"), false));
        // 2020 opened in the main tree.
        Hook::queueInput(QStringLiteral("p2020"));
        // Selecting a closed group in the main tree asks for its password at once, so the input
        // has to be queued before this call. In the picker it takes a double click.
        s.tree->SetSelected(2);
        QCOMPARE(s.tree->SelectedImage(2), OpenGroupImage);
        GroupPickerWindow picker(s.window->workspace(), s.window.get());
        QVERIFY(showPicker(picker));
        QCOMPARE(picker.windowTitle(), QStringLiteral("双击选择分组"));
        QCOMPARE(picker.tree()->objectName(), QStringLiteral("树型框1"));
        platform::TreeBox* t = picker.tree();
        QCOMPARE(t->Count(), s.tree->Count());
        // SelectedImage is left out of this comparison on purpose: it carries the opened or locked
        // state, and there the two trees differ. Node 2 has OpenGroupImage in the main tree but
        // LockImage in the picker.
        for (int i = 0; i < t->Count(); ++i) {
            QCOMPARE(t->Text(i), s.tree->Text(i));
            QCOMPARE(t->Parent(i), s.tree->Parent(i));
            QCOMPARE(t->Image(i), s.tree->Image(i));
        }
        // The copy starts with just the root unfolded, so the top groups are visible and their
        // sub-groups are not.
        QVERIFY(t->IsExpanded(0));
        QVERIFY(!t->IsExpanded(1));
        for (int closed : {2, 5, 7})
            QCOMPARE(t->SelectedImage(closed), LockImage);
        QCOMPARE(t->SelectedImage(1), OpenGroupImage);
        // The tree fills the client area, also after a resize.
        QCOMPARE(t->geometry(), picker.rect());
        picker.resize(420, 520);
        // Retries for a while, because the layout may follow the resize only once events have been
        // processed.
        QTRY_COMPARE(t->geometry(), picker.rect());
        // Picking does not touch the main tree.
        QCOMPARE(s.tree->SelectedImage(2), OpenGroupImage);
    }

    void closedGroupDoesNotExpand()
    {
        GroupScreen s;
        QVERIFY(s.open(QStringLiteral("张三"), QStringLiteral("增加|"), false));
        GroupPickerWindow picker(s.window->workspace(), s.window.get());
        QVERIFY(showPicker(picker));
        platform::TreeBox* t = picker.tree();
        // Node 1 is an ordinary group and serves as the control: the same call unfolds it, so the
        // refusal at node 2 comes from the lock.
        t->Expand(1);
        t->Expand(2);
        QVERIFY(t->IsExpanded(1));
        QVERIFY(!t->IsExpanded(2));
        const QRect r = t->NodeRect(5);
        // Aims at the branch arrow, half an indentation to the left of the node's own rectangle.
        // With a rectangle starting at x 40 and an indentation of 20 the click lands at x 30. This
        // tests the refusal by mouse as well as through Expand.
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, QPoint(r.left() - t->indentation() / 2, r.center().y()));
        QVERIFY(!t->IsExpanded(5));
        // Opened by its password (a double click), it expands.
        Hook::queueInput(QStringLiteral("renshi"));
        doubleClick(picker, 5);
        QCOMPARE(t->SelectedImage(5), OpenGroupImage);
        t->Expand(5);
        QVERIFY(t->IsExpanded(5));
    }

    void closingOnAClosedGroup_data()
    {
        QTest::addColumn<bool>("administrator");
        QTest::addColumn<int>("node");
        QTest::addColumn<bool>("opened");
        // Chooses between close() and reject(). Esc on a dialog calls reject() while the close box
        // sends a close event, so the refusal has to hold on both ways out.
        QTest::addColumn<bool>("closeBox");
        QTest::addColumn<bool>("refused");
        QTest::newRow("closed group, by 取消/Esc") << false << 5 << false << false << true;
        QTest::newRow("closed group, by the close box") << false << 7 << false << true << true;
        QTest::newRow("opened group") << false << 5 << true << false << false;
        QTest::newRow("ordinary group") << false << 4 << false << false << false;
        QTest::newRow("no group") << false << -1 << false << false << false;
        QTest::newRow("administrator on a closed group") << true << 5 << false << false << false;
    }

    void closingOnAClosedGroup()
    {
        QFETCH(bool, administrator);
        QFETCH(int, node);
        QFETCH(bool, opened);
        QFETCH(bool, closeBox);
        QFETCH(bool, refused);
        GroupScreen s;
        QVERIFY(administrator ? s.open() : s.open(QStringLiteral("张三"), QStringLiteral("增加|"), false));
        GroupPickerWindow picker(s.window->workspace(), s.window.get());
        QVERIFY(showPicker(picker));
        // Selecting a closed group in the picker asks for nothing by itself. The cases below rely
        // on this, as they expect either the refusal alone or no dialog at all.
        picker.tree()->SetSelected(node);
        // The opened state lives in the node's selected image, so setting it has the effect of a
        // correct password without going through the dialog.
        if (opened)
            picker.tree()->SetSelectedImage(node, OpenGroupImage);
        if (closeBox)
            picker.close();
        else
            picker.reject();
        // A refused close leaves the window on screen. The return keeps this case away from the
        // opposite expectations below.
        if (refused) {
            QCOMPARE(Hook::shownTexts(),
                     QStringList{QStringLiteral("你选择了加密分组，但该分组并未打开！ 双击打开或选择其他未加密分组。")});
            QCOMPARE(Hook::shown().first().icon, platform::Icon::Information);
            QCOMPARE(Hook::shown().first().title, QStringLiteral("提示"));
            QVERIFY(picker.isVisible());
            return;
        }
        QVERIFY(Hook::shown().isEmpty());
        QVERIFY(!picker.isVisible());
    }

    void chooseMode_data()
    {
        QTest::addColumn<int>("node");
        QTest::addColumn<QString>("password");  // null: not asked; "" cancelled
        QTest::addColumn<QString>("boxAfter");  // null: unchanged
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("an ordinary group") << 4 << QString() << QStringLiteral("合同书") << QStringList{};
        // The box receives the path from below the root, its parts joined by a slash: node 6 under
        // node 5 gives 人事/O'Brien. The quote must arrive unchanged.
        QTest::newRow("a sub-group with a quote") << 6 << QString() << QStringLiteral("人事/O'Brien")
                                                  << QStringList{};
        QTest::newRow("a closed group, right password") << 2 << QStringLiteral("p2020") << QStringLiteral("合同/2020")
                                                        << QStringList{};
        // Differs from the right password p2020 only in the capital letter, so passwords are
        // compared with regard to case.
        QTest::newRow("a closed group, wrong password") << 2 << QStringLiteral("P2020") << QString()
                                                        << QStringList{QStringLiteral("密码错误! 访问被拒绝.")};
        QTest::newRow("a closed group, cancelled") << 7 << QStringLiteral("") << QString() << QStringList{};
        QTest::newRow("the root does nothing") << 0 << QString() << QString() << QStringList{};
    }

    void chooseMode()
    {
        QFETCH(int, node);
        QFETCH(QString, password);
        QFETCH(QString, boxAfter);
        QFETCH(QStringList, messages);
        GroupScreen s;
        QVERIFY(s.open(QStringLiteral("张三"), QStringLiteral("增加|"), false));
        // A marker that no group is called, so an untouched box can be told from one that was
        // cleared or filled.
        panelGroupBox(s)->setText(QStringLiteral("<before>"));
        GroupPickerWindow picker(s.window->workspace(), s.window.get());
        picker.SetPickerMode(kChoose);
        QVERIFY(showPicker(picker));
        // doubleClick() has to unfold node 5 to reach node 6, and node 5 refuses that while it is
        // locked.
        if (node == 6) {
            // Under 人事, opened before (its own double click would choose it).
            picker.tree()->SetSelectedImage(5, OpenGroupImage);
        } else if (!password.isNull()) {
            // The null test has to come first, since isEmpty() is also true for a null string and
            // would queue a cancel for groups that ask for no password.
            if (password.isEmpty())
                Hook::queueInputCancel();
            else
                Hook::queueInput(password);
        }
        // Drops the record of dialogs already shown but not the queued input, which the double
        // click below still needs.
        Hook::clearShown();
        doubleClick(picker, node);
        QCOMPARE(Hook::shownTexts(), messages);
        // Without a choice the window stays open and keeps its mode, so the user can try again or
        // take another group.
        if (boxAfter.isNull()) {
            QCOMPARE(panelGroupBox(s)->text(), QStringLiteral("<before>"));
            QVERIFY(picker.isVisible());
            QCOMPARE(picker.PickerMode(), kChoose);
            return;
        }
        QCOMPARE(panelGroupBox(s)->text(), boxAfter);
        QVERIFY(!picker.isVisible());
        QCOMPARE(picker.PickerMode(), QString());
    }

    void recordPanelGroupButtonOpensThePicker()
    {
        GroupScreen s;
        QVERIFY(s.open());
        RecordPanel* panel = s.window->recordPanel();
        QVERIFY(s.window->workspace().hooks.pickGroupForPanel);
        QString mode;
        QString name;
        // Has to be registered before the click: click() does not return until the modal picker is
        // closed, so the choice must be made from inside its event loop. A failed QVERIFY in here
        // leaves only the lambda.
        mxtest::WhenModal([&](QWidget* w) {
            name = w->objectName();
            auto* picker = qobject_cast<GroupPickerWindow*>(w);
            QVERIFY(picker);
            // Read before the choice, because a successful choice clears the mode.
            mode = picker->PickerMode();
            picker->tree()->SetSelected(4);
            // Calls the handler directly instead of using the mouse. The choice closes the picker,
            // which lets click() below return.
            picker->NodeDoubleClicked(4);
        });
        panel->findChild<QPushButton*>(QStringLiteral("文件分组超级按钮"))->click();
        QCOMPARE(name, QStringLiteral("GroupPickerWindow"));
        QCOMPARE(mode, kChoose);
        QCOMPARE(panel->groupBox()->text(), QStringLiteral("合同书"));
    }

    // --- mode "调整" -----------------------------------------------------------

    void regroupRowsOfASearchResult()
    {
        GroupScreen s;
        QVERIFY(s.open());
        const qint64 a = s.addFile(QStringLiteral("甲.doc"), QStringLiteral("合同/2020"));
        const qint64 b = s.addFile(QStringLiteral("乙.doc"), QStringLiteral("合同/2020/一月"));
        const qint64 c = s.addFile(QStringLiteral("丙'.doc"), QStringLiteral("人事/O'Brien"));
        const qint64 d = s.addFile(QStringLiteral("丁.doc"), QStringLiteral("合同书"));
        const qint64 e = s.addFile(QStringLiteral("戊.doc"), QStringLiteral("档案"));
        QVERIFY(s.folder.exec(QStringLiteral("update wj set xh=id")));
        s.tree->SetSelected(1);  // whatever the main tree shows
        // A search result spanning groups, two rows of it selected.
        using Line = SearchLine;
        // The first line finds 甲 and 乙, whose groups contain 2020, and the second finds 丙'. 丁 and
        // 戊 match neither, hence three rows. Once 甲 and 丙' are in 合同书 they match no line any more,
        // and only 乙 remains.
        const ListCondition condition = ListCondition::Search(
            {Line{Line::Join::First, QStringLiteral("fz"), Line::Test::Like, QStringLiteral("%2020%")},
             Line{Line::Join::Or, QStringLiteral("fz"), Line::Test::Like, QStringLiteral("人事%")}});
        s.showAndSelect(condition, {a, c});
        QCOMPARE(s.list->rowCountNow(), 3);
        QCOMPARE(s.list->selectedRowList().size(), 2);
        // Taken after the files are added, so only the entries written by the regrouping are
        // compared.
        const qint64 logs = lastLogId(s);
        Hook::clearShown();

        GroupPickerWindow picker(s.window->workspace(), s.window.get());
        picker.SetPickerMode(kRegroup);
        QVERIFY(showPicker(picker));
        // Queued beforehand, as the question is asked and answered while the double click is being
        // handled.
        Hook::queueAnswer(platform::AnswerYes);
        doubleClick(picker, 4);  // 合同书
        // The number counts the selected rows, two, and not the three rows listed.
        const QString ask = QStringLiteral("当前选择文件数：2，确定调整这些文件到新分组【合同书】吗？");
        QCOMPARE(Hook::shownTexts(), (QStringList{ask, QStringLiteral("调整完成!")}));
        QCOMPARE(Hook::shown().at(0).icon, platform::Icon::Question);
        QCOMPARE(Hook::shown().at(0).buttons, platform::Buttons::YesNo);
        QCOMPARE(Hook::shown().at(1).title, QStringLiteral("OK"));
        QCOMPARE(Hook::shown().at(1).icon, platform::Icon::Information);
        // 乙 was listed but not selected and keeps its group, although that lies below the former
        // group of 甲. A sub-group does not follow the files of its parent.
        QMap<QString, QString> expected{{QStringLiteral("甲.doc"), QStringLiteral("合同书")},
                                        {QStringLiteral("乙.doc"), QStringLiteral("合同/2020/一月")},
                                        {QStringLiteral("丙'.doc"), QStringLiteral("合同书")},
                                        {QStringLiteral("丁.doc"), QStringLiteral("合同书")},
                                        {QStringLiteral("戊.doc"), QStringLiteral("档案")}};
        QCOMPARE(s.groupsOfFiles(), expected);
        // Each log line names the row's own former group; the rows go from
        // the last selected to the first.
        QCOMPARE(logsSince(s, logs),
                 (QStringList{QStringLiteral("修改文件：调整分组丙'.doc，原分组:人事/O'Brien 到 新分组:合同书"),
                              QStringLiteral("修改文件：调整分组甲.doc，原分组:合同/2020 到 新分组:合同书")}));
        // The list is shown again by its condition: the moved rows left it.
        QVERIFY(s.list->listCondition() == condition);
        QCOMPARE(s.list->rowCountNow(), 1);
        QCOMPARE(s.list->rowId(0), b);
        QVERIFY(!picker.isVisible());
        QCOMPARE(picker.PickerMode(), QString());
        Q_UNUSED(d);
        Q_UNUSED(e);
    }

    // Answering no uses up the mode but leaves the window open. This differs from the choosing
    // mode, where a cancelled password keeps the mode.
    void regroupAnsweredNoIsOneShot()
    {
        GroupScreen s;
        QVERIFY(s.open());
        const qint64 a = s.addFile(QStringLiteral("甲.doc"), QStringLiteral("合同"));
        s.showAndSelect(mx::ListCondition::All(), {a});
        const QMap<QString, QString> files = s.groupsOfFiles();
        GroupPickerWindow picker(s.window->workspace(), s.window.get());
        picker.SetPickerMode(kRegroup);
        QVERIFY(showPicker(picker));
        Hook::queueAnswer(platform::AnswerNo);
        doubleClick(picker, 4);
        QCOMPARE(Hook::shownTexts(), QStringList{QStringLiteral("当前选择文件数：1，确定调整这些文件到新分组【合同书】吗？")});
        QVERIFY(picker.isVisible());
        QCOMPARE(picker.PickerMode(), QString());
        // The mode is spent: another choice does nothing.
        Hook::clearShown();
        // A yes is kept ready so that a wrongly repeated question would really move the file and
        // show up in the comparison of groups.
        Hook::queueAnswer(platform::AnswerYes);
        doubleClick(picker, 1);
        QVERIFY(Hook::shown().isEmpty());
        QCOMPARE(s.groupsOfFiles(), files);
        QVERIFY(picker.isVisible());
    }

    void regroupStopsAtAFailedRow()
    {
        GroupScreen s;
        QVERIFY(s.open());
        const qint64 a = s.addFile(QStringLiteral("甲.doc"), QStringLiteral("合同"));
        const qint64 b = s.addFile(QStringLiteral("乙.doc"), QStringLiteral("人事"));
        const qint64 c = s.addFile(QStringLiteral("丙.doc"), QStringLiteral("档案"));
        QVERIFY(s.folder.exec(QStringLiteral("update wj set xh=id")));
        // Makes the database refuse updates of 乙 alone: raise(abort) fails the statement and
        // undoes its changes. The trigger has to come after the update of xh above, which touches
        // all rows and would be refused as well.
        QVERIFY(s.folder.exec(QStringLiteral("create trigger no_move before update on wj when old.id=%1 "
                                             "begin select raise(abort,'refused'); end")
                                  .arg(b)));
        s.showAndSelect(mx::ListCondition::All(), {a, b, c});
        const qint64 logs = lastLogId(s);
        GroupPickerWindow picker(s.window->workspace(), s.window.get());
        picker.SetPickerMode(kRegroup);
        QVERIFY(showPicker(picker));
        Hook::queueAnswer(platform::AnswerYes);
        doubleClick(picker, 4);
        // The question counts all three rows, yet only 丙 is moved: 乙 is refused next and 甲 is
        // never reached. There is a single failure message and no message of completion.
        QCOMPARE(Hook::shownTexts(), (QStringList{QStringLiteral("当前选择文件数：3，确定调整这些文件到新分组【合同书】吗？"),
                                                  QStringLiteral("调整失败!")}));
        QCOMPARE(Hook::shown().last().icon, platform::Icon::Error);
        QCOMPARE(Hook::shown().last().title, QStringLiteral("提示"));
        // The rows go from the last to the first: those handled before the
        // failure stay moved, the rest keep their groups.
        QCOMPARE(s.groupsOfFiles(), (QMap<QString, QString>{{QStringLiteral("甲.doc"), QStringLiteral("合同")},
                                                            {QStringLiteral("乙.doc"), QStringLiteral("人事")},
                                                            {QStringLiteral("丙.doc"), QStringLiteral("合同书")}}));
        // Only the row that was really moved is logged; the refused one leaves no entry.
        QCOMPARE(logsSince(s, logs), QStringList{QStringLiteral("修改文件：调整分组丙.doc，原分组:档案 到 新分组:合同书")});
        QVERIFY(picker.isVisible());
    }

    void withTheMediaPlayerOpenNothingIsRegrouped()
    {
        GroupScreen s;
        QVERIFY(s.open());
        const qint64 a = s.addFile(QStringLiteral("甲.mp3"), QStringLiteral("合同"));
        s.showAndSelect(mx::ListCondition::All(), {a});
        QStringList searches;
        // With this hook answering true, a double click offers a media search in the chosen group
        // instead of moving files, even in the regrouping mode. Both hooks are replaced so that no
        // real player is needed.
        s.window->workspace().hooks.mediaPlayerOpen = [] { return true; };
        s.window->workspace().hooks.mediaSearch = [&](const QString& condition) { searches << condition; };
        GroupPickerWindow picker(s.window->workspace(), s.window.get());
        picker.SetPickerMode(kRegroup);
        QVERIFY(showPicker(picker));
        Hook::queueAnswer(platform::AnswerYes);
        doubleClick(picker, 4);
        QCOMPARE(Hook::shownTexts(),
                 QStringList{QStringLiteral("系统自动搜索 合同书 里的媒体文件, 根据文件数量可能花费一些时间, 是否继续 ?")});
        // The search hook is handed the name of the group, and only after the question was
        // answered with yes.
        QCOMPARE(searches, QStringList{QStringLiteral("合同书")});
        QCOMPARE(s.groupsOfFiles().value(QStringLiteral("甲.mp3")), QStringLiteral("合同"));
        QVERIFY(picker.isVisible());
        // The regrouping was not carried out, so its mode is not used up.
        QCOMPARE(picker.PickerMode(), kRegroup);
        // The root searches nothing.
        Hook::clearShown();
        doubleClick(picker, 0);
        QVERIFY(Hook::shown().isEmpty());
        QCOMPARE(searches.size(), 1);
    }

    void regroupMenuEntry_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("currentRow");
        QTest::addColumn<QString>("opened");  // the modal window's objectName, "" none
        // 批量修改 contains the text 修改 but is another right. The entry must therefore compare whole
        // rights between the bars; a plain search for the text would let this user in.
        QTest::newRow("without 修改") << QStringLiteral("增加|批量修改|") << true << QStringLiteral("NoPermissionWindow");
        QTest::newRow("no current row") << QStringLiteral("修改|") << false << QString();
        QTest::newRow("a current row") << QStringLiteral("修改|") << true << QStringLiteral("GroupPickerWindow");
    }

    void regroupMenuEntry()
    {
        QFETCH(QString, rights);
        QFETCH(bool, currentRow);
        QFETCH(QString, opened);
        GroupScreen s;
        QVERIFY(s.open(QStringLiteral("张三"), rights, false));
        const qint64 a = s.addFile(QStringLiteral("甲.doc"), QStringLiteral("合同"));
        // An empty selection leaves the list without a current row, which is what the second data
        // row needs.
        s.showAndSelect(mx::ListCondition::All(), currentRow ? QList<qint64>{a} : QList<qint64>{});
        QString shown;
        QString mode;
        // Whatever opens modally is noted and closed.
        QTimer poll;
        // The menu entry may block in a modal window, so the check runs from a timer that also
        // fires inside that window's event loop. It copes as well with the case where nothing
        // opens, when it simply finds no window and shown stays empty.
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || !w->isVisible())
                return;
            shown = w->objectName();
            if (auto* picker = qobject_cast<GroupPickerWindow*>(w))
                mode = picker->PickerMode();
            // Ends the modal loop; otherwise the trigger below would not return.
            w->close();
        });
        poll.start(20);
        s.trigger("文件", "调整文件所属分组");
        // Gives the 20 ms timer a few more turns, so a window that opens only after the trigger
        // has returned is still noticed.
        QTest::qWait(100);
        poll.stop();
        QCOMPARE(shown, opened);
        if (opened == QLatin1String("GroupPickerWindow"))
            QCOMPARE(mode, kRegroup);
    }
};

// Supplies main() with an application object for the widgets. The moc include below is needed
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(GroupPickerTest)
#include "test_group_picker.moc"
