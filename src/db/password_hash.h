#pragma once
// Stored passwords: libsodium's Argon2id string form. A stored value that is
// not in that form is an older clear-text password and is compared as text.

#include <QString>

namespace mx {

QString HashPassword(const QString& password);
bool IsHashedPassword(const QString& stored);
bool PasswordMatches(const QString& typed, const QString& stored);

// Tests prepare their databases with libsodium's smallest limits.
void UseFastPasswordHashing(bool fast);
// Tests: every HashPassword fails, as when libsodium has no memory for it.
void FailPasswordHashing(bool fail);

}  // namespace mx
