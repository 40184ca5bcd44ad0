/*
 * Implements the helpers that need more than a header line: counting selected characters, reading
 * colours, making paths from URLs and allocating large blocks. The functions share no mutable
 * state; only SelTextCount carries a running total between calls.
 */
#include "html/markup/utilities.h"

#include "base/text.h"

#include <new>

namespace qv::html {

void SelTextCount::AddChars(const char* text, int length) {
    int n = 0;
    for (int i = 0; i < length; ++i)
        if (text[i] != 2 && text[i] != 4) ++n;
    count_ = SaturatingAdd(count_, n);
}

void SelTextCount::AddCharsCR(const char* text, int length) {
    // Both calls go through the virtual AddChars, so an override receives the line break too; here
    // it adds 2 to the count.
    AddChars(text, length);
    AddChars("\r\n", 2);
}

namespace {

struct NamedColor {
    std::string_view name;
    std::uint32_t rgb;  // 0xRRGGBB
};

constexpr NamedColor kColorNames[] = {
    {"BLACK", 0x000000}, {"MAROON", 0x800000}, {"GREEN", 0x008000},   {"OLIVE", 0x808000},
    {"NAVY", 0x000080},  {"PURPLE", 0x800080}, {"TEAL", 0x008080},    {"GRAY", 0x808080},
    {"SILVER", 0xC0C0C0}, {"RED", 0xFF0000},   {"LIME", 0x00FF00},    {"YELLOW", 0xFFFF00},
    {"BLUE", 0x0000FF},  {"FUCHSIA", 0xFF00FF}, {"AQUA", 0x00FFFF},   {"WHITE", 0xFFFFFF},
};

constexpr std::uint32_t RgbToColorRef(std::uint32_t rgb) noexcept {
    // Swaps the red and blue bytes and leaves green in place: MAROON 0x800000 becomes 0x000080.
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
    // The longest table name has seven letters, so a longer string cut to ten characters still
    // matches none of them.
    std::string head = UpperCase(s.substr(0, 10));
    for (const auto& c : kColorNames)
        if (head == c.name) {
            color = RgbToColorRef(c.rgb);
            return true;
        }
    std::string rest(s);
    // Only the first "#" goes, wherever it stands; a second one fails as a digit below.
    std::size_t hash = rest.find('#');
    if (hash != std::string::npos) rest.erase(hash, 1);
    // The whole rest must be one hexadecimal number of 32 bits; its low 24 bits are the colour.
    if (rest.empty()) return false;
    std::uint64_t value = 0;
    for (char ch : rest) {
        int d = HexDigit(ch);
        if (d < 0) return false;
        value = value * 16 + static_cast<unsigned>(d);
        // Checking after each digit keeps the 64-bit value from wrapping, however long the string
        // is.
        if (value > 0xFFFFFFFFu) return false;
    }
    // Digits above the low 24 bits are dropped: "1FF0000" gives 0xFF0000, stored as 0x0000FF.
    color = RgbToColorRef(static_cast<std::uint32_t>(value) & 0xFFFFFF);
    return true;
}

std::string TrimBlanks(std::string_view s) { return Trim(s); }

std::string UrlToDosPath(std::string_view s) {
    if (s.find('/') == std::string_view::npos) return std::string(s);
    std::string r = LowerCase(s);
    // The longer prefix is tried first because it contains the shorter one, which would leave a
    // slash behind and so a leading "\".
    std::size_t p = r.find("file:///");
    if (p != std::string::npos) {
        r.erase(p, 8);
    } else if ((p = r.find("file://")) != std::string::npos) {
        r.erase(p, 7);
    }
    for (char& c : r) {
        if (c == '|') c = ':';
        else if (c == '/') c = '\\';
    }
    return r;
}

std::string UrlToDosPathRooted(std::string_view s, std::string_view root) {
    std::string r = UrlToDosPath(s);
    if (!r.empty() && r[0] == '\\') r.insert(0, root);
    return r;
}

std::unique_ptr<AllocRec> AllocBlock(std::size_t size) {
    // More than a 32-bit process could ever hold is refused before the allocator is asked.
    constexpr std::size_t kLargestBlock = std::size_t{1} << 30;
    if (size > kLargestBlock) throw EOutOfMemory();
    auto rec = std::make_unique<AllocRec>();
    // A size of 0 still gets a distinct block, so a caller's pointer is never null.
    rec->storage.reset(new (std::nothrow) unsigned char[size == 0 ? 1 : size]);
    if (!rec->storage) throw EOutOfMemory();
    // Ptr only borrows the bytes; it is valid as long as storage holds them.
    rec->Ptr = rec->storage.get();
    rec->Size = size;
    return rec;
}

void FreeBlock(std::unique_ptr<AllocRec> rec) noexcept { rec.reset(); }

// Default-constructed PooledTexts point here, so they depend on no pool's lifetime.
const std::string PooledText::kEmpty;

}  // namespace qv::html
