// Integers from documents: the ranges they are clamped into for each use, and sums and
// products that saturate instead of overflowing.
#pragma once

#include <cstdint>
#include <limits>

namespace qv::html {

// A range of acceptable values for one use of an integer attribute.
struct IntRange {
    int Low;
    int High;
};

// Pixel sizes: widths, heights, borders, spacing, padding, margins.
inline constexpr IntRange kSizeRange{0, 32000};
// Column and row spans.
inline constexpr IntRange kSpanRange{1, 1000};
// Counts: list start numbers, text lengths, visible rows and columns of a control.
inline constexpr IntRange kCountRange{0, 1000000};
// Percentages of a width that tables, cells, images and rules take.
inline constexpr IntRange kPercentRange{1, 100};

constexpr bool InRange(std::int64_t value, IntRange range) noexcept {
    return value >= range.Low && value <= range.High;
}

// The one way an integer from a document becomes a number the engine computes with:
// clamped into the range of its use, so no later sum or product can overflow.
constexpr int BoundedInt(std::int64_t value, IntRange range) noexcept {
    if (value < range.Low) return range.Low;
    if (value > range.High) return range.High;
    return static_cast<int>(value);
}

// Sums and products of sizes that saturate at the int limits instead of overflowing.
constexpr int SaturatingAdd(int a, int b) noexcept {
    std::int64_t s = static_cast<std::int64_t>(a) + b;
    return BoundedInt(s, {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()});
}
constexpr int SaturatingMul(int a, int b) noexcept {
    std::int64_t p = static_cast<std::int64_t>(a) * b;
    return BoundedInt(p, {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()});
}

constexpr int Min(int a, int b) noexcept { return a < b ? a : b; }
constexpr int Max(int a, int b) noexcept { return a > b ? a : b; }

}  // namespace qv::html
