// The group store on its own, without a window or an application of
// widgets: rewriting wjfz in one transaction, moving a renamed group's files
// by their exact leading path, and counting a group's files, finding a path
// and moving a file into it with wildcard characters and quotes taken
// literally.
#include "db/document_database.h"
#include "groups/group_store.h"
#include "program_folder.h"

#include <QtTest>

using namespace mx;

namespace {

// wjfz as "id|fxmid|xmmc|tpid|xztp|mm" in id order.
QStringList GroupRows(DocumentDatabase& db)
{
    QStringList out;
    // Sorted by id so that the result can be compared by position. The six columns are read by
    // number from 1 in the loop below, so a change to this list of columns has to be made there
    // too.
    const int h = db.OpenTable(QStringLiteral("select id,fxmid,xmmc,tpid,xztp,mm from wjfz order by id"));
    for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h)) {
        QStringList row;
        for (int c = 1; c <= 6; ++c)
            row << db.ReadText(h, c);
        out << row.join(QLatin1Char('|'));
    }
    db.CloseTable(h);
    return out;
}

// The fz of every wj row, by mc.
QMap<QString, QString> FileGroups(DocumentDatabase& db)
{
    // A map sorts by key, so comparisons do not depend on the order of the rows, which the query
    // leaves open. Two files with the same mc would fall together into one entry; the tests give
    // each file its own.
    QMap<QString, QString> out;
    const int h = db.OpenTable(QStringLiteral("select mc,fz from wj"));
    for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h))
        out.insert(db.ReadText(h, 1), db.ReadText(h, 2));
    db.CloseTable(h);
    return out;
}

// The key serves as both bh and mc. Values are bound and not pasted into the statement, so quotes,
// wildcards and backslashes arrive in the table unchanged. It stops at the first failure and
// leaves the rows already added.
bool AddFiles(mxtest::ProgramFolder& folder, const QMap<QString, QString>& files)
{
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        if (!folder.db().ExecuteSql(QStringLiteral("insert into wj(bh,mc,fz) values (?,?,?)"), {it.key(), it.key(), it.value()}))
            return false;
    }
    return true;
}

// The rows carry no id: a row's position decides it, and the first value is the parent's position
// counted from 0. "50%_off\" has parent 1 and so lies under O'Brien, giving the path
// O'Brien/50%_off\. The texts hold a quote, both LIKE wildcards, a backslash and a whole SQL
// statement, each of which must come back as written.
std::vector<GroupRow> SampleRows()
{
    return {{-1, QStringLiteral("文件服务器"), 0, 0, 0, {}},
            {0, QStringLiteral("O'Brien"), 1, 2, 0, {}},
            {1, QStringLiteral("50%_off\\"), 3, 3, 0, QStringLiteral("$argon2id$x")},
            {0, QStringLiteral("人事"), 1, 2, 0, QStringLiteral("'; drop table wjfz; --")}};
}

}  // namespace

// Each test opens its own folder and session, so triggers and rows from one cannot disturb
// another.
class GroupStoreTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rewriteNumbersTheRowsAnewAndKeepsTheTexts()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        DocumentDatabase& db = folder.db();
        // A leftover with a high id. It has to be gone after the rewrite, and the new rows must be
        // numbered from 1 to 4 and not go on from 41.
        QVERIFY(db.ExecuteSql(QStringLiteral("insert into wjfz(id,fxmid,xmmc,tpid,xztp,mm) values (40,0,'旧',1,2,'')")));
        // Filled beforehand to show that a successful rewrite empties the text and does not leave
        // an old message standing.
        QString error = QStringLiteral("stale");
        QCOMPARE(RewriteGroupTable(db, SampleRows(), &error), RewriteResult::Done);
        QVERIFY(error.isEmpty());
        QCOMPARE(GroupRows(db), (QStringList{QStringLiteral("1|-1|文件服务器|0|0|"), QStringLiteral("2|0|O'Brien|1|2|"),
                                             QStringLiteral("3|1|50%_off\\|3|3|$argon2id$x"),
                                             QStringLiteral("4|0|人事|1|2|'; drop table wjfz; --")}));
        QCOMPARE(LargestGroupId(db), qint64(4));
        QCOMPARE(ProtectedGroupCount(db), qint64(2));
        QString name;
        QString stored;
        QVERIFY(ReadGroupPasswordAndName(db, 4, &stored, &name));
        QCOMPARE(name, QStringLiteral("人事"));
        QCOMPARE(stored, QStringLiteral("'; drop table wjfz; --"));
        // The ids end at 4, so 5 asks for a group that does not exist and the call has to say so
        // with false.
        QVERIFY(!ReadGroupPasswordAndName(db, 5, &stored, &name));
    }

    void aFailedRewriteKeepsTheTable_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<int>("result");
        QTest::newRow("clearing refused")
            << "create trigger refuse before delete on wjfz begin select raise(abort,'no delete'); end"
            << int(RewriteResult::ClearFailed);
        QTest::newRow("one insert refused")
            << "create trigger refuse before insert on wjfz when new.xmmc='人事' begin select raise(abort,'no insert'); end"
            << int(RewriteResult::InsertFailed);
    }
    void aFailedRewriteKeepsTheTable()
    {
        QFETCH(QString, trigger);
        QFETCH(int, result);
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        DocumentDatabase& db = folder.db();
        QVERIFY(db.ExecuteSql(QStringLiteral("insert into wjfz(id,fxmid,xmmc,tpid,xztp,mm) values (7,0,'合同',3,3,'pw')")));
        const QStringList before = GroupRows(db);
        QVERIFY(mxtest::AddRefusal(db, trigger));
        QString error;
        // The enum is compared as int because the data column holds it as int.
        QCOMPARE(int(RewriteGroupTable(db, SampleRows(), &error)), result);
        QVERIFY(!error.isEmpty());
        // A transaction left open after the failure would take in whatever is written next, so the
        // error path has to end it as well as restore the rows.
        QVERIFY(!db.InTransaction());
        QCOMPARE(GroupRows(db), before);
    }

    void renamedGroupTakesOnlyItsOwnFiles()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        DocumentDatabase& db = folder.db();
        QVERIFY(AddFiles(folder, {{QStringLiteral("a"), QStringLiteral("合同")},
                                  {QStringLiteral("b"), QStringLiteral("合同/2020")},
                                  {QStringLiteral("c"), QStringLiteral("合同书")},
                                  {QStringLiteral("d"), QStringLiteral("合同书/一月")},
                                  {QStringLiteral("e"), QStringLiteral("人事/合同")},
                                  {QStringLiteral("f"), QStringLiteral("a_b/x")},
                                  {QStringLiteral("g"), QStringLiteral("axb/x")}}));
        // Only 合同 itself and paths that go on with a slash belong to the group: a and b change, c
        // and d merely begin with the same characters, and e has the name further along its path.
        QVERIFY(MoveGroupFiles(db, QStringLiteral("合同"), QStringLiteral("契约")));
        // In a LIKE pattern the underscore would stand for any one character and axb/x would move
        // too. The new name contains a percent sign, which has to be stored as it is.
        QVERIFY(MoveGroupFiles(db, QStringLiteral("a_b"), QStringLiteral("c%d")));
        QCOMPARE(FileGroups(db), (QMap<QString, QString>{{QStringLiteral("a"), QStringLiteral("契约")},
                                                         {QStringLiteral("b"), QStringLiteral("契约/2020")},
                                                         {QStringLiteral("c"), QStringLiteral("合同书")},
                                                         {QStringLiteral("d"), QStringLiteral("合同书/一月")},
                                                         {QStringLiteral("e"), QStringLiteral("人事/合同")},
                                                         {QStringLiteral("f"), QStringLiteral("c%d/x")},
                                                         {QStringLiteral("g"), QStringLiteral("axb/x")}}));
    }

    // The group's own files and its sub-groups' files move together or not at all.
    void aFailedMoveChangesNoFile()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        DocumentDatabase& db = folder.db();
        const QMap<QString, QString> files{{QStringLiteral("a"), QStringLiteral("合同")},
                                           {QStringLiteral("b"), QStringLiteral("合同/2020")}};
        QVERIFY(AddFiles(folder, files));
        // Refuses only the sub-group's file. The update of a is allowed, so if the two were not in
        // one transaction, a could already stand under 契约 when b fails.
        QVERIFY(mxtest::AddRefusal(db, QStringLiteral(
            "create trigger refuse before update on wj when new.fz='契约/2020' begin select raise(abort,'no'); end")));
        QVERIFY(!MoveGroupFiles(db, QStringLiteral("合同"), QStringLiteral("契约")));
        QVERIFY(!db.InTransaction());
        QCOMPARE(FileGroups(db), files);
    }

    void fileCountTakesThePathLiterally_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<qint64>("count");
        // Each row has a near neighbour among the files that a loose match would also count: 合同书
        // for 合同, axb for a_b, 501 for 50% and c\xd for c\%d. A wrong match therefore shows up as
        // a count that is too high.
        QTest::newRow("group and sub-group") << "合同" << qint64(2);  // 合同, 合同/2020; not 合同书
        QTest::newRow("a leading part") << "合" << qint64(0);
        QTest::newRow("underscore") << "a_b" << qint64(1);
        QTest::newRow("percent") << "50%" << qint64(1);
        QTest::newRow("backslash and percent") << "c\\%d" << qint64(1);
        QTest::newRow("quote") << "O'Brien" << qint64(1);
        QTest::newRow("none") << "无" << qint64(0);
    }
    void fileCountTakesThePathLiterally()
    {
        QFETCH(QString, path);
        QFETCH(qint64, count);
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        QVERIFY(AddFiles(folder, {{QStringLiteral("1"), QStringLiteral("合同")},
                                  {QStringLiteral("2"), QStringLiteral("合同/2020")},
                                  {QStringLiteral("3"), QStringLiteral("合同书")},
                                  {QStringLiteral("4"), QStringLiteral("a_b")},
                                  {QStringLiteral("5"), QStringLiteral("axb")},
                                  {QStringLiteral("6"), QStringLiteral("50%")},
                                  {QStringLiteral("7"), QStringLiteral("501")},
                                  {QStringLiteral("8"), QStringLiteral("c\\%d")},
                                  {QStringLiteral("9"), QStringLiteral("c\\xd")},
                                  {QStringLiteral("10"), QStringLiteral("O'Brien")}}));
        QCOMPARE(GroupFileCount(folder.db(), path), count);
    }

    void pathsAreTakenLiterally_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("exists");
        QTest::newRow("a quote") << "O'Brien" << true;
        QTest::newRow("a sub-group with wildcards and a backslash") << "O'Brien/50%_off\\" << true;
        QTest::newRow("Chinese") << "人事" << true;
        // Doubling is only the way a quote is written inside an SQL text. The name in the table
        // has a single quote, so a path that already has two must not be found.
        QTest::newRow("a doubled quote") << "O''Brien" << false;
        QTest::newRow("a wildcard for the rest") << "O'Brien/50%" << false;
        QTest::newRow("a statement") << "人事' or '1'='1" << false;
    }
    void pathsAreTakenLiterally()
    {
        QFETCH(QString, path);
        QFETCH(bool, exists);
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        DocumentDatabase& db = folder.db();
        QString error;
        QCOMPARE(RewriteGroupTable(db, SampleRows(), &error), RewriteResult::Done);
        QCOMPARE(GroupPathExists(db, path), exists);
        QVERIFY(AddFiles(folder, {{QStringLiteral("甲'1"), QString()}, {QStringLiteral("乙"), QString()}}));
        // The quote is doubled here because the statement is written out as plain SQL; the file is
        // called 甲'1.
        const qint64 id = folder.count(QStringLiteral("select id from wj where mc='甲''1'"));
        // Run for the paths that do not exist as well, and it succeeds for them too: the move
        // stores the text it is given and does not check for a group of that path.
        QVERIFY(MoveFileToGroup(db, id, path));
        QString name;
        QString group;
        QVERIFY(ReadFileNameAndGroup(db, id, &name, &group));
        QCOMPARE(name, QStringLiteral("甲'1"));
        QCOMPARE(group, path);
        // The second file is there to show that the update is limited to the given id; it has to
        // stay without a group.
        QCOMPARE(FileGroups(db).value(QStringLiteral("乙")), QString());
    }
};

// Starts only a QCoreApplication, so these tests run without a display; code that needs widgets
// cannot be tested here.
QTEST_GUILESS_MAIN(GroupStoreTest)
#include "test_group_store.moc"
