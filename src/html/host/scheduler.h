// Time and timers as the engine sees them. The engine never asks the platform for the
// time or a timer directly: the Win32 side implements these with the multimedia clock
// and window timers, and ManualScheduler is the headless backend, where time moves only
// when its owner says so (tests, benchmarks, fuzzing).
#pragma once

#include <cstdint>
#include <functional>
#include <map>

namespace qv::html {

// A millisecond clock that wraps at 2^32, like the platform's; compare times by
// unsigned difference, never by order.
class MillisecondClock {
public:
    virtual ~MillisecondClock() = default;
    virtual std::uint32_t Milliseconds() const = 0;
};

// Repeating timers on the user-interface thread.
class Scheduler : public MillisecondClock {
public:
    using TimerId = int;
    // Calls onTick every intervalMs milliseconds until stopped. Never 0.
    virtual TimerId StartTimer(std::uint32_t intervalMs, std::function<void()> onTick) = 0;
    // Stopping an unknown or stopped timer does nothing; a timer may stop itself.
    virtual void StopTimer(TimerId id) = 0;
};

class ManualScheduler final : public Scheduler {
public:
    explicit ManualScheduler(std::uint32_t startTime = 0) : now_(startTime) {}

    std::uint32_t Milliseconds() const override { return now_; }
    TimerId StartTimer(std::uint32_t intervalMs, std::function<void()> onTick) override;
    void StopTimer(TimerId id) override;

    // Moves time forward, firing every tick that falls due, in time order (timers due at
    // the same moment in the order they were started).
    void Advance(std::uint32_t ms);
    bool Running(TimerId id) const { return timers_.count(id) != 0; }

private:
    struct Timer {
        std::uint32_t interval;
        std::uint64_t due;
        std::function<void()> onTick;
    };
    std::uint32_t now_;
    std::uint64_t elapsed_ = 0;  // since creation, so that due times never wrap
    TimerId next_ = 1;
    std::map<TimerId, Timer> timers_;
};

}  // namespace qv::html
