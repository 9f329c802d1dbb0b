#pragma once
// Group passwords: the stored form of column mm of wjfz and its test (the
// gate that opens a closed group in a tree box is groups/ui/group_password_gate.h).

#include <QString>

namespace mx {

// The stored form of a group password: libsodium's Argon2id string (its
// "$argon2id$" marker tells it from an older plain value). Empty when the
// digest could not be made; an empty password is never stored this way.
QString GroupPasswordForm(const QString& password);

// Whether the entered text opens a group whose mm is stored: an empty mm
// matches only the empty text, a digest by its salt, a plain value exactly.
bool GroupPasswordMatches(const QString& entered, const QString& stored);

}  // namespace mx
