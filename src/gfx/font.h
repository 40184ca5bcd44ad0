// Fonts and measuring: all that layout may ask of a device.
//
// Engine runs store a FontDesc (a plain value: face, size, style, character set, pitch).
// A TextMetrics realises a description into a Font that it owns and caches, so asking for
// the same description again is cheap and hands back the same object; the font lives as
// long as the source that made it. Layout needs nothing beyond this header, so a document
// can be laid out with metrics alone and painted later on any canvas.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace qv::gfx {

enum FontStyle : std::uint8_t {
    StyleNone = 0,
    StyleBold = 1,
    StyleItalic = 2,
    StyleUnderline = 4,
    StyleStrikeOut = 8,
};

enum class FontPitch : std::uint8_t { Default, Fixed, Variable };

inline constexpr std::uint8_t DefaultCharset = 1;  // the platform's DEFAULT_CHARSET

struct FontDesc {
    std::string face;  // code-page bytes; the device uses at most 31 of them
    int points = 12;   // size in points (converted with the device's pixels per inch)
    int pixels = 0;    // when above 0: the character (em) height in device pixels; points is then ignored
    std::uint8_t style = StyleNone;  // FontStyle bits
    std::uint8_t charset = DefaultCharset;
    FontPitch pitch = FontPitch::Default;

    bool bold() const { return (style & StyleBold) != 0; }
    bool italic() const { return (style & StyleItalic) != 0; }
    bool underline() const { return (style & StyleUnderline) != 0; }
    bool strikeOut() const { return (style & StyleStrikeOut) != 0; }

    // The character (em) height in pixels on a device with ppi pixels per inch; sizes of 0
    // or below mean the device's default of 12 points. Always at least 1.
    int emHeight(int ppi) const;

    friend bool operator==(const FontDesc&, const FontDesc&) = default;
};

std::size_t HashFontDesc(const FontDesc& desc) noexcept;

struct FontDescHash {
    std::size_t operator()(const FontDesc& d) const noexcept { return HashFontDesc(d); }
};

// What the device reports for a realised font (the platform's TEXTMETRIC fields).
struct LineMetrics {
    int height = 0;  // ascent + descent
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;  // part of height above the em (accent room)
    int externalLeading = 0;  // extra gap the font suggests between lines
    int overhang = 0;         // extra width that slanted or emboldened glyphs add to a string
    int averageCharWidth = 0;
    int maxCharWidth = 0;
};

// A realised font. Owned by the TextMetrics (or font source) that made it; callers hold
// references or pointers, never ownership. Non-copyable.
class Font {
public:
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    virtual ~Font() = default;

    const FontDesc& desc() const { return desc_; }
    const LineMetrics& metrics() const { return metrics_; }
    // Identifies the source that realised this font, so a backend handed a font of
    // another backend realises the same description itself instead.
    const void* owner() const { return owner_; }

protected:
    Font(const void* owner, FontDesc desc, LineMetrics metrics)
        : owner_(owner), desc_(std::move(desc)), metrics_(metrics) {}

private:
    const void* owner_;
    FontDesc desc_;
    LineMetrics metrics_;
};

// How many leading characters of a string fit a width, and their width.
struct FitResult {
    int count = 0;
    int width = 0;
    friend bool operator==(const FitResult&, const FitResult&) = default;
};

class TextMetrics {
public:
    virtual ~TextMetrics() = default;

    // Realises (or finds in the cache) the font for a description. The reference stays
    // valid as long as this object.
    virtual const Font& font(const FontDesc& desc) = 0;
    // The device's extent of the string in this font (0 for the empty string).
    virtual int textWidth(const Font& font, std::string_view text) = 0;
    // The largest count of leading characters whose extent is at most maxWidth, and that
    // extent; {0, 0} for an empty string or a width below the first character.
    virtual FitResult fitText(const Font& font, std::string_view text, int maxWidth) = 0;
    // Vertical pixels per inch of the device (points to pixels).
    virtual int pixelsPerInch() const = 0;
};

}  // namespace qv::gfx
