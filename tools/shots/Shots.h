// tools/shots/Shots.h
#pragma once

class QString;
class QWidget;

// What the screenshot tools share: letting the windows settle, and saving a picture of the screen
// or of one window into the folder as <name>.png, printing its path (or, to stderr, why it could
// not be written, under the tool's program name).
namespace shots {

/// Turns the event loop for a while, so that layouts, posted events and repaints have happened.
void settle();

/// Settles, then saves the whole screen.
bool shootScreen(const QString &aFolder, const QString &aName);

/// Settles, then saves aWindow with its frame.
bool shootWindow(QWidget *aWindow, const QString &aFolder, const QString &aName);

} // namespace shots
