/*
 * Keeps a callback for each running timer of one window: starting files it under a fresh id,
 * HandleTimer looks it up and runs it, and stopping or destruction kills the window timer.
 */
#include "html/win/window_scheduler.h"

namespace qv::html {

WindowScheduler::~WindowScheduler() {
    for (const auto& t : timers_) ::KillTimer(window_, static_cast<UINT_PTR>(t.first));
}

Scheduler::TimerId WindowScheduler::StartTimer(std::uint32_t intervalMs, std::function<void()> onTick) {
    TimerId id = next_++;
    if (!::SetTimer(window_, static_cast<UINT_PTR>(id), intervalMs < 1 ? 1 : intervalMs, nullptr)) return 0;
    timers_[id] = std::move(onTick);
    return id;
}

void WindowScheduler::StopTimer(TimerId id) {
    // An id not in the map, such as the 0 of a failed start, is ignored.
    if (timers_.erase(id)) ::KillTimer(window_, static_cast<UINT_PTR>(id));
}

bool WindowScheduler::HandleTimer(WPARAM id) {
    auto it = timers_.find(static_cast<TimerId>(id));
    if (it == timers_.end()) return false;
    // A copy: the tick may stop its own timer.
    std::function<void()> tick = it->second;
    tick();
    return true;
}

}  // namespace qv::html
