// Batch export through BatchExportWindow over a main window: the group and
// its sub-groups only (not a sibling whose path merely starts alike), with
// and without sub-folders, contents from the row and from the outside copy
// byte for byte, rows whose path would leave the folder, a missing outside
// copy, a closed protected sub-group, and the menu entry.
#include "../groups/group_screen.h"

#include "batch/batch_export.h"
#include "batch/ui/batch_export_window.h"
#include "files/file_store.h"
#include "platform/ui/dialogs.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPushButton>

using namespace mx;
using grouptest::Group;
using grouptest::GroupScreen;
using Hook = mx::platform::DialogHook;

namespace {

// 0 root, 1 档案, 2 A, 3 B (under A), 4 密 (under A, protected), 5 AB, 6 100%
std::vector<Group> exportGroups()
{
    return {
        {-1, QStringLiteral("文件服务器"), {}},
        {0, QStringLiteral("档案"), {}},
        {1, QStringLiteral("A"), {}},
        {2, QStringLiteral("B"), {}},
        {2, QStringLiteral("密"), QStringLiteral("mima")},
        {1, QStringLiteral("AB"), {}},
        {0, QStringLiteral("100%"), {}},
    };
}

struct ExportScreen : GroupScreen {
    QString target;

    bool start(int node, const QString& name = QStringLiteral("Admin"), const QString& rights = QString())
    {
        if (!open(name, rights, rights.isEmpty(), exportGroups()))
            return false;
        mxtest::InstallHooks();
        tree->SetSelected(node);
        target = folder.path() + QStringLiteral("/导出");
        return QDir().mkpath(target);
    }
    // A file with its contents in the row.
    qint64 stored(const QString& mc, const QString& lx, const QString& fz, const QByteArray& bytes,
                  const QString& owner = QStringLiteral("Admin"))
    {
        const QString src = folder.writeSource(mc + QStringLiteral(".src"), bytes);
        FileFields f;
        f.bh = PaddedFileNumber(NextFileNumberText(folder.db()));
        f.mc = mc;
        f.lx = lx;
        f.fz = fz;
        StoredContents c;
        c.sourcePath = src;
        qint64 id = 0;
        if (InsertFile(folder.db(), f, c, NextFileNumberText(folder.db()), owner,
                       QStringLiteral("2026-01-01 00:00:00"), &id)
            != InsertResult::Stored)
            return 0;
        return id;
    }
    // The export of the selected group; the last box's text.
    QString run(bool subFolders)
    {
        BatchExportWindow w(window->workspace(), tree->SelectedGroupPath(), closedPaths(), target, window.get());
        w.option()->setChecked(subFolders);
        w.show();
        Hook::clearShown();
        QTest::mouseClick(w.okButton(), Qt::LeftButton);
        const QStringList texts = Hook::shownTexts();
        return texts.isEmpty() ? QString() : texts.last();
    }
    QStringList closedPaths() const { return ClosedGroupPaths(tree); }
    // Every file under the export folder, relative, with its bytes.
    QMap<QString, QByteArray> written() const
    {
        QMap<QString, QByteArray> out;
        QDirIterator it(target, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            out.insert(QDir(target).relativeFilePath(path), f.readAll());
        }
        return out;
    }
};

}  // namespace

class BatchExportTest : public QObject {
    Q_OBJECT
private slots:
    void groupAndSubGroups_data()
    {
        QTest::addColumn<bool>("subFolders");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("sub-folders") << true << QStringList{"档案/A/B/乙.txt", "档案/A/甲.doc"};
        QTest::newRow("flat") << false << QStringList{"乙.txt", "甲.doc"};
    }
    void groupAndSubGroups()
    {
        QFETCH(bool, subFolders);
        QFETCH(QStringList, files);
        ExportScreen s;
        QVERIFY(s.start(2));  // 档案/A
        QVERIFY(s.stored(QStringLiteral("甲"), QStringLiteral("doc"), QStringLiteral("档案/A"), "jia"));
        QVERIFY(s.stored(QStringLiteral("乙"), QStringLiteral("txt"), QStringLiteral("档案/A/B"), QByteArray(70000, 'y')));
        QVERIFY(s.stored(QStringLiteral("丙"), QStringLiteral("txt"), QStringLiteral("档案/AB"), "bing"));
        QVERIFY(s.stored(QStringLiteral("秘"), QStringLiteral("txt"), QStringLiteral("档案/A/密"), "secret"));
        const QString summary = s.run(subFolders);
        const QMap<QString, QByteArray> out = s.written();
        QCOMPARE(out.keys(), files);
        QCOMPARE(out.value(files.first()), QByteArray(70000, 'y'));
        QCOMPARE(out.value(files.last()), QByteArray("jia"));
        QVERIFY2(summary.startsWith(QStringLiteral("当前列表显示的 2 个文件已成功导出到 ")), qPrintable(summary));
        QVERIFY2(summary.contains(QStringLiteral("1 个文件属于未打开的加密分组")), qPrintable(summary));
        QCOMPARE(s.folder.count(QStringLiteral("select count(*) from rz where nr like '批量导出：%'")), qint64(2));
    }

    // An operator without "全局参数" sees only his own files in the list:
    // the export takes those and no others.
    void onlyWhatTheListShows_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("own files") << QStringLiteral("批量导出|") << QStringList{"张的.txt"};
        QTest::newRow("every owner") << QStringLiteral("批量导出|全局参数|") << QStringList{"别人的.txt", "张的.txt"};
    }
    void onlyWhatTheListShows()
    {
        QFETCH(QString, rights);
        QFETCH(QStringList, files);
        ExportScreen s;
        QVERIFY(s.start(1, QStringLiteral("张三"), rights));
        QVERIFY(s.stored(QStringLiteral("张的"), QStringLiteral("txt"), QStringLiteral("档案"), "mine", QStringLiteral("张三")));
        QVERIFY(s.stored(QStringLiteral("别人的"), QStringLiteral("txt"), QStringLiteral("档案/A"), "theirs"));
        const QString summary = s.run(false);
        QCOMPARE(s.written().keys(), files);
        QVERIFY2(summary.startsWith(QStringLiteral("当前列表显示的 %1 个文件").arg(files.size())), qPrintable(summary));
    }

    // Rows whose group or name would lead out of the export folder are
    // refused and counted; the other rows are written.
    void pathsStayInside()
    {
        ExportScreen s;
        QVERIFY(s.start(0));
        QVERIFY(s.stored(QStringLiteral("好"), QStringLiteral("txt"), QStringLiteral("档案"), "ok"));
        QVERIFY(s.stored(QStringLiteral("坏"), QStringLiteral("txt"), QStringLiteral("../../逃出"), "bad"));
        QVERIFY(s.stored(QStringLiteral("../坏2"), QStringLiteral("txt"), QStringLiteral("档案"), "bad"));
        const QString summary = s.run(true);
        QCOMPARE(s.written().keys(), QStringList{"档案/好.txt"});
        QVERIFY(!QFileInfo::exists(s.folder.path() + QStringLiteral("/逃出")));
        QVERIFY(!QFileInfo::exists(s.target + QStringLiteral("/坏2.txt")));
        QVERIFY2(summary.contains(QStringLiteral("2 个文件的分组或名称不能作为路径")), qPrintable(summary));
        // One box tells them all, each by its name.
        QCOMPARE(Hook::shownTexts().size(), 1);
        QVERIFY2(summary.contains(QStringLiteral(" 坏.txt 的分组或名称不能作为导出路径")), qPrintable(summary));
        QVERIFY2(summary.contains(QStringLiteral(" ../坏2.txt 的分组或名称不能作为导出路径")), qPrintable(summary));
    }

    // An outside copy is copied byte for byte; a missing one is reported and
    // never written as an empty file. A "%" in the group path matches itself.
    void outsideCopies()
    {
        ExportScreen s;
        QVERIFY(s.start(6));  // 100%
        const QString lf = s.folder.path() + QStringLiteral("/Data/Lf/0000000009/");
        QVERIFY(QDir().mkpath(lf));
        QFile big(lf + QStringLiteral("大.bin"));
        QVERIFY(big.open(QIODevice::WriteOnly));
        big.write(QByteArray(300000, 'b'));
        big.close();
        QVERIFY(s.folder.exec(QStringLiteral("insert into wj(bh,mc,fz,lx,dx,lj) values ('0000000009','大','100%','bin','1','")
                              + lf + QStringLiteral("大.bin')")));
        QVERIFY(s.folder.exec(QStringLiteral("insert into wj(bh,mc,fz,lx,dx,lj) values ('0000000010','无','100%','bin','1','")
                              + s.folder.path() + QStringLiteral("/Data/Lf/0000000010/无.bin')")));
        QVERIFY(s.stored(QStringLiteral("别组"), QStringLiteral("txt"), QStringLiteral("1000"), "other"));
        const QString summary = s.run(false);
        QCOMPARE(s.written().keys(), QStringList{"大.bin"});
        QCOMPARE(s.written().value(QStringLiteral("大.bin")), QByteArray(300000, 'b'));
        QVERIFY2(summary.contains(QStringLiteral("1 个文件的外部文件已丢失")), qPrintable(summary));
        QCOMPARE(Hook::shownTexts().size(), 1);
        QVERIFY2(summary.contains(QStringLiteral("文件 0000000010 无.bin 的外部文件不存在")), qPrintable(summary));
        QVERIFY2(summary.startsWith(QStringLiteral("当前列表显示的 1 个文件已成功导出到 ") + s.target), qPrintable(summary));
    }

    void noRows()
    {
        ExportScreen s;
        QVERIFY(s.start(5));
        QCOMPARE(s.run(true), QStringLiteral("当前列表显示的 0 个文件已成功导出到 "));
    }

    void menuEntry()
    {
        ExportScreen s;
        QVERIFY(s.start(1));
        QVERIFY(s.stored(QStringLiteral("菜单"), QStringLiteral("txt"), QStringLiteral("档案"), "m"));
        Hook::queueFiles({s.target});
        mxtest::WhenModal([](QWidget* w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("批量导出文件"));
            w->findChild<QPushButton*>(QStringLiteral("确定按钮"))->click();
        });
        s.trigger("树", "批量导出");
        QCOMPARE(Hook::shown().first().title, QStringLiteral("请选择导出的文件目录:"));
        QCOMPARE(s.written().keys(), QStringList{"档案/菜单.txt"});
    }
};

QTEST_MAIN(BatchExportTest)
#include "test_batch_export.moc"
