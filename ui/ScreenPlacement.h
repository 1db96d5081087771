#pragma once

class QWidget;

// Where a top-level window opens: always wholly on the screen, frame and
// title bar included, so that it can be moved by its title. Before it is
// shown the window manager's frame is not known; it is taken from a window
// of the program already shown with one, or guessed generously.

// Moves the window so that its frame lies within the free area of its
// screen, made smaller first when it is larger and its contents allow (its
// top-left corner there when they do not).
void KeepFrameOnScreen(QWidget& window);

// Whether the window's frame covers a menu bar of another shown window of
// the program.
bool CoversAMenu(const QWidget& window);
// Puts the window in a corner of the free area, the lower right first,
// where its frame covers no menu bar of the program's shown windows.
void PlaceClearOfMenus(QWidget& window);
