// MulDiv: a * b / c with a 64-bit intermediate, rounded to the nearest integer with
// halves away from zero; -1 when c is 0 (the platform function's answers, portable).
#pragma once

#include <cstdint>

namespace qv {

int MulDiv(int a, int b, int c) noexcept;

}  // namespace qv
