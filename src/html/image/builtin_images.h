// The engine's built-in pictures, drawn in code: the broken-image sign shown for a picture
// that could not be loaded (with its mask), the globe shown for every picture while images
// are switched off, and the pointing hand shown over links.
//
// The program also carries them as Win32 resources (bitmaps 1001, 1005 and 1002, cursor
// 1003; src/html/win/resources), written from these same drawings, so the portable engine
// and the program show the same pictures.
#pragma once

#include "gfx/geometry.h"
#include "gfx/pixels.h"

#include <cstdint>
#include <vector>

namespace qv::html {

inline constexpr int kErrorImageResource = 1001;
inline constexpr int kDefaultImageResource = 1002;
inline constexpr int kHandCursorResource = 1003;
inline constexpr int kErrorImageMaskResource = 1005;

struct BuiltinPictures {
    gfx::PixelBuffer ErrorImage;      // 16 x 16: a yellow sign with an exclamation mark
    gfx::PixelBuffer ErrorImageMask;  // 16 x 16 black and white: white where the sign is not
    gfx::PixelBuffer DefaultImage;    // 16 x 16: a globe

    static BuiltinPictures Drawn();
};

// A monochrome cursor: 32 x 32, rows top-down of 4 bytes, the leftmost pixel in the most
// significant bit. AND 1 / XOR 0 leaves the screen, AND 0 / XOR 0 is black, AND 0 / XOR 1
// white.
struct CursorPicture {
    static constexpr int Width = 32;
    static constexpr int Height = 32;
    gfx::Point HotSpot;
    std::vector<std::uint8_t> AndMask;
    std::vector<std::uint8_t> XorMask;
};

// The pointing hand, its hot spot at the tip of the finger (13, 9).
CursorPicture HandCursor();

}  // namespace qv::html
