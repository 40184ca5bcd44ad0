#include "html/win/ilda32_decoder.h"
#include "html/image/picture_alpha.h"
#include "win/gdi/gdi_canvas.h"

#include "ilda32/ilda32.h"
#include "win/handle.h"
#include "win/module.h"

#include <objbase.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <vector>

namespace qv::html::win {

namespace {

// The library's callback takes no arguments: the decode in progress keeps its loader
// callback here. A window message that runs from the callback may start a nested decode,
// which saves and restores the outer one.
const std::function<bool()>* currentKeepGoing = nullptr;

short __stdcall LoaderCallback() {
    try {
        if (currentKeepGoing && *currentKeepGoing && !(*currentKeepGoing)()) return 0;
        return 1;
    } catch (...) {
        return 0;  // nothing crosses back into the library; a failing callback stops the decode
    }
}

class KeepGoingScope {
public:
    explicit KeepGoingScope(const std::function<bool()>& f) : previous_(currentKeepGoing) { currentKeepGoing = &f; }
    KeepGoingScope(const KeepGoingScope&) = delete;
    KeepGoingScope& operator=(const KeepGoingScope&) = delete;
    ~KeepGoingScope() { currentKeepGoing = previous_; }

private:
    const std::function<bool()>* previous_;
};

// The library brings COM for each call and takes it away again: under Wine an apartment
// made and torn down around every picture costs about 2 ms. The thread that decodes keeps
// one from its first picture on, so the library's own only nests in it. COM still comes
// with the first picture, not before; a thread already in another apartment keeps that.
void KeepApartment() {
    thread_local const bool kept = [] {
        using Initialize = HRESULT(WINAPI*)(LPVOID, DWORD);
        try {
            const HRESULT hr = qv::win::LateBound<Initialize>("ole32.dll",
                                                              "CoInitializeEx")(nullptr, COINIT_APARTMENTTHREADED);
            return SUCCEEDED(hr);
        } catch (const std::exception&) {
            return false;  // without COM the library fails the call itself
        }
    }();
    (void)kept;
}

// One call's handles: the bitmap is always ours; the palette only when it is not the one
// passed in.
struct CallResult {
    HBITMAP bitmap = nullptr;
    HPALETTE palette = nullptr;
};

std::optional<PixelBuffer> Finish(short result, CallResult& out, HPALETTE passedIn, short& lastResult) {
    lastResult = result;
    if (result < 1) return std::nullopt;  // on failure nothing handed back is touched
    qv::win::OwnedBitmap bitmap(out.bitmap);
    qv::win::OwnedPalette palette(out.palette != passedIn ? out.palette : nullptr);
    if (!bitmap) return std::nullopt;
    return PixelsOfBitmap(bitmap.get());
}

// The pixels of the library's 32-bit top-down section with their alpha, read as they are
// (GDI's conversion would not promise to keep the fourth byte, and GDI reports the
// section's height without the sign that made it top-down).
std::optional<PixelBuffer> PixelsWithAlpha(HBITMAP bitmap) {
    DIBSECTION section{};
    if (!bitmap || GetObjectA(bitmap, sizeof section, &section) != sizeof section || !section.dsBm.bmBits ||
        section.dsBm.bmBitsPixel != 32 || section.dsBm.bmWidth <= 0 || section.dsBm.bmHeight == 0)
        return std::nullopt;
    PixelBuffer out(section.dsBm.bmWidth, std::abs(section.dsBm.bmHeight));
    const auto* bits = static_cast<const gfx::Pixel*>(section.dsBm.bmBits);
    std::copy(bits, bits + out.data().size(), out.row(0));
    return out;
}

}  // namespace

std::optional<PixelBuffer> Ilda32Decoder::DecodeWithAlpha(std::string_view data, codecs::ImageFormat kind,
                                                          const DecodeTarget& target) {
    LastResult = 0;
    // Only pictures in their own colours keep their alpha; only those whose headers allow
    // transparency are asked for it (the others keep the decode they always had).
    if (target.colorBits < 24 || kind == codecs::ImageFormat::Jpeg || data.size() > 0x7FFFFFFF || !MayHaveAlpha(data))
        return std::nullopt;
    KeepApartment();
    KeepGoingScope scope(target.keepGoing);
    HBITMAP handle = nullptr;
    ++AlphaCalls;
    LastResult = ralphastream(data.data(), static_cast<int>(data.size()), &handle, LoaderCallback, 0);
    if (LastResult < 1) return std::nullopt;
    qv::win::OwnedBitmap bitmap(handle);
    return PixelsWithAlpha(bitmap.get());
}

std::optional<PixelBuffer> PixelsOfBitmap(HBITMAP bitmap) {
    BITMAP b{};
    if (!bitmap || GetObjectA(bitmap, sizeof b, &b) == 0 || b.bmWidth <= 0 || b.bmHeight <= 0) return std::nullopt;
    PixelBuffer out(b.bmWidth, b.bmHeight);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = b.bmWidth;
    info.bmiHeader.biHeight = -b.bmHeight;  // top-down, as PixelBuffer rows are
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    qv::win::OwnedMemoryDC dc(CreateCompatibleDC(nullptr));
    if (!dc) return std::nullopt;
    if (GetDIBits(dc.get(), bitmap, 0, static_cast<UINT>(b.bmHeight), out.row(0), &info, DIB_RGB_COLORS) !=
        b.bmHeight)
        return std::nullopt;
    for (int y = 0; y < out.height(); ++y) {
        gfx::Pixel* row = out.row(y);
        for (int x = 0; x < out.width(); ++x) row[x] |= 0xFF000000u;
    }
    return out;
}

std::optional<PixelBuffer> Ilda32Decoder::Decode(std::string_view data, codecs::ImageFormat kind) {
    return DecodeFor(data, kind, DecodeTarget{});
}

std::optional<PixelBuffer> Ilda32Decoder::DecodeFor(std::string_view data, codecs::ImageFormat kind,
                                                    const DecodeTarget& target) {
    if (data.empty() || data.size() > 0x7FFFFFFF) return std::nullopt;
    try {
        if (auto pixels = DecodeWithAlpha(data, kind, target)) return pixels;
        if (LastResult == IldaStopped) return std::nullopt;
        KeepApartment();
        KeepGoingScope scope(target.keepGoing);
        qv::win::OwnedPalette palette = qv::win::gdi::MakePalette(target.colorBits == 24 ? nullptr : target.palette);
        CallResult out;
        out.palette = palette.get();
        const void* block = data.data();
        const int length = static_cast<int>(data.size());
        const short dither = target.dither ? 1 : 0;
        short result = 0;
        ++StreamCalls;
        switch (kind) {
            case codecs::ImageFormat::Bmp:
                result = rbmpstream(block, length, target.colorBits, dither, &out.bitmap, &out.palette,
                                    LoaderCallback, 0);
                break;
            case codecs::ImageFormat::Png:
                result = rpngstream(block, length, target.colorBits, dither, &out.bitmap, &out.palette,
                                    LoaderCallback, 0);
                break;
            case codecs::ImageFormat::Jpeg:
                result = rjpgstream(block, length, target.colorBits, 1, dither, &out.bitmap, &out.palette,
                                    LoaderCallback, 0);
                break;
            case codecs::ImageFormat::Gif87a:
            case codecs::ImageFormat::Gif89a:
                result = rgifstream(block, length, target.colorBits, dither, &out.bitmap, &out.palette,
                                    LoaderCallback, 0, "lzw");
                break;
            default: --StreamCalls; return std::nullopt;
        }
        return Finish(result, out, palette.get(), LastResult);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<PixelBuffer> Ilda32Decoder::DecodeFileFor(const std::string& fileName, std::string_view data,
                                                        codecs::ImageFormat kind, const DecodeTarget& target) {
    // The library's file forms take at most 255 characters; longer names go as bytes.
    if (fileName.empty() || fileName.size() > MaxFileNameLength) return DecodeFor(data, kind, target);
    try {
        if (auto pixels = DecodeWithAlpha(data, kind, target)) return pixels;
        if (LastResult == IldaStopped) return std::nullopt;
        std::optional<PixelBuffer> pixels;
        {
            KeepApartment();
            KeepGoingScope scope(target.keepGoing);
            qv::win::OwnedPalette palette = qv::win::gdi::MakePalette(target.colorBits == 24 ? nullptr
                                                                                             : target.palette);
            CallResult out;
            out.palette = palette.get();
            const char* name = fileName.c_str();
            const int dither = target.dither ? 1 : 0;
            short result = 0;
            ++FileCalls;
            switch (kind) {
                case codecs::ImageFormat::Bmp:
                    result = rbmp(name, target.colorBits, dither, &out.bitmap, &out.palette, LoaderCallback, 0);
                    break;
                case codecs::ImageFormat::Png:
                    result = rpng(name, target.colorBits, dither, &out.bitmap, &out.palette, LoaderCallback, 0);
                    break;
                case codecs::ImageFormat::Jpeg:
                    result = rjpg(name, target.colorBits, dither, &out.bitmap, &out.palette, LoaderCallback, 0);
                    break;
                case codecs::ImageFormat::Gif87a:
                case codecs::ImageFormat::Gif89a:
                    result = rgif(name, target.colorBits, dither, &out.bitmap, &out.palette, LoaderCallback, 0,
                                  "lzw");
                    break;
                default: --FileCalls; return std::nullopt;
            }
            pixels = Finish(result, out, palette.get(), LastResult);
        }
        // A bitmap the library refuses may still be one the platform reads (the loader
        // callback's answer to stop is honoured: no second try then).
        if (!pixels && kind == codecs::ImageFormat::Bmp && LastResult != IldaStopped) {
            qv::win::OwnedBitmap loaded(static_cast<HBITMAP>(
                LoadImageA(nullptr, fileName.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
            if (loaded) {
                ++PlatformReads;
                pixels = PixelsOfBitmap(loaded.get());
            }
        }
        return pixels;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace qv::html::win
