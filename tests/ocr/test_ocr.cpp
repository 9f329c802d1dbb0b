// Scans are read into the content index: notices rendered at 300 dpi as
// PNG, JPEG, TIFF and an image-only PDF, one turned by 90°, one speckled,
// are each found by a two-character term, their reason telling the pages
// and the confidence; the pages of a long scan are reported as they are
// done; the settings turn recognition off and on again and queue what they
// affect; a damaged picture is recorded with its reason.

#include "../content/content_fixtures.h"
#include "../content/indexed_rows.h"
#include "../db/db_fixture.h"
#include "content/content_index_store.h"
#include "content/content_indexer.h"
#include "content/ocr_settings.h"
#include "db/content_match.h"
#include "db/password_hash.h"
#include "ocr_fixtures.h"

#include <QTest>

using mx::testing::TempDatabase;

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A small page: OCR is slow under the sanitizer.
mxtest::ScanOptions Small(int rotation = 0, double noise = 0)
{
    mxtest::ScanOptions o;
    o.lines = 2;
    o.width = 1250;
    o.height = 360;
    o.rotation = rotation;
    o.noise = noise;
    return o;
}

struct Scan {
    const char* name;
    const char* format;
    int rotation;
    double noise;
    const char* term;  // two characters of its first line
};

const Scan kScans[] = {
    {"notice.png", "png", 0, 0, "归档"},     {"notice.jpg", "jpg", 0, 0, "归档"},
    {"notice.tiff", "tiff", 0, 0, "归档"},   {"scan.pdf", "pdf", 0, 0, "归档"},
    {"turned.png", "png", 90, 0, "归档"},    {"speckled.png", "png", 0, 0.004, "归档"},
};

}  // namespace

class OcrTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempDatabase> db_;
    QTemporaryDir files_;
    std::unique_ptr<mxtest::IndexedRows> rows_;  // fixture name -> row

    qint64 addRow(const QString& name, const QByteArray& bytes) { return rows_->add(name, bytes); }
    qint64 found(const QString& term, qint64 id) { return rows_->found(term, id); }
    void indexAll() { rows_->indexAll(60000); }

private slots:
    void initTestCase()
    {
        mx::UseFastPasswordHashing(true);
        db_ = std::make_unique<TempDatabase>(QStringLiteral("pw"), TempDatabase::Prepared);
        rows_ = std::make_unique<mxtest::IndexedRows>(*db_);
        const QStringList lines = mxtest::NoticeLines(2, 0);
        QVERIFY(lines.front().contains(QStringLiteral("归档")));
        for (const Scan& scan : kScans) {
            const QString path = files_.filePath(QString::fromLatin1(scan.name));
            QVERIFY2(mxtest::WriteScan(mxtest::NoticeImage(lines, Small(scan.rotation, scan.noise)), path, scan.format),
                     scan.name);
            addRow(QString::fromLatin1(scan.name), ReadAll(path));
        }
        // A picture cut short after its header.
        addRow(QStringLiteral("cut.png"), QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + QByteArray(64, '\0'));
        indexAll();
    }

    void foundByATwoCharacterTerm_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("term");
        for (const Scan& scan : kScans)
            QTest::newRow(scan.name) << QString::fromLatin1(scan.name) << QString::fromUtf8(scan.term);
    }

    void foundByATwoCharacterTerm()
    {
        QFETCH(QString, name);
        QFETCH(QString, term);
        const qint64 id = rows_->id(name);
        const auto stored = mx::ReadFileText(db_->db, id);
        QVERIFY(stored);
        QVERIFY2(stored->state == mx::TextState::Text, qPrintable(stored->reason));
        QVERIFY2(found(term, id) == 1, qPrintable(stored->text));
        QVERIFY2(found(QStringLiteral("Contracts"), id) == 1, qPrintable(stored->text));
        QVERIFY2(stored->reason.startsWith(QStringLiteral("OCR: 1 pages, mean confidence ")), qPrintable(stored->reason));
        QVERIFY2(stored->reason.section(QLatin1Char(' '), -1).chopped(1).toInt() >= 50, qPrintable(stored->reason));
    }

    void damagedPictureHasItsReason()
    {
        const auto cut = mx::ReadFileText(db_->db, rows_->id(QStringLiteral("cut.png")));
        QVERIFY(cut);
        QCOMPARE(int(cut->state), int(mx::TextState::Failed));
        QVERIFY2(cut->reason.startsWith(QStringLiteral("OCR failed: ")), qPrintable(cut->reason));
    }

    void pagesAreReportedAndLimited()
    {
        // Three pages, a limit of two: two are read, the progress counts them.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("three.pdf"));
        QList<QImage> pages;
        for (int page = 0; page < 3; ++page)
            pages << mxtest::NoticeImage(mxtest::NoticeLines(2, quint32(page)), Small());
        QVERIFY(mxtest::WriteScanPdf(pages, path));
        mx::OcrSettings settings;
        settings.pageLimit = 2;
        mx::ExtractorClient client(mx::ExtractorLimits{60000, qint64(2) << 30, mx::OcrArguments(settings)});
        QList<QPair<int, int>> reported;
        client.SetPageProgress([&](int done, int total) { reported.append({done, total}); });
        const mx::ExtractedText text = client.Extract(path);
        QVERIFY2(text.state == mx::TextState::Text, qPrintable(text.reason));
        QCOMPARE(reported, (QList<QPair<int, int>>{{1, 2}, {2, 2}}));
        QVERIFY2(text.reason.startsWith(QStringLiteral("OCR: 2 pages")), qPrintable(text.reason));
        QVERIFY2(text.reason.endsWith(QStringLiteral("1 pages over the limit not read")), qPrintable(text.reason));
    }

    void settingsQueueWhatTheyAffect()
    {
        mx::OcrSettings off;
        off.enabled = false;
        QVERIFY(mx::StoreOcrSettings(db_->db, off));
        QCOMPARE(mx::ReadOcrSettings(db_->db), off);
        // The recognised files and the damaged picture, nothing else.
        QCOMPARE(mx::QueuedFileCount(db_->db), qint64(std::size(kScans)) + 1);
        indexAll();
        const qint64 png = rows_->id(QStringLiteral("notice.png"));
        QCOMPARE(found(QStringLiteral("归档"), png), 0);
        QCOMPARE(int(mx::ReadFileText(db_->db, png)->state), int(mx::TextState::NoText));
        // Storing the same again queues nothing; turning it on, all again.
        QVERIFY(mx::StoreOcrSettings(db_->db, off));
        QCOMPARE(mx::QueuedFileCount(db_->db), 0);
        QVERIFY(mx::StoreOcrSettings(db_->db, mx::OcrSettings{}));
        QCOMPARE(mx::QueuedFileCount(db_->db), qint64(std::size(kScans)) + 1);
    }

    void settingsAreCheckedAsRead()
    {
        // A language becomes a data file's name: nothing else than a name.
        const mx::OcrSettings read =
            mx::OcrSettingsFromArguments({QStringLiteral("--ocr-languages"), QStringLiteral("../../etc/x+eng"),
                                          QStringLiteral("--ocr-pages"), QStringLiteral("-3")});
        QCOMPARE(read.languages, QStringList{QStringLiteral("eng")});
        QCOMPARE(read.pageLimit, mx::OcrSettings{}.pageLimit);
    }
};

QTEST_MAIN(OcrTest)
#include "test_ocr.moc"
