// The seam between the engine and whatever decodes PNG, JPEG and BMP pixels (and the
// first frame of a still GIF). On Windows that is the image library ILDA32 (through
// src/html/win); natively the tests plug in a decoder of their own. Either way the engine
// reaches it only through DecodePicture, which runs the header probe first, so no decoder
// ever sees data the probe refused.
#pragma once

#include "codecs/image_probe.h"
#include "gfx/color.h"
#include "gfx/pixels.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qv::html {

using gfx::PixelBuffer;

// What the decoded pixels are for: the display's colour depth class (4, 8 or 24), the
// palette to map to at 4 and 8 bits (none: the decoder's own choice), dithering, and the
// loader callback that keeps the program responsive during a long decode (it lets pending
// window messages run; false means the program is ending and the decode stops).
struct DecodeTarget {
    int colorBits = 24;
    const gfx::Palette* palette = nullptr;
    bool dither = true;
    std::function<bool()> keepGoing;
};

class ImageDecoder {
public:
    virtual ~ImageDecoder() = default;
    // Decodes a whole file that the probe accepted as `kind`, in its own colours. Nothing
    // when it cannot.
    virtual std::optional<PixelBuffer> Decode(std::string_view data, codecs::ImageFormat kind) = 0;
    // Decodes for a display. A decoder that cannot map colours decodes in its own colours;
    // the engine maps them afterwards.
    virtual std::optional<PixelBuffer> DecodeFor(std::string_view data, codecs::ImageFormat kind,
                                                 const DecodeTarget& target) {
        return Decode(data, kind);
    }
    // A file that the engine has read whole into `data`; a decoder that reads files by
    // name itself may use the name instead.
    virtual std::optional<PixelBuffer> DecodeFileFor(const std::string& fileName, std::string_view data,
                                                     codecs::ImageFormat kind, const DecodeTarget& target) {
        return DecodeFor(data, kind, target);
    }
};

struct DecodedPicture {
    codecs::ImageProbe probe;           // what the probe found (and why it refused)
    std::optional<PixelBuffer> pixels;  // set when the picture was decoded
};

// Probes the data, hands it to the decoder only when accepted, and keeps the result only
// when its size is the one the headers promised.
DecodedPicture DecodePicture(ImageDecoder& decoder, std::string_view data, const codecs::PixelBudget& budget = {});
// The same for a display; `fileName` (when not empty) names the file `data` was read from.
DecodedPicture DecodePicture(ImageDecoder& decoder, std::string_view data, const DecodeTarget& target,
                             const std::string& fileName, const codecs::PixelBudget& budget = {});

}  // namespace qv::html
