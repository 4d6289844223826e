// platform/vcl/Event.h
#pragma once
#include "platform/vcl/ClassBuilder.h"

#include <functional>

namespace vcl {

template <class Sig>
class Event;

/// An event property: a handler with the sender first, as report events are. A handler may be a
/// published method of some object (then templates store its name) or any callable bound in code.
template <class R, class... A>
class Event<R(A...)> : public EventBase
{
public:
    using Handler = std::function<R(A...)>;

    /// Binds a callable; stored templates cannot name it, so it is not written.
    void bind(Handler handler)
    {
        m_handler = std::move(handler);
        m_ref = {};
    }
    /// Binds `member` of `data`. When `member` is a published method of `data`'s class, the
    /// event is written with that method's name.
    template <class C>
    void bind(C *data, R (C::*member)(A...))
    {
        m_handler = [data, member](A... args) -> R { return (data->*member)(args...); };
        m_ref = {};
        if (const PublishedMethod *m = data->classInfo().findMethodByCode(detail::codeKeyOf(member)))
            m_ref = MethodRef{data, m, {}};
    }

    bool isAssigned() const override { return bool(m_handler); }
    explicit operator bool() const { return isAssigned(); }
    MethodRef method() const override { return m_ref; }
    bool setMethod(const MethodRef &ref) override
    {
        if (!ref.code) {
            clear();
            m_ref.storedName = ref.storedName;
            return true;
        }
        using Invoker = std::function<R(Object *, A...)>;
        const Invoker *invoker = std::any_cast<Invoker>(&ref.code->invoker);
        if (!invoker)
            return false;
        Object *data = ref.data;
        Invoker call = *invoker;
        m_handler = [data, call](A... args) -> R { return call(data, args...); };
        m_ref = ref;
        return true;
    }
    void clear() override
    {
        m_handler = nullptr;
        m_ref = {};
    }

    /// Calls the handler; an unassigned event does nothing and gives R's default value.
    R operator()(A... args) const
    {
        if (!m_handler) {
            if constexpr (std::is_void_v<R>)
                return;
            else
                return R{};
        }
        return m_handler(args...);
    }

private:
    Handler m_handler;
    MethodRef m_ref;
};

using NotifyEvent = Event<void(Object *sender)>;

} // namespace vcl
