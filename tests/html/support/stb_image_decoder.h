// A decoder for the tests only: PNG, JPEG and BMP through stb_image, behind the engine's
// ImageDecoder seam, so native tests reach pictures the way the engine does. Also the
// reference that the image library's output is compared with.
#pragma once

#include "html/host/image_decoder.h"

#include <optional>
#include <string>
#include <string_view>

namespace qv::test {

class StbImageDecoder final : public html::ImageDecoder {
public:
    std::optional<html::PixelBuffer> Decode(std::string_view data, codecs::ImageFormat kind) override;
    int calls = 0;
};

// Any format stb reads, without the probe: for reference pictures (the GIF suite's PNG frames).
std::optional<html::PixelBuffer> StbDecode(std::string_view data);

// Bits per channel of a PNG as stored (16 or 8), for choosing a comparison tolerance.
bool StbIs16Bit(std::string_view data);

}  // namespace qv::test
