// Colour values of attributes (BGCOLOR, TEXT, COLOR ...): names and hexadecimal numbers to
// colour references.
#pragma once

#include <cstdint>
#include <string_view>

namespace qv::html {

// Colour references are 0x00BBGGRR; every colour taken from a document also carries
// this palette-relative flag.
inline constexpr std::uint32_t kPaletteRelative = 0x02000000;

// A colour name of the 16-name table or a hexadecimal 0xRRGGBB value ("#" optional,
// "#FFF" read as the number 0x000FFF) to a colour reference; false when it is neither.
bool ParseColor(std::string_view s, std::uint32_t& color);

}  // namespace qv::html
