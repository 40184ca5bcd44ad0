/*
 * Supplies what image tests need around the engine: a decoder that records its use, a temporary
 * folder, generated pictures, and access to a headless bitmap's pixels. The decoder sends GIF data
 * through the engine's own GIF class and the other formats through stb. The picture makers fill
 * RGB or index arrays and leave the encoding to the stb and GIF helpers.
 */
#include "test_image_engine.h"

#include "base/stream.h"
#include "gif_builder.h"
#include "stb_image_decoder.h"
#include "stb_image_encoder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>

namespace qv::test {

std::optional<html::PixelBuffer> TestPictureDecoder::Decode(std::string_view data, codecs::ImageFormat kind) {
    ++calls;
    // The hook runs after the call is counted and before any decoding, so it also fires for data
    // that is then refused.
    if (whileDecoding) whileDecoding();
    if (codecs::IsGif(kind)) {
        // Declared before the image that is built on it, so it is destroyed after that image.
        html::ManualScheduler clock;
        html::TGIFImage gif(clock);
        if (!gif.LoadFromBytes(data, false)) return std::nullopt;
        const html::PixelBuffer* first = gif.FirstFrameBitmap();
        if (!first) return std::nullopt;
        // As the image library delivers it with its alpha: transparent pixels, and the
        // part of the screen the frame leaves, in the table's transparent colour (or
        // black) with alpha 0.
        html::PixelBuffer out = *first;
        const codecs::gif::TFrame& f = gif.Frame(1);
        // Masking keeps the colour and drops the alpha: 0xFF00FF00 becomes 0x0000FF00.
        const gfx::Pixel clear = f.transparentColorKnown ? f.transparentColor & 0x00FFFFFFu : 0;
        const gfx::Rect frame{f.left, f.top, f.left + f.width, f.top + f.height};
        // Two kinds of pixel are overwritten: those outside the first frame's rectangle, whatever
        // they hold, and those inside it whose alpha is 0. The rest keep their values.
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                if (!frame.contains({x, y}) || gfx::AlphaOf(out.at(x, y)) == 0) out.set(x, y, clear);
        return out;
    }
    if (kind != codecs::ImageFormat::Png && kind != codecs::ImageFormat::Jpeg && kind != codecs::ImageFormat::Bmp)
        return std::nullopt;
    return StbDecode(data);
}

std::optional<html::PixelBuffer> TestPictureDecoder::DecodeFor(std::string_view data, codecs::ImageFormat kind,
                                                               const html::DecodeTarget& target) {
    // The requested depth is only recorded, one entry a call; the pixels don't depend on it. The
    // call then counts in `calls` as well, through `Decode`.
    depths.push_back(target.colorBits);
    return Decode(data, kind);
}

TempFolder::TempFolder() {
    static std::atomic<int> serial{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    // The serial number keeps folders apart when two are made within one clock tick, and being
    // atomic it does so across threads too.
    path_ = ::testing::TempDir() + "qv_images_" + std::to_string(stamp) + "_" + std::to_string(serial++);
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // The error code form keeps a failed removal from throwing out of the destructor; what can't
    // be removed stays behind.
    std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::Write(const std::string& name, const std::string& bytes) const {
    const std::string full = path_ + "/" + name;
    WriteFileBytes(full, bytes);
    return full;
}

namespace {
std::vector<unsigned char> Solid(int w, int h, std::uint32_t rgb) {
    // The cast comes first so that the whole product is computed as size_t rather than int.
    std::vector<unsigned char> p(static_cast<std::size_t>(w) * h * 3);
    for (std::size_t i = 0; i < p.size(); i += 3) {
        p[i] = static_cast<unsigned char>(rgb >> 16);
        p[i + 1] = static_cast<unsigned char>(rgb >> 8);
        p[i + 2] = static_cast<unsigned char>(rgb);
    }
    return p;
}
}  // namespace

std::string PngPicture(int w, int h, std::uint32_t rgb) { return PngOf(Solid(w, h, rgb), w, h); }

// Alpha is dropped: a half-transparent 0x800000FF is written as plain blue.
std::string PngPicture(const gfx::PixelBuffer& pixels) {
    std::vector<unsigned char> p;
    p.reserve(static_cast<std::size_t>(pixels.width()) * pixels.height() * 3);
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x) {
            const gfx::Pixel v = pixels.at(x, y);
            p.push_back(static_cast<unsigned char>(v >> 16));
            p.push_back(static_cast<unsigned char>(v >> 8));
            p.push_back(static_cast<unsigned char>(v));
        }
    return PngOf(p, pixels.width(), pixels.height());
}

std::string BmpPicture(int w, int h, std::uint32_t rgb) { return BmpOf(Solid(w, h, rgb), w, h); }

std::string GifPicture(int w, int h, int frames, int transparentIndex) {
    std::vector<GifFrameFields> list;
    for (int i = 0; i < frames; ++i) {
        GifFrameFields f;
        f.width = w;
        f.height = h;
        // Each frame is one solid palette colour, cycling red, green, blue, white; the fifth frame
        // is red again.
        f.pixels.assign(static_cast<std::size_t>(w) * h, static_cast<std::uint8_t>(i % 4));
        f.control = true;
        f.delayCentiseconds = 1;
        // A negative `transparentIndex` means no transparency, and the index field then gets 0.
        // With index 1, the frames filled with green are the ones that become wholly transparent.
        f.transparent = transparentIndex >= 0;
        f.transparentIndex = transparentIndex < 0 ? 0 : transparentIndex;
        list.push_back(std::move(f));
    }
    return BuildGif(w, h, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}, list, frames > 1 ? 0 : -1);
}

const gfx::PixelBuffer& PixelsOf(const gfx::Bitmap& bitmap) {
    // The cast is to a reference, so a bitmap of another class throws std::bad_cast.
    return dynamic_cast<const gfx::HeadlessBitmap&>(bitmap).pixels();
}

}  // namespace qv::test
