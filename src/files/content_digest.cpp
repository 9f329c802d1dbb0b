/*
 * Computes SHA-256 digests with OpenSSL and keeps them in the wjzy table. Sha256 does the hashing
 * for the two stream wrappers, FileDigest and DigestOf. A digest then goes to CompareDigest, which
 * looks up the row's own through StoredDigest and may save a missing one through StoreDigest. An
 * empty string stands for a digest that could not be taken, and both CompareDigest and StoreDigest
 * turn it away.
 */
#include "files/content_digest.h"

#include "db/document_database.h"
#include "db/first_row.h"

#include <QDebug>
#include <QFile>

#include <openssl/evp.h>

namespace mx {

namespace {

constexpr qint64 kChunk = 1 << 20;

}  // namespace

struct Sha256::State {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    ~State() { EVP_MD_CTX_free(ctx); }
};

Sha256::Sha256() : state_(std::make_unique<State>())
{
    EVP_DigestInit_ex(state_->ctx, EVP_sha256(), nullptr);
}

// Defined here because unique_ptr needs the complete State to delete it.
Sha256::~Sha256() = default;

void Sha256::Add(QByteArrayView bytes)
{
    if (!bytes.isEmpty())
        EVP_DigestUpdate(state_->ctx, bytes.data(), size_t(bytes.size()));
}

QString Sha256::Hex() const
{
    // The running state stays as it is: the digest is taken from a copy.
    EVP_MD_CTX* copy = EVP_MD_CTX_new();
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // Finalising ends a context, so doing it on the copy lets Add go on afterwards. The 32 bytes
    // become 64 lower-case digits.
    const bool ok = copy && EVP_MD_CTX_copy_ex(copy, state_->ctx) == 1 && EVP_DigestFinal_ex(copy, out, &size) == 1;
    EVP_MD_CTX_free(copy);
    return ok ? QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(out), int(size)).toHex()) : QString();
}

DigestReader::DigestReader(QIODevice& source) : source_(source)
{
    // Unbuffered, since read-ahead would put bytes into the digest that the caller has not been
    // handed.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 DigestReader::readData(char* data, qint64 maxSize)
{
    const qint64 got = source_.read(data, maxSize);
    if (got > 0)
        hash_.Add(QByteArrayView(data, got));
    else if (got < 0)
        setErrorString(source_.errorString());
    return got;
}

QString DigestReader::Digest() const
{
    return hash_.Hex();
}

DigestWriter::DigestWriter(QIODevice& target) : target_(target)
{
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 DigestWriter::writeData(const char* data, qint64 size)
{
    const qint64 written = target_.write(data, size);
    // Counts only what the target accepted: if it takes 10 of 16 bytes, those 10 are hashed.
    if (written > 0)
        hash_.Add(QByteArrayView(data, written));
    if (written != size)
        setErrorString(target_.errorString());
    return written;
}

QString DigestWriter::Digest() const
{
    return hash_.Hex();
}

QString FileDigest(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    Sha256 hash;
    // At least one byte, because a zero-length read would look like the end of the file. A
    // 300-byte file gets a 300-byte buffer, a 3 MiB file one of 1 MiB.
    QByteArray buffer(int(qMin<qint64>(qMax<qint64>(file.size(), 1), kChunk)), Qt::Uninitialized);
    for (;;) {
        const qint64 got = file.read(buffer.data(), buffer.size());
        // A digest of the part read so far must not pass for the whole file's.
        if (got < 0)
            return {};
        if (got == 0)
            break;
        hash.Add(QByteArrayView(buffer.constData(), got));
    }
    return hash.Hex();
}

QString DigestOf(QByteArrayView bytes)
{
    Sha256 hash;
    hash.Add(bytes);
    return hash.Hex();
}

std::optional<QString> StoredDigest(DocumentDatabase& db, qint64 id)
{
    FirstRow row(db, QStringLiteral("select zy from wjzy where id=?"), {QString::number(id)});
    if (!row.there())
        return std::nullopt;
    // Lower case to match Hex(), as CompareDigest compares the texts exactly.
    const QString digest = db.ReadText(row.handle, 1).trimmed().toLower();
    if (digest.isEmpty())
        return std::nullopt;
    return digest;
}

// Upper-case digits are refused too, since toHex() gives lower case. In a caller's transaction, a
// false result leaves the rollback to the caller, and the delete may already have run.
bool StoreDigest(DocumentDatabase& db, qint64 id, const QString& digest)
{
    const bool own = !db.InTransaction();
    if (own && !db.BeginTrans())
        return false;
    const QString key = QString::number(id);
    // The digest is hexadecimal digits only; anything else is refused.
    bool ok = digest.size() == 64 && QByteArray::fromHex(digest.toLatin1()).toHex() == digest.toLatin1()
              && db.ExecuteSql(QStringLiteral("delete from wjzy where id=?"), {key})
              && db.ExecuteSql(QStringLiteral("insert into wjzy(id,zy) values (?,?)"), {key, digest});
    if (!ok)
        qWarning().noquote() << "[Digest] the digest of row" << id << "cannot be stored:" << db.LastError();
    if (own) {
        ok = ok && db.CommitTrans();
        if (!ok)
            db.RollbackTrans();
    }
    return ok;
}

DigestCheck CompareDigest(DocumentDatabase& db, qint64 id, const QString& digest, bool record)
{
    // Tested first, or an unreadable file would be reported as damaged.
    if (digest.isEmpty())
        return DigestCheck::Unreadable;
    const std::optional<QString> stored = StoredDigest(db, id);
    if (stored)
        return *stored == digest ? DigestCheck::Sound : DigestCheck::Damaged;
    if (record && StoreDigest(db, id, digest))
        return DigestCheck::Recorded;
    return DigestCheck::Unrecorded;
}

DigestCheck CheckOutsideCopy(DocumentDatabase& db, qint64 id, const QString& path, bool record)
{
    return CompareDigest(db, id, FileDigest(path), record);
}

QString DamagedContentsText(const QString& bh, const QString& fileName)
{
    return QStringLiteral("文件 ") + bh + QStringLiteral("，") + fileName
           + QStringLiteral(" 的内容已损坏（与保存时的校验值不符），不能使用!");
}

}  // namespace mx
