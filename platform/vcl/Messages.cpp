// platform/vcl/Messages.cpp
#include "platform/vcl/Messages.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Classes.h"

#include <QCoreApplication>
#include <QObject>

namespace vcl {

MessageEvent::MessageEvent(const Message &message, uint64_t lParamSerial)
    : QEvent(eventType()), m(message), lParamSerial(lParamSerial)
{
}

QEvent::Type MessageEvent::eventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

/// The Qt object that stands for a target's window handle: posted messages are addressed to it.
/// It outlives its target by at most one delivery: a target freed by the message being delivered
/// (a form releasing itself) lets the handle go once that delivery is over.
class MessageHandle final : public QObject
{
public:
    explicit MessageHandle(MessageTarget *target) : m_target(target) {}

    bool event(QEvent *e) override
    {
        if (e->type() != MessageEvent::eventType())
            return QObject::event(e);
        if (!m_target)
            return true;
        ++m_delivering;
        guarded([&] { m_target->deliver(static_cast<MessageEvent &>(*e)); });
        --m_delivering;
        if (!m_target && m_delivering == 0)
            deleteLater();
        return true;
    }

    /// Called by the target's destructor.
    void detach()
    {
        m_target = nullptr;
        if (m_delivering == 0)
            delete this;
    }

private:
    MessageTarget *m_target;
    int m_delivering = 0;
};

MessageTarget::MessageTarget() : m_handle(new MessageHandle(this)) {}

MessageTarget::~MessageTarget() { m_handle->detach(); }

QObject *MessageTarget::messageHandle() const { return m_handle; }

void MessageTarget::onMessage(uint32_t msg, std::function<void(Message &)> handler)
{
    m_handlers.insert(msg, std::move(handler));
}

void MessageTarget::dispatch(Message &m)
{
    const auto it = m_handlers.constFind(m.msg);
    if (it != m_handlers.constEnd()) {
        // A copy: the handler may register another handler for its own number.
        const std::function<void(Message &)> handler = it.value();
        handler(m);
    } else {
        defaultHandler(m);
    }
}

intptr_t MessageTarget::perform(uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    Message m{msg, wParam, lParam, 0};
    dispatch(m);
    return m.result;
}

void MessageTarget::post(uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    QCoreApplication::postEvent(m_handle, new MessageEvent(Message{msg, wParam, lParam, 0}, 0));
}

void MessageTarget::postObject(uint32_t msg, uintptr_t wParam, Component *object)
{
    // The serial, not the address, identifies the component on arrival: a freed component's
    // address may meanwhile belong to a new one.
    QCoreApplication::postEvent(m_handle, new MessageEvent(Message{msg, wParam, reinterpret_cast<intptr_t>(object), 0},
                                                           object ? object->serial() : 0));
}

void MessageTarget::deliver(MessageEvent &event)
{
    if (event.lParamSerial != 0 && !Component::isAlive(messageObject(event.m), event.lParamSerial))
        return;
    Message m = event.m;
    dispatch(m);
}

} // namespace vcl
