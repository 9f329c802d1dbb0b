#pragma once
// Small services of the window system: the wait cursor, the processing
// of pending window messages during long loops and the screen size.

class QWidget;
class QLabel;
class QLineEdit;

namespace mx::platform {

// Shows the wait cursor for its lifetime and restores the previous cursor
// on every way out of the scope.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Lets the window repaint and react to its close box during a long loop.
void ProcessPendingMessages();

// Gives an edit box, combo box or list its caption label as buddy and its
// accessible name, so a screen reader can name it.
void SetCaption(QLabel* caption, QWidget* field);

// Puts an edit box into password mode showing "*" for every character,
// whatever the style would show.
void ShowPasswordAsStars(QLineEdit* box);

// Width and height of the primary screen in pixels.
int ScreenWidth();
int ScreenHeight();

}  // namespace mx::platform
