// Test runs: sqlite (the tool's file verbs on a local archive).
// mx_tool import, export and list, run as the built program: a round trip
// with Chinese names, quotes and a file above the size limit (kept outside),
// the duplicate rule, the log lines, both list formats, options on either
// side of the arguments, and the refusals for a missing right, a wrong
// password and a closed protected group.
#include "program_folder.h"
#include "tool_run.h"

#include "auth/operator_store.h"
#include "groups/group_password.h"
#include "groups/group_store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace mx;

namespace {

using mxtest::ToolRun;

// Starts from a copy of the system environment so that the child process keeps what it needs to
// start. insert replaces a value of the same name, so a password already set in the developer's
// shell cannot leak into a test.
QProcessEnvironment withPassword(const QString& password)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MX_OPERATOR_PASSWORD"), password);
    return env;
}

// With the defaults a call runs with the administrator's password and no input. The password goes
// through the environment and stays off the argument list. refusals passes all three parameters,
// using the input bytes for the group password.
ToolRun tool(const QStringList& args, const QByteArray& input = {},
             const QString& password = QString::fromUtf8(mxtest::kAdminPassword))
{
    return mxtest::RunTool(args, input, withPassword(password));
}

// The marker text keeps a file that cannot be opened apart from an empty one, and it shows up in
// the QCOMPARE failure message.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Holds spaces, double quotes and an apostrophe, the characters that could break argument passing,
// SQL text or a tab-separated line. The store keeps the name without its extension in mc, so later
// checks look for it without ".txt".
const QString kQuoted = QStringLiteral("合同 \"甲\" O'Brien.txt");
const QString kPlain = QStringLiteral("会议纪要.pdf");
const QString kLarge = QStringLiteral("扫描 大文件.bin");

}  // namespace

// Each test function builds its own ProgramFolder, so no rows or files carry over from one to the
// next. A slot ending in _data feeds its rows to the slot of the same name without that ending.
class ToolFilesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs this before the test functions and skips them all if it fails. A wrong
    // MX_TOOL_EXE is thus reported once, here, and not as a failure of every run.
    void initTestCase() { QVERIFY(QFileInfo(qEnvironmentVariable("MX_TOOL_EXE")).isExecutable()); }

    // The steps build on one another: later counts rely on the rows stored earlier. Three files go
    // in, a fourth row comes from the repeated import with add, and list and export must then both
    // see four.
    void importExportListRoundTrip()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        // The limit must be set before the import. At 1 MB the large file, 1536 * 1024 = 1,572,864
        // bytes, lies above it, while those of 3000 and 9000 bytes stay below.
        QVERIFY(folder.exec(QStringLiteral("update zdbh set nr='1' where xm='文件尺寸'")));
        const QString quoted = folder.writeSource(kQuoted, mxtest::PatternBytes(3000, 1));
        const QString plain = folder.writeSource(kPlain, mxtest::PatternBytes(9000, 2));
        const QString large = folder.writeSource(kLarge, mxtest::PatternBytes(1536 * 1024, 3));
        ToolRun run = tool({QStringLiteral("import"), QStringLiteral("--operator"), QStringLiteral("Admin"),
                            QStringLiteral("--create-groups"), folder.path(), QStringLiteral("人事档案/合同"), quoted, plain,
                            large});
        // QVERIFY2 prints the tool's error text on failure; comparing the code alone would hide
        // the reason for the refusal.
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QCOMPARE(run.lines().size(), 3);
        QCOMPARE(folder.count(QStringLiteral("select count(*) from wj where fz='人事档案/合同'")), 3);
        // lj is the path of a file kept outside the database. It ends in the full file name, while
        // mc has no extension.
        QVERIFY(folder.scalar(QStringLiteral("select lj from wj where mc='扫描 大文件'")).endsWith(QStringLiteral("/扫描 大文件.bin")));
        // A file below the limit lives in its row, so its path is empty. QString treats null and
        // empty as equal, so either passes.
        QCOMPARE(folder.scalar(QStringLiteral("select lj from wj where mc='会议纪要'")), QString());
        QCOMPARE(folder.count(QStringLiteral("select count(*) from rz where czy='Admin' and nr like '批量增加：%'")), 3);
        // The nested path was made by --create-groups and is logged once, under its full path. A
        // separate log line for that path per imported file would give 3 here.
        QVERIFY(folder.count(QStringLiteral("select count(*) from rz where nr='增加分组：人事档案/合同'")) == 1);

        // The same name again: skipped by default, stored with add; the
        // options after the arguments.
        run = tool({QStringLiteral("import"), folder.path(), QStringLiteral("人事档案/合同"), plain, QStringLiteral("--operator"),
                    QStringLiteral("Admin")});
        // Skipping a duplicate is a normal outcome and not an error, so the code stays 0 and only
        // the summary tells of it.
        QCOMPARE(run.code, 0);
        QVERIFY2(run.err.contains(QStringLiteral("1 skipped as duplicates")), qPrintable(run.err));
        // This run also covers the joined form --name=value; the list below gives --format once as
        // two arguments and once joined.
        run = tool({QStringLiteral("import"), QStringLiteral("--duplicates=add"), folder.path(), QStringLiteral("人事档案/合同"),
                    plain, QStringLiteral("--operator"), QStringLiteral("Admin")});
        QCOMPARE(run.code, 0);
        QCOMPARE(folder.count(QStringLiteral("select count(*) from wj where mc='会议纪要'")), 2);

        run = tool({QStringLiteral("list"), QStringLiteral("--operator"), QStringLiteral("Admin"), QStringLiteral("--group"),
                    QStringLiteral("人事档案"), QStringLiteral("--format"), QStringLiteral("tsv"), folder.path()});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QStringList lines = run.lines();
        // One title line and four rows: the three files of the first import and the copy stored
        // with add. They lie in 人事档案/合同, so this also shows that --group with the parent takes in
        // its sub-groups.
        QCOMPARE(lines.size(), 5);
        QVERIFY(lines.first().split(u'\t').contains(QStringLiteral("文件名称")));
        // The name must appear with its quotes as they are: the tsv output neither doubles nor
        // escapes them.
        QVERIFY(run.out.contains(QStringLiteral("合同 \"甲\" O'Brien")));
        QVERIFY2(run.err.contains(QStringLiteral("4 file(s)")), qPrintable(run.err));
        // The apostrophe in the filter has to be treated as text. Pasted unescaped into an SQL
        // string literal, it would end the literal early.
        run = tool({QStringLiteral("list"), QStringLiteral("--operator"), QStringLiteral("Admin"), QStringLiteral("--filter"),
                    QStringLiteral("O'Brien"), QStringLiteral("--format=json"), folder.path()});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        const QJsonArray rows = QJsonDocument::fromJson(run.out.toUtf8()).array();
        // Output that is not valid JSON gives an empty array and fails here. QCOMPARE leaves the
        // function on failure, so at(0) below is not reached without a row.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).toObject().value(QStringLiteral("mc")).toString(), QStringLiteral("合同 \"甲\" O'Brien"));

        QTemporaryDir out;
        run = tool({QStringLiteral("export"), QStringLiteral("--operator"), QStringLiteral("Admin"), folder.path(),
                    QStringLiteral("人事档案"), out.path(), QStringLiteral("--subfolders")});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        // With --subfolders the group path is rebuilt as folders below the target, starting with
        // the exported group itself.
        const QString into = out.path() + QStringLiteral("/人事档案/合同/");
        QCOMPARE(readAll(into + kQuoted), mxtest::PatternBytes(3000, 1));
        // The large file was kept outside the database, so this covers the other storage path:
        // export must return the same bytes from there.
        QCOMPARE(readAll(into + kLarge), mxtest::PatternBytes(1536 * 1024, 3));
        // Two rows carry this name. Both were imported from the same source, so the check holds
        // whichever of them was written under the plain name.
        QCOMPARE(readAll(into + kPlain), mxtest::PatternBytes(9000, 2));
        // Four rows were exported, the duplicate included, so four log lines are due although only
        // three names are read back above.
        QCOMPARE(folder.count(QStringLiteral("select count(*) from rz where czy='Admin' and nr like '批量导出：%'")), 4);
    }

    // A folder with sub-folders: its files into sub-groups of the same
    // names, made when asked; without --create-groups a missing one stops
    // the import before anything is stored.
    void recursiveImport()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        // mkpath makes the missing parents too. 二〇二四 holds no file of its own, only 三月, so the
        // import has to descend through a folder without files.
        QVERIFY(QDir().mkpath(folder.path() + QStringLiteral("/sources/扫描/二〇二四/三月")));
        const QString top = folder.writeSource(QStringLiteral("扫描/首页.txt"), "top");
        QVERIFY(!top.isEmpty());
        QVERIFY(!folder.writeSource(QStringLiteral("扫描/二〇二四/三月/报告.txt"), "deep").isEmpty());
        // The tool is given the folder 扫描 itself. Its own name does not become a group: its files
        // go straight into 资料, and only the folders below it add to the path.
        const QString dir = QFileInfo(top).absolutePath();
        QStringList args{QStringLiteral("import"), QStringLiteral("--operator"), QStringLiteral("Admin"), QStringLiteral("--recursive"),
                         folder.path(), QStringLiteral("资料"), dir};
        ToolRun run = tool(args);
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(QStringLiteral("no such group")), qPrintable(run.err));
        // 首页 could have been stored before the missing sub-group was met, so zero rows proves that
        // the groups are checked first. The second run depends on this, since a leftover row would
        // count as a duplicate.
        QCOMPARE(folder.count(QStringLiteral("select count(*) from wj")), 0);
        // The operator appends to args itself, so the second run differs from the first by this
        // one option, placed after the arguments.
        run = tool(args << QStringLiteral("--create-groups"));
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QCOMPARE(folder.scalar(QStringLiteral("select fz from wj where mc='报告'")), QStringLiteral("资料/二〇二四/三月"));
        QCOMPARE(folder.scalar(QStringLiteral("select fz from wj where mc='首页'")), QStringLiteral("资料"));
        QVERIFY(GroupPathExists(folder.db(), QStringLiteral("资料/二〇二四/三月")));
    }

    // The same contents under another name: skipped and counted by
    // default (--duplicates=skip), stored with add; in the row and outside.
    void sameContents_data()
    {
        // rows is the expected number of stored files, and the other expectations are derived from
        // it. sizeLimit is text because it is put into the SQL statement as it stands.
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("sizeLimit");
        QTest::addColumn<int>("rows");
        QTest::newRow("skip, in the row") << "--duplicates=skip" << "10" << 1;
        QTest::newRow("add, in the row") << "--duplicates=add" << "10" << 2;
        QTest::newRow("skip, outside") << "--duplicates=skip" << "1" << 1;
        QTest::newRow("add, outside") << "--duplicates=add" << "1" << 2;
    }
    // Two files with equal bytes and different names go in by one call, so the second must be
    // recognised against a file stored moments before in the same run.
    void sameContents()
    {
        QFETCH(QString, rule);
        QFETCH(QString, sizeLimit);
        QFETCH(int, rows);
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        QVERIFY(folder.exec(QStringLiteral("update zdbh set nr='%1' where xm='文件尺寸'").arg(sizeLimit)));
        // 1.5 MB lies between the two limits used: under 10 it stays in the row, over 1 it goes
        // outside. The same bytes thus cover both kinds of storage.
        const QByteArray bytes = mxtest::PatternBytes(1536 * 1024, 9);
        const QString first = folder.writeSource(QStringLiteral("甲.bin"), bytes);
        const QString second = folder.writeSource(QStringLiteral("乙.bin"), bytes);
        ToolRun run = tool({QStringLiteral("import"), QStringLiteral("--operator"), QStringLiteral("Admin"),
                            QStringLiteral("--create-groups"), rule, folder.path(), QStringLiteral("资料"), first, second});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QCOMPARE(folder.count(QStringLiteral("select count(*) from wj")), rows);
        // With rows = 1 this expects "1 skipped", with rows = 2 "0 skipped", so the summary has to
        // name the count even when it is zero.
        QVERIFY2(run.err.contains(QStringLiteral("%1 skipped as duplicates").arg(2 - rows)), qPrintable(run.err));
        // Shows which file was dropped: the first is kept and 乙 is the one skipped, giving 0 rows
        // for it under skip and 1 under add.
        QCOMPARE(folder.count(QStringLiteral("select count(*) from wj where mc='乙'")), rows - 1);
        // A skipped file leaves no outside copy behind.
        QCOMPARE(QFileInfo::exists(folder.path() + QStringLiteral("/Data/Lf/0000000002/乙.bin")), rows == 2 && sizeLimit == "1");
    }

    void refusals_data()
    {
        // code is 3 for each refusal and 0 for the two rows that must succeed. line is a part of
        // the error output, which also carries the summary of a successful list.
        QTest::addColumn<QString>("operatorName");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QByteArray>("groupPassword");  // empty: no --group-password
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("line");
        QTest::newRow("import without the right") << "张三" << "zs-pass" << "import" << QByteArray() << 3
                                                  << "the operator lacks the right: 批量导入";
        QTest::newRow("export without the right") << "张三" << "zs-pass" << "export" << QByteArray() << 3
                                                  << "the operator lacks the right: 批量导出";
        QTest::newRow("wrong password") << "Admin" << "wrong" << "list" << QByteArray() << 3 << "wrong operator or password";
        QTest::newRow("closed protected group") << "Admin" << QString::fromUtf8(mxtest::kAdminPassword) << "list"
                                                << QByteArray() << 3 << "the group is protected: give --group-password";
        QTest::newRow("wrong group password") << "Admin" << QString::fromUtf8(mxtest::kAdminPassword) << "list"
                                              << QByteArray("nope\n") << 3 << "wrong group password";
        QTest::newRow("group password given") << "Admin" << QString::fromUtf8(mxtest::kAdminPassword) << "list"
                                              << QByteArray("机密口令\n") << 0 << "1 file(s)";
        // list-all is not a verb of the tool. refusals turns it into list without --group, so that
        // the operator's own limits decide what is shown.
        QTest::newRow("own files only") << "张三" << "zs-pass" << "list-all" << QByteArray() << 0 << "1 file(s)";
    }
    void refusals()
    {
        QFETCH(QString, operatorName);
        QFETCH(QString, password);
        QFETCH(QString, verb);
        QFETCH(QByteArray, groupPassword);
        QFETCH(int, code);
        QFETCH(QString, line);
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        // The rights hold 增加 and 修改 but neither 批量导入 nor 批量导出, so this operator can log in and
        // still be refused both bulk verbs.
        OperatorRecord zhang{QStringLiteral("张三"), QStringLiteral("可用"), QString(), QStringLiteral("增加|修改|")};
        QVERIFY(InsertOperator(folder.db(), zhang, QStringLiteral("zs-pass"), QStringLiteral("zs-pass")));
        // 机密 is protected; one file in it, one of 张三's elsewhere.
        QVERIFY(folder.db().ExecuteSql(QStringLiteral("insert into wjfz(fxmid,xmmc,tpid,xztp,mm) values (0,'机密',3,3,?)"),
                                       {GroupPasswordForm(QStringLiteral("机密口令"))}));
        QVERIFY(folder.exec(QStringLiteral("insert into wjfz(fxmid,xmmc) values (0,'公开')")));
        QVERIFY(folder.exec(QStringLiteral("insert into wj(bh,mc,lx,fz,scr) values ('0000000001','底稿','txt','机密','Admin')")));
        // scr names the operator a file belongs to. This is the one row that 张三 may see; the row
        // above belongs to Admin.
        QVERIFY(folder.exec(QStringLiteral("insert into wj(bh,mc,lx,fz,scr) values ('0000000002','通知','txt','公开','张三')")));
        QTemporaryDir out;
        const QString source = folder.writeSource(QStringLiteral("新.txt"), "new");
        QStringList args{verb == QLatin1String("list-all") ? QStringLiteral("list") : verb, QStringLiteral("--operator"),
                         operatorName, folder.path()};
        // import and export aim at 公开, which has no password, so the missing right is the only
        // reason left to refuse. list aims at the protected group.
        if (verb == QLatin1String("import"))
            args << QStringLiteral("公开") << source;
        else if (verb == QLatin1String("export"))
            args << QStringLiteral("公开") << out.path();
        else if (verb == QLatin1String("list"))
            args << QStringLiteral("--group") << QStringLiteral("机密");
        // The option stands without a value; the password itself follows as a line of input, so it
        // does not appear among the arguments.
        if (!groupPassword.isEmpty())
            args << QStringLiteral("--group-password");
        const ToolRun run = tool(args, groupPassword, password);
        QCOMPARE(run.code, code);
        QVERIFY2(run.err.contains(line), qPrintable(run.err));
        // Refusals give their message in both languages, with " / " between them; the rows
        // themselves check one English part.
        if (code == 3)
            QVERIFY(run.err.contains(QStringLiteral(" / ")));  // Chinese, then English
        // Still the two rows inserted above: a refused import must not have stored the new source
        // file. The empty target folder shows the same for export.
        QCOMPARE(folder.count(QStringLiteral("select count(*) from wj")), 2);
        QVERIFY(QDir(out.path()).isEmpty());
        if (verb == QLatin1String("list-all"))
            QVERIFY(run.out.contains(QStringLiteral("通知")) && !run.out.contains(QStringLiteral("底稿")));
    }
};

// The guiless main creates a QCoreApplication, so these tests run without a display.
QTEST_GUILESS_MAIN(ToolFilesTest)
#include "test_tool_files.moc"
