// platform/vcl/Messages.h
#pragma once
#include <QEvent>
#include <QHash>
#include <cstdint>
#include <functional>
#include <memory>

class QObject;

namespace vcl {

class Component;

/// One window message: its number, its two arguments and the answer a handler leaves for the
/// sender (perform returns it).
struct Message
{
    uint32_t msg = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
    intptr_t result = 0;
};

/// Window message numbers of the platform that our own code posts to itself.
enum : uint32_t {
    WM_USER = 0x0400,
    CM_BASE = 0xB000,
    CM_ACTIVATE = CM_BASE + 0,
    CM_RELEASE = CM_BASE + 33,
};

/// A posted window message on its way through the Qt event queue. When the message names a
/// component in LParam, `lParamSerial` is that component's liveness serial (0 otherwise), so that
/// the receiver can tell whether the component still lives when the message arrives.
class MessageEvent final : public QEvent
{
public:
    MessageEvent(const Message &message, uint64_t lParamSerial);
    static QEvent::Type eventType();
    Message m;
    uint64_t lParamSerial = 0;
};

/// Something that receives window messages, as a window handle did: handlers registered by
/// number (the platform's "message" methods), a default handler for the rest, synchronous
/// delivery with perform and queued delivery with post.
///
/// Posted messages go through the Qt event queue in the order they were posted. A message posted
/// to a target that is destroyed before it arrives is dropped, and so is a message whose
/// component argument (posted with postObject) has been freed meanwhile: the handler never sees
/// a dangling or reused address. Every delivery from the queue runs inside vcl::guarded.
class MessageTarget
{
public:
    MessageTarget();
    virtual ~MessageTarget();
    MessageTarget(const MessageTarget &) = delete;
    MessageTarget &operator=(const MessageTarget &) = delete;

    /// Runs the handler registered for `m.msg`, else defaultHandler.
    virtual void dispatch(Message &m);
    /// What a message without a handler gets; does nothing in the base and leaves result 0.
    virtual void defaultHandler(Message &m) {}

    /// Delivers the message at once, in the caller's stack, and answers the handler's result.
    intptr_t perform(uint32_t msg, uintptr_t wParam, intptr_t lParam);
    /// Queues the message; it is delivered when the event loop next runs.
    void post(uint32_t msg, uintptr_t wParam, intptr_t lParam);
    /// Queues a message whose LParam is `object` (may be null: then LParam is 0). The message is
    /// dropped if `object` is freed before delivery.
    void postObject(uint32_t msg, uintptr_t wParam, Component *object);

    /// The Qt object the queued messages are addressed to.
    QObject *messageHandle() const;

protected:
    /// Registers the handler of message `msg`, replacing an earlier one.
    void onMessage(uint32_t msg, std::function<void(Message &)> handler);

private:
    friend class MessageHandle;
    void deliver(MessageEvent &event);

    class MessageHandle *m_handle;
    QHash<uint32_t, std::function<void(Message &)>> m_handlers;
};

/// The component a message names in LParam: sent messages and posted ones that reached their
/// handler name a live component (or none when LParam is 0).
inline Component *messageObject(const Message &m) { return reinterpret_cast<Component *>(m.lParam); }

} // namespace vcl
