#pragma once
// Group passwords: the stored form of column mm of wjfz and the gate that
// opens a closed group in a tree box.

#include <QString>

namespace mx {

namespace platform {
class TreeBox;
}

// The stored form of a group password: libsodium's Argon2id string (its
// "$argon2id$" marker tells it from an older plain value). Empty when the
// digest could not be made; an empty password is never stored this way.
QString GroupPasswordForm(const QString& password);

// Whether the entered text opens a group whose mm is stored: an empty mm
// matches only the empty text, a digest by its salt, a plain value exactly.
bool GroupPasswordMatches(const QString& entered, const QString& stored);

// Opens the closed node of the tree box (selected image 2) when the operator
// holds "权限管理" or gives the password of stored; otherwise the node stays
// closed (selected image LockImage). True when opened.
bool GroupPasswordGate(platform::TreeBox* tree, int node, const QString& stored);

}  // namespace mx
