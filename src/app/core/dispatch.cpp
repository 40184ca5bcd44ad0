/*
 * Decides how a path is to be opened, first from its extension and, where that does not settle it,
 * from the file's bytes. Classify upper-cases the extension, looks it up in the constant tables
 * and falls back on IsTextFile, which may read the file. NormalizeOpenPath turns a file URL into a
 * path, but Classify does not call it, so a caller holding a URL must do so first. The functions
 * share no mutable state.
 */
#include "app/core/dispatch.h"

#include <algorithm>
#include <array>
#include <memory>

#include "base/errors.h"
#include "base/stream.h"
#include "base/text.h"

namespace qv::app {

namespace {

// The match is exact, case and leading dot included, so callers pass what UpperExtension returns:
// ".htm" would match nothing.
template <std::size_t N>
bool OneOf(std::string_view e, const std::array<std::string_view, N>& list) noexcept {
    return std::find(list.begin(), list.end(), e) != list.end();
}

// The array size must equal the number of entries. A larger one would leave empty views at the
// end, and these would match an empty extension.
constexpr std::array<std::string_view, 39> kBinary = {
    ".DLL", ".OBJ", ".DCU", ".EXE", ".LIB", ".SYS", ".INF", ".COM", ".GRP", ".OCX", ".CPL", ".VXD", ".DRV",
    ".NLS", ".TLB", ".BIN", ".SCR", ".LNK", ".RES", ".HLP", ".CHM", ".TTF", ".FON", ".IDF", ".ISU", ".PIF",
    ".FAV", ".VTD", ".DBG", ".PDB", ".GID", ".QUE", ".MDX", ".CNV", ".EQU", ".NCB", ".OPT", ".APS", ".FLT"};
constexpr std::array<std::string_view, 6> kHtml = {".HTM", ".HTML", ".ASP", ".HTX", ".HTR", ".HHC"};
constexpr std::array<std::string_view, 6> kPicture = {".PNG", ".BMP", ".GIF", ".JPG", ".JPEG", ".JPE"};
constexpr std::array<std::string_view, 4> kPascal = {".PAS", ".DFM", ".~PA", ".~DF"};
constexpr std::array<std::string_view, 2> kTable = {".DB", ".DBF"};
constexpr std::array<std::string_view, 3> kIconMetafile = {".ICO", ".WMF", ".EMF"};
constexpr std::array<std::string_view, 2> kCursor = {".CUR", ".ANI"};
constexpr std::array<std::string_view, 8> kMedia = {".AVI", ".WAV", ".MID", ".M5", ".MWV", ".RMI", ".MPG", ".MPEG"};
constexpr std::array<std::string_view, 4> kStatusOnly = {".CDA", ".RM", ".RA", ".RAM"};
constexpr std::array<std::string_view, 8> kOffice = {".DOC", ".DOT", ".XLS", ".XLT", ".XLM", ".XLC", ".PPT", ".WZS"};
// Apart from ".TXT", these get Unknown from TargetOfExtension and become Text only through
// IsTextFile, which takes them without reading their bytes.
constexpr std::array<std::string_view, 6> kKnownText = {".C", ".CPP", ".H", ".INI", ".TXT", ".BAT"};

}  // namespace

const char* TargetName(DispatchTarget target) noexcept {
    switch (target) {
        case DispatchTarget::Binary: return "Binary";
        case DispatchTarget::Html: return "Html";
        case DispatchTarget::HtmlPicture: return "HtmlPicture";
        case DispatchTarget::PascalSource: return "PascalSource";
        case DispatchTarget::FormFile: return "FormFile";
        case DispatchTarget::Table: return "Table";
        case DispatchTarget::Picture: return "Picture";
        case DispatchTarget::Cursor: return "Cursor";
        case DispatchTarget::Media: return "Media";
        case DispatchTarget::RichText: return "RichText";
        case DispatchTarget::StatusOnly: return "StatusOnly";
        case DispatchTarget::Office: return "Office";
        case DispatchTarget::Text: return "Text";
        case DispatchTarget::Unknown: return "Unknown";
    }
    // Reached only by a value outside the enumerators, since each case returns.
    return "?";
}

// The extension starts at the last dot of the file name part; a dot in a folder name
// does not count.
std::string UpperExtension(std::string_view path) { return qv::UpperCase(qv::ExtractFileExt(path)); }

bool IsBinaryExtension(std::string_view e) noexcept { return OneOf(e, kBinary); }
bool IsKnownTextExtension(std::string_view e) noexcept { return OneOf(e, kKnownText); }

// The first match wins. No extension stands in two lists now, so the order would matter only if
// one were added twice.
DispatchTarget TargetOfExtension(std::string_view e) noexcept {
    if (IsBinaryExtension(e)) return DispatchTarget::Binary;
    if (OneOf(e, kHtml)) return DispatchTarget::Html;
    if (OneOf(e, kPicture)) return DispatchTarget::HtmlPicture;
    if (OneOf(e, kPascal))
        return (e == ".PAS" || e == ".~PA") ? DispatchTarget::PascalSource : DispatchTarget::FormFile;
    if (OneOf(e, kTable)) return DispatchTarget::Table;
    if (OneOf(e, kIconMetafile)) return DispatchTarget::Picture;
    if (OneOf(e, kCursor)) return DispatchTarget::Cursor;
    if (OneOf(e, kMedia)) return DispatchTarget::Media;
    if (e == ".RTF") return DispatchTarget::RichText;
    if (OneOf(e, kStatusOnly)) return DispatchTarget::StatusOnly;
    if (OneOf(e, kOffice)) return DispatchTarget::Office;
    if (e == ".TXT" || e == ".RC") return DispatchTarget::Text;
    return DispatchTarget::Unknown;
}

// An empty stream, or a limit of 0, gives true. Bytes past the limit are not looked at.
bool HasOnlySevenBitBytes(qv::Stream& stream, std::size_t limit) {
    unsigned char block[1024];
    std::size_t seen = 0;
    while (seen < limit) {
        // The last block is cut to what the limit leaves: with a limit of 1500, full reads ask for
        // 1024 and then 476 bytes.
        std::size_t want = std::min(sizeof block, limit - seen);
        std::size_t got = stream.Read(block, want);
        if (got == 0) break;
        for (std::size_t i = 0; i < got; ++i)
            if (block[i] > 0x7F) return false;
        // Counts what was read, not what was asked for, so a short read does not end the scan
        // early.
        seen += got;
    }
    return true;
}

bool IsTextFile(const std::string& path) {
    if (!qv::FileExists(path)) return false;
    if (IsKnownTextExtension(UpperExtension(path))) return true;
    qv::FileStream file(path, qv::FileMode::Read);
    return HasOnlySevenBitBytes(file);
}

DispatchTarget Classify(const std::string& path, bool officeShown) {
    DispatchTarget t = TargetOfExtension(UpperExtension(path));
    // With officeShown false, an Office extension is treated like an unknown one: a ".DOC" that
    // passes the seven-bit test becomes Text, any other Unknown.
    if (t == DispatchTarget::Office && officeShown) return t;
    if (t != DispatchTarget::Unknown && t != DispatchTarget::Office) return t;
    return IsTextFile(path) ? DispatchTarget::Text : DispatchTarget::Unknown;
}

std::string NormalizeOpenPath(std::string_view raw) {
    std::string path(raw);
    if (path.size() >= 8 && path.compare(0, 8, "file:///") == 0) {
        path.erase(0, 8);
        std::replace(path.begin(), path.end(), '/', '\\');
    }
    return qv::ReplaceAll(path, "%20", " ");
}

}  // namespace qv::app
