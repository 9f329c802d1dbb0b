#pragma once
// The program's identity on the desktop: its name, the launcher entry it
// belongs to (moxia.desktop) and the icon every window carries.

namespace mx {

void SetApplicationIdentity();

}  // namespace mx
