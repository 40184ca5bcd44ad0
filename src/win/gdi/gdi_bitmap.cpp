#include "win/gdi/gdi_bitmap.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace qv::win::gdi {

namespace {
BITMAPINFO TopDown32(int width, int height) {
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = width;
    bmi.bmiHeader.biHeight = -height;  // negative: rows top to bottom, like PixelBuffer
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    return bmi;
}
}  // namespace

std::unique_ptr<GdiBitmap> GdiBitmap::make(const gfx::PixelBuffer& pixels, bool premultiplied) {
    const int w = pixels.width(), h = pixels.height();
    if (w <= 0 || h <= 0 || !gfx::PixelBuffer::sizeAllowed(w, h)) throw std::bad_alloc();
    BITMAPINFO bmi = TopDown32(w, h);
    void* bits = nullptr;
    OwnedBitmap bitmap(CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits) throw std::bad_alloc();
    const gfx::Pixel* from = pixels.data().data();
    gfx::Pixel* to = static_cast<gfx::Pixel*>(bits);
    const std::size_t n = pixels.data().size();
    if (premultiplied) {
        for (std::size_t i = 0; i < n; ++i) {
            const gfx::Pixel p = from[i];
            const std::uint32_t a = p >> 24;
            gfx::Pixel out = p & 0xFF000000u;
            for (int shift = 0; shift <= 16; shift += 8) out |= ((((p >> shift) & 0xFF) * a + 127) / 255) << shift;
            to[i] = out;
        }
    } else {
        // The fourth byte of a 32-bit pixel is left 0: Wine compares whole pixels with the
        // background colour when it turns colours into black and white (a blit onto a
        // monochrome device), so an opaque alpha byte would make white masks black there.
        for (std::size_t i = 0; i < n; ++i) to[i] = from[i] & 0x00FFFFFFu;
    }
    GdiFlush();
    return std::unique_ptr<GdiBitmap>(new GdiBitmap(std::move(bitmap), {w, h}, premultiplied));
}

std::unique_ptr<GdiBitmap> GdiBitmap::fromPixels(const gfx::PixelBuffer& pixels) { return make(pixels, false); }

std::unique_ptr<GdiBitmap> GdiBitmap::forBlending(const gfx::PixelBuffer& pixels) { return make(pixels, true); }

std::unique_ptr<GdiBitmap> GdiBitmap::adopt(OwnedBitmap bitmap) {
    BITMAP info{};
    if (!bitmap || GetObjectA(bitmap.get(), sizeof info, &info) == 0) return nullptr;
    return std::unique_ptr<GdiBitmap>(new GdiBitmap(std::move(bitmap), {info.bmWidth, std::abs(info.bmHeight)}));
}

gfx::PixelBuffer GdiBitmap::toPixels() const {
    gfx::PixelBuffer out(size_.width, size_.height);
    if (out.empty()) return out;
    if (premultiplied_) {
        // Our own top-down section: its bytes are read as they are, alpha included.
        DIBSECTION section{};
        if (GetObjectA(bitmap_.get(), sizeof section, &section) != sizeof section || !section.dsBm.bmBits)
            throw std::bad_alloc();
        GdiFlush();
        const gfx::Pixel* bits = static_cast<const gfx::Pixel*>(section.dsBm.bmBits);
        gfx::Pixel* to = out.row(0);
        for (std::size_t i = 0, n = out.data().size(); i < n; ++i) {
            const gfx::Pixel p = bits[i];
            const std::uint32_t a = p >> 24;
            gfx::Pixel straight = p & 0xFF000000u;
            if (a != 0)
                for (int shift = 0; shift <= 16; shift += 8)
                    straight |= std::min<std::uint32_t>(255, (((p >> shift) & 0xFF) * 255 + a / 2) / a) << shift;
            to[i] = straight;
        }
        return out;
    }
    BITMAPINFO bmi = TopDown32(size_.width, size_.height);
    WindowDC screen(nullptr);
    // GetDIBits converts any bitmap (monochrome masks included) to 32-bit colours.
    if (!GetDIBits(screen.get(), bitmap_.get(), 0, static_cast<UINT>(size_.height), out.row(0), &bmi, DIB_RGB_COLORS))
        throw std::bad_alloc();
    for (int y = 0; y < out.height(); ++y) {
        gfx::Pixel* row = out.row(y);
        for (int x = 0; x < out.width(); ++x) row[x] |= 0xFF000000;
    }
    return out;
}

}  // namespace qv::win::gdi
