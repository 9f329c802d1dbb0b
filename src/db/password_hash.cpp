#include "db/password_hash.h"

#include <sodium.h>

#include <atomic>
#include <mutex>

namespace mx {

namespace {

std::atomic<bool> g_fastHashing{false};
std::atomic<bool> g_failHashing{false};

bool EnsureSodium()
{
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = sodium_init() >= 0; });
    return ready;
}

}  // namespace

void UseFastPasswordHashing(bool fast)
{
    g_fastHashing = fast;
}

void FailPasswordHashing(bool fail)
{
    g_failHashing = fail;
}

// Returns the Argon2id string form (salt and limits inside), or an empty text
// when hashing is impossible (libsodium not usable, out of memory). Callers
// must treat an empty result as a failure: an empty stored value would be
// read back as a clear-text empty password.
QString HashPassword(const QString& password)
{
    if (g_failHashing || !EnsureSodium())
        return {};
    const QByteArray utf8 = password.toUtf8();
    const bool fast = g_fastHashing;
    const unsigned long long ops = fast ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const size_t mem = fast ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()), ops, mem) != 0)
        return {};
    return QString::fromLatin1(out);
}

bool IsHashedPassword(const QString& stored)
{
    return stored.startsWith(QLatin1String("$argon2id$")) || stored.startsWith(QLatin1String("$argon2i$"));
}

bool PasswordMatches(const QString& typed, const QString& stored)
{
    if (!IsHashedPassword(stored))
        return typed == stored;  // an older clear-text value
    if (!EnsureSodium())
        return false;
    const QByteArray digest = stored.toLatin1();
    const QByteArray utf8 = typed.toUtf8();
    return crypto_pwhash_str_verify(digest.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size()))
           == 0;
}

}  // namespace mx
