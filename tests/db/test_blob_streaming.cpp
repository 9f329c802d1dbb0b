// Stored contents streamed in and out in chunks, never whole in memory.

#include "db/password_hash.h"
#include "db_fixture.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

using mx::ZeroBlob;
using mx::testing::TempDatabase;

namespace {

// A file of `size` pseudo-random bytes; returns its SHA-256.
QByteArray WriteRandomFile(const QString& path, qint64 size)
{
    QFile f(path);
    // An empty result means failure. It cannot be mistaken for an empty file, whose SHA-256 is
    // still 32 bytes long.
    if (!f.open(QIODevice::WriteOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The fixed seed gives the same bytes on every run.
    QRandomGenerator gen(11);
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    for (qint64 left = size; left > 0;) {
        // The generator fills 32-bit words: 65536 / 4 = 16384 of them cover the uninitialized
        // buffer exactly.
        gen.fillRange(reinterpret_cast<quint32*>(chunk.data()), chunk.size() / 4);
        // The last piece may be shorter: 3158073 bytes make 48 full chunks and a rest of 12345.
        // Only these n bytes are written and hashed.
        const qint64 n = qMin<qint64>(left, chunk.size());
        f.write(chunk.constData(), n);
        hash.addData(QByteArrayView(chunk.constData(), n));
        left -= n;
    }
    return hash.result();
}

QByteArray HashOfFile(const QString& path)
{
    QFile f(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The order of the conditions matters, since addData needs the open file, which it reads to
    // its end. An empty file succeeds too.
    if (!f.open(QIODevice::ReadOnly) || !hash.addData(&f))
        return {};
    return hash.result();
}

}  // namespace

class BlobStreamingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { mx::UseFastPasswordHashing(true); }

    // The sizes sit at the edges of the chunking: no chunk at all, a chunk barely begun, one that
    // ends with nothing left over (1048576 bytes), and three followed by a rest.
    void roundTripOfAMultiChunkFile_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::newRow("empty") << qint64(0);
        QTest::newRow("one byte") << qint64(1);
        QTest::newRow("exactly one chunk") << qint64(1 << 20);
        QTest::newRow("several chunks and a part") << qint64(3 * (1 << 20) + 12345);
    }

    void roundTripOfAMultiChunkFile()
    {
        QFETCH(qint64, size);
        TempDatabase t;
        // On the server, ddl turns the key into "bigserial primary key" and blob into "bytea".
        t.exec(t.ddl(QStringLiteral("create table wj(id integer primary key autoincrement, mc text, wj blob)")));
        const QString source = t.dir.filePath(QStringLiteral("source.bin"));
        const QByteArray digest = WriteRandomFile(source, size);
        QVERIFY(!digest.isEmpty());

        // One transaction spans the insert and the fill, so the row is never committed with only
        // its zeros.
        QVERIFY(t.db.BeginTrans());
        // The value gets its full length here, because WriteBlob fills an existing value and does
        // not resize it.
        t.exec(QStringLiteral("insert into wj(mc,wj) values ('a',?)"), {ZeroBlob{size}});
        const qint64 id = t.db.LastInsertId();
        QCOMPARE(t.db.BlobSize(QStringLiteral("wj"), QStringLiteral("wj"), id), size);
        QFile in(source);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QVERIFY2(t.db.WriteBlob(QStringLiteral("wj"), QStringLiteral("wj"), id, in), qPrintable(t.db.LastError()));
        QVERIFY(t.db.CommitTrans());

        const QString target = t.dir.filePath(QStringLiteral("target.bin"));
        QFile out(target);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QVERIFY2(t.db.ReadBlob(QStringLiteral("wj"), QStringLiteral("wj"), id, out), qPrintable(t.db.LastError()));
        // Closing flushes what QFile still buffers; without it the size and hash below could miss
        // the tail.
        out.close();
        QCOMPARE(QFileInfo(target).size(), size);
        QCOMPARE(HashOfFile(target), digest);

        // The same value read whole through a result set.
        const int h = t.db.OpenTable(QStringLiteral("select wj from wj where id=%1").arg(id));
        // A mistake that WriteBlob and ReadBlob make alike would cancel out in the file
        // comparison, but not here.
        QCOMPARE(QCryptographicHash::hash(t.db.ReadBytes(h, 1), QCryptographicHash::Sha256), digest);
        t.db.CloseTable(h);
    }

    // The source must be exactly as long as the stored value: against ten bytes, both eleven and
    // nine are refused.
    void writeNeedsTheSourceSize()
    {
        TempDatabase t;
        t.exec(t.ddl(QStringLiteral("create table wj(id integer primary key autoincrement, wj blob)")));
        t.exec(QStringLiteral("insert into wj(wj) values (?)"), {ZeroBlob{10}});
        const qint64 id = t.db.LastInsertId();
        QByteArray bytes(11, 'a');
        QBuffer longer(&bytes);
        QVERIFY(longer.open(QIODevice::ReadOnly));
        QVERIFY(!t.db.WriteBlob(QStringLiteral("wj"), QStringLiteral("wj"), id, longer));
        QVERIFY(!t.db.LastError().isEmpty());
        QByteArray shortBytes(9, 'a');
        QBuffer shorter(&shortBytes);
        QVERIFY(shorter.open(QIODevice::ReadOnly));
        QVERIFY(!t.db.WriteBlob(QStringLiteral("wj"), QStringLiteral("wj"), id, shorter));
        // Untouched: still ten zero bytes.
        const int h = t.db.OpenTable(QStringLiteral("select wj from wj"));
        // The test opens no transaction and rolls nothing back, so a refused WriteBlob must itself
        // leave the value as it was.
        QCOMPARE(t.db.ReadBytes(h, 1), QByteArray(10, '\0'));
        t.db.CloseTable(h);
    }

    void missingRowsAndColumns()
    {
        TempDatabase t;
        t.exec(t.ddl(QStringLiteral("create table wj(id integer primary key autoincrement, mc text, wj blob)")));
        // The first row of a fresh table gets id 1, so the calls with id 1 below fail for the
        // wrong name and not for a missing row.
        t.exec(QStringLiteral("insert into wj(mc,wj) values ('a',null)"));
        QByteArray sink;
        QBuffer out(&sink);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // A missing row gives -1, because 0 is the valid size of an empty value.
        QCOMPARE(t.db.BlobSize(QStringLiteral("wj"), QStringLiteral("wj"), 99), -1);
        QVERIFY(!t.db.ReadBlob(QStringLiteral("wj"), QStringLiteral("wj"), 99, out));
        QVERIFY(!t.db.ReadBlob(QStringLiteral("wj"), QStringLiteral("nope"), 1, out));
        QVERIFY(!t.db.ReadBlob(QStringLiteral("nope"), QStringLiteral("wj"), 1, out));
        QVERIFY(!t.db.LastError().isEmpty());
    }
};

QTEST_GUILESS_MAIN(BlobStreamingTest)
#include "test_blob_streaming.moc"
