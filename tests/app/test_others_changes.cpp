// Another workstation's work shows on this one: a file it adds to the group
// shown, or deletes from it, comes into (or leaves) the file list, with the
// current row and the quick filter's text kept.
#include "../groups/group_screen.h"

#include "app/others_changes.h"
#include "common/ui/workspace.h"
#include "files/ui/quick_filter_bar.h"

#include <QLineEdit>
#include <QtTest>

using grouptest::GroupScreen;

class OthersChangesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { mxtest::InstallHooks(); }

    void theListFollowsAnotherWorkstation()
    {
        if (!mxtest::OnPostgres())
            QSKIP("only a server tells one workstation what another did");
        GroupScreen s;
        QVERIFY(s.open());
        const qint64 a = s.addFile(QStringLiteral("a"), QStringLiteral("合同"));
        const qint64 b = s.addFile(QStringLiteral("b"), QStringLiteral("合同"));
        s.tree->SetSelected(1);
        QCOMPARE(s.tree->SelectedGroupPath(), QStringLiteral("合同"));
        QCOMPARE(s.list->rowCountNow(), 2);
        auto rowOf = [&s](qint64 id) {
            for (int r = 0; r < s.list->rowCountNow(); ++r) {
                if (s.list->rowId(r) == id)
                    return r;
            }
            return -1;
        };
        s.list->setCurrentRow(rowOf(b));
        auto* typing = s.window->quickFilter()->findChild<QLineEdit*>(QStringLiteral("编辑框1"));
        QVERIFY(typing);
        typing->setText(QStringLiteral("正在输入"));
        mx::Workspace& ws = s.window->workspace();
        mx::ShowOthersChanges(ws);  // this workstation's own files are no news
        QCOMPARE(s.list->rowCountNow(), 2);

        mx::DocumentDatabase other;
        QCOMPARE(other.NewOpenDatabase(s.folder.dbPath(), mxtest::DbPassword()), 1);
        QVERIFY(other.ExecuteSql(QStringLiteral("insert into wj(bh,mc,fz,scr) values ('c','c','合同','B')")));
        QTRY_COMPARE_WITH_TIMEOUT((mx::ShowOthersChanges(ws), s.list->rowCountNow()), 3, 5000);
        QCOMPARE(s.list->rowId(s.list->currentRow()), b);
        QVERIFY(other.ExecuteSql(QStringLiteral("delete * from wj where id=%1").arg(a)));
        QTRY_COMPARE_WITH_TIMEOUT((mx::ShowOthersChanges(ws), s.list->rowCountNow()), 2, 5000);
        QCOMPARE(s.list->rowId(s.list->currentRow()), b);
        QCOMPARE(typing->text(), QStringLiteral("正在输入"));
        // A file of a group not shown leaves the list as it is.
        QVERIFY(other.ExecuteSql(QStringLiteral("insert into wj(bh,mc,fz,scr) values ('d','d','人事','B')")));
        QTest::qWait(200);
        mx::ShowOthersChanges(ws);
        QCOMPARE(s.list->rowCountNow(), 2);
        other.CloseDatabase();
    }
};

QTEST_MAIN(OthersChangesTest)
#include "test_others_changes.moc"
