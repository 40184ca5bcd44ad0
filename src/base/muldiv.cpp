#include "base/muldiv.h"

#include <limits>

namespace qv {

int MulDiv(int a, int b, int c) noexcept {
    if (c == 0) return -1;
    std::int64_t product = static_cast<std::int64_t>(a) * b;
    std::int64_t divisor = c;
    bool negative = (product < 0) != (divisor < 0);
    // |product| fits: |a*b| <= 2^62; |divisor| <= 2^31.
    std::uint64_t magnitude = product < 0 ? static_cast<std::uint64_t>(-product)
                                          : static_cast<std::uint64_t>(product);
    std::uint64_t d = divisor < 0 ? static_cast<std::uint64_t>(-divisor) : static_cast<std::uint64_t>(divisor);
    std::uint64_t quotient = (magnitude + d / 2) / d;
    // The platform answers -1 when the result does not fit in 32 bits.
    // (INT_MIN too, as the platform does.)
    if (quotient > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return -1;
    return negative ? static_cast<int>(-static_cast<std::int64_t>(quotient)) : static_cast<int>(quotient);
}

}  // namespace qv
