#pragma once
// Names that end up as one part of a path (an operator's working folder, a
// skin file in Hf/) must name exactly one entry inside their folder.

#include <QString>

namespace mx {

// False for a name holding "/", "\", "..", a NUL or another control
// character, or starting with "."; also for an empty name.
bool IsSafePathName(const QString& name);

}  // namespace mx
