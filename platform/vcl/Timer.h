// platform/vcl/Timer.h
#pragma once
#include "platform/vcl/Classes.h"
#include "platform/vcl/Event.h"

#include <memory>

class QTimer;

namespace vcl {

/// A component that calls OnTimer every `Interval` milliseconds while it is enabled and has a
/// handler, as the platform's timer did: Interval 1000 and Enabled true at creation, so it runs as
/// soon as a handler is set. Backed by a QTimer, so ticks also arrive inside processMessages and
/// modal loops. OnTimer runs inside vcl::guarded: an error is shown and the timer keeps running.
class Timer : public Component
{
    VCL_CLASS(Timer, Component)
public:
    Timer();
    ~Timer() override;
    void create(Component *owner) override;
    void destroy() override;

    int interval() const { return m_interval; }
    /// Milliseconds; 0 stops the timer.
    void setInterval(int interval);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    /// Sets the handler (null removes it) and starts or stops the timer accordingly.
    void setOnTimer(NotifyEvent::Handler handler);
    bool isRunning() const;

private:
    void update();

    std::unique_ptr<QTimer> m_timer;
    NotifyEvent m_onTimer;
    int m_interval = 1000;
    bool m_enabled = true;
    bool m_ticking = false;
    std::shared_ptr<bool> m_alive;
};

} // namespace vcl
