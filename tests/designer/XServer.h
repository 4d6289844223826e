// tests/designer/XServer.h
// What a real X server shows of the program's windows, read from the server itself, and the mouse
// as the server's own input (XTEST), for what Qt's offscreen platform cannot show: which window lies
// on top of which, and where the window system put a window that follows the pointer. The tests run
// on a throw-away X server without a window manager (tests/scripts/WithXvfb.sh), where a window
// mapped later lies above one mapped before and nothing else restacks them.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <cstdint>

class QWidget;

namespace dsgtest {

class XServer
{
public:
    /// Whether the tests run on Qt's X11 platform; the tests of this header skip otherwise.
    static bool available();
    /// The server's top-level windows that are mapped, bottom first: the stacking order. Without a
    /// window manager these are the children of the root window in the order the server keeps them;
    /// with one, the windows it manages as it lists them (_NET_CLIENT_LIST_STACKING).
    static QList<uint32_t> stackingOrder();
    /// The place of aWidget's top-level window in stackingOrder(); -1 when it is not shown there.
    static int stackIndex(const QWidget *aWidget);
    /// Whether the server shows aWidget's top-level window (mapped and viewable).
    static bool isViewable(const QWidget *aWidget);
    /// The window aWidget's top-level window is transient for (WM_TRANSIENT_FOR), 0 when none: a
    /// window manager keeps a transient window in front of the window it belongs to.
    static uint32_t transientFor(const QWidget *aWidget);
    /// aWidget's top-level window's id on the server.
    static uint32_t windowOf(const QWidget *aWidget);
    /// aWidget's top-level window as the server has it: its area in root coordinates.
    static QRect geometry(const QWidget *aWidget);
    /// The pointer, moved and pressed through the server's XTEST extension: real input, delivered
    /// and grabbed as a mouse's is. Each waits until the server has handled it and Qt has taken
    /// the events that followed.
    static void movePointer(QPoint aGlobal);
    static void pressButton(int aButton = 1);
    static void releaseButton(int aButton = 1);
    /// Waits until the server has handled every request the program made, then lets Qt handle the
    /// events that came back (for at least aMilliseconds).
    static void sync(int aMilliseconds = 50);
    /// "name@index" of each mapped top-level window, bottom first, for failure messages.
    static QString describeStacking();
};

} // namespace dsgtest
