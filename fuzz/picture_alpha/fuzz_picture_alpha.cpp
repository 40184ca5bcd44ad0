// Whether a picture may hold transparency, on any bytes: the answer comes from headers
// alone, without reading outside the data, and is yes only for the kinds that can say so.
#include "codecs/image_probe.h"
#include "html/image/picture_alpha.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (qv::html::MayHaveAlpha(bytes)) {
        const qv::codecs::ImageFormat kind = qv::codecs::ImageKind(bytes);
        if (kind == qv::codecs::ImageFormat::Jpeg || kind == qv::codecs::ImageFormat::Unknown) __builtin_trap();
    }
    return 0;
}
