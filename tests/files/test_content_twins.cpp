// Files stored twice: a new file whose contents equal a stored file's is
// asked about in the record panel (Yes stores it, No stores nothing), the
// stored file named only when the operator may see it; the sets of files
// with the same contents within an operator's limits.
#include "test_record_fixture.h"

#include "files/content_twins.h"

#include <QtTest>

using namespace mx;
using mx::platform::DialogHook;
using recordtest::Desk;

// The panel tests store one file, offer a second with chosen contents and read the texts of the
// dialogs shown. Answers are queued before the save button is clicked, because the dialogs take
// them in order during the click. The last test leaves the panel out and queries rows and digests
// it has inserted itself.
class ContentTwinsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void panelAsks_data()
    {
        QTest::addColumn<int>("limitMB");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("rows");
        // A limit of 10 keeps the 30000 bytes in the row, while 0 makes the same file an outside
        // copy. Two rows are expected after Yes and one after No.
        QTest::newRow("in the row, Yes") << 10 << int(platform::AnswerYes) << 2;
        QTest::newRow("in the row, No") << 10 << int(platform::AnswerNo) << 1;
        QTest::newRow("outside copy, Yes") << 0 << int(platform::AnswerYes) << 2;
        QTest::newRow("outside copy, No") << 0 << int(platform::AnswerNo) << 1;
    }
    void panelAsks()
    {
        QFETCH(int, limitMB);
        QFETCH(int, answer);
        QFETCH(int, rows);
        Desk desk;
        QVERIFY(desk.ok());
        // Set before the first file is stored, so both files are kept in the same way.
        session().SizeLimitMB = limitMB;
        const QByteArray bytes = Desk::Bytes(30000, 7);
        QVERIFY(desk.store(desk.source(QStringLiteral("甲.txt"), bytes)) > 0);
        desk.selectGroup(2);
        QVERIFY(desk.add(desk.source(QStringLiteral("乙.txt"), bytes)));
        // Dialogs from storing the first file are dropped, so the index into the shown texts
        // counts from the save below.
        DialogHook::clearShown();
        DialogHook::queueAnswer(platform::AnswerYes);  // 确定要保存吗?
        // Taken by the second dialog, the question about equal contents, after the confirmation of
        // saving has used up the first answer.
        DialogHook::queueAnswer(answer);
        desk.click("保存透明标签");
        const QStringList shown = DialogHook::shownTexts();
        QVERIFY2(shown.size() >= 2, qPrintable(shown.join('|')));
        QCOMPARE(shown.at(1), QStringLiteral("内容与已存文件 0000000001 甲.txt（人事/合同）相同，是否继续?"));
        QCOMPARE(desk.folder.count(QStringLiteral("select count(*) from wj")), qint64(rows));
        // Digest records keep step with the rows, so a refused file leaves none.
        QCOMPARE(desk.folder.count(QStringLiteral("select count(*) from wjzy")), qint64(rows));
        // No leaves no outside copy of the second file behind.
        if (limitMB == 0 && rows == 1)
            QVERIFY(!QFileInfo::exists(desk.largeFolder(QStringLiteral("0000000002")) + QStringLiteral("/乙.txt")));
    }

    // Different contents are not asked about.
    void differentContentsAreNotAsked()
    {
        Desk desk;
        QVERIFY(desk.ok());
        QVERIFY(desk.store(desk.source(QStringLiteral("甲.txt"), Desk::Bytes(3000, 1))) > 0);
        DialogHook::clearShown();
        // An id above 0 shows the second file was stored; the loop then looks through the shown
        // texts for the start of the question.
        QVERIFY(desk.store(desk.source(QStringLiteral("乙.txt"), Desk::Bytes(3000, 2))) > 0);
        for (const QString& text : DialogHook::shownTexts())
            QVERIFY2(!text.startsWith(QStringLiteral("内容与已存文件")), qPrintable(text));
        QCOMPARE(desk.folder.count(QStringLiteral("select count(*) from wj")), qint64(2));
    }

    // The stored file is named only when the operator may see it: never
    // one of a closed protected group, another operator's only with 全局参数.
    void anonymousWhenNotSeen_data()
    {
        // The fz and scr values are written into the stored row, everyOwner adds a permission to
        // the operator, and named tells whether the question may name the file.
        QTest::addColumn<QString>("fz");
        QTest::addColumn<QString>("scr");
        QTest::addColumn<bool>("everyOwner");
        QTest::addColumn<bool>("named");
        QTest::newRow("own, open group") << "人事/合同" << "张三" << false << true;
        // The operator's own file, and he has 全局参数 as well, yet the closed group outweighs both.
        QTest::newRow("closed protected group") << "档案" << "张三" << true << false;
        // A group below a closed one, written with a slash, counts as closed too.
        QTest::newRow("sub-group of a closed one") << "档案/旧" << "张三" << true << false;
        QTest::newRow("another's, without 全局参数") << "人事/合同" << "李四" << false << false;
        QTest::newRow("another's, with 全局参数") << "人事/合同" << "李四" << true << true;
    }
    void anonymousWhenNotSeen()
    {
        QFETCH(QString, fz);
        QFETCH(QString, scr);
        QFETCH(bool, everyOwner);
        QFETCH(bool, named);
        Desk desk(QStringLiteral("张三"),
                  QStringLiteral("增加|修改|删除|打开") + (everyOwner ? QStringLiteral("|全局参数") : QString()), false);
        QVERIFY(desk.ok());
        const QByteArray bytes = Desk::Bytes(2000, 3);
        QVERIFY(desk.store(desk.source(QStringLiteral("甲.txt"), bytes)) > 0);
        // Without a condition this changes the one row there is. The file is stored first and then
        // moved to the group and owner under test, so its contents and digest stay the same.
        QVERIFY(desk.folder.exec(QStringLiteral("update wj set fz='%1',scr='%2'").arg(fz, scr)));
        desk.selectGroup(2);
        QVERIFY(desk.add(desk.source(QStringLiteral("乙.txt"), bytes)));
        DialogHook::clearShown();
        DialogHook::queueAnswer(platform::AnswerYes);
        // Refusing in each case keeps the count at 1, whether or not the file was named.
        DialogHook::queueAnswer(platform::AnswerNo);
        desk.click("保存透明标签");
        const QStringList shown = DialogHook::shownTexts();
        QVERIFY2(shown.size() >= 2, qPrintable(shown.join('|')));
        // Both forms ask the same thing; the anonymous one drops number, name and group, so the
        // operator learns only that equal contents exist.
        QCOMPARE(shown.at(1), named ? QStringLiteral("内容与已存文件 0000000001 甲.txt（%1）相同，是否继续?").arg(fz)
                                    : QStringLiteral("内容与已存文件相同，是否继续?"));
        QCOMPARE(desk.folder.count(QStringLiteral("select count(*) from wj")), qint64(1));
    }

    // The sets within an operator's limits: his own files only without
    // 全局参数, never a closed protected group's; a set left with one file
    // is no set.
    void setsWithinLimits_data()
    {
        QTest::addColumn<bool>("everyOwner");
        QTest::addColumn<QStringList>("closed");
        QTest::addColumn<QString>("sets");
        // Digest aa is shared by 1, 2 and 5, and bb by 3 and 4; file 6 alone has cc and so forms
        // no set.
        QTest::newRow("everything") << true << QStringList{} << "1,2,5|3,4";
        // 张三 owns 1, 2 and 6. That leaves 1 and 2 sharing aa, while the bb files belong to 李四 and
        // drop out.
        QTest::newRow("own files") << false << QStringList{} << "1,2";
        // Only file 2 lies in 档案, so the aa set shrinks to 1 and 5 and remains a set.
        QTest::newRow("closed group") << true << QStringList{QStringLiteral("档案")} << "1,5|3,4";
    }
    void setsWithinLimits()
    {
        QFETCH(bool, everyOwner);
        QFETCH(QStringList, closed);
        QFETCH(QString, sets);
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        // bh, fz, scr, digest
        const char* rows[][4] = {
            {"0000000001", "人事", "张三", "aa"}, {"0000000002", "档案", "张三", "aa"},
            {"0000000003", "人事", "李四", "bb"}, {"0000000004", "人事/合同", "李四", "bb"},
            {"0000000005", "人事", "李四", "aa"}, {"0000000006", "人事", "张三", "cc"},
        };
        int id = 0;
        for (const auto& r : rows) {
            ++id;
            QVERIFY(folder.exec(QStringLiteral("insert into wj(id,bh,mc,lx,fz,scr,dx) values (%1,'%2','f%1','txt','%3','%4','1BYTE')")
                                    .arg(id)
                                    .arg(QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2]))));
            // Digests are short made-up texts put straight into wjzy; the rows have no contents,
            // so the sets can come only from these records.
            QVERIFY(folder.exec(QStringLiteral("insert into wjzy(id,zy) values (%1,'%2')").arg(id).arg(QString::fromUtf8(r[3]))));
        }
        TwinViewer viewer;
        viewer.operatorName = QStringLiteral("张三");
        viewer.seesEveryOwner = everyOwner;
        viewer.closedGroups = closed;
        QList<QList<ContentTwin>> found;
        QVERIFY(ReadContentTwinSets(folder.db(), viewer, &found));
        // Turns the sets into text, with commas within a set and bars between sets. The comparison
        // is exact, so the order of files and of sets is checked as well.
        QStringList text;
        for (const auto& set : found) {
            QStringList ids;
            for (const ContentTwin& t : set)
                ids.append(QString::number(t.id));
            text.append(ids.join(','));
        }
        QCOMPARE(text.join('|'), sets);
        ContentTwin first;
        // This lookup takes no viewer, so it applies no operator's limits. Files 3 and 4 both have
        // bb, and the one with the lower id is expected.
        QVERIFY(FindContentTwin(folder.db(), QStringLiteral("bb"), &first));
        QCOMPARE(first.bh, QStringLiteral("0000000003"));
        QVERIFY(!FindContentTwin(folder.db(), QStringLiteral("dd"), &first));
    }
};

// The panel is made of widgets, so this needs a full application, unlike a test of the service
// alone.
QTEST_MAIN(ContentTwinsTest)
#include "test_content_twins.moc"
