#pragma once
// The SHA-256 digest of every stored file's contents, kept in wjzy(id, zy)
// beside its row: written in the transaction that stores the contents (in
// the row or as the outside copy), checked whenever the contents are read
// whole, so damaged bytes are never handed on as the stored file. Digests
// are taken while the bytes stream past (DigestReader, DigestWriter), never
// from a whole file in memory. A row stored before digests were kept gets
// one the first time its contents are read whole.

#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <memory>
#include <optional>

namespace mx {

class DocumentDatabase;

// A running SHA-256 (OpenSSL's, which uses the processor's SHA instructions
// where there are any: about ten times the speed of a plain implementation).
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    void Add(QByteArrayView bytes);
    // The digest of everything added so far, as 64 hexadecimal digits.
    QString Hex() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Reads from a source device and takes the digest of what it hands out.
// Not sequential when the source is not, with the source's size.
class DigestReader : public QIODevice {
public:
    explicit DigestReader(QIODevice& source);
    bool isSequential() const override { return source_.isSequential(); }
    qint64 size() const override { return source_.size(); }
    bool waitForReadyRead(int msecs) override { return source_.waitForReadyRead(msecs); }
    // The digest of every byte read so far, as 64 hexadecimal digits.
    QString Digest() const;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QIODevice& source_;
    Sha256 hash_;
};

// Passes writes on to a target device and takes the digest of them.
class DigestWriter : public QIODevice {
public:
    explicit DigestWriter(QIODevice& target);
    QString Digest() const;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    QIODevice& target_;
    Sha256 hash_;
};

// The digest of a file read in chunks; empty when it cannot be read.
QString FileDigest(const QString& path);
// The digest of bytes in memory.
QString DigestOf(QByteArrayView bytes);

// "select zy from wjzy where id=?": the stored digest, nullopt when the
// row has none (or the table cannot be read).
std::optional<QString> StoredDigest(DocumentDatabase& db, qint64 id);
// Sets the row's digest: "delete from wjzy where id=?", then "insert into
// wjzy(id,zy) values (?,?)". Runs in the
// caller's transaction when there is one, else in its own.
bool StoreDigest(DocumentDatabase& db, qint64 id, const QString& digest);

// What a whole read of the contents found.
enum class DigestCheck {
    Sound,       // the bytes match the stored digest
    Recorded,    // the row had no digest; the one of these bytes is stored now
    Unrecorded,  // the row has no digest and none was stored (reading only)
    Damaged,     // the bytes differ from the stored digest
    Unreadable,  // the bytes could not be read
};
// Compares a digest taken from the contents with the row's. A row without
// one gets this digest when record is true.
DigestCheck CompareDigest(DocumentDatabase& db, qint64 id, const QString& digest, bool record = true);
// The same for the outside copy at path, read whole.
DigestCheck CheckOutsideCopy(DocumentDatabase& db, qint64 id, const QString& path, bool record = true);

// The message for contents that differ from their digest.
QString DamagedContentsText(const QString& bh, const QString& fileName);

}  // namespace mx
