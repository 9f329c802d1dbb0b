// Test runs: sqlite (the local archive's maintenance).
// The maintenance buttons of GlobalParametersWindow that work on the
// database file: backup and restore through CopyProgressWindow (reports,
// refusals, a forced close), compact and rebuild. (The reset of the view
// counts, and these buttons on a server archive: test_global_parameters.)
#include "admin/data_folder.h"
#include "admin/ui/copy_progress_window.h"
#include "common/session.h"
#include "data_folder_fixture.h"
#include "db/document_database.h"
#include "global_parameters_fixture.h"
#include "groups/ui/group_tree_pane.h"
#include "stored_rows.h"

#include <QCryptographicHash>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QTemporaryDir>

using namespace mx;
using mxtest::Bytes;
using mxtest::TreeOf;
using mxtest::WriteFile;
using platform::DialogHook;
using Screen = mxtest::GlobalParametersScreen;

namespace {

// A row of group 财务 whose contents are the outside copy Lf/<bh>/<mc>.<lx>
// (with its digest when asked), as the program stores a large file.
void addOutsideRow(Screen& s, const QString& bh, const QString& mc, const QString& lx, const QByteArray& bytes,
                   bool digest = true)
{
    // For 0000000002, 照片 and jpg the path ends in Data/Lf/0000000002/照片.jpg. The same absolute
    // path goes into lj below, so the row and the file on disk name each other.
    const QString lj = s.folder.path() + QStringLiteral("/Data/Lf/") + bh + u'/' + mc + u'.' + lx;
    QVERIFY(WriteFile(lj, bytes));
    // The size is a number and goes in through arg(); the texts are bound, so a name with a blank
    // or a quote needs no escaping.
    QVERIFY(s.folder.db().ExecuteSql(QStringLiteral("insert into wj(bh,mc,lx,fz,ylcs,lj,dxsz) values (?,?,?,'财务',3,?,%1)")
                                         .arg(bytes.size()),
                                     {bh, mc, lx, lj}));
    // The digest is tied to the highest id in wj, which is the row just inserted as long as ids
    // grow. No other insert into wj may come between the two statements.
    if (digest)
        QVERIFY(s.folder.db().ExecuteSql(QStringLiteral("insert into wjzy(id,zy) select max(id),? from wj"),
                                         {QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex())}));
}

// Gives the tests their fixed counts: two rows in wj, each with an outside copy and a digest, and
// a second group in wjfz beside the one a new database already has.
void fillData(Screen& s)
{
    // The size is 2097157 bytes, an odd number, so a copy made in blocks of an even size ends with
    // a partial block.
    addOutsideRow(s, QStringLiteral("0000000001"), QStringLiteral("合同 一"), QStringLiteral("pdf"), Bytes(2 * 1024 * 1024 + 5, 1));
    addOutsideRow(s, QStringLiteral("0000000002"), QStringLiteral("照片"), QStringLiteral("jpg"), Bytes(90000, 2));
    QVERIFY(s.folder.exec(QStringLiteral("insert into wjfz(fxmid,xmmc) values (1,'财务')")));
    // The test's own connection writes everything back into the file.
    QVERIFY(s.folder.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
}

// First column of the first row, read through the program's connection
// (the test's own one still reads the file it had open before a restore).
QString programScalar(const QString& sql)
{
    DocumentDatabase& db = *session().db;
    const int h = db.OpenTable(sql);
    // A statement that fails gives a text of its own, so that a comparison does not take it for a
    // query without rows, which gives an empty string.
    if (!h)
        return QStringLiteral("<failed>");
    db.MoveFirst(h);
    // Columns count from 1 here. The value is taken out before CloseTable gives up the handle.
    const QString value = db.IsEOF(h) ? QString() : db.ReadColByIndex(h, 1).toString();
    db.CloseTable(h);
    return value;
}

QStringList messages()
{
    // The folder and file pickers are recorded in DialogHook::shown() but are not among these
    // texts. That is why a test can find the picker at shown().value(0) while this list holds a
    // single message.
    return DialogHook::shownTexts();
}

}  // namespace

// Answers and folders are queued before the click or close that raises the dialog, because the
// call returns only when the dialog is done. Checks of the database after a restore or rebuild go
// through programScalar, since the file may have been replaced under the test's own connection.
class GlobalMaintenanceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void backupThroughTheWindow()
    {
        Screen s;
        QVERIFY(s.start());
        fillData(s);
        s.open();
        QTemporaryDir target;
        DialogHook::queueFile(target.path());
        s.click("备份按钮");
        QCOMPARE(messages(), QStringList{QStringLiteral("备份成功!")});
        QCOMPARE(DialogHook::shown().value(0).title, QStringLiteral("请选择备份目标目录:"));
        QVERIFY(session().db->IsOpen());
        // The backup's own connection kept the program's locks: another
        // program's read-write connection leaves the program's journal alone
        // (checked before the comparisons below read files.dat, which drops them).
        QVERIFY(s.folder.exec(QStringLiteral("insert into rz(nr) values ('after the backup')")));
        // SQLite deletes the -wal file when the last connection to the database closes. The
        // sqlite3 process would take itself for the last one if the program's locks were gone, so
        // the file still being there on the next line is the proof. The test needs the sqlite3
        // command on the path.
        QCOMPARE(QProcess::execute(QStringLiteral("sqlite3"), {s.folder.dbPath(), QStringLiteral("select count(*) from wj")}), 0);
        QVERIFY(QFileInfo::exists(s.folder.dbPath() + QStringLiteral("-wal")));
        // The row came in through the test's connection and is read through the program's, which
        // shows that the program still works on the same file after the backup.
        QCOMPARE(programScalar(QStringLiteral("select count(*) from rz where nr='after the backup'")), QStringLiteral("1"));
        // The database and the outside copies its rows name, nothing else.
        QVERIFY(WriteFile(s.folder.path() + QStringLiteral("/Data/Lf/0000000099/无主.txt"), "no row names it"));
        QMap<QString, QByteArray> expected = TreeOf(s.folder.path() + QStringLiteral("/Data"));
        expected.remove(QStringLiteral("Lf/0000000099/无主.txt"));
        // The live database has been written to since the backup, so its bytes cannot be expected
        // to match. Below, the backup's files.dat is tested for presence and then left out as
        // well.
        expected.remove(QStringLiteral("files.dat"));
        expected.remove(QStringLiteral(".lock"));
        QMap<QString, QByteArray> backup = TreeOf(target.path());
        QVERIFY(backup.contains(QStringLiteral("files.dat")));
        backup.remove(QStringLiteral("files.dat"));
        QCOMPARE(backup, expected);
        QCOMPARE(s.folder.scalar(QStringLiteral("select mc from wj")), QStringLiteral("合同 一"));
        // The log entry must begin with the chosen folder; what follows the path is left open.
        QVERIFY(programScalar(QStringLiteral("select nr from rz where czy='Admin' and nr like '备份数据库：%'"))
                    .startsWith(QStringLiteral("备份数据库：") + target.path()));
    }

    void backupRefusals_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("message");
        QTest::newRow("Data itself") << "Data" << "备份目标目录不能是数据目录或其中的文件夹，请另选目录!";
        // fillData has created this folder, so the refusal is tested with a folder that exists,
        // two levels below Data.
        QTest::newRow("inside Data") << "Data/Lf/0000000002" << "备份目标目录不能是数据目录或其中的文件夹，请另选目录!";
        QTest::newRow("cancelled") << "" << "";
    }

    void backupRefusals()
    {
        QFETCH(QString, target);
        QFETCH(QString, message);
        Screen s;
        QVERIFY(s.start());
        fillData(s);
        s.open();
        // Taken after the window is open, so that anything written while opening does not count as
        // a change made by the refused backup.
        const QMap<QString, QByteArray> before = TreeOf(s.folder.path() + QStringLiteral("/Data"));
        // An empty target stands for a cancelled picker and is queued as a null string; the other
        // rows are paths relative to the archive's folder.
        DialogHook::queueFile(target.isEmpty() ? QString() : s.folder.path() + u'/' + target);
        s.click("备份按钮");
        QCOMPARE(messages(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(TreeOf(s.folder.path() + QStringLiteral("/Data")), before);
        QVERIFY(session().db->IsOpen());
    }

    void backupReportsWhatFailed()
    {
        Screen s;
        QVERIFY(s.start());
        fillData(s);
        s.open();
        QTemporaryDir target;
        // This file already stands in the target where the backup wants to put its copy of the
        // second row.
        const QString stuck = target.path() + QStringLiteral("/Lf/0000000002/照片.jpg");
        QVERIFY(WriteFile(stuck, "old"));
        // The immutable flag stops even root from overwriting, renaming or deleting the file,
        // which plain permissions would not. Setting it needs the right privilege and a file
        // system that supports it; otherwise the test ends here.
        QVERIFY(QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), stuck}) == 0);
        DialogHook::queueFile(target.path());
        s.click("备份按钮");
        // The flag has to go before the comparisons: a failing one leaves the function at once,
        // and QTemporaryDir could then not delete its folder.
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), stuck});
        // One file is counted although the first row's copy had no obstacle, and its path is given
        // relative to the backup folder.
        QCOMPARE(messages(), QStringList{QStringLiteral("备份失败! 共有1个文件未能复制:\nLf/0000000002/照片.jpg")});
        QCOMPARE(DialogHook::shown().last().icon, platform::Icon::Error);
        QVERIFY(session().db->IsOpen());
    }

    // The 300 files of 512 KiB make 150 MiB to copy, enough for the handler to find the worker
    // busy. They are stored without digests, which this test does not look at.
    void forcedCloseStopsTheWorker()
    {
        Screen s;
        QVERIFY(s.start());
        // Many files, so that the close comes while they are copied.
        for (int i = 0; i < 300; ++i)
            addOutsideRow(s, QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0')), QStringLiteral("块"),
                          QStringLiteral("bin"), Bytes(512 * 1024, quint32(i)), false);
        s.open();
        QTemporaryDir target;
        DialogHook::queueFile(target.path());
        QString title;
        bool running = false;
        // The handler has to be set before the click, which does not return while the window is
        // modal. A QVERIFY that fails in here leaves just the lambda, so the state is kept in
        // running and tested after the click.
        mxtest::WhenModal([&](QWidget* w) {
            auto* copy = qobject_cast<CopyProgressWindow*>(w);
            QVERIFY(copy);
            running = copy->CopyRunning() == 1;
            DialogHook::queueAnswer(platform::AnswerNo);  // "正在复制文件中，是否强制关闭？" No: it goes on
            copy->close();
            QVERIFY(copy->isVisible());
            DialogHook::queueAnswer(platform::AnswerYes);
            // When this close returns, the worker must already have ended: the check of
            // CopyRunning() below does not wait for it.
            copy->close();
            QVERIFY(copy->forced());
            QCOMPARE(copy->CopyRunning(), 0);
        });
        s.click("备份按钮");
        QVERIFY(running);
        const QStringList texts = messages();
        QCOMPARE(texts, QStringList({QStringLiteral("正在复制文件中，是否强制关闭？"), QStringLiteral("正在复制文件中，是否强制关闭？"),
                                     QStringLiteral("备份已中止，备份目录中的数据不完整!")}));
        // Index 0 is the folder picker, so index 1 is the first of the two questions.
        QCOMPARE(DialogHook::shown().value(1).buttons, platform::Buttons::YesNo);
        QCOMPARE(DialogHook::shown().value(1).icon, platform::Icon::Warning);
        const QMap<QString, QByteArray> copied = TreeOf(target.path());
        // A complete backup holds 300 copies and files.dat, which makes 301 files. Fewer show that
        // the copying really stopped early.
        QVERIFY2(copied.size() < 301, qPrintable(QString::number(copied.size())));
        // The close can come in the middle of a file, and still no name ending in .mxpart may be
        // left in the target.
        for (auto it = copied.begin(); it != copied.end(); ++it)
            QVERIFY2(!it.key().endsWith(QLatin1String(".mxpart")), qPrintable(it.key()));
        QVERIFY(session().db->IsOpen());
    }

    void restoreThroughTheWindow()
    {
        Screen s;
        QVERIFY(s.start());
        fillData(s);
        const QString data = s.folder.path() + QStringLiteral("/Data");
        QTemporaryDir backup;
        s.open();
        DialogHook::queueFile(backup.path());
        s.click("备份按钮");
        // The database file is the backup's copy of it; the outside copies as they were.
        QMap<QString, QByteArray> saved = TreeOf(data);
        // insert() replaces the entry taken from the live folder. The two files can differ,
        // because making a backup also writes a row to the log table rz.
        saved.insert(QStringLiteral("files.dat"), TreeOf(backup.path()).value(QStringLiteral("files.dat")));
        // Work after the backup, which the restore takes back.
        QVERIFY(s.folder.exec(QStringLiteral("delete from wj")));
        QVERIFY(s.folder.exec(QStringLiteral("update zcbj set wz='后来改的'")));
        // The file keeps its name and its row's path, so only a restore that copies the contents
        // again brings back the 90000 bytes.
        QVERIFY(WriteFile(data + QStringLiteral("/Lf/0000000002/照片.jpg"), "changed"));
        // Without this the messages and the picker of the backup would still come first in the
        // lists checked below.
        DialogHook::clearShown();
        DialogHook::queueFile(backup.path());
        s.click("恢复按钮");
        QCOMPARE(messages(), QStringList{QStringLiteral("恢复成功!")});
        QCOMPARE(DialogHook::shown().value(0).title, QStringLiteral("请选择源备份目录:"));
        // The maps hold names and contents, so a file left over from the restore would fail this
        // as well as a missing one.
        QCOMPARE(TreeOf(data), saved);
        QCOMPARE(programScalar(QStringLiteral("select mc from wj")), QStringLiteral("合同 一"));
        // MainWindow and the window read the restored settings again.
        QCOMPARE(s.mainUnit<QLabel>("透明标签1")->text(), QStringLiteral("墨匣文件管理系统"));
        QCOMPARE(s.unit<QLineEdit>("文字编辑框")->text(), QStringLiteral("墨匣文件管理系统"));
        // The two groups are the one of a new database and 财务 from fillData.
        QCOMPARE(s.main->groupTree()->Count(), 2);
        QVERIFY(!QFileInfo::exists(ReplacedFolder(s.folder.path())));
    }

    void restoreRefusals_data()
    {
        QTest::addColumn<QString>("backup");
        QTest::addColumn<QString>("message");
        // "empty" is only a label: any text that is neither empty nor "damaged" leaves the backup
        // folder without files.
        QTest::newRow("no files.dat") << "empty" << "不是本系统的备份目录! 请重新选择...";
        QTest::newRow("damaged files.dat") << "damaged"
                                           << "恢复失败! 备份目录中的数据库不能使用（数据库文件已损坏），当前数据没有改变。";
        QTest::newRow("cancelled") << "" << "";
    }

    void restoreRefusals()
    {
        QFETCH(QString, backup);
        QFETCH(QString, message);
        Screen s;
        QVERIFY(s.start());
        fillData(s);
        s.open();
        QTemporaryDir folder;
        if (backup == QLatin1String("damaged")) {
            // These bytes differ from the live file's. If the restore copied outside files before
            // it had tested the database, the comparison of the trees would show it.
            QVERIFY(WriteFile(folder.path() + QStringLiteral("/Lf/0000000001/合同 一.pdf"), "from the backup"));
            // Moves what is still in the journal into files.dat, so that reading that one file
            // gives the whole database.
            QVERIFY(s.folder.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
            QFile db(s.folder.dbPath());
            QVERIFY(db.open(QIODevice::ReadOnly));
            QByteArray bytes = db.readAll();
            // The first 8192 bytes stay whole, so the file still has a valid SQLite header and the
            // damage lies further in. The first overwritten range is 8232 to 9131, the next starts
            // at 16424; the bound keeps each range inside the file, whose length does not change.
            for (qint64 at = 8192; at + 1000 < bytes.size(); at += 8192)
                bytes.replace(at + 40, 900, Bytes(900, quint32(at)));
            QVERIFY(WriteFile(folder.path() + QStringLiteral("/files.dat"), bytes));
        }
        const QMap<QString, QByteArray> before = TreeOf(s.folder.path() + QStringLiteral("/Data"));
        DialogHook::queueFile(backup.isEmpty() ? QString() : folder.path());
        s.click("恢复按钮");
        QCOMPARE(messages(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(TreeOf(s.folder.path() + QStringLiteral("/Data")), before);
        QCOMPARE(programScalar(QStringLiteral("select mc from wj")), QStringLiteral("合同 一"));
    }

    // A backup whose stored file was changed after it was made is refused
    // through the window with the file named; Data stays as it was.
    void restoreRefusesDamagedContents()
    {
        Screen s;
        QVERIFY(s.start());
        fillData(s);  // its rows name their outside copies
        const QString data = s.folder.path() + QStringLiteral("/Data");
        session().db = &s.main->database();
        s.open();
        QTemporaryDir backup;
        DialogHook::queueFile(backup.path());
        s.click("备份按钮");
        QFile photo(backup.path() + QStringLiteral("/Lf/0000000002/照片.jpg"));
        QVERIFY(photo.open(QIODevice::ReadWrite));
        // Sixteen bytes in the middle are overwritten and the file stays 90000 bytes long, so its
        // size gives nothing away and the stored digest has to find the change.
        QVERIFY(photo.seek(1000) && photo.write(QByteArray(16, '\x5a')) == 16);
        // Closing writes the buffered bytes out before the restore reads the file.
        photo.close();
        const QMap<QString, QByteArray> before = TreeOf(data);
        DialogHook::clearShown();
        DialogHook::queueFile(backup.path());
        s.click("恢复按钮");
        const QStringList texts = messages();
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts.first().startsWith(QStringLiteral("恢复失败! 备份中有1个文件缺失或内容与校验值不符，当前数据没有改变:\n内容与校验值不符")),
                 qPrintable(texts.first()));
        QVERIFY(texts.first().contains(QStringLiteral("0000000002 照片.jpg")));
        QCOMPARE(TreeOf(data), before);
        QVERIFY(session().db->IsOpen());
        // A refused restore must also clear away its staging folder, which lies outside the Data
        // tree compared above.
        QVERIFY(!QFileInfo::exists(StagingFolder(s.folder.path())));
    }

    void compactReopensTheConnection()
    {
        Screen s;
        QVERIFY(s.start());
        for (int i = 0; i < 30; ++i)
            QVERIFY(mxtest::InsertWithContents(s.folder.db(), QStringLiteral("insert into wj(bh) values ('%1')").arg(i), {},
                                               Bytes(100000, quint32(i))));
        QVERIFY(s.folder.exec(QStringLiteral("delete from wj")));
        // The deleted contents, 30 times 100000 bytes, leave free pages in the file. The
        // checkpoint brings the file itself up to date, so that the size measured next is the one
        // before compaction.
        QVERIFY(s.folder.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
        const qint64 before = QFileInfo(s.folder.dbPath()).size();
        s.open();
        s.click("压缩按钮");
        QVERIFY(messages().value(0).startsWith(QStringLiteral("压缩优化数据库完成!")));
        QVERIFY(session().db->IsOpen());
        // With no rows left in wj, a quarter of the old size leaves ample room for the remaining
        // tables.
        QVERIFY(QFileInfo(s.folder.dbPath()).size() < before / 4);
    }

    void rebuildAsksAndOffersABackup_data()
    {
        QTest::addColumn<int>("rebuild");
        QTest::addColumn<int>("backup");
        QTest::addColumn<bool>("rebuilt");
        // A backup value of -1 means that the second question is not reached, so no answer is
        // queued for it.
        QTest::newRow("No") << int(platform::AnswerNo) << -1 << false;
        QTest::newRow("Yes, backup cancelled") << int(platform::AnswerYes) << int(platform::AnswerCancel) << false;
        QTest::newRow("Yes, no backup") << int(platform::AnswerYes) << int(platform::AnswerNo) << true;
        QTest::newRow("Yes, backup first") << int(platform::AnswerYes) << int(platform::AnswerYes) << true;
    }

    void rebuildAsksAndOffersABackup()
    {
        QFETCH(int, rebuild);
        QFETCH(int, backup);
        QFETCH(bool, rebuilt);
        Screen s;
        QVERIFY(s.start());
        fillData(s);
        // The stored mm of Admin is noted before the rebuild, which must carry it over into the
        // new database.
        const QString admin = s.folder.scalar(QStringLiteral("select mm from czygl where yhm='Admin'"));
        s.open();
        QTemporaryDir target;
        // Queued in the order in which the dialogs come: the warning, the offer of a backup, then
        // the folder picker if the offer is accepted.
        DialogHook::queueAnswer(rebuild);
        if (backup >= 0)
            DialogHook::queueAnswer(backup);
        if (backup == platform::AnswerYes)
            DialogHook::queueFile(target.path());
        s.click("重建按钮");
        const QStringList texts = messages();
        QCOMPARE(texts.value(0), QStringLiteral("重建数据库将清空当前数据, 恢复至系统初始状态! 是否继续?"));
        QCOMPARE(DialogHook::shown().value(0).icon, platform::Icon::Warning);
        QVERIFY(session().db->IsOpen());
        QCOMPARE(programScalar(QStringLiteral("select count(*) from wj")).toInt(), rebuilt ? 0 : 2);
        QCOMPARE(programScalar(QStringLiteral("select count(*) from wjfz")).toInt(), rebuilt ? 1 : 2);
        QCOMPARE(programScalar(QStringLiteral("select mm from czygl where yhm='Admin'")), admin);
        // A rebuild removes the outside copies along with the rows; a cancelled one must leave
        // them.
        QCOMPARE(QFileInfo::exists(s.folder.path() + QStringLiteral("/Data/Lf/0000000001")), !rebuilt);
        // The rebuild has deleted the original by now, so finding the file here shows that the
        // backup was made before the data was cleared.
        if (backup == platform::AnswerYes)
            QVERIFY(TreeOf(target.path()).contains(QStringLiteral("Lf/0000000001/合同 一.pdf")));
        if (rebuilt) {
            // Taken from the end, because a backup made on the way can add messages between the
            // questions and this one.
            QCOMPARE(texts.last(), QStringLiteral("重建数据库完成!"));
            QCOMPARE(s.main->groupTree()->Count(), 1);
        }
    }
};

QTEST_MAIN(GlobalMaintenanceTest)
#include "test_global_maintenance.moc"
