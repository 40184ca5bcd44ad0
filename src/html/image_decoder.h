// The seam between the engine and whatever decodes PNG, JPEG and BMP pixels. On Windows
// that is the image library ILDA32 (through src/html/win); natively the tests plug in a
// decoder of their own. Either way the engine reaches it only through DecodePicture,
// which runs the header probe first, so no decoder ever sees data the probe refused.
#pragma once

#include "html/image_probe.h"
#include "gfx/pixels.h"

#include <optional>
#include <string_view>

namespace qv::html {

using gfx::PixelBuffer;

class ImageDecoder {
public:
    virtual ~ImageDecoder() = default;
    // Decodes a whole file that the probe accepted as `kind`. Nothing when it cannot.
    virtual std::optional<PixelBuffer> Decode(std::string_view data, ImageFormat kind) = 0;
};

struct DecodedPicture {
    ImageProbe probe;                  // what the probe found (and why it refused)
    std::optional<PixelBuffer> pixels;  // set when the picture was decoded
};

// Probes the data, hands it to the decoder only when accepted, and keeps the result only
// when its size is the one the headers promised.
DecodedPicture DecodePicture(ImageDecoder& decoder, std::string_view data, const PixelBudget& budget = {});

}  // namespace qv::html
