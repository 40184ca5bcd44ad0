#include "html/host/scheduler.h"

#include <algorithm>
#include <utility>

namespace qv::html {

ManualScheduler::TimerId ManualScheduler::StartTimer(std::uint32_t intervalMs, std::function<void()> onTick) {
    TimerId id = next_++;
    std::uint32_t interval = std::max<std::uint32_t>(intervalMs, 1);
    timers_[id] = Timer{interval, elapsed_ + interval, std::move(onTick)};
    return id;
}

void ManualScheduler::StopTimer(TimerId id) { timers_.erase(id); }

void ManualScheduler::Advance(std::uint32_t ms) {
    const std::uint64_t target = elapsed_ + ms;
    while (true) {
        // The earliest due timer (lowest id first among equals: ids grow with starting order).
        auto best = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it)
            if (it->second.due <= target && (best == timers_.end() || it->second.due < best->second.due)) best = it;
        if (best == timers_.end()) break;
        now_ += static_cast<std::uint32_t>(best->second.due - elapsed_);
        elapsed_ = best->second.due;
        best->second.due += best->second.interval;
        // A copy: the callback may stop (erase) its own timer.
        std::function<void()> tick = best->second.onTick;
        tick();
    }
    now_ += static_cast<std::uint32_t>(target - elapsed_);
    elapsed_ = target;
}

}  // namespace qv::html
