/*
 * Turns a colour attribute's text into a colour reference, trying the names first and then
 * hexadecimal digits. Both ways end in the same byte swap, and `color` is left untouched when the
 * text is neither.
 */
#include "html/markup/colors.h"

#include "base/text.h"

#include <string>

namespace qv::html {

namespace {

struct NamedColor {
    std::string_view name;
    std::uint32_t rgb;  // 0xRRGGBB
};

constexpr NamedColor kColorNames[] = {
    {"BLACK", 0x000000},  {"MAROON", 0x800000},  {"GREEN", 0x008000}, {"OLIVE", 0x808000},
    {"NAVY", 0x000080},   {"PURPLE", 0x800080},  {"TEAL", 0x008080},  {"GRAY", 0x808080},
    {"SILVER", 0xC0C0C0}, {"RED", 0xFF0000},     {"LIME", 0x00FF00},  {"YELLOW", 0xFFFF00},
    {"BLUE", 0x0000FF},   {"FUCHSIA", 0xFF00FF}, {"AQUA", 0x00FFFF},  {"WHITE", 0xFFFFFF},
};

// Swaps red and blue and leaves green in place: 0xFF8000 becomes 0x0080FF.
constexpr std::uint32_t RgbToColorRef(std::uint32_t rgb) noexcept {
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

int HexDigit(char c) noexcept {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

bool ParseColor(std::string_view s, std::uint32_t& color) {
    if (s.empty()) return false;
    // No name is longer than seven letters, so ten characters are enough to tell a match from a
    // longer text.
    std::string head = UpperCase(s.substr(0, 10));
    for (const auto& c : kColorNames)
        if (head == c.name) {
            color = RgbToColorRef(c.rgb);
            return true;
        }
    std::string rest(s);
    std::size_t hash = rest.find('#');
    if (hash != std::string::npos) rest.erase(hash, 1);
    // The whole rest must be one hexadecimal number of 32 bits; its low 24 bits are the colour.
    if (rest.empty()) return false;
    std::uint64_t value = 0;
    for (char ch : rest) {
        int d = HexDigit(ch);
        if (d < 0) return false;
        value = value * 16 + static_cast<unsigned>(d);
        // Checked after each digit, so `value` stays far below 64 bits however long the text;
        // leading zeros don't count against the limit.
        if (value > 0xFFFFFFFFu) return false;
    }
    color = RgbToColorRef(static_cast<std::uint32_t>(value) & 0xFFFFFF);
    return true;
}

}  // namespace qv::html
