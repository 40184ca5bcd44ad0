/*
 * Compiles the stb_image implementation into this one source file, limited to in-memory PNG, JPEG,
 * BMP and GIF, and turns its RGBA bytes into the engine's pixel buffers. The decoder class filters
 * by format and then shares the free function's path.
 */
#include "stb_image_decoder.h"

#include "test_pixels.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_GIF
#include <stb_image.h>

#include <memory>

namespace qv::test {

std::optional<html::PixelBuffer> StbDecode(std::string_view data) {
    // stb takes the length as an int, so larger data is refused before the cast.
    if (data.empty() || data.size() > 0x7FFFFFFF) return std::nullopt;
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb deliver four channels whatever the file stores, which the step of 4
    // below relies on. The pointer's deleter frees the block on every return.
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(data.data()), static_cast<int>(data.size()), &w, &h,
                              &channels, 4),
        stbi_image_free);
    if (!pixels) return std::nullopt;
    html::PixelBuffer out(w, h, 0);
    const stbi_uc* p = pixels.get();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x, p += 4) out.set(x, y, Argb(p[0], p[1], p[2], p[3]));
    return out;
}

std::optional<html::PixelBuffer> StbImageDecoder::Decode(std::string_view data, codecs::ImageFormat kind) {
    // Counted before the format check, so refused formats count too.
    ++calls;
    if (kind != codecs::ImageFormat::Png && kind != codecs::ImageFormat::Jpeg && kind != codecs::ImageFormat::Bmp)
        return std::nullopt;
    return StbDecode(data);
}

bool StbIs16Bit(std::string_view data) {
    return data.size() <= 0x7FFFFFFF && stbi_is_16_bit_from_memory(reinterpret_cast<const stbi_uc*>(data.data()),
                                                                   static_cast<int>(data.size())) != 0;
}

}  // namespace qv::test
