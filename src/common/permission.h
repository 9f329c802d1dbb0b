#pragma once
#include <QString>

class QWidget;

namespace mx {

// True when the signed-in operator may use the feature.
bool PermissionCheck(const QString& name);

// PermissionCheck, and on false NoPermissionWindow shown modally.
bool RequirePermission(const QString& name, QWidget* parent = nullptr);

// True when the permission list (each name followed by "|") holds name.
bool RightsHold(const QString& rights, const QString& name);

}  // namespace mx
