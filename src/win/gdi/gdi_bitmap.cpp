#include "win/gdi/gdi_bitmap.h"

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

std::unique_ptr<GdiBitmap> GdiBitmap::fromPixels(const gfx::PixelBuffer& pixels) {
    const int w = pixels.width(), h = pixels.height();
    if (w <= 0 || h <= 0 || !gfx::PixelBuffer::sizeAllowed(w, h)) throw std::bad_alloc();
    BITMAPINFO bmi = TopDown32(w, h);
    void* bits = nullptr;
    OwnedBitmap bitmap(CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits) throw std::bad_alloc();
    // The fourth byte of a 32-bit pixel is left 0: Wine compares whole pixels with the
    // background colour when it turns colours into black and white (a blit onto a
    // monochrome device), so an opaque alpha byte would make white masks black there.
    const gfx::Pixel* from = pixels.data().data();
    gfx::Pixel* to = static_cast<gfx::Pixel*>(bits);
    for (std::size_t i = 0, n = pixels.data().size(); i < n; ++i) to[i] = from[i] & 0x00FFFFFFu;
    return std::unique_ptr<GdiBitmap>(new GdiBitmap(std::move(bitmap), {w, h}));
}

std::unique_ptr<GdiBitmap> GdiBitmap::adopt(OwnedBitmap bitmap) {
    BITMAP info{};
    if (!bitmap || GetObjectA(bitmap.get(), sizeof info, &info) == 0) return nullptr;
    return std::unique_ptr<GdiBitmap>(new GdiBitmap(std::move(bitmap), {info.bmWidth, std::abs(info.bmHeight)}));
}

gfx::PixelBuffer GdiBitmap::toPixels() const {
    gfx::PixelBuffer out(size_.width, size_.height);
    if (out.empty()) return out;
    BITMAPINFO bmi = TopDown32(size_.width, size_.height);
    WindowDC screen(nullptr);
    // GetDIBits converts any bitmap (monochrome masks included) to 32-bit colours.
    if (!GetDIBits(screen.get(), bitmap_.get(), 0, static_cast<UINT>(size_.height), out.row(0), &bmi,
                   DIB_RGB_COLORS))
        throw std::bad_alloc();
    for (int y = 0; y < out.height(); ++y) {
        gfx::Pixel* row = out.row(y);
        for (int x = 0; x < out.width(); ++x) row[x] |= 0xFF000000;
    }
    return out;
}

}  // namespace qv::win::gdi
