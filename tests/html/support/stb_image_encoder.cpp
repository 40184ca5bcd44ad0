/*
 * Generates repeatable RGB test pictures and encodes them through stb_image_write. Every encoder
 * passes the same callback, which gathers the output in a string.
 */
#include "stb_image_encoder.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

#include <algorithm>

namespace qv::test {

namespace {
// Appends rather than assigns, because stb may deliver one picture in several pieces.
void Append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}
}  // namespace

std::vector<unsigned char> Photo(int w, int h, unsigned seed) {
    std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    unsigned state = seed;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The unsigned arithmetic wraps, so a given seed always yields the same picture.
            state = state * 1103515245u + 12345u;
            unsigned char* p =
                &rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 3];
            // Scales the column to 0..255: width 5 gives 0, 63, 127, 191, 255. The `max` avoids
            // dividing by zero when the picture is one pixel wide.
            p[0] = static_cast<unsigned char>(x * 255 / std::max(1, w - 1));
            p[1] = static_cast<unsigned char>(y * 255 / std::max(1, h - 1));
            // The top four bits of the state add noise of 0 to 15, and the sum wraps at 256.
            p[2] = static_cast<unsigned char>((x + y + (state >> 28)) & 0xFF);
        }
    return rgb;
}

std::string PngOf(const std::vector<unsigned char>& rgb, int w, int h) {
    std::string out;
    // The last argument is the row stride: rows are packed without padding.
    stbi_write_png_to_func(Append, &out, w, h, 3, rgb.data(), w * 3);
    return out;
}

std::string JpegOf(const std::vector<unsigned char>& rgb, int w, int h, int quality) {
    std::string out;
    stbi_write_jpg_to_func(Append, &out, w, h, 3, rgb.data(), quality);
    return out;
}

std::string BmpOf(const std::vector<unsigned char>& rgb, int w, int h) {
    std::string out;
    stbi_write_bmp_to_func(Append, &out, w, h, 3, rgb.data());
    return out;
}

}  // namespace qv::test
