// Test runs: sqlite (the extractor reads files, no archive).
// The extractor program costs a bad file only that file: one that keeps it
// waiting runs out of its time and the next file is read by a new program;
// a package that unpacks to more than the limit is refused.

#include "content/extractor_client.h"
#include "content_fixtures.h"

#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class ExtractorTest : public QObject {
    Q_OBJECT

private slots:
    void hangingFileTimesOut()
    {
        QTemporaryDir dir;
        // A named pipe with no writer: opening it never returns.
        const QString fifo = dir.filePath(QStringLiteral("never"));
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const QString text = dir.filePath(QStringLiteral("a.txt"));
        QVERIFY(mxtest::WriteBytes(text, QStringLiteral("违约金 after").toUtf8()));
        mx::ExtractorClient client(mx::ExtractorLimits{1500, 0});
        client.Send({fifo, text});
        const std::vector<mx::ExtractedText> results = client.Receive();
        QCOMPARE(int(results.size()), 2);
        QCOMPARE(int(results[0].state), int(mx::TextState::Failed));
        QVERIFY2(results[0].reason.startsWith(QStringLiteral("timed out")), qPrintable(results[0].reason));
        QCOMPARE(int(results[1].state), int(mx::TextState::Text));
        QCOMPARE(results[1].text, QStringLiteral("违约金 after"));
    }

    void packageUnpackingTooFarIsRefused()
    {
        QTemporaryDir dir;
        const QString bomb = dir.filePath(QStringLiteral("bomb.docx"));
        QVERIFY(mxtest::WriteZip(bomb, {{QStringLiteral("word/document.xml"), QByteArray(70 << 20, ' ')}}));
        mx::ExtractorClient client;
        const mx::ExtractedText result = client.Extract(bomb);
        QCOMPARE(int(result.state), int(mx::TextState::Failed));
        QVERIFY2(result.reason.startsWith(QStringLiteral("too large")), qPrintable(result.reason));
    }

    void missingProgramIsAReason()
    {
        const QByteArray program = qgetenv("MX_EXTRACT_EXE");
        qputenv("MX_EXTRACT_EXE", "/nonexistent/mx_extract");
        mx::ExtractorClient client;
        const mx::ExtractedText result = client.Extract(QStringLiteral("/etc/hostname"));
        qputenv("MX_EXTRACT_EXE", program);
        QCOMPARE(int(result.state), int(mx::TextState::Failed));
        QVERIFY2(result.reason.contains(QStringLiteral("missing")), qPrintable(result.reason));
    }
};

QTEST_MAIN(ExtractorTest)
#include "test_extractor.moc"
