// Older Word and Excel files are read by catdoc and xls2csv (found by their
// words with the other kinds in test_content_index); a presentation or
// another compound file is unsupported, a damaged one fails with its reason,
// and a reader that is missing or hangs costs that file only.

#include "../db/db_fixture.h"
#include "content/content_index_store.h"
#include "content/extractor_client.h"
#include "content/ole_text.h"
#include "content_fixtures.h"
#include "db/password_hash.h"
#include "indexed_rows.h"
#include "ole_fixtures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using mx::testing::TempDatabase;

namespace {

// Word ends each paragraph with a carriage return, so the lines are joined by one and the last
// line gets its own.
QString WordText()
{
    return mxtest::FixtureLines().join(QLatin1Char('\r')) + QLatin1Char('\r');
}

// Sets PATH for the programs started while it lives.
class SearchPath {
public:
    // The extractor and the readers it starts inherit this PATH, so the object has to exist before
    // the program is started. The tests declare it before their client, so it is destroyed after
    // the client and PATH comes back last.
    explicit SearchPath(const QByteArray& path) : saved_(qgetenv("PATH")) { qputenv("PATH", path); }
    ~SearchPath() { qputenv("PATH", saved_); }

private:
    QByteArray saved_;
};

// A process counts as gone when its /proc entry cannot be opened, or when its state is Z: killed,
// but not yet collected by its parent. A read that yields nothing gives false, and the polling
// caller asks again.
bool Gone(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    // The program name in parentheses may itself hold spaces or parentheses, so the search starts
    // from the last one. In "123 (catdoc) Z 1" that is index 11, and index 13 holds the state
    // letter.
    return line.mid(line.lastIndexOf(')') + 2, 1) == "Z";
}

}  // namespace

class OldOfficeTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempDatabase> db_;
    // Built from *db_ and declared after it, so it is destroyed first.
    std::unique_ptr<mxtest::IndexedRows> rows_;

private slots:
    void initTestCase()
    {
        mx::UseFastPasswordHashing(true);
        db_ = std::make_unique<TempDatabase>(QStringLiteral("pw"), TempDatabase::Prepared);
        rows_ = std::make_unique<mxtest::IndexedRows>(*db_);
        // The stream holds 100 filler bytes, so the reason expected for this file has to come
        // without reading any slides.
        rows_->add(QStringLiteral("slides.ppt"),
                   mxtest::CompoundFile({{QStringLiteral("PowerPoint Document"), QByteArray(100, 'x')}}));
        QByteArray cut = mxtest::WordDocument(WordText());
        // The 512-byte header and the 512 bytes after it stay, so the file still starts like a
        // compound file.
        cut.truncate(1024);  // the directory sector is gone
        rows_->add(QStringLiteral("cut.doc"), cut);
        // A Word stream without a file information block: catdoc gives up.
        rows_->add(QStringLiteral("nofib.doc"),
                   mxtest::CompoundFile({{QStringLiteral("WordDocument"), QByteArray(5000, 'x')}}));
        // At 608 bytes this is longer than a 512-byte header, so shortness alone cannot be why it
        // fails.
        rows_->add(QStringLiteral("garbage.xls"), QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, 'z'));
        // All files are added before this single run, and the data rows below only look at the
        // outcomes it stored.
        rows_->indexAll(20000);
    }

    void otherCompoundFilesFailWithTheirReason_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("presentation") << QStringLiteral("slides.ppt") << QStringLiteral("unsupported type: older Office document");
        QTest::newRow("cut short") << QStringLiteral("cut.doc") << QStringLiteral("damaged: ");
        // The reader's name in the prefix shows that the file got as far as catdoc; the other
        // damaged rows leave the rest of the reason open.
        QTest::newRow("unreadable to catdoc") << QStringLiteral("nofib.doc") << QStringLiteral("damaged: catdoc: ");
        QTest::newRow("no header") << QStringLiteral("garbage.xls") << QStringLiteral("damaged: ");
    }
    void otherCompoundFilesFailWithTheirReason()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        const auto stored = mx::ReadFileText(db_->db, rows_->id(name));
        // QVERIFY leaves the test on failure, so the lines below never dereference an empty
        // result.
        QVERIFY(stored);
        QCOMPARE(int(stored->state), int(mx::TextState::Failed));
        QVERIFY2(stored->reason.startsWith(reason), qPrintable(stored->reason));
    }

    void directoryNamesTheStreams()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.doc"));
        QVERIFY(mxtest::WriteBytes(path, mxtest::WordDocument(WordText())));
        QString error;
        // The list comparison also fixes the order: the root entry first, then the streams.
        QCOMPARE(mx::CompoundStreamNames(path, &error),
                 (QStringList{QStringLiteral("Root Entry"), QStringLiteral("WordDocument"), QStringLiteral("1Table")}));
    }

    // The path goes to the reader as one argument: no shell reads it.
    void pathIsOneArgument()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("-合同 a;b $(touch x) '.doc"));
        QVERIFY(mxtest::WriteBytes(path, mxtest::WordDocument(WordText())));
        // If a shell did run the "touch x" in the name, x would appear in the working directory.
        // Moving there before the extractor starts makes the last check look in the right place.
        QDir::setCurrent(dir.path());
        mx::ExtractorClient client;
        const mx::ExtractedText result = client.Extract(path);
        QVERIFY2(result.state == mx::TextState::Text, qPrintable(result.reason));
        QVERIFY(result.text.contains(QStringLiteral("penalty clause")));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("x"))));
    }

    void missingReaderIsAReasonAndTheRestGoOn()
    {
        QTemporaryDir dir;
        const QString doc = dir.filePath(QStringLiteral("a.doc"));
        const QString text = dir.filePath(QStringLiteral("a.txt"));
        QVERIFY(mxtest::WriteBytes(doc, mxtest::WordDocument(WordText())));
        QVERIFY(mxtest::WriteBytes(text, QStringLiteral("违约金 after").toUtf8()));
        // The folder holds only a.doc and a.txt, so no reader can be found through PATH, even
        // where catdoc is installed.
        const SearchPath empty(QFile::encodeName(dir.path()));
        mx::ExtractorClient client;
        client.Send({doc, text});
        const std::vector<mx::ExtractedText> results = client.Receive();
        QCOMPARE(int(results.size()), 2);
        QCOMPARE(int(results[0].state), int(mx::TextState::Failed));
        QCOMPARE(results[0].reason, QStringLiteral("catdoc is not installed"));
        QCOMPARE(results[1].text, QStringLiteral("违约金 after"));
    }

    // A reader that hangs runs out of the extractor's time and dies with it.
    void hangingReaderEndsWithTheExtractor()
    {
        QTemporaryDir dir;
        const QString doc = dir.filePath(QStringLiteral("a.doc"));
        QVERIFY(mxtest::WriteBytes(doc, mxtest::WordDocument(WordText())));
        const QString pidFile = dir.filePath(QStringLiteral("pid"));
        const QString reader = dir.filePath(QStringLiteral("catdoc"));
        // The script notes its process id before it hangs. With exec, sleep takes over that same
        // id; without it, sleep would be a child under another id and Gone would watch only the
        // shell.
        QVERIFY(mxtest::WriteBytes(reader, "#!/bin/sh\necho $$ > '" + QFile::encodeName(pidFile) + "'\nexec sleep 60\n"));
        // The search through PATH passes over a file that is not executable.
        QVERIFY(QFile::setPermissions(reader, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // The folder comes first, so the fake wins over an installed catdoc; the system folders
        // stay because the script needs sleep.
        const SearchPath fake(QFile::encodeName(dir.path()) + ":/usr/bin:/bin");
        // The cast matters: 2 << 30 is 2147483648, one more than a 32-bit int can hold.
        mx::ExtractorClient client(mx::ExtractorLimits{1500, qint64(2) << 30});
        const mx::ExtractedText result = client.Extract(doc);
        QCOMPARE(int(result.state), int(mx::TextState::Failed));
        QVERIFY2(result.reason.startsWith(QStringLiteral("timed out")), qPrintable(result.reason));
        QFile file(pidFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const qint64 pid = file.readAll().trimmed().toLongLong();
        // Text that is not a number converts to 0, and as /proc/0 does not exist, Gone would then
        // report success for a reader that never ran.
        QVERIFY(pid > 0);
        // The kill may take effect a moment after the result arrives, hence the polling. Five
        // seconds is well below the 60 of the sleep, so the reader cannot pass by ending on its
        // own.
        QTRY_VERIFY_WITH_TIMEOUT(Gone(pid), 5000);
    }
};

QTEST_MAIN(OldOfficeTest)
#include "test_old_office.moc"
