// The typed operations on the files' contents, on either backend: bytes
// streamed in and out in chunks under a key, replaced, sized, moved and
// dropped, a key without contents told apart from a failure, and the
// statements of the file store, which named a contents column of wj, on
// the layout the backend writes itself.

#include "db/password_hash.h"
#include "db_fixture.h"
#include "files/content_digest.h"
#include "files/file_store.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

using mx::testing::TempDatabase;

namespace {

// A file of `size` pseudo-random bytes; returns its SHA-256.
QByteArray WriteRandomFile(const QString& path, qint64 size, quint32 seed = 11)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QRandomGenerator gen(seed);
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    for (qint64 left = size; left > 0;) {
        gen.fillRange(reinterpret_cast<quint32*>(chunk.data()), chunk.size() / 4);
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
    if (!f.open(QIODevice::ReadOnly) || !hash.addData(&f))
        return {};
    return hash.result();
}

QByteArray Read(mx::DocumentDatabase& db, qint64 key, bool* none = nullptr)
{
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    if (!db.ReadContents(key, out, none))
        return QByteArrayLiteral("<failed>");
    return bytes;
}

qint64 AddRow(TempDatabase& t, const QString& mc)
{
    t.exec(QStringLiteral("insert into wj(xh,bh,mc,fz,lx) values (1,'0000000001',?,'组','bin')"), {mc});
    return t.db.LastInsertId();
}

}  // namespace

class ContentsOperationsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { mx::UseFastPasswordHashing(true); }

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
        TempDatabase t(QStringLiteral("pw"), TempDatabase::Prepared);
        const QString source = t.dir.filePath(QStringLiteral("source.bin"));
        const QByteArray digest = WriteRandomFile(source, size);
        QVERIFY(!digest.isEmpty());

        QVERIFY(t.db.BeginTrans());
        const qint64 id = AddRow(t, QStringLiteral("a"));
        QFile in(source);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QVERIFY2(t.db.StoreContents(id, in, size), qPrintable(t.db.LastError()));
        QVERIFY(t.db.CommitTrans());
        QCOMPARE(t.db.ContentsSize(id), size);

        const QString target = t.dir.filePath(QStringLiteral("target.bin"));
        QFile out(target);
        QVERIFY(out.open(QIODevice::WriteOnly));
        bool none = true;
        QVERIFY2(t.db.ReadContents(id, out, &none), qPrintable(t.db.LastError()));
        QVERIFY(!none);
        out.close();
        QCOMPARE(QFileInfo(target).size(), size);
        QCOMPARE(HashOfFile(target), digest);
    }

    // A source of another size than the one given stores nothing: the key
    // keeps what it held once the transaction is rolled back.
    void storingNeedsTheSourceSize()
    {
        TempDatabase t(QStringLiteral("pw"), TempDatabase::Prepared);
        const qint64 id = AddRow(t, QStringLiteral("a"));
        QVERIFY(t.db.PutContents(id, QByteArray(10, 'k')));
        for (const int size : {11, 9}) {
            QByteArray bytes(size, 'a');
            QBuffer source(&bytes);
            QVERIFY(source.open(QIODevice::ReadOnly));
            QVERIFY(t.db.BeginTrans());
            QVERIFY(!t.db.StoreContents(id, source, 10));
            QVERIFY(!t.db.LastError().isEmpty());
            QVERIFY(t.db.RollbackTrans());
            QCOMPARE(Read(t.db, id), QByteArray(10, 'k'));
        }
    }

    // Replacing takes the digest away, a change of other columns keeps it;
    // a key moves (a version's -id) and is dropped; a key that holds none
    // reads as none, not as a failure.
    void replacedMovedDroppedAndNone()
    {
        TempDatabase t(QStringLiteral("pw"), TempDatabase::Prepared);
        const qint64 id = AddRow(t, QStringLiteral("a"));
        bool none = false;
        QCOMPARE(Read(t.db, id, &none), QByteArray());
        QVERIFY(none);
        QCOMPARE(t.db.ContentsSize(id), 0);
        QCOMPARE(Read(t.db, 999, &none), QByteArray());
        QVERIFY(none);

        QVERIFY(t.db.PutContents(id, QByteArray("first")));
        QVERIFY(mx::StoreDigest(t.db, id, mx::DigestOf("first")));
        t.exec(QStringLiteral("update wj set mc='b' where id=?"), {QString::number(id)});
        QVERIFY(mx::StoredDigest(t.db, id));
        QVERIFY(t.db.PutContents(id, QByteArray("second")));
        QVERIFY(!mx::StoredDigest(t.db, id));
        QCOMPARE(Read(t.db, id, &none), QByteArray("second"));
        QVERIFY(!none);
        QCOMPARE(t.db.ContentsSize(id), 6);

        QVERIFY(t.db.BeginTrans());
        QVERIFY(t.db.MoveContents(id, -id));
        QVERIFY(t.db.PutContents(id, QByteArray("third")));
        QVERIFY(t.db.CommitTrans());
        QCOMPARE(Read(t.db, -id), QByteArray("second"));
        QCOMPARE(Read(t.db, id), QByteArray("third"));
        QVERIFY(t.db.DropContents(-id));
        QCOMPARE(Read(t.db, -id, &none), QByteArray());
        QVERIFY(none);

        // Deleting the row takes its contents with it.
        t.exec(QStringLiteral("delete from wj where id=?"), {QString::number(id)});
        QCOMPARE(Read(t.db, id, &none), QByteArray());
        QVERIFY(none);
    }

    // The store's insert and update, which named the contents column of wj
    // and were cut apart at run time: the bytes go where the backend keeps
    // them, the row's columns stay as given, an outside copy keeps none.
    void theFileStoreWritesTheLayout()
    {
        TempDatabase t(QStringLiteral("pw"), TempDatabase::Prepared);
        const QString source = t.dir.filePath(QStringLiteral("合同.pdf"));
        const QByteArray digest = WriteRandomFile(source, 70000, 5);
        mx::FileFields fields{QStringLiteral("0000000001"), QStringLiteral("合同"), QString(), QStringLiteral("pdf"),
                              QStringLiteral("68.36KB"), {QStringLiteral("O'Brien")}, QStringLiteral("备注")};
        mx::StoredContents contents;
        contents.sourcePath = source;
        contents.size = 70000;
        qint64 id = 0;
        QCOMPARE(mx::InsertFile(t.db, fields, contents, QStringLiteral("1"), QStringLiteral("Admin"),
                                QStringLiteral("2024-05-01 09:30:00"), &id),
                 mx::InsertResult::Stored);
        QCOMPARE(t.scalar(QStringLiteral("select b1 from wj where id=%1").arg(id)).toString(), QStringLiteral("O'Brien"));
        QCOMPARE(t.db.ContentsSize(id), 70000);
        QCOMPARE(QCryptographicHash::hash(Read(t.db, id), QCryptographicHash::Sha256), digest);
        QCOMPARE(mx::StoredDigest(t.db, id).value_or(QString()), QString::fromLatin1(digest.toHex()));

        // Changed to an outside copy: the row keeps no bytes.
        const QString outside = t.dir.filePath(QStringLiteral("outside.bin"));
        WriteRandomFile(outside, 2000, 6);
        mx::StoredContents moved;
        moved.lj = outside;
        moved.size = 2000;
        QCOMPARE(mx::UpdateFile(t.db, id, fields, moved, QStringLiteral("Admin"), QStringLiteral("2024-05-02 09:30:00")),
                 mx::UpdateResult::Stored);
        QCOMPARE(Read(t.db, id), QByteArray());
        QCOMPARE(t.scalar(QStringLiteral("select lj from wj where id=%1").arg(id)).toString(), outside);
        QCOMPARE(mx::StoredDigest(t.db, id).value_or(QString()), QString::fromLatin1(HashOfFile(outside).toHex()));
    }
};

QTEST_GUILESS_MAIN(ContentsOperationsTest)
#include "test_contents_operations.moc"
