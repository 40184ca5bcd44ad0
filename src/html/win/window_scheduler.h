// The engine's timers over window timers of one window, and its clock over the system's
// millisecond count. Ticks arrive as WM_TIMER messages of that window, on the
// user-interface thread, also inside ProcessMessages() while other work runs.
#pragma once

#include <windows.h>

#include <map>

#include "html/host/scheduler.h"

namespace qv::html {

class WindowScheduler final : public Scheduler {
public:
    explicit WindowScheduler(HWND window) : window_(window) {}
    ~WindowScheduler() override;
    WindowScheduler(const WindowScheduler&) = delete;
    WindowScheduler& operator=(const WindowScheduler&) = delete;

    std::uint32_t Milliseconds() const override { return ::GetTickCount(); }
    TimerId StartTimer(std::uint32_t intervalMs, std::function<void()> onTick) override;
    void StopTimer(TimerId id) override;
    bool Running(TimerId id) const { return timers_.count(id) != 0; }

    // The window's WM_TIMER: true when the timer was one of ours.
    bool HandleTimer(WPARAM id);

private:
    // Window timer ids of ours start here, clear of any the window's class may use.
    static constexpr TimerId kFirstId = 0x5100;
    HWND window_;
    TimerId next_ = kFirstId;
    std::map<TimerId, std::function<void()>> timers_;
};

}  // namespace qv::html
