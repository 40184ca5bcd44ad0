// The reader of frame-set documents: FRAMESET, FRAME and NOFRAMES, with the TITLE, BASE
// and SCRIPT elements such a document may hold. It builds a description of the sets and
// frames (no windows, no section list), which the frame viewer turns into its panels, and
// answers whether a source is a frame-set document at all.
//
// It owns its own reader on the source, so the body parser knows nothing of frame sets.
// Everything a document can make it do is bounded: a set keeps at most
// kMaxFrameSetChildren children and its ROWS or COLS at most as many sizes (later FRAME or
// FRAMESET tags of a full set are read past and dropped); FRAMESET tags nest at most
// kMaxFrameSetNesting deep inside one document, deeper ones are read past without
// recursion; one document describes at most kMaxFramesPerDocument frames and sets in all.
// Digits of a size saturate instead of overflowing.
//
// Failures: as the body parser's entry points, input from memory, strings or a stream
// never fails (what was read before an error stays); a file that cannot be opened raises
// EFOpenError from ReadFrameDocument and gives false from IsFrameDocument, and an
// unterminated comment in a file only ends the reading. The reader's modes (comments,
// blanks) are put back on every way out of a script, so nothing read later is mistaken
// for script content.
#pragma once

#include "html/parse/parser.h"
#include "html/parse/tokenizer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qv {
class Stream;
class StringList;
}  // namespace qv

namespace qv::html {

inline constexpr int kMaxFrameSetChildren = 20;
inline constexpr int kMaxFrameSetNesting = 8;
inline constexpr int kMaxFramesPerDocument = 256;

// The sizes of a ROWS or COLS value, encoded one 16-bit value per entry:
//   n pixels: min(max(n, 1), 5000)
//   n%:       -min(max(n, 1) + 100, 1000)   (-101 .. -1000)
//   n*:       -min(max(n, 1), 99)           (-1 .. -99)
//   * or an empty entry: -1
struct FrameDimensions {
    int Count = 0;
    std::array<std::int16_t, kMaxFrameSetChildren> Dims{};
};

// An empty value gives one entry -1, a trailing comma an extra -1; entries after the
// twentieth are not read.
FrameDimensions ReadFrameDimensions(std::string_view value);

// One FRAME tag.
struct FrameDescription {
    std::optional<std::string> FrameName;  // NAME as written
    std::string Source;                    // SRC trimmed, without the anchor, not resolved
    std::string Anchor;                    // "#" and the name, or empty
    std::string BaseAtFrame;               // the BASE HREF read before this tag, if any
    bool NoResize = false;
    bool NoScroll = false;  // SCROLLING=NO, any case
    int MarginWidth = 10;
    int MarginHeight = 5;
    bool Empty = false;  // added to fill a set with more sizes than FRAME tags
};

struct FrameSetDescription;
using FrameSetChild = std::variant<FrameDescription, std::unique_ptr<FrameSetDescription>>;

// One FRAMESET tag with what it holds. Once read, Dims has exactly one entry per child.
struct FrameSetDescription {
    bool Rows = false;
    FrameDimensions Dimensions;
    std::optional<int> Border;  // BORDER, else FRAMEBORDER (only the master set uses it)
    std::vector<FrameSetChild> Children;
};

struct FrameDocument {
    bool IsFrameSet = false;     // a FRAMESET was read before any body content
    FrameSetDescription Master;  // every FRAMESET at the top adds to this one
    ParseResults Results;        // TITLE, BASE HREF, BASE TARGET
    int DescribedItems = 0;      // frames and sets in all, at most kMaxFramesPerDocument
};

// Called with the LANGUAGE value and the script's text (lines joined by CR LF) for each
// SCRIPT element of the frame-set document.
using FrameScriptHandler = std::function<void(const std::string& language, std::string script)>;

// Where a frame-set document comes from; the data is borrowed for the call.
struct FrameSource {
    SourceKind Kind = SourceKind::srcBuffer;
    std::string FileName;
    const char* Data = nullptr;
    std::size_t Length = 0;
    const qv::StringList* Strings = nullptr;
    qv::Stream* Stream = nullptr;

    static FrameSource File(std::string fileName);
    static FrameSource Buffer(const char* data, std::size_t length);
    static FrameSource Lines(const qv::StringList& strings);
    static FrameSource FromStream(qv::Stream& stream);
};

// True when a FRAMESET comes before any body content (text alone is no body content).
// Scripts are read past and never handed to anyone.
bool IsFrameDocument(const FrameSource& source);

// Reads the whole document; `script` may be empty (scripts are then read past).
FrameDocument ReadFrameDocument(const FrameSource& source, const FrameScriptHandler& script = {});

}  // namespace qv::html
