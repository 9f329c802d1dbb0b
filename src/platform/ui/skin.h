#pragma once
// The skin layer: a skin file (*.she in Hf/) is a Qt style sheet applied to
// the whole application.

#include <QString>

namespace mx::platform {

// Applies the skin file; 0 when applied, another value when the file cannot
// be read or is no style sheet Qt can parse (the previous look then stays).
// The password is accepted for the call's shape and not used.
int SkinH_AttachEx(const QString& path, const QString& password);
// Removes the skin; 0 on success.
int SkinH_Detach();

}  // namespace mx::platform
