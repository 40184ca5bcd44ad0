// A 32-bit DIB section selected into a memory DC: a GDI device whose pixels the tests read.
#pragma once

#include <windows.h>

#include "gfx/pixels.h"
#include "win/handle.h"

namespace qv::win::gdi::testing {

class Surface {
public:
    Surface(int width, int height, gfx::Color background = gfx::colors::White)
        : width_(width), height_(height), dc_(CreateCompatibleDC(nullptr)) {
        BITMAPINFO bmi{};
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = width;
        // A negative height makes the rows run from the top down, so pixel (x, y) is at y * width
        // + x; 32-bit rows need no padding.
        bmi.bmiHeader.biHeight = -height;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        bmi.bmiHeader.biCompression = BI_RGB;
        bitmap_ = OwnedBitmap(
            CreateDIBSection(dc_.get(), &bmi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0));
        old_ = SelectObject(dc_.get(), bitmap_.get());
        for (int i = 0; i < width * height; ++i) bits_[i] = gfx::PixelFromColor(background);
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    // The bitmap must leave the DC before it can be deleted. This body runs before the members are
    // destroyed, bitmap first and then DC.
    ~Surface() { SelectObject(dc_.get(), old_); }

    HDC dc() const { return dc_.get(); }
    gfx::PixelBuffer pixels() const {
        // GDI may batch drawing calls, so they are flushed before the memory is read directly.
        GdiFlush();
        gfx::PixelBuffer out(width_, height_);
        // GDI drawing does not maintain the top byte, so each pixel is made opaque for comparing.
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) out.set(x, y, bits_[y * width_ + x] | 0xFF000000);
        return out;
    }

private:
    int width_, height_;
    OwnedMemoryDC dc_;
    OwnedBitmap bitmap_;
    gfx::Pixel* bits_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

}  // namespace qv::win::gdi::testing
