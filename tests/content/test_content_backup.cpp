// Test runs: sqlite (a local archive's backup).
// The content index is part of the archive: a backup taken by mx_tool and
// restored into another program folder holds every text, an index that
// agrees with them and finds the same files, and the queue as it stood.
#include "program_folder.h"
#include "tool_run.h"

#include "content/content_index_store.h"

#include <QtTest>

namespace {

using mxtest::ToolRun;

// Runs mx_tool with the administrator's password in the environment, which the commands called
// with --operator Admin need in order to sign in without a prompt.
ToolRun tool(const QStringList& args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MX_OPERATOR_PASSWORD"), QString::fromUtf8(mxtest::kAdminPassword));
    return mxtest::RunTool(args, {}, env);
}

// One "name:text" line for each of the three files, or "name:queued" when no text is stored yet.
// The order is fixed, so the lists of two folders can be compared directly and 后来 is the last.
QStringList texts(mxtest::ProgramFolder& folder)
{
    QStringList rows;
    for (const QString& mc : {QStringLiteral("合同"), QStringLiteral("纪要"), QStringLiteral("后来")}) {
        const qint64 id = folder.count(QStringLiteral("select id from wj where mc='%1'").arg(mc));
        const auto stored = mx::ReadFileText(folder.db(), id);
        rows << mc + QLatin1Char(':') + (stored ? stored->text : QStringLiteral("queued"));
    }
    return rows;
}

}  // namespace

class ContentBackupTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // A skip in initTestCase skips the whole class, and a failure here likewise keeps the test
        // below from running.
        if (mxtest::OnPostgres())
            QSKIP("a server archive is backed up by the server's tools");
        QVERIFY(QFileInfo(qEnvironmentVariable("MX_TOOL_EXE")).isExecutable());
    }

    void backupCarriesTheIndex()
    {
        mxtest::ProgramFolder folder;
        QVERIFY(folder.openSession());
        const QStringList sources{folder.writeSource(QStringLiteral("合同.txt"), "采购合同的违约金条款"),
                                  folder.writeSource(QStringLiteral("纪要.txt"), "会议纪要 penalty 2024")};
        const QString late = folder.writeSource(QStringLiteral("后来.txt"), "后来的文件");
        // The session is closed before the tool's processes work on the same folder, and is opened
        // again only after the backup and restore.
        folder.db().CloseDatabase();
        const QStringList import{QStringLiteral("import"), QStringLiteral("--operator"), QStringLiteral("Admin"),
                                 QStringLiteral("--create-groups"), folder.path(), QStringLiteral("档案")};
        // The order makes the mixed state: two files are imported and indexed, then the third
        // comes in after the indexing and stays in the queue.
        QCOMPARE(tool(QStringList(import) << sources).code, 0);
        QCOMPARE(tool({QStringLiteral("index"), folder.path(), QStringLiteral("--wait")}).code, 0);
        QCOMPARE(tool(QStringList(import) << late).code, 0);  // queued at the backup's moment

        QTemporaryDir place;
        const QString target = place.path() + QStringLiteral("/备份");
        ToolRun run = tool({QStringLiteral("backup"), QStringLiteral("--operator"), QStringLiteral("Admin"), folder.path(), target});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        // The second folder is restored before a session is opened on it, so what the test reads
        // there comes from the backup.
        mxtest::ProgramFolder second;
        run = tool({QStringLiteral("restore"), QStringLiteral("--operator"), QStringLiteral("Admin"), second.path(), target});
        QVERIFY2(run.code == 0, qPrintable(run.err));

        QVERIFY(folder.reopen());
        QVERIFY(second.openSession());
        const QStringList before = texts(folder);
        // Makes sure the third file was really still waiting. If it had been indexed already, the
        // comparison of the two folders would say nothing about the queue.
        QCOMPARE(before.last(), QStringLiteral("后来:queued"));
        QCOMPARE(texts(second), before);
        QCOMPARE(mx::QueuedFileCount(second.db()), 1);
        // The index agrees with the texts it was built from, and finds.
        QVERIFY(second.exec(QStringLiteral("insert into nrwbsy(nrwbsy, rank) values ('integrity-check', 1)")));
        // Each term is in exactly one indexed text. PENALTY is stored in lower case, so finding it
        // also shows that case is ignored.
        for (const char* term : {"违约金", "PENALTY", "纪要"})
            QCOMPARE(int(mx::FindFilesByContent(second.db(), QString::fromUtf8(term), QStringLiteral("Admin"), true, {}).size()),
                     1);
        // The result may be empty when the check itself cannot run, so it is tested before ok() is
        // asked.
        const auto check = mx::CheckContentIndex(second.db());
        QVERIFY(check && check->ok());
    }
};

QTEST_MAIN(ContentBackupTest)
#include "test_content_backup.moc"
