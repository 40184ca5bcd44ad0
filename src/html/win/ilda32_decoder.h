// The engine's picture decoder on Windows: the image library ILDA32.DLL, which decodes
// PNG, JPEG, BMP and the first frame of a GIF into a device bitmap at the display's
// colour depth (24 bits, or 8 and 4 bits mapped to the palette it is given).
//
// The engine has read every file already (it probes it first); a file whose name fits
// the library's file forms (at most 255 characters) is decoded by name, any other from
// the bytes through the stream forms. A BMP file the library refuses is read by the
// platform's own bitmap loader instead. A picture whose headers allow transparency (PNG
// alpha or tRNS, a 32-bit BMP's alpha field, a GIF's transparent colour or uncovered
// screen) is decoded in its own colours through the library's ralphastream, keeping its
// alpha. The loader callback the library calls between
// bands of rows is the engine's: it lets window messages run, and stops the decode when
// the program is ending.
//
// Ownership: the bitmap and palette handles the library hands back are this decoder's
// until their pixels are copied out; nothing is kept after a call. A thread that decodes
// stays in a single-threaded COM apartment from its first picture on, so that the library
// does not make and tear down one around every picture.
#pragma once

#include "html/host/image_decoder.h"

#include <windows.h>

namespace qv::html::win {

class Ilda32Decoder final : public ImageDecoder {
public:
    static constexpr std::size_t MaxFileNameLength = 255;

    std::optional<PixelBuffer> Decode(std::string_view data, codecs::ImageFormat kind) override;
    std::optional<PixelBuffer> DecodeFor(std::string_view data, codecs::ImageFormat kind,
                                         const DecodeTarget& target) override;
    std::optional<PixelBuffer> DecodeFileFor(const std::string& fileName, std::string_view data,
                                             codecs::ImageFormat kind, const DecodeTarget& target) override;

    // Calls made, by form, for tests and diagnostics.
    int FileCalls = 0;
    int StreamCalls = 0;
    int PlatformReads = 0;  // BMP files read by the platform's loader after the library refused them
    int AlphaCalls = 0;     // pictures decoded with their alpha (ralphastream)
    short LastResult = 0;

private:
    std::optional<PixelBuffer> DecodeWithAlpha(std::string_view data, codecs::ImageFormat kind,
                                               const DecodeTarget& target);
};

// The pixels of a device bitmap, through GDI's own conversion to 32 bits (opaque).
std::optional<PixelBuffer> PixelsOfBitmap(HBITMAP bitmap);

}  // namespace qv::html::win
