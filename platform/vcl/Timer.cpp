// platform/vcl/Timer.cpp
#include "platform/vcl/Timer.h"
#include "platform/vcl/Application.h"

#include <QTimer>

namespace vcl {

VCL_DEFINE_CLASS_NAMED(Timer, "TTimer")

Timer::Timer() = default;
Timer::~Timer() = default;

void Timer::create(Component *owner)
{
    Component::create(owner);
    m_timer = std::make_unique<QTimer>();
    m_alive = std::make_shared<bool>(true);
    QObject::connect(m_timer.get(), &QTimer::timeout, [this, alive = m_alive] {
        m_ticking = true;
        guarded([this] { m_onTimer(this); });
        if (*alive)
            m_ticking = false;
    });
}

void Timer::destroy()
{
    // Stopped first: a tick must not reach a timer that is half destroyed. A handler that frees its
    // own timer leaves the Qt timer to go once the tick is over.
    if (m_ticking && m_timer) {
        m_timer->stop();
        m_timer->disconnect();
        m_timer.release()->deleteLater();
    }
    m_timer.reset();
    if (m_alive)
        *m_alive = false;
    Component::destroy();
}

void Timer::setInterval(int interval)
{
    if (interval == m_interval)
        return;
    m_interval = interval;
    update();
}

void Timer::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    update();
}

void Timer::setOnTimer(NotifyEvent::Handler handler)
{
    m_onTimer.bind(std::move(handler));
    update();
}

bool Timer::isRunning() const { return m_timer && m_timer->isActive(); }

void Timer::update()
{
    if (!m_timer)
        return;
    // Like the platform's timer: a change restarts the interval from now.
    m_timer->stop();
    if (m_enabled && m_interval > 0 && m_onTimer.isAssigned())
        m_timer->start(m_interval);
}

} // namespace vcl
