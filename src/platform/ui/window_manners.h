#pragma once
// How every window of the program behaves when it is shown, whoever built
// it: Tab goes through its units in reading order (left to right, line by
// line) and leaves multi-line boxes instead of typing a tab into them; Esc
// closes a window that has a "取消" or "关闭" button; a window opens over
// the window it belongs to and stays on the screen.

class QWidget;

namespace mx::platform {

// Installs the behaviour for every window shown from now on (once per
// program; later calls do nothing).
void InstallWindowManners();

// Puts the units of window into reading order for Tab and lets Tab leave
// its multi-line boxes; for a window that builds units after it is shown.
void PutInReadingOrder(QWidget* window);

// Moves window onto the screen it is on, its inside and its title bar, as
// far as it fits.
void KeepOnScreen(QWidget* window);

}  // namespace mx::platform
