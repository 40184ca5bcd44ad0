// The header probe on any bytes, for all four formats: it must answer without crashing,
// reading outside the data or taking long, and what it accepts must keep to the budget.
#include "codecs/image_probe.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const qv::codecs::PixelBudget budget;
    const qv::codecs::ImageProbe p = qv::codecs::ProbeImage(bytes, budget);
    if (p.kind != qv::codecs::ImageKind(bytes)) __builtin_trap();
    if (p.accepted) {
        if (!p.fault.empty() || p.width <= 0 || p.height <= 0) __builtin_trap();
        if (static_cast<std::uint32_t>(p.width) > budget.maxSide ||
            static_cast<std::uint32_t>(p.height) > budget.maxSide)
            __builtin_trap();
        if (static_cast<std::uint64_t>(p.width) * static_cast<std::uint64_t>(p.height) > budget.maxPixels)
            __builtin_trap();
    } else if (p.fault.empty()) {
        __builtin_trap();
    }
    return 0;
}
