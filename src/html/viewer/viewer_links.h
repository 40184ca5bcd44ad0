// What the viewer makes of names and positions in its document: link and image names to
// file names, which clicked links it follows and how, the word under a double click, and
// where the view goes to show a found text.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qv::html {

class TSectionList;

// The settings a name is expanded against.
struct NameContext {
    std::string Base;         // the document's BASE HREF, or the owner's base
    std::string CurrentFile;  // the document shown
    std::string ServerRoot;   // replaces a leading "\" of a link
    // The platform's full expansion of a path (relative to the current folder and drive).
    std::function<std::string(const std::string&)> FullPath;
};

// A link or image name as a file name.
std::string ExpandName(std::string_view name, const NameContext& context);

// ServerRoot as stored: blanks and control characters trimmed, one trailing "\" removed.
std::string NormalizeServerRoot(std::string_view root);

// Anchor and link parts are cut to this many characters.
inline constexpr std::size_t kMaxLinkPart = 255;

// What a click on a link asks for.
struct LinkPlan {
    enum class Action { Anchor, Html, Picture, Ignore };
    Action What = Action::Ignore;
    std::string File;         // expanded; empty for Anchor
    std::string Destination;  // "#" and the anchor name, or empty
};
LinkPlan PlanLink(std::string_view url, const NameContext& context);

// Digits, ASCII letters and the accented letters of the code page (192-255 but 215 and 247).
bool IsWordChar(char c) noexcept;

// The character at a document position and the block that holds it; nothing when there
// is none.
struct CharInfo {
    char Ch = 0;
    const void* Block = nullptr;
};
using CharLookup = std::function<std::optional<CharInfo>(int pos)>;

// The word around position `pos`: [first, last + 1). Nothing when the character there is not
// a word character. A character of another block counts as a space.
struct WordRange {
    int Start = 0;
    int End = 0;
};
std::optional<WordRange> WordAt(int pos, const CharLookup& lookup);
// The lookup over a document's blocks.
CharLookup DocumentChars(TSectionList& doc);

// The vertical position that brings a found text at document Y `y` into view, or nothing
// when it is already visible (and at least kSearchBottomRoom above the bottom edge).
std::optional<int> SearchScrollTarget(int y, int vPosition, int clientHeight);

}  // namespace qv::html
