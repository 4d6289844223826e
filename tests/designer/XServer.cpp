// tests/designer/XServer.cpp
#include "tests/designer/XServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace dsgtest {

namespace {

/// Qt's own connection: requests made on it reach the server in order with Qt's, so a window Qt
/// has just mapped or moved is seen so by the next request made here.
xcb_connection_t *connection()
{
    // The interface is null on platforms other than X11, which lets available() answer false
    // instead of crashing. The other functions use the connection unchecked, so call available()
    // first.
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow()
{
    // The iterator starts at the first screen, and its root is the one used throughout.
    return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root;
}

// xcb hands out replies allocated with malloc, which the caller must release with free. A null
// reply means the request failed, for example because the window is gone.
template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_window_t topLevelOf(const QWidget *aWidget)
{
    // 0 is no window on the server, so stackIndex() gives -1 and isViewable() false for a null
    // widget.
    if (!aWidget)
        return 0;
    // Asked of the window itself: Qt makes some windows anew on the server (a tool tip's, to keep
    // it out of the window manager's hands) and the widget's own id can name the first one.
    if (const QWindow *window = aWidget->window()->windowHandle(); window && window->handle())
        return xcb_window_t(window->winId());
    // Reached when there is no platform window yet; winId() then creates one, so this query can
    // have a side effect.
    return xcb_window_t(aWidget->window()->winId());
}

/// Returns once the server has handled every request made before.
void roundTrip()
{
    // The server handles a connection's requests in order, so the reply to this one proves that
    // the earlier ones are done. The answer itself is of no interest.
    std::free(xcb_get_input_focus_reply(connection(), xcb_get_input_focus(connection()), nullptr));
}

void fakeInput(uint8_t aType, uint8_t aDetail, QPoint aAt)
{
    // With a detail of 0 a motion goes to absolute root coordinates. For buttons the detail is the
    // button number and the position has no effect.
    xcb_test_fake_input(connection(), aType, aDetail, XCB_CURRENT_TIME, rootWindow(), int16_t(aAt.x()), int16_t(aAt.y()), 0);
    xcb_flush(connection());
}

bool viewable(xcb_window_t aWindow)
{
    xcb_connection_t *c = connection();
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, aWindow), nullptr), &std::free);
    // Viewable is stricter than mapped: the window's ancestors must be mapped too.
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

/// The window manager's own list of the windows it manages, bottom first; empty without one.
QList<uint32_t> managedStacking()
{
    xcb_connection_t *c = connection();
    static constexpr char kName[] = "_NET_CLIENT_LIST_STACKING";
    // The 1 asks for the atom only if it already exists, so a server where nobody has used the
    // name answers XCB_ATOM_NONE. The size leaves out the terminating zero.
    Reply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof kName - 1, kName), nullptr),
                                        &std::free);
    QList<uint32_t> order;
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return order;
    // The length counts units of four bytes, so up to 4096 windows are read.
    Reply<xcb_get_property_reply_t> list(
        xcb_get_property_reply(c, xcb_get_property(c, 0, rootWindow(), atom->atom, XCB_ATOM_WINDOW, 0, 4096), nullptr), &std::free);
    if (!list)
        return order;
    const auto *windows = static_cast<const xcb_window_t *>(xcb_get_property_value(list.get()));
    const int count = xcb_get_property_value_length(list.get()) / int(sizeof(xcb_window_t));
    for (int i = 0; i < count; ++i)
        order << windows[i];
    return order;
}

} // namespace

bool XServer::available() { return QGuiApplication::platformName() == QLatin1String("xcb") && connection(); }

QList<uint32_t> XServer::stackingOrder()
{
    QList<uint32_t> order = managedStacking();
    // An empty list from the window manager leads to the root's children, which the server also
    // returns bottom first.
    if (order.isEmpty()) {
        xcb_connection_t *c = connection();
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, rootWindow()), nullptr), &std::free);
        if (!tree)
            return order;
        const xcb_window_t *children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
            order << children[i];
    }
    // Filtering comes last, so indexes count just the windows on view: with A, a hidden B and C, C
    // has index 1.
    order.removeIf([](uint32_t aWindow) { return !viewable(aWindow); });
    return order;
}

int XServer::stackIndex(const QWidget *aWidget) { return int(stackingOrder().indexOf(topLevelOf(aWidget))); }

bool XServer::isViewable(const QWidget *aWidget) { return viewable(topLevelOf(aWidget)); }

uint32_t XServer::windowOf(const QWidget *aWidget) { return topLevelOf(aWidget); }

uint32_t XServer::transientFor(const QWidget *aWidget)
{
    xcb_connection_t *c = connection();
    // One unit is enough, as the property names a single window. When it is not set the reply
    // arrives with no value, which the length check below turns into 0.
    Reply<xcb_get_property_reply_t> property(
        xcb_get_property_reply(c, xcb_get_property(c, 0, topLevelOf(aWidget), XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1), nullptr),
        &std::free);
    if (!property || xcb_get_property_value_length(property.get()) < int(sizeof(xcb_window_t)))
        return 0;
    return *static_cast<const xcb_window_t *>(xcb_get_property_value(property.get()));
}

QRect XServer::geometry(const QWidget *aWidget)
{
    xcb_connection_t *c = connection();
    const xcb_window_t window = topLevelOf(aWidget);
    Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr), &std::free);
    // The window's own x and y are relative to its parent, which can be a window manager's frame.
    // Translating its corner (0, 0) to the root gives the true place on the screen.
    Reply<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, rootWindow(), 0, 0), nullptr), &std::free);
    if (!geometry || !origin)
        return QRect();
    return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

void XServer::movePointer(QPoint aGlobal)
{
    fakeInput(XCB_MOTION_NOTIFY, 0, aGlobal);
    sync();
}

void XServer::pressButton(int aButton)
{
    // The press lands wherever the pointer is, so movePointer() has to come first; the empty point
    // is not used.
    fakeInput(XCB_BUTTON_PRESS, uint8_t(aButton), QPoint());
    sync();
}

void XServer::releaseButton(int aButton)
{
    fakeInput(XCB_BUTTON_RELEASE, uint8_t(aButton), QPoint());
    sync();
}

void XServer::sync(int aMilliseconds)
{
    xcb_flush(connection());
    roundTrip();
    // The events the server sent back arrive on Qt's reader thread; give the loop time to take them.
    QElapsedTimer timer;
    timer.start();
    // The body runs before the time is checked, so events are handled once even for 0
    // milliseconds.
    do {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    } while (timer.elapsed() < aMilliseconds);
    // Handling those events can make new requests, such as a repaint or a move; this waits for
    // them as well.
    roundTrip();
}

QString XServer::describeStacking()
{
    QStringList names;
    const QList<uint32_t> order = stackingOrder();
    for (qsizetype i = 0; i < order.size(); ++i) {
        QString name = QStringLiteral("0x%1").arg(order[i], 0, 16);
        // The handle is checked before topLevelOf(), which would otherwise create a native window
        // for a widget that has none. Windows that match no widget keep their hexadecimal id.
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->windowHandle() && window->windowHandle()->handle() && topLevelOf(window) == order[i])
                name = window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                                      : window->objectName();
        names << QStringLiteral("%1@%2").arg(name).arg(i);
    }
    return names.join(QStringLiteral(", "));
}

} // namespace dsgtest
