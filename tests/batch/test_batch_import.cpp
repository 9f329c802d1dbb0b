// Batch import through BatchImportWindow over a main window: the storage
// rule at the size limit, duplicates with and without the question, the
// numbers consumed only by committed rows, the summary, names with quotes,
// the close box stopping a run after the current file, and the menu entry.
#include "../groups/group_screen.h"

#include "batch/batch_import.h"
#include "batch/ui/batch_import_window.h"
#include "common/ui/workspace.h"
#include "platform/ui/dialogs.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>

using namespace mx;
using grouptest::GroupScreen;
using Hook = mx::platform::DialogHook;

namespace {

// An ImportScreen brings up the main window with a group selected and runs BatchImportWindow over
// source files. Every test makes its own, so the expected file numbers can start at 0000000001
// each time.
struct ImportScreen : GroupScreen {
    bool start()
    {
        if (!open())
            return false;
        mxtest::InstallHooks();
        // The import stores into the group selected here. Checking the path stops a test early if
        // node 1 is ever another group, instead of letting the later checks on fz='合同' fail for no
        // visible reason.
        tree->SetSelected(1);  // 合同
        return tree->SelectedGroupPath() == QStringLiteral("合同");
    }
    QString source(const QString& name, qint64 size, char fill = 'x')
    {
        // The name may carry a folder: for "sub/新.txt" this makes .../sources/sub, so that two
        // sources can share a file name and still be two files.
        QDir().mkpath(QFileInfo(folder.path() + QStringLiteral("/sources/") + name).path());
        return folder.writeSource(name, QByteArray(size, fill));
    }
    // Runs the window over the paths; the summary (or the last box) text.
    QString import(const QStringList& paths, bool check = false, const std::function<void(BatchImportWindow&)>& before = {})
    {
        // The callback runs once the window is shown but before OK is pressed, so it can prepare
        // something that happens during the run. The mouse click returns only when the run is
        // over, which is why the boxes can be read straight after it.
        BatchImportWindow w(window->workspace(), paths, tree->SelectedGroupPath(), window.get());
        w.option()->setChecked(check);
        w.show();
        if (before)
            before(w);
        // Only the boxes of this run may count, since callers compare the last text with the
        // summary and the first with a question. Answers queued by the caller beforehand have to
        // survive this call.
        Hook::clearShown();
        QTest::mouseClick(w.okButton(), Qt::LeftButton);
        const QStringList texts = Hook::shownTexts();
        return texts.isEmpty() ? QString() : texts.last();
    }
    QString column(const QString& col, const QString& mc)
    {
        // Quotes are doubled because the name is pasted into the statement: O'Neil becomes
        // O''Neil. Passing both values to one arg call keeps a "%1" inside a name from being
        // replaced in a second pass.
        return folder.scalar(QStringLiteral("select %1 from wj where mc='%2'").arg(col, QString(mc).replace("'", "''")));
    }
    QString counter() { return folder.scalar(QStringLiteral("select nr from zdbh where xm='文件编号'")); }
};

}  // namespace

class BatchImportTest : public QObject {
    Q_OBJECT
private slots:
    // The limit is in megabytes and the size in bytes. A file goes outside only when it is larger
    // than the limit, so the limit itself still belongs to the row.
    void sizeRule_data()
    {
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("outside");
        QTest::addColumn<QString>("dx");
        QTest::newRow("1023 bytes") << qint64(1) << qint64(1023) << false << "1023BYTE";
        QTest::newRow("1024 bytes") << qint64(1) << qint64(1024) << false << "1KB";
        // 1 MB is 1024 * 1024 = 1048576 bytes. This size stays in the row and 1048577 goes
        // outside, while both are shown as "1MB" because dx is a shortened text; the exact size is
        // in dxsz.
        QTest::newRow("at the limit") << qint64(1) << qint64(1048576) << false << "1MB";
        QTest::newRow("one byte more") << qint64(1) << qint64(1048577) << true << "1MB";
        // With limit 0 only an empty file fits in the row, as 0 is not larger than 0; a single
        // byte already goes outside.
        QTest::newRow("limit 0, empty") << qint64(0) << qint64(0) << false << "0BYTE";
        QTest::newRow("limit 0, one byte") << qint64(0) << qint64(1) << true << "1BYTE";
    }
    void sizeRule()
    {
        QFETCH(qint64, limit);
        QFETCH(qint64, size);
        QFETCH(bool, outside);
        QFETCH(QString, dx);
        ImportScreen s;
        QVERIFY(s.start());
        // The limit is read from the shared session and not passed to the window, so it has to be
        // set before the import starts.
        session().SizeLimitMB = limit;
        const QString path = s.source(QStringLiteral("报告.bin"), size, 'r');
        // With one file the total in the summary equals that file's own size text, so dx serves
        // for both.
        QCOMPARE(s.import({path}), QStringLiteral("文件总数:1个,同名文件:0,成功导入1个, 共: %1.").arg(dx));
        QCOMPARE(s.column("dx", "报告"), dx);
        QCOMPARE(s.column("dxsz", "报告"), QString::number(size));
        QCOMPARE(s.column("fz", "报告"), QStringLiteral("合同"));
        QCOMPARE(s.column("scr", "报告"), QStringLiteral("Admin"));
        const QString lj = s.column("lj", "报告");
        // The column lj decides where the contents are: a path means an outside copy, an empty
        // value means they are in the row.
        QCOMPARE(!lj.isEmpty(), outside);
        if (outside) {
            // The outside copy lies in a folder named by the ten-digit file number, so equal file
            // names of different rows cannot collide.
            QCOMPARE(lj, s.folder.path() + QStringLiteral("/Data/Lf/0000000001/报告.bin"));
            QFile f(lj);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray(size, 'r'));
        } else {
            const QString copy = s.folder.path() + QStringLiteral("/out.bin");
            const qint64 id = s.column("id", "报告").toLongLong();
            // Contents held in the row are written out to a file first, so both branches end in
            // the same comparison of bytes.
            QVERIFY(ReadContents(s.folder.db(), id, copy));
            QFile f(copy);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray(size, 'r'));
        }
        // The log line names the file by its number.
        QCOMPARE(s.folder.count(QStringLiteral("select count(*) from rz where nr like '批量增加：0000000001，报告.bin'")),
                 qint64(1));
    }

    // With limit 0 the 10-byte file goes outside and the empty one after it stays in its row. The
    // order matters: a path left over from the first file would show up in the second row's lj.
    void outsideThenInside()
    {
        ImportScreen s;
        QVERIFY(s.start());
        session().SizeLimitMB = 0;
        const QString big = s.source(QStringLiteral("大.dat"), 10);
        const QString empty = s.source(QStringLiteral("空.dat"), 0);
        s.import({big, empty});
        QVERIFY(!s.column("lj", "大").isEmpty());
        QVERIFY(s.column("lj", "空").isEmpty());
    }

    // Duplicates: within the run and against another group; without the
    // question every one is counted, with it a No is not counted; numbers
    // go only to committed rows.
    void duplicates_data()
    {
        QTest::addColumn<bool>("check");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<int>("imported");
        QTest::addColumn<QString>("summary");
        // Three files of 4 bytes: the first is stored, sub/新.txt then meets the row just stored,
        // and 旧.txt meets the old row in 档案. That gives 2 duplicates, 1 import and 4 bytes.
        QTest::newRow("skipped silently") << false << QList<int>{} << 1
                                          << "文件总数:3个,同名文件:2,成功导入1个, 共: 4BYTE.";
        QTest::newRow("asked, No") << true << QList<int>{platform::AnswerNo, platform::AnswerNo} << 1
                                   << "文件总数:3个,同名文件:0,成功导入1个, 共: 4BYTE.";
        // Both questions are answered Yes, so all three files are stored and the total is 3 * 4 =
        // 12 bytes.
        QTest::newRow("asked, Yes") << true << QList<int>{platform::AnswerYes, platform::AnswerYes} << 3
                                    << "文件总数:3个,同名文件:0,成功导入3个, 共: 12BYTE.";
    }
    void duplicates()
    {
        QFETCH(bool, check);
        QFETCH(QList<int>, answers);
        QFETCH(int, imported);
        QFETCH(QString, summary);
        ImportScreen s;
        QVERIFY(s.start());
        QVERIFY(s.addFile(QStringLiteral("旧"), QStringLiteral("档案")));
        // A name clash needs both mc and lx to match, so the old row is given the two parts of
        // 旧.txt.
        QVERIFY(s.folder.exec(QStringLiteral("update wj set mc='旧',lx='txt' where mc='旧'")));
        // Of different contents: only their names are the same.
        const QString a = s.source(QStringLiteral("新.txt"), 4, 'a');
        const QString b = s.source(QStringLiteral("sub/新.txt"), 4, 'b');
        const QString old = s.source(QStringLiteral("旧.txt"), 4, 'c');
        // One answer for each question, in the order of the files: first for sub/新.txt, then for
        // 旧.txt.
        for (int answer : answers)
            Hook::queueAnswer(answer);
        QCOMPARE(s.import({a, b, old}, check), summary);
        QCOMPARE(s.folder.count(QStringLiteral("select count(*) from wj where fz='合同'")), qint64(imported));
        // The counter must equal the rows stored by the import, 1 or 3; a number spent on a
        // skipped file would push it higher.
        QCOMPARE(s.counter(), QString::number(imported));
        if (check) {
            // The first question concerns the second file and names the row committed a moment
            // before, hence number 0000000001. Only the start is compared because the upload time
            // that follows differs from run to run.
            const QString asked = Hook::shownTexts().first();
            QVERIFY2(asked.startsWith(QStringLiteral("系统中存在重名文件! 是否继续?\r\n0000000001 新.txt 所属分组:\\合同 上传时间:")),
                     qPrintable(asked));
        }
    }

    // The same contents as a stored file under another name: without the
    // question skipped and counted, with it asked (after the name question,
    // with the same choices); an outside copy of a skipped file is removed.
    void sameContents_data()
    {
        QTest::addColumn<int>("limitMB");
        QTest::addColumn<bool>("check");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("imported");
        QTest::addColumn<QString>("summary");
        // The files have 5 bytes, so limit 10 keeps them in the row and limit 0 puts them outside.
        // The same three cases run for both ways of storing.
        for (int limit : {10, 0}) {
            const QByteArray where = limit ? "in the row" : "outside copy";
            QTest::newRow(where + ", skipped silently") << limit << false << 0 << 1
                                                        << "文件总数:2个,同名文件:1,成功导入1个, 共: 5BYTE.";
            QTest::newRow(where + ", asked, No") << limit << true << int(platform::AnswerNo) << 1
                                                 << "文件总数:2个,同名文件:0,成功导入1个, 共: 5BYTE.";
            QTest::newRow(where + ", asked, Yes") << limit << true << int(platform::AnswerYes) << 2
                                                  << "文件总数:2个,同名文件:0,成功导入2个, 共: 10BYTE.";
        }
    }
    void sameContents()
    {
        QFETCH(int, limitMB);
        QFETCH(bool, check);
        QFETCH(int, answer);
        QFETCH(int, imported);
        QFETCH(QString, summary);
        ImportScreen s;
        QVERIFY(s.start());
        session().SizeLimitMB = limitMB;
        const QString a = s.source(QStringLiteral("甲.txt"), 5, 'q');
        const QString b = s.source(QStringLiteral("乙.txt"), 5, 'q');
        if (check)
            Hook::queueAnswer(answer);
        QCOMPARE(s.import({a, b}, check), summary);
        QCOMPARE(s.folder.count(QStringLiteral("select count(*) from wj where fz='合同'")), qint64(imported));
        QCOMPARE(s.counter(), QString::number(imported));
        const QStringList shown = Hook::shownTexts();
        // The question about equal contents must appear exactly when the option is checked, and it
        // names the first file's row as the one already stored.
        QCOMPARE(shown.contains(QStringLiteral("内容与已存文件 0000000001 甲.txt（合同）相同，是否继续?")), check);
        if (limitMB == 0) {
            // The second file would take number 2. Its copy may remain only after a Yes; otherwise
            // no row would point to it.
            const QString copy = s.folder.path() + QStringLiteral("/Data/Lf/0000000002/乙.txt");
            QCOMPARE(QFileInfo::exists(copy), imported == 2);
        }
    }

    void quotesAndChinese()
    {
        ImportScreen s;
        QVERIFY(s.start());
        // The name is split at its last dot: mc becomes "O'Neil 的报告.v2" and lx "doc". The quote
        // also has to pass through the import's own lookups and insert.
        const QString path = s.source(QStringLiteral("O'Neil 的报告.v2.doc"), 7);
        QCOMPARE(s.import({path}), QStringLiteral("文件总数:1个,同名文件:0,成功导入1个, 共: 7BYTE."));
        QCOMPARE(s.column("lx", "O'Neil 的报告.v2"), QStringLiteral("doc"));
        // A name without "." keeps its whole name and an empty type.
        const QString plain = s.source(QStringLiteral("README"), 3);
        s.import({plain});
        QCOMPARE(s.column("lx", "README"), QString());
    }

    // The close box during a run: the run stops after the file in hand,
    // the summary counts what was committed and the window closes itself.
    void closeBoxStops()
    {
        ImportScreen s;
        QVERIFY(s.start());
        QStringList paths;
        for (int i = 0; i < 4; ++i)
            paths << s.source(QStringLiteral("f%1.txt").arg(i), 5);
        // It starts as true so that the test also fails if the timer never fires.
        bool closedAtOnce = true;
        const QString summary = s.import(paths, false, [&](BatchImportWindow& w) {
            // The zero timer is set before the click but fires only when events are handled, which
            // here has to be during the run. close() must then return false, because the window
            // stays until the file in hand is finished.
            QTimer::singleShot(0, &w, [&w, &closedAtOnce] { closedAtOnce = w.close(); });
        });
        QVERIFY(!closedAtOnce);
        // The total still names all 4 chosen files, while the imported count and the 5 bytes cover
        // the single committed one.
        QCOMPARE(summary, QStringLiteral("文件总数:4个,同名文件:0,成功导入1个, 共: 5BYTE."));
        QCOMPARE(s.folder.count(QStringLiteral("select count(*) from wj")), qint64(1));
    }

    // The tree menu: the permission, the open dialog's title, the window.
    void menuEntry()
    {
        ImportScreen s;
        QVERIFY(s.start());
        const QString path = s.source(QStringLiteral("菜单.txt"), 3);
        Hook::queueFiles({path});
        // The handler has to be in place before the menu is triggered, because the modal window
        // holds up that call until it is closed.
        mxtest::WhenModal([](QWidget* w) {
            auto* ok = w->findChild<QPushButton*>(QStringLiteral("确定按钮"));
            QVERIFY(ok);
            QCOMPARE(w->windowTitle(), QStringLiteral("批量导入文件"));
            ok->click();
        });
        s.trigger("树", "批量导入");
        QCOMPARE(Hook::shown().first().title, QStringLiteral("请选择文件(按住Ctrl键,单击文件可多选，Ctrl+A键 全选)"));
        QCOMPARE(s.column("fz", "菜单"), QStringLiteral("合同"));
        // The main window's list must show the new row after the import without being asked to
        // reload by the test.
        QCOMPARE(s.list->rowCountNow(), 1);
        // Without the right: the no-permission window, and no dialog.
        ImportScreen refused;
        QVERIFY(refused.open(QStringLiteral("clerk"), QStringLiteral("修改|"), false));
        // This screen is opened without start(), so the hooks are installed here. The record of
        // boxes must be empty from this point, or the last check would still see those of the
        // first screen.
        mxtest::InstallHooks();
        QString name;
        mxtest::WhenModal([&name](QWidget* w) {
            name = w->objectName();
            w->close();
        });
        refused.trigger("树", "批量导入");
        QCOMPARE(name, QStringLiteral("NoPermissionWindow"));
        // The file dialog is recorded in shown(), as the title check above relies on, so an empty
        // record proves that the right is tested before files are asked for.
        QVERIFY(Hook::shown().isEmpty());
    }
};

QTEST_MAIN(BatchImportTest)
#include "test_batch_import.moc"
