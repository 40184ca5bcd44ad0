// The eight functions of ILDA32.DLL, bound when a picture first needs one: a program links
// this in place of the import library, and the library, with COM and the imaging
// component under it, is loaded with the first picture instead of at start-up. The
// types are those of ilda32.h (the compiler checks each definition against its
// declaration); the names are the library's plain export names. A library or export that
// cannot be found answers IldaFailed, as any other failed decode does.
#include "ilda32/ilda32.h"

#include "win/module.h"

namespace {

template <class Function>
Function Bound(const char* name) noexcept {
    try {
        return qv::win::LateBound<Function>("ILDA32.DLL", name);
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

extern "C" {

short __stdcall rbmp(const char* fileName, int colorBits, int dither, HBITMAP* bitmap, HPALETTE* palette,
                     TLoaderCallback callback, short reserved) {
    static const auto f = Bound<decltype(&rbmp)>("rbmp");
    return f ? f(fileName, colorBits, dither, bitmap, palette, callback, reserved) : static_cast<short>(IldaFailed);
}

short __stdcall rjpg(const char* fileName, int colorBits, int dither, HBITMAP* bitmap, HPALETTE* palette,
                     TLoaderCallback callback, short reserved) {
    static const auto f = Bound<decltype(&rjpg)>("rjpg");
    return f ? f(fileName, colorBits, dither, bitmap, palette, callback, reserved) : static_cast<short>(IldaFailed);
}

short __stdcall rpng(const char* fileName, int colorBits, int dither, HBITMAP* bitmap, HPALETTE* palette,
                     TLoaderCallback callback, short reserved) {
    static const auto f = Bound<decltype(&rpng)>("rpng");
    return f ? f(fileName, colorBits, dither, bitmap, palette, callback, reserved) : static_cast<short>(IldaFailed);
}

short __stdcall rgif(const char* fileName, int colorBits, int dither, HBITMAP* bitmap, HPALETTE* palette,
                     TLoaderCallback callback, short reserved, const char* method) {
    static const auto f = Bound<decltype(&rgif)>("rgif");
    return f ? f(fileName, colorBits, dither, bitmap, palette, callback, reserved, method) : static_cast<short>(IldaFailed);
}

short __stdcall rbmpstream(const void* data, int length, int colorBits, short dither, HBITMAP* bitmap,
                           HPALETTE* palette, TLoaderCallback callback, short reserved) {
    static const auto f = Bound<decltype(&rbmpstream)>("rbmpstream");
    return f ? f(data, length, colorBits, dither, bitmap, palette, callback, reserved) : static_cast<short>(IldaFailed);
}

short __stdcall rpngstream(const void* data, int length, int colorBits, short dither, HBITMAP* bitmap,
                           HPALETTE* palette, TLoaderCallback callback, short reserved) {
    static const auto f = Bound<decltype(&rpngstream)>("rpngstream");
    return f ? f(data, length, colorBits, dither, bitmap, palette, callback, reserved) : static_cast<short>(IldaFailed);
}

short __stdcall rjpgstream(const void* data, int length, int colorBits, int one, short dither, HBITMAP* bitmap,
                           HPALETTE* palette, TLoaderCallback callback, short reserved) {
    static const auto f = Bound<decltype(&rjpgstream)>("rjpgstream");
    return f ? f(data, length, colorBits, one, dither, bitmap, palette, callback, reserved) : static_cast<short>(IldaFailed);
}

short __stdcall rgifstream(const void* data, int length, int colorBits, short dither, HBITMAP* bitmap,
                           HPALETTE* palette, TLoaderCallback callback, short reserved, const char* method) {
    static const auto f = Bound<decltype(&rgifstream)>("rgifstream");
    return f ? f(data, length, colorBits, dither, bitmap, palette, callback, reserved, method) : static_cast<short>(IldaFailed);
}

}  // extern "C"
