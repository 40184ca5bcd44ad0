/*
 * Reads the screen's colours, the built-in pictures and the link cursor from Windows, falling back
 * to default colours without a screen context and to drawn pictures where a bitmap cannot be
 * loaded.
 */
#include "html/win/engine_resources.h"

#include "html/win/ilda32_decoder.h"
#include "win/handle.h"

namespace qv::html::win {

ScreenColors QueryScreenColors() {
    ScreenColors screen;
    qv::win::WindowDC dc(nullptr);
    if (!dc.get()) return screen;
    screen.bitsPerPixel = GetDeviceCaps(dc.get(), BITSPIXEL) * GetDeviceCaps(dc.get(), PLANES);
    if (GetDeviceCaps(dc.get(), RASTERCAPS) & RC_PALETTE) {
        PALETTEENTRY entries[256]{};
        const UINT n = GetSystemPaletteEntries(dc.get(), 0, 256, entries);
        // When the palette call returns 0, the default entries stay.
        for (UINT i = 0; i < n && i < 256; ++i)
            screen.systemPalette[i] = gfx::Rgb(entries[i].peRed, entries[i].peGreen, entries[i].peBlue);
    }
    return screen;
}

namespace {

void Replace(gfx::PixelBuffer& picture, HINSTANCE module, int id) {
    // LR_CREATEDIBSECTION keeps the resource's own colour format instead of one converted for the
    // display.
    qv::win::OwnedBitmap bitmap(
        static_cast<HBITMAP>(LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    if (!bitmap) return;
    if (auto pixels = PixelsOfBitmap(bitmap.get())) picture = std::move(*pixels);
}

}  // namespace

BuiltinPictures LoadBuiltinPictures(HINSTANCE module) {
    // Starts from the drawn set, since Replace leaves a picture untouched when loading it or
    // reading its pixels fails.
    BuiltinPictures pictures = BuiltinPictures::Drawn();
    Replace(pictures.ErrorImage, module, kErrorImageResource);
    Replace(pictures.ErrorImageMask, module, kErrorImageMaskResource);
    Replace(pictures.DefaultImage, module, kDefaultImageResource);
    return pictures;
}

HCURSOR LoadHandCursor(HINSTANCE module) { return LoadCursorA(module, MAKEINTRESOURCEA(kHandCursorResource)); }

}  // namespace qv::html::win
