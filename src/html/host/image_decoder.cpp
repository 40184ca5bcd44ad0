/*
 * Runs a header probe, then a caller-supplied decode step, and reports both outcomes in one
 * result. Both overloads share this path and differ in the decoder method their lambda picks. A
 * refused probe, an exception or a missing picture ends in unset pixels, not in an error for the
 * caller.
 */
#include "html/host/image_decoder.h"

#include <exception>

namespace qv::html {

namespace {

template <class Call>
DecodedPicture ProbeThenDecode(std::string_view data, const codecs::PixelBudget& budget, Call&& decode) {
    DecodedPicture result;
    result.probe = codecs::ProbeImage(data, budget);
    if (!result.probe.accepted) return result;
    try {
        std::optional<PixelBuffer> pixels = decode(result.probe.kind);
        // Headers promising 100 x 50 and a decoder returning 100 x 49 leave pixels unset while
        // probe.accepted stays true, so callers must test pixels.
        if (pixels && pixels->width() == result.probe.width && pixels->height() == result.probe.height)
            result.pixels = std::move(pixels);
    } catch (const std::exception&) {
        // A decoder that runs out of memory or raises fails like one that answers nothing.
    }
    return result;
}

}  // namespace

DecodedPicture DecodePicture(ImageDecoder& decoder, std::string_view data, const codecs::PixelBudget& budget) {
    return ProbeThenDecode(data, budget, [&](codecs::ImageFormat kind) { return decoder.Decode(data, kind); });
}

DecodedPicture DecodePicture(ImageDecoder& decoder, std::string_view data, const DecodeTarget& target,
                             const std::string& fileName, const codecs::PixelBudget& budget) {
    return ProbeThenDecode(data, budget, [&](codecs::ImageFormat kind) {
        return fileName.empty() ? decoder.DecodeFor(data, kind, target)
                                : decoder.DecodeFileFor(fileName, data, kind, target);
    });
}

}  // namespace qv::html
