// mx_tool list --content, run as the built program: the rows whose text
// holds the term, with the snippet as a column (tsv) or a key (json), the
// other conditions of the list still applied.
#include "program_folder.h"
#include "tool_run.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

using mxtest::ToolRun;

// Each run here is by the administrator and without input, so the rights and ownership limits play
// no part in the results.
ToolRun tool(const QStringList& args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MX_OPERATOR_PASSWORD"), QString::fromUtf8(mxtest::kAdminPassword));
    return mxtest::RunTool(args, {}, env);
}

}  // namespace

class ToolListContentTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY(QFileInfo(qEnvironmentVariable("MX_TOOL_EXE")).isExecutable()); }

    // The order matters: import, then index, then list, since the search reads what the index run
    // took from the files. The later list calls change nothing and can be reordered.
    void listsByContents()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        const QString contract = folder.writeSource(QStringLiteral("采购合同.txt"), "甲乙双方约定：违约金为合同总额的百分之五。");
        // The line break splits the term 违约金, so a search for it must match across the break. The
        // Latin word at the end serves the test of upper and lower case.
        const QString minutes = folder.writeSource(QStringLiteral("会议纪要.txt"), "会议讨论了违约\n金的比例 penalty");
        // Contains none of the search terms. It shares a group with the contract, so it would show
        // up if the group condition replaced the content condition.
        const QString other = folder.writeSource(QStringLiteral("通知.txt"), "放假通知");
        // Closes the test's own connection before the tool opens the database from another
        // process. From here on the checks use the tool's output alone.
        folder.db().CloseDatabase();
        ToolRun run = tool({QStringLiteral("import"), QStringLiteral("--operator"), QStringLiteral("Admin"),
                            QStringLiteral("--create-groups"), folder.path(), QStringLiteral("合同"), contract, other});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        run = tool({QStringLiteral("import"), QStringLiteral("--operator"), QStringLiteral("Admin"),
                    QStringLiteral("--create-groups"), folder.path(), QStringLiteral("会议"), minutes});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        // --wait holds the call until the indexing is done; without it the list below could run
        // before the texts are searchable.
        run = tool({QStringLiteral("index"), folder.path(), QStringLiteral("--wait")});
        QVERIFY2(run.code == 0, qPrintable(run.err));

        // Each run appends its options to a fresh copy of this list, so none carries over to the
        // next.
        const QStringList list{QStringLiteral("list"), QStringLiteral("--operator"), QStringLiteral("Admin"), folder.path()};
        run = tool(QStringList(list) << QStringLiteral("--content") << QStringLiteral("违约金"));
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QStringList lines = run.lines();
        // The title line and two rows: the contract and the minutes.
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.first().split(u'\t').last(), QStringLiteral("文件内容"));
        QStringList snippets;
        for (const QString& line : lines.mid(1))
            snippets << line.split(u'\t').last();
        // The test does not rely on an order of the rows, so it sorts the snippets by character
        // code, which puts 会 (U+4F1A) before 甲 (U+7532).
        snippets.sort();
        // The brackets 【】 mark the match. The line break inside it comes out as a space, which
        // also keeps each file on a single tsv line.
        QCOMPARE(snippets, (QStringList{QStringLiteral("会议讨论了【违约 金】的比例 penalty"),
                                        QStringLiteral("甲乙双方约定：【违约金】为合同总额的百分之五。")}));
        QVERIFY2(run.err.contains(QStringLiteral("2 file(s)")), qPrintable(run.err));

        // With the group's condition; json.
        run = tool(QStringList(list) << QStringLiteral("--content=PENALTY") << QStringLiteral("--format=json"));
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QJsonArray rows = QJsonDocument::fromJson(run.out.toUtf8()).array();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).toObject().value(QStringLiteral("mc")).toString(), QStringLiteral("会议纪要"));
        // The match ignores case, yet the snippet keeps the spelling of the file. 违约 金 has no
        // brackets this time, as it is not the term searched for.
        QCOMPARE(rows.at(0).toObject().value(QStringLiteral("snippet")).toString(),
                 QStringLiteral("会议讨论了违约 金的比例 【penalty】"));
        // 违约 occurs in both the contract and the minutes, so the single row left proves that the
        // group condition is applied as well.
        run = tool(QStringList(list) << QStringLiteral("--content") << QStringLiteral("违约") << QStringLiteral("--group")
                                     << QStringLiteral("合同") << QStringLiteral("--format=json"));
        rows = QJsonDocument::fromJson(run.out.toUtf8()).array();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).toObject().value(QStringLiteral("mc")).toString(), QStringLiteral("采购合同"));
        // A term that occurs in no file is an empty result and not an error.
        run = tool(QStringList(list) << QStringLiteral("--content") << QStringLiteral("罚款"));
        QCOMPARE(run.code, 0);
        QCOMPARE(run.lines().size(), 1);  // the titles only
    }
};

QTEST_MAIN(ToolListContentTest)
#include "test_tool_list_content.moc"
