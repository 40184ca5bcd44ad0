// The start-up decisions that need no window: the command line, stored geometry and
// font settings, read so that a malformed stored value counts as absent.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace qv::app {

struct CommandLine {
    bool printMode = false;    // "-P" or "/P" among two or more parameters
    bool bookletMode = false;  // "-B" or "/B" among two or more parameters
    // Print mode: the parameters that are not switches, in order.
    std::vector<std::string> printFiles;
    // Exactly one parameter: the file to open (even if it is "-P").
    std::optional<std::string> singleFile;
};

CommandLine ParseCommandLine(const std::vector<std::string>& parameters);

struct ScreenRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const noexcept { return right - left; }
    int Height() const noexcept { return bottom - top; }
    bool operator==(const ScreenRect&) const = default;
};

// The stored window rectangle, or nothing when "WindowLeft" is empty, any of the four
// values is not a decimal integer (or lies beyond a million pixels), the bottom is 0, or
// the rectangle is empty.
std::optional<ScreenRect> ParseStoredGeometry(const std::string& left, const std::string& top,
                                              const std::string& right, const std::string& bottom);

// A rectangle that lies on no work area (its monitor is gone, or the desktop shrank) is
// moved onto the primary monitor's, `workAreas[primary]`, and shrunk to fit it; one that
// overlaps a work area stays as it is. A primary index past the list takes the first.
ScreenRect PlaceOnWorkArea(const ScreenRect& rect, const std::vector<ScreenRect>& workAreas, std::size_t primary);

// The stored "FontSize" to put into the size box: the text when it is a whole number,
// "10" when it is empty or malformed.
std::string StoredFontSizeOrDefault(const std::string& stored);
// The stored "FontName", or "Times New Roman" when it is empty.
std::string StoredFontNameOrDefault(const std::string& stored);

// What a change of the font size box does. Empty or exactly "1": nothing (so that typing
// "12" does not first apply 1). Otherwise the number, clamped for the viewers to 6..30;
// when clamped, the box is set to the clamped text. Raises EConvertError for a text that
// is not an integer.
struct FontSizeChange {
    bool apply = false;
    int size = 0;                        // the size as typed (for the table view)
    int viewerSize = 0;                  // the size for the two viewers, clamped
    std::optional<std::string> boxText;  // new text for the box, when clamped
};
FontSizeChange DecideFontSizeChange(const std::string& boxText);

// The four header and footer defaults, written at start-up when all four are empty.
struct HeaderFooterDefault {
    const char* name;
    const char* value;
};
extern const HeaderFooterDefault kHeaderFooterDefaults[4];

}  // namespace qv::app
