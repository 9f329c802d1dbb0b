// Test runs: sqlite (migrates a local archive onto the server itself).
// mx_tool migrate, run as the built program: an SQLite archive with Chinese
// names, a protected group, a custom field, an outside copy, a saved
// condition, failed password attempts and a log moved onto the PostgreSQL
// server of the test run, verified on both sides; a target that is not
// empty refused and left as it was; a damaged source leaving the target
// empty. Without a reachable server the test fails.
#include "program_folder.h"
#include "tool_run.h"

#include "content/content_index_store.h"
#include "files/content_service.h"
#include "files/file_contents_paths.h"
#include "files/file_store.h"
#include "platform/ini_file.h"
#include "../recycle/recycle_fixture.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QProcess>
#include <QProcessEnvironment>
#include <QtTest>

#include <libpq-fe.h>

using namespace mx;

namespace {

using Run = mxtest::ToolRun;
using mxtest::CopyPrompts;

// The tool with the server password on standard input and none in its
// environment, so nothing else can supply it.
Run runTool(const QStringList& args, const QByteArray& input = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("PGPASSWORD"));
    return mxtest::RunTool(args, input, env);
}

// Options go before the two positional arguments, the source folder and the server address. An
// empty sharedFolder leaves its option out, which is how the tests choose between taking outside
// copies into the database and copying them to a folder.
Run migrate(const QString& folder, const QString& address, const QString& sharedFolder = QString())
{
    QStringList args{QStringLiteral("migrate"), QStringLiteral("--password-stdin")};
    if (!sharedFolder.isEmpty())
        args << QStringLiteral("--shared-folder") << sharedFolder;
    // The test process reads the password from its own environment and hands it over as one line;
    // the newline ends that line. runTool strips the variable from the child, so a tool that
    // ignored its standard input could not connect by accident.
    return runTool(args << folder << address, qEnvironmentVariable("PGPASSWORD").toUtf8() + '\n');
}

// A workstation's program folder on the server archive (and its shared folder).
void makeWorkstation(const QString& root, const QString& address, const QString& sharedFolder = QString())
{
    // No archive database is made here: the folder has just Data/Lf and a Config.ini whose "db"
    // entry is the server address. A verify of this folder therefore checks what the migration
    // wrote on the server.
    QDir().mkpath(root + QStringLiteral("/Data/Lf"));
    const QString config = root + QStringLiteral("/Config.ini");
    platform::IniFile::Write(config, QStringLiteral("date"), QStringLiteral("db"), address);
    platform::IniFile::Write(config, QStringLiteral("date"), QStringLiteral("dbpwd"), qEnvironmentVariable("PGPASSWORD"));
    if (!sharedFolder.isEmpty())
        platform::IniFile::Write(config, QStringLiteral("date"), QStringLiteral("lfdir"), sharedFolder);
}

// Stores one file the way the program does and returns its row id, or 0 when placing or storing it
// failed, so a caller can wrap the call in QVERIFY. limitMB steers where the contents go: fill()
// passes 10 for files kept in the database and 0 to force an outside copy.
qint64 storeFile(mxtest::ProgramFolder& folder, const QString& name, const QString& group, const QByteArray& bytes,
                 qint64 limitMB)
{
    const QString source = folder.writeSource(name, bytes);
    // The same number serves three times: padded as bh, inside the custom field b1, and handed to
    // StoreNewContents. It has to be drawn before the fields are filled.
    const QString number = NextFileNumberText(folder.db());
    FileFields f;
    f.bh = PaddedFileNumber(number);
    f.fz = group;
    f.b = {QStringLiteral("合同-%1").arg(number)};
    // Splits the name from its extension, so "图纸.bin" gets the mc 图纸 that the queries below look
    // for. It must run before PlaceNewContents, which takes both parts.
    SplitSourceName(source, &f.mc, &f.lx);
    CopyPrompts prompts;
    std::optional<StoredContents> contents = PlaceNewContents(source, f.bh, f.mc, f.lx, limitMB, prompts);
    qint64 id = 0;
    // The empty optional is tested first; only then is it dereferenced for StoreNewContents.
    // Either failure ends in the return of 0.
    if (!contents
        || StoreNewContents(folder.db(), f, &*contents, number, QStringLiteral("张三"), QStringLiteral("2024-01-01 00:00:00"),
                            &id)
               != InsertResult::Stored)
        return 0;
    return id;
}

// Every file of the folder with the digest of its bytes, but for the
// companion files SQLite's reader makes beside the database.
QStringList snapshot(const QString& root)
{
    QStringList out;
    // Hidden files and subfolders are included, so anything the tool leaves behind in the source
    // folder shows up as an extra entry, and not just changes to known files.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(QLatin1String("-shm")) || path.endsWith(QLatin1String("-wal")))
            continue;
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        out.append(path + QLatin1Char(' ')
                   + QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex()));
    }
    // The iterator promises no order, so two snapshots of the same folder could differ without
    // sorting.
    out.sort();
    return out;
}

// The rows of a query on the server database at the address, one text per
// row with the cells joined by "|".
QStringList serverRows(const QString& address, const QString& sql)
{
    // Trouble comes back as a row of text instead of an empty list, so a comparison with expected
    // rows fails and shows the server's message. Cells read as text have two effects: a NULL looks
    // the same as an empty text, and a boolean reads t or f.
    QStringList rows;
    // Each call opens its own connection, so it sees what the tool has committed and nothing left
    // over from an earlier call.
    PGconn* conn = PQconnectdb(address.toUtf8().constData());
    if (PQstatus(conn) != CONNECTION_OK) {
        // libpq wants PQfinish even for a connection that failed, since the PGconn object is
        // allocated all the same.
        PQfinish(conn);
        return {QStringLiteral("no connection")};
    }
    PGresult* r = PQexec(conn, sql.toUtf8().constData());
    // A failed result has no tuples, so the loop below adds nothing and the error text stays the
    // one row.
    if (PQresultStatus(r) != PGRES_TUPLES_OK)
        rows.append(QStringLiteral("error: ") + QString::fromUtf8(PQresultErrorMessage(r)));
    for (int i = 0; i < PQntuples(r); ++i) {
        QStringList cells;
        for (int j = 0; j < PQnfields(r); ++j)
            cells.append(QString::fromUtf8(PQgetvalue(r, i, j)));
        rows.append(cells.join(QLatin1Char('|')));
    }
    PQclear(r);
    PQfinish(conn);
    return rows;
}

// The counterpart of serverRows for the source archive, with the same "|" between cells so the two
// lists can be compared directly. The caller passes the number of selected columns; it must match
// the select list of the query.
QStringList sourceRows(mxtest::ProgramFolder& folder, const QString& sql, int columns)
{
    QStringList rows;
    DocumentDatabase& db = folder.db();
    const int h = db.OpenTable(sql);
    // A handle of 0 stops the loop before IsEOF is asked and gives an empty list. ReadText counts
    // columns from 1, unlike PQgetvalue above, which counts from 0.
    for (db.MoveFirst(h); h && !db.IsEOF(h); db.MoveNext(h)) {
        QStringList cells;
        for (int j = 1; j <= columns; ++j)
            cells.append(db.ReadText(h, j));
        rows.append(cells.join(QLatin1Char('|')));
    }
    db.CloseTable(h);
    return rows;
}

// The tables whose row counts are compared after a migration. The content index, the bin and the
// versions are not in this list; the tests compare those with queries of their own.
const char* const kTables[] = {"wj", "wjzy", "wjfz", "lbsz", "xx", "zdbh", "zcbj", "czygl", "tj", "rz", "mmcw"};

// An archive with something in every table.
void fill(mxtest::ProgramFolder& folder)
{
    // Leaves three files: 年度报告 and 会议纪要 in the database and 图纸 outside. The figures "3 file(s)"
    // and "1 outside" in the tests rest on this. The function returns void because a failing
    // QVERIFY is a plain return.
    QVERIFY(folder.openSession());
    QVERIFY(folder.exec(QStringLiteral("insert into wjfz(fxmid,xmmc,tpid,xztp,mm) values (1,'财务部',0,0,'口令摘要')")));
    QVERIFY(folder.exec(QStringLiteral("update xx set xm='合同号' where bh=6")));
    QVERIFY(folder.exec(QStringLiteral("update lbsz set btm='合同号', xs=true where bh=6")));
    QVERIFY(storeFile(folder, QStringLiteral("年度报告.txt"), QStringLiteral("财务部"), mxtest::PatternBytes(5000, 1), 10));
    QVERIFY(storeFile(folder, QStringLiteral("空白"), QStringLiteral("财务部"), QByteArray(), 10));
    // A limit of 0 sends these 300000 bytes to an outside copy; the next check confirms that the
    // row's lj points below Data/Lf.
    QVERIFY(storeFile(folder, QStringLiteral("图纸.bin"), QStringLiteral("文件服务器"), mxtest::PatternBytes(300000, 3), 0));
    QVERIFY(folder.scalar(QStringLiteral("select lj from wj where mc='图纸'")).contains(QLatin1String("/Data/Lf/")));
    QVERIFY(folder.exec(QStringLiteral("delete from wj where mc='空白'")));  // a gap in the ids
    QVERIFY(storeFile(folder, QStringLiteral("会议纪要.doc"), QStringLiteral("财务部"), mxtest::PatternBytes(20000, 4), 10));
    QVERIFY(folder.exec(QStringLiteral("insert into rz(sj,czy,nr) values ('2024-01-02 09:00:00','张三','登录')")));
    // The doubled quotes are SQL escaping: the stored condition reads b1 like '合同%'. A copy that
    // built its inserts by joining text would trip over it.
    QVERIFY(folder.exec(QStringLiteral("insert into tj(syr,cjr,mc,nr,sq) values ('张三','张三','本年合同','b1 like ''合同%''','')")));
    QVERIFY(folder.exec(QStringLiteral("insert into mmcw(lb,dx,cs,dd) values ('fz','财务部',2,1700000000)")));
    // Closed so that the tool, a separate process, finds the archive at rest. A test that wants to
    // read or change it again calls reopen() first.
    folder.db().CloseDatabase();
}

}  // namespace

// Each test that migrates builds its own archive and its own server database, so the tests do not
// depend on their order. The tool is judged from outside by its exit code, its two output streams,
// and what it left on the server and on disk. The codes expected here are 0 for success, 1 for a
// failed run, 2 for wrong usage and 3 for a target that is already in use.
class ToolMigrateTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // When this check fails, Qt Test skips the test functions, so a missing tool gives one clear
    // failure instead of one for each test.
    void initTestCase() { QVERIFY(QFileInfo(qEnvironmentVariable("MX_TOOL_EXE")).isExecutable()); }

    // Migrates without a shared folder, so the outside copy is taken into the server database. The
    // test then compares counts, contents, content index and id sequence with the source, and ends
    // with a verify of each side.
    void migratesEverything()
    {
        mxtest::ProgramFolder folder;
        fill(folder);
        // One text in the content index, the other files still queued.
        QVERIFY(folder.reopen());
        // Takes one entry from the head of the queue and stores a text for it. The source then has
        // both finished and waiting index entries, and the migration must carry over both kinds.
        const std::vector<QueuedFile> queued = NextQueuedFiles(folder.db(), 1);
        QCOMPARE(int(queued.size()), 1);
        QVERIFY(StoreExtractedText(folder.db(), queued.front(), Finished(QStringLiteral("采购合同，违约金为百分之五"))));
        folder.db().CloseDatabase();
        // Taken after the database is closed, so nothing this process still had to write can later
        // pass for a change made by the tool.
        const QStringList before = snapshot(folder.path());
        mxtest::ServerDatabase server;

        const Run run = migrate(folder.path(), server.address());
        QCOMPARE(run.code, 0);
        QVERIFY2(run.out.contains(QStringLiteral("3 file(s), 1 outside copy")), qPrintable(run.out + run.err));
        // Progress is reported on standard error while the summary goes to standard output, so the
        // two are checked apart.
        QVERIFY(run.err.contains(QStringLiteral("files 3/3")));
        QVERIFY(!run.err.contains(qEnvironmentVariable("PGPASSWORD")));
        // Must come before the reopen below, because opening the archive here could itself touch
        // the files being compared.
        const QStringList after = snapshot(folder.path());
        QCOMPARE(after, before);

        // Every table, row by row, with the ids kept.
        QVERIFY(folder.reopen());
        // Counts alone catch missing or doubled rows; the queries after the loop compare the
        // cells.
        for (const char* table : kTables) {
            const QString name = QString::fromLatin1(table);
            QCOMPARE(serverRows(server.address(), QStringLiteral("select count(*) from ") + name),
                     QStringList{QString::number(folder.count(QStringLiteral("select count(*) from ") + name))});
        }
        // The source side selects '' in place of lj: with no shared folder the contents of 图纸 move
        // into the database, so its row on the server must no longer name an outside path. The
        // other six columns must be equal, ids included.
        QCOMPARE(serverRows(server.address(), QStringLiteral("select id,bh,mc,fz,b1,dxsz,lj from wj order by id")),
                 sourceRows(folder, QStringLiteral("select id,bh,mc,fz,b1,dxsz,'' from wj order by id"), 7));
        QCOMPARE(serverRows(server.address(), QStringLiteral("select id,xmmc,mm from wjfz order by id")),
                 sourceRows(folder, QStringLiteral("select id,xmmc,mm from wjfz order by id"), 3));
        QCOMPARE(serverRows(server.address(), QStringLiteral("select id,zy from wjzy order by id")),
                 sourceRows(folder, QStringLiteral("select id,zy from wjzy order by id"), 2));
        // The expected row is written out by hand because the server prints a true boolean as t.
        QCOMPARE(serverRows(server.address(), QStringLiteral("select btm,xs from lbsz where bh=6")),
                 QStringList{QStringLiteral("合同号|t")});
        // The counter for file numbers has to travel too, or the first file added on the server
        // could be given a number already in use.
        QCOMPARE(serverRows(server.address(), QStringLiteral("select nr from zdbh where xm='文件编号'")),
                 sourceRows(folder, QStringLiteral("select nr from zdbh where xm='文件编号'"), 1));
        QCOMPARE(serverRows(server.address(), QStringLiteral("select czy,nr from rz where nr='登录'")),
                 QStringList{QStringLiteral("张三|登录")});
        QCOMPARE(serverRows(server.address(), QStringLiteral("select dx,cs,dd from mmcw")),
                 QStringList{QStringLiteral("财务部|2|1700000000")});
        // The content index: the texts with their search form, the queue.
        QCOMPARE(serverRows(server.address(), QStringLiteral("select id,bb,zt,yy,wb from nrwb order by id")),
                 sourceRows(folder, QStringLiteral("select id,bb,zt,yy,wb from nrwb order by id"), 5));
        QCOMPARE(serverRows(server.address(), QStringLiteral("select id,n from nrwbdl order by id")),
                 sourceRows(folder, QStringLiteral("select id,n from nrwbdl order by id"), 2));
        // A phrase search for 违约 followed directly by 约金, the overlapping pairs of 违约金 in the
        // stored text. The cast to tsquery takes the words as they stand, so the test depends on
        // the pairs in sy and on no text search configuration. Just the one file with a stored
        // text may match.
        QCOMPARE(serverRows(server.address(),
                            QStringLiteral("select id from nrwbsy where sy @@ '''违约'' <-> ''约金'''::tsquery")),
                 QStringList{QString::number(queued.front().id)});
        // A new row continues after the copied ids.
        QCOMPARE(serverRows(server.address(), QStringLiteral("select nextval(pg_get_serial_sequence('wj','id'))")),
                 QStringList{QString::number(folder.count(QStringLiteral("select max(id) from wj")) + 1)});
        folder.db().CloseDatabase();

        // verify on both sides: the source, and a program folder on the server.
        const Run source = runTool({QStringLiteral("verify"), folder.path()});
        QVERIFY2(source.code == 0, qPrintable(source.out + source.err));
        QVERIFY(source.out.contains(QStringLiteral("3 file(s) (2 in the database, 1 outside)")));
        QTemporaryDir workstation;
        makeWorkstation(workstation.path(), server.address());
        const Run target = runTool({QStringLiteral("verify"), workstation.path()});
        QVERIFY2(target.code == 0, qPrintable(target.out + target.err));
        // All three files now count as being in the database, against two in it and one outside on
        // the source side.
        QVERIFY(target.out.contains(QStringLiteral("3 file(s) (3 in the database, 0 outside)")));
    }

    // With a shared folder the outside copies are copied there, their rows
    // naming them; a workstation pointed at that folder verifies the whole
    // archive, and a shared folder that holds copies already is refused.
    void migratesOutsideCopiesIntoASharedFolder()
    {
        mxtest::ProgramFolder folder;
        fill(folder);
        QVERIFY(folder.reopen());
        // bh names the subfolder that holds the outside copy, so the expected path below is built
        // from it.
        const QString bh = folder.scalar(QStringLiteral("select bh from wj where mc='图纸'"));
        // The same pattern and size that fill() gave 图纸, made afresh, so the copy is compared with
        // known bytes and not with the source file.
        const QByteArray bytes = mxtest::PatternBytes(300000, 3);
        folder.db().CloseDatabase();
        const QStringList before = snapshot(folder.path());
        QTemporaryDir shared;
        mxtest::ServerDatabase server;

        const Run run = migrate(folder.path(), server.address(), shared.path());
        QCOMPARE(run.code, 0);
        QVERIFY2(run.out.contains(QStringLiteral("3 file(s), 1 outside copy(ies) copied into the shared folder")),
                 qPrintable(run.out + run.err));
        // The outside copy is copied and not moved: the source folder must be the same byte for
        // byte.
        QCOMPARE(snapshot(folder.path()), before);
        const QString place = shared.path() + QStringLiteral("/Lf/") + bh + QStringLiteral("/图纸.bin");
        // The full listing has this single file, which rules out leftovers such as half-written
        // copies under another name.
        QCOMPARE(mxtest::FilesBelow(shared.path()), QStringList{QStringLiteral("Lf/") + bh + QStringLiteral("/图纸.bin")});
        // The row names the copy by its full path in the shared folder, and dxsz keeps the size of
        // 300000 bytes.
        QCOMPARE(serverRows(server.address(), QStringLiteral("select lj,dxsz from wj where mc='图纸'")),
                 QStringList{place + QStringLiteral("|300000")});
        QFile copy(place);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), bytes);

        QTemporaryDir workstation;
        // This workstation has the shared folder in its lfdir entry, and verify reports one file
        // outside again instead of all three in the database.
        makeWorkstation(workstation.path(), server.address(), shared.path());
        const Run target = runTool({QStringLiteral("verify"), workstation.path()});
        QVERIFY2(target.code == 0, qPrintable(target.out + target.err));
        QVERIFY(target.out.contains(QStringLiteral("3 file(s) (2 in the database, 1 outside)")));

        // A fresh, empty database, so the refusal can come from the filled shared folder alone.
        // The exit code is the same 3 as for a database that is not empty, so the message tells
        // the two apart.
        mxtest::ServerDatabase second;
        const Run again = migrate(folder.path(), second.address(), shared.path());
        QCOMPARE(again.code, 3);
        QVERIFY2(again.err.contains(QStringLiteral("the shared folder holds outside copies already")), qPrintable(again.err));
        // The refusal must leave no tables behind in the second database.
        QCOMPARE(serverRows(second.address(),
                            QStringLiteral("select count(*) from pg_tables where schemaname=current_schema()")),
                 QStringList{QStringLiteral("0")});
        QCOMPARE(mxtest::FilesBelow(shared.path()), QStringList{QStringLiteral("Lf/") + bh + QStringLiteral("/图纸.bin")});
    }

    // The binned files and the versions go with the archive: their rows,
    // their contents under their keys, the outside copies of versions into
    // the shared folder's Lf.versions/; verify on the server finds them all.
    void migratesTheBinAndTheVersions()
    {
        recycletest::Archive a;
        fill(a.folder);
        QVERIFY(a.folder.reopen());
        const qint64 report = a.folder.count(QStringLiteral("select id from wj where mc='年度报告'"));
        // Replaces the 5000 bytes of the report with 6000, which leaves the old contents as a
        // version in the database.
        QCOMPARE(a.change(report, mxtest::PatternBytes(6000, 7), 10), UpdateResult::Stored);
        // From here on the archive places new contents outside, so the changed drawing has an
        // outside copy for its current contents and another for its version.
        a.limitMB = 0;
        const qint64 drawing = a.folder.count(QStringLiteral("select id from wj where mc='图纸'"));
        QCOMPARE(a.change(drawing, mxtest::PatternBytes(310000, 8), 10), UpdateResult::Stored);
        const qint64 minutes = a.folder.count(QStringLiteral("select id from wj where mc='会议纪要'"));
        QCOMPARE(int(DeleteFileKeepingBin(a.db(), minutes, QStringLiteral("张三"), recycletest::kStamp, 30).result),
                 int(DeletedFile::Result::Deleted));
        // Read while the archive is open and kept for the comparison after the migration. The
        // outside path is left out of the columns, since the shared folder gives it a new one.
        const QStringList versions =
            sourceRows(a.folder, QStringLiteral("select id,wjid,bbh,mc,dxsz,zy from wjbb order by id"), 6);
        // Without this check two empty lists would compare equal below and prove nothing.
        QCOMPARE(versions.size(), 2);
        a.folder.db().CloseDatabase();
        QTemporaryDir shared;
        mxtest::ServerDatabase server;

        const Run run = migrate(a.folder.path(), server.address(), shared.path());
        QVERIFY2(run.code == 0, qPrintable(run.out + run.err));
        // The binned file keeps the id it had in wj. The last cell is empty because 会议纪要 was
        // stored in the database and has no outside path.
        QCOMPARE(serverRows(server.address(), QStringLiteral("select id,mc,hsr,lj from hsz")),
                 QStringList{QStringLiteral("%1|会议纪要|张三|").arg(minutes)});
        QCOMPARE(serverRows(server.address(), QStringLiteral("select id,wjid,bbh,mc,dxsz,zy from wjbb order by id")),
                 versions);
        QCOMPARE(serverRows(server.address(), QStringLiteral("select count(*) from wj")), QStringList{QStringLiteral("2")});
        // 会议纪要 was stored last and had the highest id, but it is now in the bin and not in wj. The
        // sequence must still continue after it; one set from the highest id left in wj would give
        // out the binned file's id again.
        QCOMPARE(serverRows(server.address(), QStringLiteral("select nextval(pg_get_serial_sequence('wj','id'))")),
                 QStringList{QString::number(minutes + 1)});
        // Of the two versions just the drawing's was outside; the report's version went into the
        // database.
        QCOMPARE(mxtest::FilesBelow(shared.path() + QStringLiteral("/Lf.versions")).size(), 1);

        QTemporaryDir workstation;
        makeWorkstation(workstation.path(), server.address(), shared.path());
        const Run target = runTool({QStringLiteral("verify"), workstation.path()});
        QVERIFY2(target.code == 0, qPrintable(target.out + target.err));
        // Five contents: two current files, one binned file and two versions. The report, its
        // version and the binned file are in the database; the drawing and its version are
        // outside.
        QVERIFY2(target.out.contains(QStringLiteral("5 file(s) (3 in the database, 2 outside)")), qPrintable(target.out));
    }

    void refusesTargetNotEmpty()
    {
        mxtest::ProgramFolder folder;
        fill(folder);
        mxtest::ServerDatabase server;
        // A query with no rows gives an empty list if the server answers, while a failed
        // connection gives a row of text. This settles that the server can be reached before the
        // test relies on it.
        QCOMPARE(serverRows(server.address(), QStringLiteral("select 1 from (select 1) x where false")), QStringList{});
        PGconn* conn = PQconnectdb(server.address().toUtf8().constData());
        // One PQexec may carry several statements; it returns the result of the last one, which is
        // cleared at once.
        PQclear(PQexec(conn, "create table notes (t text); insert into notes values ('留着')"));
        PQfinish(conn);

        const Run run = migrate(folder.path(), server.address());
        QCOMPARE(run.code, 3);
        QVERIFY2(run.err.contains(QStringLiteral("the target database is not empty")), qPrintable(run.err));
        QCOMPARE(serverRows(server.address(), QStringLiteral("select t from notes")), QStringList{QStringLiteral("留着")});
        // The one table is notes, so the tool created none of its own before it refused.
        QCOMPARE(serverRows(server.address(),
                            QStringLiteral("select count(*) from pg_tables where schemaname=current_schema()")),
                 QStringList{QStringLiteral("1")});
    }

    // The damage column says what is done to the source, expected is the text looked for on
    // standard error, and shared says whether the tool is given a shared folder.
    void damagedSourceLeavesTargetEmpty_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("shared");  // into a shared folder, which is left empty too
        QTest::newRow("flipped byte outside") << "outside" << "a source file differs from its digest" << false;
        QTest::newRow("outside copy missing") << "missing" << "an outside copy cannot be read" << false;
        QTest::newRow("wrong digest of a row") << "digest" << "a source file differs from its digest" << false;
        QTest::newRow("flipped byte, shared folder") << "outside" << "a source file differs from its digest" << true;
        QTest::newRow("wrong digest, shared folder") << "digest" << "a source file differs from its digest" << true;
    }
    // Damages a filled archive in one way, runs the migration, and checks that it fails with the
    // right message and leaves nothing in the target: no tables, no large objects and no files in
    // the shared folder.
    void damagedSourceLeavesTargetEmpty()
    {
        QFETCH(QString, damage);
        QFETCH(QString, expected);
        QFETCH(bool, shared);
        QTemporaryDir sharedFolder;
        mxtest::ProgramFolder folder;
        fill(folder);
        QVERIFY(folder.reopen());
        const QString lj = folder.scalar(QStringLiteral("select lj from wj where mc='图纸'"));
        // The highest id belongs to 会议纪要, the file stored last, whose contents are in the
        // database. This case covers contents read from a row, while the other two damage the
        // outside copy. It needs the open database and so comes before the close.
        if (damage == QLatin1String("digest"))
            QVERIFY(folder.exec(QStringLiteral("update wjzy set zy='%1' where id=(select max(id) from wj)")
                                    .arg(QString(64, QLatin1Char('0')))));
        folder.db().CloseDatabase();
        if (damage == QLatin1String("outside")) {
            // The file object ends with this block, which closes the file and writes the change
            // out before the tool starts.
            QFile f(lj);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // The offset lies inside the 300000 bytes, so the file is altered in place and keeps
            // its size; comparing sizes would not find it.
            f.seek(123456);
            QVERIFY(f.write("X", 1) == 1);
        } else if (damage == QLatin1String("missing")) {
            QVERIFY(QFile::remove(lj));
        }
        mxtest::ServerDatabase server;

        const Run run = migrate(folder.path(), server.address(), shared ? sharedFolder.path() : QString());
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(expected), qPrintable(run.err));
        QCOMPARE(mxtest::FilesBelow(sharedFolder.path()), QStringList());
        // FilesBelow lists files, so an empty Lf folder left behind has to be looked for
        // separately.
        QVERIFY(!QFileInfo::exists(sharedFolder.path() + QStringLiteral("/Lf")));
        QVERIFY(run.err.contains(QStringLiteral("the target is left empty")));
        QCOMPARE(serverRows(server.address(),
                            QStringLiteral("select count(*) from pg_tables where schemaname=current_schema()")),
                 QStringList{QStringLiteral("0")});
        // Large objects live outside the tables and outlast them when the tables are dropped, so a
        // count of tables would miss contents left behind. The catalogue covers the whole
        // database.
        QCOMPARE(serverRows(server.address(), QStringLiteral("select count(*) from pg_largeobject_metadata")),
                 QStringList{QStringLiteral("0")});
    }

    // Wrong arguments end with code 2. The cases are a migrate without an address, a verify given
    // either of the options that belong to migrate, and an option without its value.
    void usage()
    {
        const Run help = runTool({QStringLiteral("--help")});
        QCOMPARE(help.code, 0);
        QVERIFY(help.out.contains(QStringLiteral("mx_tool migrate [--password-stdin]")));
        QVERIFY(help.out.contains(QStringLiteral("把 SQLite 档案复制到")));
        QCOMPARE(runTool({QStringLiteral("migrate"), QStringLiteral("/tmp")}).code, 2);
        QCOMPARE(runTool({QStringLiteral("verify"), QStringLiteral("--password-stdin"), QStringLiteral("/tmp")}).code, 2);
        QCOMPARE(runTool({QStringLiteral("verify"), QStringLiteral("--shared-folder"), QStringLiteral("/tmp"),
                          QStringLiteral("/tmp")})
                     .code,
                 2);
        QCOMPARE(runTool({QStringLiteral("migrate"), QStringLiteral("--shared-folder")}).code, 2);
        mxtest::ProgramFolder folder;
        // The arguments are well formed here, so this is no usage error: the tool gets as far as
        // looking at the address, refuses a file path and ends with code 1.
        const Run notServer = runTool({QStringLiteral("migrate"), folder.path(), QStringLiteral("/tmp/x.dat")});
        QCOMPARE(notServer.code, 1);
        QVERIFY(notServer.err.contains(QStringLiteral("not a server address")));
    }
};

// Runs on a QCoreApplication, so the test needs no display. The moc file is included below because
// the class with Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(ToolMigrateTest)
#include "test_tool_migrate.moc"
