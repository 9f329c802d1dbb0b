#pragma once
#include <QString>

namespace mx {

// True when an operator with these rights (each name followed by "|") may
// use the feature: always when allRights (the operator holds "权限管理").
bool PermissionCheck(const QString& rights, bool allRights, const QString& name);

// True when the permission list (each name followed by "|") holds name.
bool RightsHold(const QString& rights, const QString& name);

}  // namespace mx
