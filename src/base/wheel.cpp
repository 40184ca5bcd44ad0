#include "base/wheel.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace qv {

namespace {
int Saturate(std::int64_t v) noexcept { return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX)); }
}  // namespace

WheelScroll WheelScrollDistance(int delta, int pending, unsigned linesPerNotch, int lineHeight,
                                int pageHeight) noexcept {
    if (linesPerNotch == 0) return {};
    // 64 bits throughout, so a hostile delta saturates rather than wrapping round into a
    // move the other way.
    const std::int64_t total = std::int64_t{pending} + delta;
    if (linesPerNotch == kWheelPageScroll) {
        const std::int64_t pages = total / kWheelDelta;
        return {Saturate(-pages * std::max(1, pageHeight)), static_cast<int>(total - pages * kWheelDelta)};
    }
    // No screen holds more lines than this; the cap keeps the products below in range.
    const std::int64_t perNotch = std::min<std::int64_t>(linesPerNotch, 100000);
    const std::int64_t lines = total * perNotch / kWheelDelta;
    // What those whole lines used of the delta; the rest waits for the next message.
    const std::int64_t used = lines * kWheelDelta / perNotch;
    return {Saturate(-lines * lineHeight), Saturate(total - used)};
}

}  // namespace qv
