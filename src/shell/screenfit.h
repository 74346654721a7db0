// Tool windows open inside the part of the screen windows may use: a window laid out for a large screen would
// otherwise open with its bottom edge or its buttons beyond a smaller one.
#pragma once

class QWidget;

namespace shell {

// Makes a top-level window no larger than the available area of its screen and moves it inside that area, frame
// included. Called when a window is shown; a window that already fits stays as it is.
void fitOnScreen(QWidget* window);

// Fits a top-level window on its screen as fitOnScreen does and puts it, frame included, in the middle of the
// screen's available area: where a window that opens centred on the desktop goes.
void centreOnScreen(QWidget* window);

} // namespace shell
