// Helpers of the image library tests: calling the exports, reading back the bitmaps they
// deliver, and making pictures to feed them.
#pragma once

#include "ilda32/ilda32.h"

#include "gfx/pixels.h"
#include "html/host/image_decoder.h"
#include "stb_image_encoder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qv::test {

// Calls the image library's stream functions for a test and reads back the GDI objects they
// deliver. DecodeBlock picks the function and returns a Decoded, which frees its bitmap and
// palette when it goes out of scope. The reading helpers only borrow a handle, so the Decoded must
// still be alive when they are called.
struct Decoded {
    short result = 0;
    HBITMAP bitmap = nullptr;
    HPALETTE palette = nullptr;
    Decoded() = default;
    // Two copies would delete the same handles twice, so ownership can only move.
    Decoded(const Decoded&) = delete;
    Decoded& operator=(const Decoded&) = delete;
    // The source gives up its handles, so its destructor frees nothing.
    Decoded(Decoded&& o) noexcept : result(o.result), bitmap(o.bitmap), palette(o.palette) {
        o.bitmap = nullptr;
        o.palette = nullptr;
    }
    ~Decoded() {
        if (bitmap) ::DeleteObject(bitmap);
        if (palette) ::DeleteObject(palette);
    }
};

// Decodes a block with the stream form that matches its first bytes.
inline Decoded DecodeBlock(const std::string& data, int colorBits, bool dither = true, HPALETTE paletteIn = nullptr,
                           TLoaderCallback callback = nullptr) {
    Decoded d;
    // The palette argument works both ways: the display palette goes in and the picture's palette
    // comes out through the same variable.
    d.palette = paletteIn;
    const int n = static_cast<int>(data.size());
    const short dith = dither ? 1 : 0;
    // Data shorter than a signature simply does not match. Whatever is left, unknown bytes
    // included, goes to the PNG function.
    if (data.compare(0, 2, "BM") == 0)
        d.result = rbmpstream(data.data(), n, colorBits, dith, &d.bitmap, &d.palette, callback, 0);
    else if (data.compare(0, 3, "GIF") == 0)
        d.result = rgifstream(data.data(), n, colorBits, dith, &d.bitmap, &d.palette, callback, 0, "lzw");
    else if (data.compare(0, 2, "\xFF\xD8") == 0)
        d.result = rjpgstream(data.data(), n, colorBits, 1, dith, &d.bitmap, &d.palette, callback, 0);
    else d.result = rpngstream(data.data(), n, colorBits, dith, &d.bitmap, &d.palette, callback, 0);
    if (d.palette == paletteIn) d.palette = nullptr;  // still the caller's: not ours to free
    return d;
}

inline int BitsPerPixel(HBITMAP bitmap) {
    BITMAP b{};
    ::GetObjectA(bitmap, sizeof b, &b);
    return b.bmBitsPixel;
}

// The bitmap's pixels as 0xFFRRGGBB, through GDI's own conversion.
inline html::PixelBuffer PixelsOf(HBITMAP bitmap) {
    BITMAP b{};
    ::GetObjectA(bitmap, sizeof b, &b);
    html::PixelBuffer out(b.bmWidth, b.bmHeight, 0);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = b.bmWidth;
    // A negative height asks for rows from the top down, matching the buffer's order from row(0).
    info.bmiHeader.biHeight = -b.bmHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC dc = ::CreateCompatibleDC(nullptr);
    ::GetDIBits(dc, bitmap, 0, static_cast<UINT>(b.bmHeight), out.row(0), &info, DIB_RGB_COLORS);
    ::DeleteDC(dc);
    // A 32-bit BI_RGB pixel carries no alpha, so the top byte is set here to make the pixels
    // opaque.
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) out.set(x, y, out.at(x, y) | 0xFF000000u);
    return out;
}

inline std::vector<PALETTEENTRY> PaletteEntries(HPALETTE palette) {
    // With no array to fill, the call returns the number of entries, which sizes the vector.
    const UINT n = ::GetPaletteEntries(palette, 0, 0, nullptr);
    std::vector<PALETTEENTRY> entries(n);
    if (n) ::GetPaletteEntries(palette, 0, n, entries.data());
    return entries;
}

}  // namespace qv::test
