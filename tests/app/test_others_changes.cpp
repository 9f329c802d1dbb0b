// Another workstation's work shows on this one: a file it adds, changes or
// deletes comes into (or leaves) whatever the file list shows, a group, a
// quick filter's or a search's result, with the current row and the typed
// texts kept; a change that cannot touch the list leaves it alone, many
// notices make one reload, and the refresh waits for unsaved edits, for a
// question open and for a list still reading its rows.
#include "../files/list_fixture.h"
#include "../search/search_fixture.h"

#include "app/others_changes.h"
#include "common/ui/workspace.h"
#include "db/document_database.h"
#include "files/ui/file_list_model.h"
#include "files/ui/quick_filter_bar.h"
#include "files/ui/record_panel.h"
#include "groups/ui/group_tree.h"
#include "groups/ui/group_tree_pane.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

using searchtest::File;

namespace {

// This workstation's main window over the sample groups (the search window
// opened when a test needs it), and a second workstation's connection to
// the archive.
struct Workstations {
    searchtest::Screen s;
    mx::DocumentDatabase other;

    bool open(const QList<File>& files, const QString& name = QStringLiteral("Admin"), const QString& rights = QString(),
              bool allRights = true)
    {
        if (!s.open(files, name, rights, allRights, grouptest::SampleGroups()))
            return false;
        s.search.reset();  // while it is open the tree leaves the list alone
        return other.NewOpenDatabase(s.folder.dbPath(), mxtest::DbPassword()) == 1;
    }
    void search(const QString& title, const QString& op, const QString& value)
    {
        s.reopen();
        s.add(title, op, value);
        s.runSearch();
    }
    ~Workstations() { other.CloseDatabase(); }

    mx::FileListPane* list() const { return s.window->fileList(); }
    mx::Workspace& ws() const { return s.window->workspace(); }
    qint64 idOf(const QString& name) { return s.folder.count(QStringLiteral("select id from wj where mc='%1'").arg(name)); }
    QString currentName() const
    {
        return list()->cellText(list()->currentRow(), listtest::ColumnOf(list(), QStringLiteral("文件名称")));
    }
    void makeCurrent(const QString& name)
    {
        const qint64 id = idOf(name);
        for (int r = 0; r < list()->rowCountNow(); ++r) {
            if (list()->rowId(r) == id)
                list()->setCurrentRow(r);
        }
        QCOMPARE(currentName(), name);
    }
    bool otherRuns(const QString& sql, const std::vector<mx::SqlParam>& values = {}) { return other.ExecuteSql(sql, values); }
    bool otherAdds(const QString& name, const QString& group, const QString& owner = QStringLiteral("Admin"))
    {
        return otherRuns(QStringLiteral("insert into wj(bh,mc,fz,scr,dxsz) values (?,?,?,?,10)"), {name, name, group, owner});
    }
    // The other workstation's notices reach this connection (a round trip
    // collects what the server sent meanwhile), without running the event
    // loop; then one tick of the clock.
    void tick()
    {
        QThread::msleep(150);
        s.folder.scalar(QStringLiteral("select 1"));
        mx::ShowOthersChanges(ws());
    }
};

// Three files in three groups, two named alike.
QList<File> Files()
{
    return {{QStringLiteral("报告a"), QStringLiteral("合同")},
            {QStringLiteral("报告b"), QStringLiteral("合同书")},
            {QStringLiteral("其他"), QStringLiteral("合同")}};
}

QLineEdit* FilterBox(const Workstations& w)
{
    return w.s.window->quickFilter()->textBox();
}

// The quick filter on 文件名称 with the text typed as the operator does.
void RunQuickFilter(Workstations& w, const QString& text)
{
    mx::QuickFilterBar* bar = w.s.window->quickFilter();
    bar->FillFieldChooser();
    bar->fieldChooser()->setCurrentText(QStringLiteral("文件名称"));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), bar->textBox()->mapToGlobal(QPointF(5, 5)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar->textBox(), &press);
    bar->textBox()->setText(text);
}

}  // namespace

class OthersChangesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { mxtest::InstallHooks(); }

    void theGroupFollowsAnotherWorkstation()
    {
        if (!mxtest::OnPostgres())
            QSKIP("only a server tells one workstation what another did");
        Workstations w;
        QVERIFY(w.open(Files()));
        w.s.main.tree->SetSelected(1);
        QCOMPARE(w.list()->rowCountNow(), 2);  // 合同 alone: 合同书 is a sibling
        w.makeCurrent(QStringLiteral("其他"));
        w.tick();  // this workstation's own files are no news
        QCOMPARE(w.list()->rowCountNow(), 2);
        QVERIFY(w.otherAdds(QStringLiteral("c"), QStringLiteral("合同/2020")));
        w.tick();
        QCOMPARE(w.list()->rowCountNow(), 3);
        QCOMPARE(w.currentName(), QStringLiteral("其他"));
        QCOMPARE(w.ws().StatusPart(2), QStringLiteral(" 文件总数：3份  共：30BYTE"));
        QVERIFY(w.otherRuns(QStringLiteral("delete from wj where mc='报告a'")));
        w.tick();
        QCOMPARE(w.list()->rowCountNow(), 2);
        QCOMPARE(w.currentName(), QStringLiteral("其他"));
    }

    // The group tree follows too: a group another workstation adds or
    // renames shows, with the selected group, the groups expanded and a
    // protected group opened here kept, and the list left as it is.
    void theTreeFollowsAnotherWorkstation()
    {
        if (!mxtest::OnPostgres())
            QSKIP("only a server tells one workstation what another did");
        Workstations w;
        QVERIFY(w.open(Files()));
        mx::GroupTreePane* tree = w.s.main.tree;
        tree->SetSelected(1);  // 合同
        const int rows = w.list()->rowCountNow();
        tree->SetSelectedImage(2, mx::OpenGroupImage);  // 2020 opened with its password
        QVERIFY(!mx::IsClosedGroup(tree, 2));
        tree->Expand(1);
        tree->Expand(2);
        QVERIFY(tree->IsExpanded(2));
        const int nodes = tree->Count();
        QVERIFY(w.otherRuns(QStringLiteral("insert into wjfz(id,fxmid,xmmc,tpid,xztp,mm) values (99,0,'新分组',1,2,'')")));
        w.tick();
        QCOMPARE(tree->Count(), nodes + 1);
        QCOMPARE(tree->SelectedGroupPath(), QStringLiteral("合同"));
        QVERIFY(tree->IsExpanded(1));
        QVERIFY(tree->IsExpanded(2));
        QVERIFY(!mx::IsClosedGroup(tree, 2));
        QCOMPARE(w.list()->rowCountNow(), rows);
        QVERIFY(w.otherRuns(QStringLiteral("update wjfz set xmmc='合同甲' where xmmc='合同书'")));
        w.tick();
        QStringList texts;
        for (int i = 0; i < tree->Count(); ++i)
            texts << tree->Text(i);
        QVERIFY2(texts.contains(QStringLiteral("合同甲")) && !texts.contains(QStringLiteral("合同书")), qPrintable(texts.join(u',')));
        QCOMPARE(tree->SelectedGroupPath(), QStringLiteral("合同"));
    }

    void aResultFollowsAnotherWorkstation_data()
    {
        QTest::addColumn<bool>("search");
        QTest::newRow("quick filter") << false;
        QTest::newRow("search") << true;
    }

    void aResultFollowsAnotherWorkstation()
    {
        if (!mxtest::OnPostgres())
            QSKIP("only a server tells one workstation what another did");
        QFETCH(bool, search);
        Workstations w;
        QVERIFY(w.open(Files()));
        w.s.main.tree->SetSelected(1);
        QLineEdit* typing = nullptr;
        if (search) {
            w.search(QStringLiteral("文件名称"), QStringLiteral("包含"), QStringLiteral("报告"));
            typing = w.s.unit<QLineEdit>("编辑框1");
            typing->setText(QStringLiteral("正在输入"));
            // Open as the operator has it: modal, over the main window.
            w.s.search->hide();
            w.s.search->setWindowModality(Qt::ApplicationModal);
            w.s.search->show();
            QCOMPARE(QApplication::activeModalWidget(), w.s.search.get());
        } else {
            RunQuickFilter(w, QStringLiteral("报告"));
        }
        QCOMPARE(w.s.listed(), (QStringList{"报告a", "报告b"}));
        w.makeCurrent(QStringLiteral("报告b"));

        // Added in a group the tree does not show, changed out of the
        // result, deleted while current: each shows at the next tick.
        QVERIFY(w.otherAdds(QStringLiteral("报告c"), QStringLiteral("档案")));
        w.tick();
        QCOMPARE(w.s.listed(), (QStringList{"报告a", "报告b", "报告c"}));
        QCOMPARE(w.currentName(), QStringLiteral("报告b"));
        QVERIFY(w.otherRuns(QStringLiteral("update wj set mc='旧a' where mc='报告a'")));
        w.tick();
        QCOMPARE(w.s.listed(), (QStringList{"报告b", "报告c"}));
        QCOMPARE(w.currentName(), QStringLiteral("报告b"));
        QVERIFY(w.otherRuns(QStringLiteral("delete from wj where mc='报告b'")));
        w.tick();
        QCOMPARE(w.s.listed(), QStringList{"报告c"});
        QCOMPARE(w.currentName(), QStringLiteral("报告c"));  // the nearest row
        QCOMPARE(FilterBox(w)->text(), search ? mx::QuickFilterBar::placeholderText() : QStringLiteral("报告"));
        if (typing)
            QCOMPARE(typing->text(), QStringLiteral("正在输入"));
        // The counts of ListCondition: the search's, or the tree's group
        // under a quick filter (旧a and 其他).
        QCOMPARE(w.ws().StatusPart(2), search ? QStringLiteral(" 文件总数：1份  共：10BYTE")
                                              : QStringLiteral(" 文件总数：2份  共：20BYTE"));
    }

    void aChangeThatCannotShowLeavesTheList_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<QString>("within");
        QTest::newRow("group") << "group" << "档案" << "合同/2020";
        QTest::newRow("search in one group") << "search" << "合同书" << "合同";
        QTest::newRow("quick filter without protected groups") << "filter" << "人事/O'Brien" << "档案2";
    }

    void aChangeThatCannotShowLeavesTheList()
    {
        if (!mxtest::OnPostgres())
            QSKIP("only a server tells one workstation what another did");
        QFETCH(QString, how);
        QFETCH(QString, elsewhere);
        QFETCH(QString, within);
        Workstations w;
        // The quick filter leaves out the protected groups for an operator
        // who may not set passwords.
        const bool filter = how == QLatin1String("filter");
        QVERIFY(filter ? w.open(Files(), QStringLiteral("Clerk"), QStringLiteral("搜索文件|全局参数|"), false)
                       : w.open(Files()));
        if (how == QLatin1String("group")) {
            w.s.main.tree->SetSelected(1);
        } else if (how == QLatin1String("search")) {
            w.search(QStringLiteral("文件分组"), QStringLiteral("="), QStringLiteral("合同"));
        } else {
            RunQuickFilter(w, QStringLiteral("报告"));
        }
        const int rows = w.list()->rowCountNow();
        QVERIFY(rows > 0);
        QSignalSpy resets(w.list()->listModel(), &QAbstractItemModel::modelReset);
        QVERIFY(w.otherAdds(QStringLiteral("报告x"), elsewhere));
        QVERIFY(w.otherRuns(QStringLiteral("update wj set mc='报告y' where mc='报告x'")));
        w.tick();
        QCOMPARE(resets.count(), 0);
        QVERIFY(w.otherAdds(QStringLiteral("报告z"), within));
        w.tick();
        QCOMPARE(resets.count(), 1);
        QCOMPARE(w.list()->rowCountNow(), rows + 1);
    }

    void manyNoticesMakeOneReload()
    {
        if (!mxtest::OnPostgres())
            QSKIP("only a server tells one workstation what another did");
        Workstations w;
        QVERIFY(w.open(Files()));
        w.s.main.tree->SetSelected(1);
        w.makeCurrent(QStringLiteral("其他"));
        QSignalSpy resets(w.list()->listModel(), &QAbstractItemModel::modelReset);
        for (int i = 0; i < 20; ++i)
            QVERIFY(w.otherAdds(QStringLiteral("n%1").arg(i), i % 2 ? QStringLiteral("合同") : QStringLiteral("合同/2020/一月")));
        w.tick();
        QCOMPARE(resets.count(), 1);
        QCOMPARE(w.list()->rowCountNow(), 22);
        QCOMPARE(w.currentName(), QStringLiteral("其他"));
        QCOMPARE(w.ws().StatusPart(2), QStringLiteral(" 文件总数：22份  共：220BYTE"));
        w.tick();
        QCOMPARE(resets.count(), 1);
    }

    void theRefreshWaits_data()
    {
        QTest::addColumn<bool>("question");
        QTest::newRow("unsaved edits") << false;
        QTest::newRow("a question open") << true;
    }

    void theRefreshWaits()
    {
        if (!mxtest::OnPostgres())
            QSKIP("only a server tells one workstation what another did");
        QFETCH(bool, question);
        Workstations w;
        QVERIFY(w.open(Files()));
        w.s.main.tree->SetSelected(1);
        mx::RecordPanel* panel = w.s.window->recordPanel();
        QDialog box(w.s.window.get());
        if (question) {
            box.setModal(true);
            box.show();
            QCOMPARE(QApplication::activeModalWidget(), &box);
        } else {
            mx::platform::DialogHook::queueFile(w.s.folder.writeSource(QStringLiteral("new.txt"), "new"));
            panel->AddFileInCurrentGroup();
            QVERIFY(panel->HasUnsavedEdits());
        }
        QSignalSpy resets(w.list()->listModel(), &QAbstractItemModel::modelReset);
        QVERIFY(w.otherAdds(QStringLiteral("d"), QStringLiteral("合同")));
        w.tick();
        w.tick();
        QCOMPARE(resets.count(), 0);
        QCOMPARE(panel->HasUnsavedEdits(), !question);
        if (question)
            box.close();
        else
            panel->Cancel();
        w.tick();  // told before: shown now
        QCOMPARE(resets.count(), 1);
        QCOMPARE(w.list()->rowCountNow(), 3);
    }

    // The totals of the list condition are kept while the quick filter is
    // typed in, and counted again after any write: this workstation's own,
    // another's (told by the server, or committed to the shared file); a
    // write outside the condition leaves them right too.
    void theTotalsFollowWritesElsewhere()
    {
        Workstations w;
        QVERIFY(w.open(Files()));
        w.s.main.tree->SetSelected(1);  // 合同 and its sub-groups
        QCOMPARE(w.ws().StatusPart(2), QStringLiteral(" 文件总数：2份  共：20BYTE"));
        RunQuickFilter(w, QStringLiteral("报告"));
        QCOMPARE(w.list()->rowCountNow(), 2);
        QCOMPARE(w.ws().StatusPart(2), QStringLiteral(" 文件总数：2份  共：20BYTE"));

        QVERIFY(w.otherAdds(QStringLiteral("报告c"), QStringLiteral("合同/2020")));
        w.tick();
        FilterBox(w)->setText(QStringLiteral("报"));
        QCOMPARE(w.list()->rowCountNow(), 3);
        QCOMPARE(w.ws().StatusPart(2), QStringLiteral(" 文件总数：3份  共：30BYTE"));

        QVERIFY(mx::session().db->ExecuteSql(QStringLiteral("update wj set dxsz=20 where mc='其他'")));
        FilterBox(w)->setText(QStringLiteral("报告"));
        QCOMPARE(w.ws().StatusPart(2), QStringLiteral(" 文件总数：3份  共：40BYTE"));

        QVERIFY(w.otherAdds(QStringLiteral("报告d"), QStringLiteral("人事")));
        QVERIFY(w.otherRuns(QStringLiteral("delete from wj where mc='报告b'")));
        w.tick();
        FilterBox(w)->setText(QStringLiteral("报"));
        QCOMPARE(w.list()->rowCountNow(), 3);  // the quick filter looks at every group
        QCOMPARE(w.ws().StatusPart(2), QStringLiteral(" 文件总数：3份  共：40BYTE"));
        QVERIFY(w.otherRuns(QStringLiteral("delete from wj where mc='报告a'")));
        w.tick();
        FilterBox(w)->setText(QStringLiteral("报告"));
        QCOMPARE(w.ws().StatusPart(2), QStringLiteral(" 文件总数：2份  共：30BYTE"));
    }

    void theRefreshWaitsForTheListToLoad()
    {
        if (!mxtest::OnPostgres())
            QSKIP("only a server tells one workstation what another did");
        Workstations w;
        QVERIFY(w.open({}));
        mx::DocumentDatabase& db = w.s.folder.db();
        QVERIFY(db.BeginTrans());
        for (int i = 0; i < 1500; ++i)
            QVERIFY(db.ExecuteSql(QStringLiteral("insert into wj(xh,bh,mc,fz,scr) values (%1,?,?,'合同','Admin')").arg(i),
                                  {QStringLiteral("b%1").arg(i), QStringLiteral("m%1").arg(i)}));
        QVERIFY(db.CommitTrans());
        w.s.main.tree->SetSelected(1);
        mx::FileListModel* model = w.list()->listModel();
        QVERIFY(model->loading());
        const int shown = model->rowCount();
        QVERIFY(shown < 1500);
        QSignalSpy resets(model, &QAbstractItemModel::modelReset);
        QVERIFY(w.otherAdds(QStringLiteral("late"), QStringLiteral("合同")));
        w.tick();
        QCOMPARE(resets.count(), 0);
        QVERIFY(model->loading());
        QCOMPARE(model->rowCount(), shown);
        QTRY_VERIFY(!model->loading());  // the idle reads go on
        QCOMPARE(model->rowCount(), 1500);
        w.tick();
        QCOMPARE(resets.count(), 1);
        QCOMPARE(w.list()->rowCountNow(), 1501);
    }

    void aListNeverShownStaysEmpty()
    {
        // Before the operator chose anything (and on one program, always)
        // nothing is read: the root would bring in protected groups too.
        Workstations w;
        QVERIFY(w.open(Files()));
        QCOMPARE(w.list()->rowCountNow(), 0);
        QVERIFY(w.otherAdds(QStringLiteral("e"), QStringLiteral("合同")));
        w.tick();
        QCOMPARE(w.list()->rowCountNow(), 0);
        if (!mxtest::OnPostgres()) {
            // One program is told nothing: a group shown stays as it was read.
            w.s.main.tree->SetSelected(1);
            QSignalSpy resets(w.list()->listModel(), &QAbstractItemModel::modelReset);
            QVERIFY(w.otherAdds(QStringLiteral("f"), QStringLiteral("合同")));
            w.tick();
            QCOMPARE(resets.count(), 0);
        }
    }
};

QTEST_MAIN(OthersChangesTest)
#include "test_others_changes.moc"
