#pragma once
// The gate that opens a closed group in a tree box.

#include <QString>

namespace mx {

namespace platform {
class TreeBox;
}

// Opens the closed node of the tree box (selected image 2) when the operator
// holds "权限管理" or gives the password of stored; otherwise the node stays
// closed (selected image LockImage). True when opened. Wrong passwords
// make the next try of that group wait (auth/password_attempts.h).
bool GroupPasswordGate(platform::TreeBox* tree, int node, const QString& stored);

}  // namespace mx
