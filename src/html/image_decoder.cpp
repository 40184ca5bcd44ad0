#include "html/image_decoder.h"

#include <exception>

namespace qv::html {

DecodedPicture DecodePicture(ImageDecoder& decoder, std::string_view data, const PixelBudget& budget) {
    DecodedPicture result;
    result.probe = ProbeImage(data, budget);
    if (!result.probe.accepted) return result;
    try {
        std::optional<PixelBuffer> pixels = decoder.Decode(data, result.probe.kind);
        if (pixels && pixels->width() == result.probe.width && pixels->height() == result.probe.height)
            result.pixels = std::move(pixels);
    } catch (const std::exception&) {
        // A decoder that runs out of memory or raises fails like one that answers nothing.
    }
    return result;
}

}  // namespace qv::html
