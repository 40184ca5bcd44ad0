// Which pictures can hold transparency of their own, told from their headers alone.
//
// Pictures that cannot keep the one decode they always had (the image library's file
// forms, the display's colour depth); only those that can are decoded with their alpha,
// so that their transparent parts show what lies behind them.
#pragma once

#include <string_view>

namespace qv::html {

// True for a PNG with an alpha channel (grey or colour with alpha) or a tRNS chunk before
// its image data; a 32-bit BMP with bit fields whose alpha mask is not zero; a GIF whose
// first image has a transparent colour or leaves part of the logical screen uncovered.
// False for anything else, damaged or unknown data included (the probe judges those).
bool MayHaveAlpha(std::string_view data);

}  // namespace qv::html
