// How an opened file is classified: by its extension in a fixed order of groups, and for
// extensions outside every list by a look at its first bytes. Portable: the main window
// acts on the answer, the tests check it natively.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qv {
class Stream;
}

namespace qv::app {

// What the main window does with a file, row by row of the dispatch table.
enum class DispatchTarget {
    Binary,        // a binary kind: details page, every other document tab hidden
    Html,          // HTML page, loaded by the frame viewer
    HtmlPicture,   // HTML page, shown as a one-image document
    PascalSource,  // HTML view created empty; the file goes to the ASCII page
    FormFile,      // HTML view created empty; the active page stays
    Table,         // DBTable page, through the companion library
    Picture,       // BMP page: icon or metafile in the image control
    Cursor,        // BMP page: the cursor drawn on an empty canvas
    Media,         // MultiMedia page, played by the media player
    RichText,      // RTF page
    StatusOnly,    // only the status line (and file list) change
    Office,        // tried in an Office viewer first, then as any other file
    Text,          // HTML page, shown as plain text
    Unknown,       // details page, the other tabs stay as they are
};

const char* TargetName(DispatchTarget target) noexcept;

// The upper-case extension of the file name part, with its dot ("" when none).
std::string UpperExtension(std::string_view path);

// One of the 39 binary kinds (E upper case, with its dot).
bool IsBinaryExtension(std::string_view upperExt) noexcept;

// ".C", ".CPP", ".H", ".INI", ".TXT", ".BAT": text without reading the file.
bool IsKnownTextExtension(std::string_view upperExt) noexcept;

// The decision that needs only the extension: Binary, the listed groups in their order,
// or Text for ".TXT" and ".RC"; nullopt-like Unknown when the content has to decide.
DispatchTarget TargetOfExtension(std::string_view upperExt) noexcept;

// At most this many bytes (the first 64 blocks of 1024) are read to decide whether a file
// is text, so that a huge file is classified at once.
constexpr std::size_t kTextProbeBytes = 64 * 1024;

// True when no byte above 0x7F occurs in the first `limit` bytes of the stream; control
// characters (NUL too) do not count, and an empty stream is text.
bool HasOnlySevenBitBytes(qv::Stream& stream, std::size_t limit = kTextProbeBytes);

// The text test of a file: false when it does not exist; true for the known text
// extensions without reading; otherwise the byte test on its first bytes. Raises
// EFOpenError when the file exists but cannot be opened.
bool IsTextFile(const std::string& path);

// The complete decision for an existing file. `officeShown` answers whether an Office
// viewer took an Office document; when it did not, the file goes on as any other.
DispatchTarget Classify(const std::string& path, bool officeShown = false);

// "file:///C:/Docs/My%20Page.htm" -> "C:\Docs\My Page.htm": the lower-case scheme is
// dropped and its slashes become backslashes, and every "%20" becomes a space. Names keep
// their full length.
std::string NormalizeOpenPath(std::string_view raw);

}  // namespace qv::app
