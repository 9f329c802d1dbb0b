// Test runs: postgres (what only a server has: a connection that can be lost, the trigram indexes).
// A workstation whose server goes down, restarts or ends its session in the
// middle of the work: the status bar says so with the cause, the program
// connects again (waiting longer each time), listens again and reads again
// what it shows; a list read while the server is away says that it
// failed; a save and a batch import cut off report nothing done that is
// not stored, with the cause; the start-up names why the server cannot be
// reached. The server is a cluster of the test's own, really stopped and
// restarted.
#include "../files/test_record_fixture.h"
#include "../groups/group_screen.h"

#include "app/others_changes.h"
#include "batch/ui/batch_import_window.h"
#include "common/ui/workspace.h"
#include "files/ui/record_panel.h"
#include "own_cluster.h"
#include "warning_catcher.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QtTest>

using namespace mx;
using Hook = mx::platform::DialogHook;

namespace {

// The main window's clock, until the condition holds (or the time is up).
bool TickUntil(Workspace& ws, const std::function<bool()>& done, int timeoutMs = 30000)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        ShowOthersChanges(ws);
        if (done())
            return true;
        QTest::qWait(100);
    }
    return false;
}

// A session of the archive that ends itself where the trigger runs: at an
// insert into wj of the named file, or at the commit after it.
bool AddSelfEnd(mxtest::ProgramFolder& folder, const QString& name, bool atCommit)
{
    return folder.exec(QStringLiteral("create function end_self() returns trigger language plpgsql as $f$"
                                      " begin perform pg_terminate_backend(pg_backend_pid()); perform pg_sleep(5);"
                                      " return null; end $f$"))
           && folder.exec(QStringLiteral("create %1 trigger end_self after insert on wj %2 for each row"
                                         " when (new.mc = '%3') execute function end_self()")
                              .arg(atCommit ? QStringLiteral("constraint") : QString(),
                                   atCommit ? QStringLiteral("deferrable initially deferred") : QString(), name));
}

// The rows of a test whose session ends at the insert or at the commit.
void AtInsertOrCommit()
{
    QTest::addColumn<bool>("atCommit");
    QTest::newRow("insert") << false;
    QTest::newRow("commit") << true;
}

bool NamesCause(const QString& text)
{
    return text.contains(QStringLiteral("连接已断开")) && text.contains(QStringLiteral("terminating connection"));
}

}  // namespace

class ServerRestartTest : public QObject {
    Q_OBJECT

    std::unique_ptr<mxtest::OwnCluster> cluster_;

private slots:
    void initTestCase()
    {
        QVERIFY(mxtest::OnPostgres());
        cluster_ = std::make_unique<mxtest::OwnCluster>();
        QVERIFY2(cluster_->valid(), qPrintable(cluster_->error()));
    }
    void cleanupTestCase() { cluster_.reset(); }

    // The server stops under a shown list and comes back; it restarts
    // while the list is shown. The status bar tells both, a group chosen
    // meanwhile says its read failed, and afterwards the list, its counts
    // and the tree follow the other workstations again.
    void listAndTreeFollowAcrossRestarts()
    {
        grouptest::GroupScreen s;
        QVERIFY(s.open());
        mxtest::InstallHooks();
        for (int i = 0; i < 30; ++i)
            QVERIFY(s.addFile(QStringLiteral("f%1").arg(i), QStringLiteral("合同")));
        Workspace& ws = s.window->workspace();
        s.tree->SetSelected(1);  // 合同
        QCOMPARE(s.list->rowCountNow(), 30);
        DocumentDatabase other;
        QCOMPARE(other.NewOpenDatabase(s.folder.dbPath(), mxtest::DbPassword()), 1);

        QVERIFY2(cluster_->stop(), qPrintable(cluster_->error()));
        QVERIFY(TickUntil(ws, [&] { return ws.StatusPart(3).contains(QStringLiteral("连接已断开")); }, 5000));
        QVERIFY2(ws.StatusPart(3).contains(QStringLiteral("terminating connection")), qPrintable(ws.StatusPart(3)));
        // 修改 of a listed file: its row cannot be read, and that is said.
        Hook::clearShown();
        s.list->setCurrentRow(0);
        s.window->recordPanel()->ChangeFile();
        QVERIFY2(Hook::shownTexts().value(0).startsWith(QStringLiteral("读取文件记录失败：与数据库服务器的连接已断开")),
                 qPrintable(Hook::shownTexts().join(QLatin1Char('|'))));
        QVERIFY(s.window->recordPanel()->EditMode() != QStringLiteral("修改"));
        Hook::clearShown();
        s.tree->SetSelected(4);  // 合同书: its read fails and says so
        QCOMPARE(s.list->rowCountNow(), 0);
        QVERIFY2(s.list->readFailure().startsWith(QStringLiteral("文件列表读取失败：")), qPrintable(s.list->readFailure()));
        QVERIFY(Hook::shownTexts().value(0).startsWith(QStringLiteral("读取文件列表失败：与数据库服务器的连接已断开")));
        QCOMPARE(ws.StatusPart(2), QStringLiteral(" 文件总数：读取失败"));

        QVERIFY2(cluster_->start(), qPrintable(cluster_->error()));
        QVERIFY(TickUntil(ws, [&] { return ws.StatusPart(3).contains(QStringLiteral("已重新连接")); }));
        QVERIFY(s.list->readFailure().isEmpty());
        QCOMPARE(ws.StatusPart(2), QStringLiteral(" 文件总数：0份  共：0BYTE"));
        s.tree->SetSelected(1);
        QCOMPARE(s.list->rowCountNow(), 30);

        // A restart under the shown list: read again once connected.
        QVERIFY2(cluster_->restart(), qPrintable(cluster_->error()));
        QVERIFY(other.ExecuteSql(QStringLiteral("insert into wj(bh,mc,fz) values ('x1','during','合同')")));
        QVERIFY(TickUntil(ws, [&] { return s.list->rowCountNow() == 31; }));
        QCOMPARE(s.folder.db().Reconnections(), quint64(2));
        // Listening again: the others' changes come in as before.
        QVERIFY(other.ExecuteSql(QStringLiteral("insert into wj(bh,mc,fz) values ('x2','after','合同')")));
        QVERIFY(TickUntil(ws, [&] { return s.list->rowCountNow() == 32; }, 5000));
        QVERIFY(ws.StatusPart(2).startsWith(QStringLiteral(" 文件总数：32份")));
        QVERIFY(other.ExecuteSql(
            QStringLiteral("insert into wjfz(id,fxmid,xmmc,tpid,xztp,mm) values (9,0,'新分组',1,2,'')")));
        const int nodes = s.tree->Count();
        QVERIFY(TickUntil(ws, [&] { return s.tree->Count() == nodes + 1; }, 5000));
        QCOMPARE(s.tree->SelectedGroupPath(), QStringLiteral("合同"));
        QCOMPARE(s.list->rowCountNow(), 32);
        other.CloseDatabase();
    }

    // The program's session ends in the middle of a save (at its insert,
    // or at its commit): the file is not reported stored, the message names
    // the cause (a commit not confirmed: unknown, and where to look), and
    // the next save connects again and stores.
    void saveCutOffIsNotReportedDone_data() { AtInsertOrCommit(); }
    void saveCutOffIsNotReportedDone()
    {
        QFETCH(bool, atCommit);
        recordtest::Desk desk;
        QVERIFY(desk.ok());
        QVERIFY(AddSelfEnd(desk.folder, QStringLiteral("cut"), atCommit));
        desk.selectGroup(2);
        QVERIFY(desk.add(desk.source(QStringLiteral("cut.txt"), 100)));
        Hook::clearShown();
        desk.save();
        const QString said = Hook::shownTexts().last();
        QVERIFY2(said.startsWith(QStringLiteral("上传文件失败! 01\n")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("terminating connection")), qPrintable(said));
        if (atCommit)
            QVERIFY2(said.contains(QStringLiteral("是否已保存未知")) && said.contains(QStringLiteral("查看编号")), qPrintable(said));
        else
            QVERIFY2(NamesCause(said), qPrintable(said));
        for (const QString& text : Hook::shownTexts())
            QVERIFY(!text.contains(QStringLiteral("保存成功")));
        QCOMPARE(desk.folder.count(QStringLiteral("select count(*) from wj where mc='cut'")), 0);
        QVERIFY(desk.logs().filter(QStringLiteral("cut")).isEmpty());
        // Connected again: the next file is stored and said so.
        desk.click("取消透明标签");
        const qint64 id = desk.store(desk.source(QStringLiteral("kept.txt"), 100));
        QVERIFY(id > 0);
        QCOMPARE(Hook::shownTexts().last(), QStringLiteral("kept.txt 保存成功!"));
        QCOMPARE(desk.folder.count(QStringLiteral("select count(*) from wj where mc='kept'")), 1);
        QCOMPARE(desk.db().Reconnections(), quint64(1));
    }

    // A batch import whose session ends at its third file (at its insert,
    // or at its commit): the two stored are reported, the cut one not (at
    // the commit: as unknown, with its number); the cause is said, the
    // summary shown, and both buttons work: a second run stores the rest,
    // passing over the two as same-name files.
    void batchImportCutOffEndsWithSummary_data() { AtInsertOrCommit(); }
    void batchImportCutOffEndsWithSummary()
    {
        QFETCH(bool, atCommit);
        grouptest::GroupScreen s;
        QVERIFY(s.open());
        mxtest::InstallHooks();
        s.tree->SetSelected(1);  // 合同
        QStringList paths;
        for (const char* name : {"a", "b", "c", "d", "e"})
            paths << s.folder.writeSource(QString::fromLatin1(name) + QStringLiteral(".txt"), QByteArray(200, name[0]));
        QVERIFY(AddSelfEnd(s.folder, QStringLiteral("c"), atCommit));
        BatchImportWindow w(s.window->workspace(), paths, s.tree->SelectedGroupPath(), s.window.get());
        w.show();
        Hook::clearShown();
        QTest::mouseClick(w.okButton(), Qt::LeftButton);
        const QStringList said = Hook::shownTexts();
        QCOMPARE(said.size(), 2);
        QVERIFY2(said[0].startsWith(QStringLiteral("上传文件失败!\n")) && said[0].contains(QStringLiteral("terminating connection")),
                 qPrintable(said[0]));
        QVERIFY2(said[1].startsWith(QStringLiteral("导入在文件 ") + paths[2]), qPrintable(said[1]));
        QVERIFY2(said[1].contains(QStringLiteral("成功导入2个")), qPrintable(said[1]));
        QCOMPARE(said[1].contains(QStringLiteral("服务器没有确认文件 0000000003 的保存")), atCommit);
        QCOMPARE(s.folder.count(QStringLiteral("select count(*) from wj where fz='合同'")), 2);
        QCOMPARE(s.folder.count(QStringLiteral("select count(*) from wj where mc in ('a','b')")), 2);
        QVERIFY(w.okButton()->isEnabled());
        QVERIFY(w.cancelButton()->isEnabled());
        QVERIFY(w.isVisible());

        QVERIFY(s.folder.exec(QStringLiteral("drop function end_self() cascade")));
        Hook::clearShown();
        QTest::mouseClick(w.okButton(), Qt::LeftButton);
        QVERIFY2(Hook::shownTexts().value(0).contains(QStringLiteral("同名文件:2,成功导入3个")),
                 qPrintable(Hook::shownTexts().join(QLatin1Char('|'))));
        QCOMPARE(s.folder.count(QStringLiteral("select count(*) from wj where fz='合同'")), 5);
        QCOMPARE(s.folder.count(QStringLiteral("select count(distinct mc) from wj where fz='合同'")), 5);
    }

    // The server down at start: the cause on screen and in the log.
    void serverDownAtStartSaysWhy()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.valid());
        QVERIFY2(cluster_->stop(), qPrintable(cluster_->error()));
        mxtest::InstallHooks();
        bool started = true;
        QString logged;
        {
            const mxtest::WarningCatcher log;
            MainWindow window;
            started = window.Start();
            logged = log.text();
        }
        QVERIFY2(cluster_->start(), qPrintable(cluster_->error()));
        QVERIFY(!started);
        const QString said = Hook::shownTexts().value(0);
        QVERIFY2(said.startsWith(QStringLiteral("打开数据库失败。\ncannot connect to postgresql://")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("Connection refused")), qPrintable(said));
        QVERIFY2(logged.contains(QStringLiteral("Connection refused")), qPrintable(logged));
    }
};

QTEST_MAIN(ServerRestartTest)
#include "test_server_restart.moc"
