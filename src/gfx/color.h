// Colours are the platform's 32-bit colour references: 0x00BBGGRR, plus two kinds of
// particular value that only the device can turn into pixels:
//  - palette-relative (flag 0x02000000): the nearest entry of the palette selected into
//    the device; every colour taken from a document carries it;
//  - system colours (flag 0x80000000 | index), the window toolkit's convention: the
//    user's button face, window, shadow colours and so on, resolved by the device.
#pragma once

#include <cstdint>
#include <vector>

namespace qv::gfx {

using Color = std::uint32_t;

inline constexpr Color PaletteRelativeFlag = 0x02000000;
inline constexpr Color SystemColorFlag = 0x80000000;

constexpr Color Rgb(int r, int g, int b) {
    return static_cast<Color>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int RedOf(Color c) { return static_cast<int>(c & 0xFF); }
constexpr int GreenOf(Color c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int BlueOf(Color c) { return static_cast<int>((c >> 16) & 0xFF); }
// The colour reference without flags (what a document colour compares as).
constexpr Color RgbPart(Color c) { return c & 0x00FFFFFF; }
constexpr Color PaletteRelative(Color c) { return RgbPart(c) | PaletteRelativeFlag; }
constexpr bool IsPaletteRelative(Color c) { return (c & SystemColorFlag) == 0 && (c & PaletteRelativeFlag) != 0; }
constexpr bool IsSystemColor(Color c) { return (c & SystemColorFlag) != 0; }
constexpr int SystemColorIndex(Color c) { return static_cast<int>(c & 0xFF); }

// System colour indices (the platform's COLOR_* numbers) that the engine uses.
enum class SystemColor : int {
    Window = 5,
    WindowText = 8,
    Highlight = 13,
    HighlightText = 14,
    ButtonFace = 15,
    ButtonShadow = 16,
    GrayText = 17,
    ButtonText = 18,
    ButtonHighlight = 20,
};
constexpr Color SystemColorValue(SystemColor index) { return SystemColorFlag | static_cast<Color>(index); }

namespace colors {
inline constexpr Color Black = Rgb(0, 0, 0);
inline constexpr Color White = Rgb(255, 255, 255);
inline constexpr Color Silver = Rgb(0xC0, 0xC0, 0xC0);
inline constexpr Color Gray = Rgb(0x80, 0x80, 0x80);
inline constexpr Color Red = Rgb(0xFF, 0, 0);
inline constexpr Color Maroon = Rgb(0x80, 0, 0);
inline constexpr Color Navy = Rgb(0, 0, 0x80);
inline constexpr Color Blue = Rgb(0, 0, 0xFF);
inline constexpr Color ButtonFace = SystemColorValue(SystemColor::ButtonFace);
inline constexpr Color ButtonShadow = SystemColorValue(SystemColor::ButtonShadow);
inline constexpr Color ButtonHighlight = SystemColorValue(SystemColor::ButtonHighlight);
inline constexpr Color ButtonText = SystemColorValue(SystemColor::ButtonText);
inline constexpr Color Window = SystemColorValue(SystemColor::Window);
inline constexpr Color WindowText = SystemColorValue(SystemColor::WindowText);
}  // namespace colors

// A logical palette (the engine's shared palette on 8-bit displays). Entries are plain
// colour references; a device without palettes ignores it.
struct Palette {
    std::vector<Color> entries;
};

}  // namespace qv::gfx
