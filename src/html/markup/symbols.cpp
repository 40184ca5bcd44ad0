#include "html/markup/symbols.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace qv::html {
namespace {

constexpr int kNoEnd = -1;

struct TagEntry {
    std::string_view name;
    int start;
    int end;
};

// In table order; the first 48 have end codes.
constexpr TagEntry kTags[] = {
    {"HTML", 0, 10},        {"TITLE", 1, 11},     {"BODY", 2, 12},        {"HEAD", 3, 13},
    {"B", 6, 7},            {"I", 8, 9},          {"H", 15, 16},          {"EM", 17, 18},
    {"STRONG", 19, 20},     {"U", 21, 22},        {"CITE", 24, 26},       {"VAR", 25, 27},
    {"TT", 29, 33},         {"CODE", 30, 34},     {"KBD", 31, 35},        {"SAMP", 32, 36},
    {"OL", 37, 38},         {"UL", 40, 41},       {"DIR", 42, 43},        {"MENU", 44, 45},
    {"DL", 46, 47},         {"A", 60, 61},        {"ADDRESS", 50, 51},    {"BLOCKQUOTE", 52, 53},
    {"PRE", 54, 55},        {"CENTER", 57, 58},   {"TABLE", 75, 76},      {"TD", 77, 78},
    {"TH", 81, 82},         {"CAPTION", 90, 91},  {"FORM", 99, 100},      {"TEXTAREA", 106, 107},
    {"SELECT", 110, 111},   {"OPTION", 112, 113}, {"FONT", 116, 117},     {"SUB", 122, 123},
    {"SUP", 124, 125},      {"BIG", 128, 129},    {"SMALL", 130, 131},    {"P", 4, 5},
    {"MAP", 133, 134},      {"FRAMESET", 142, 143}, {"NOFRAMES", 146, 147}, {"SCRIPT", 152, 153},
    {"DIV", 155, 156},      {"S", 157, 158},      {"STRIKE", 159, 160},   {"TR", 79, 80},
    {"LI", 39, kNoEnd},     {"BR", 14, kNoEnd},   {"HR", 23, kNoEnd},     {"DD", 48, kNoEnd},
    {"DT", 49, kNoEnd},     {"IMG", 56, kNoEnd},  {"BASE", 28, kNoEnd},   {"BUTTON", 93, kNoEnd},
    {"INPUT", 94, kNoEnd},  {"SELECTED", 114, kNoEnd}, {"BASEFONT", 120, kNoEnd}, {"AREA", 135, kNoEnd},
    {"FRAME", 144, kNoEnd}, {"PAGE", 150, kNoEnd},
};

struct NameCode {
    std::string_view name;
    int code;
};

// VALUE stands twice; the second entry can never be reached, but the table keeps it.
constexpr NameCode kAttributes[] = {
    {"HREF", 62},        {"NAME", 63},         {"SRC", 64},          {"ALT", 65},
    {"ALIGN", 66},       {"TEXT", 70},         {"BGCOLOR", 73},      {"LINK", 72},
    {"BACKGROUND", 74},  {"COLSPAN", 83},      {"ROWSPAN", 84},      {"BORDER", 85},
    {"CELLPADDING", 86}, {"CELLSPACING", 87},  {"VALIGN", 88},       {"WIDTH", 89},
    {"START", 92},       {"VALUE", 95},        {"TYPE", 96},         {"CHECKBOX", 97},
    {"RADIO", 98},       {"METHOD", 101},      {"ACTION", 102},      {"CHECKED", 103},
    {"SIZE", 104},       {"MAXLENGTH", 105},   {"COLS", 108},        {"ROWS", 109},
    {"VALUE", 95},       {"MULTIPLE", 115},    {"SELECTED", 114},    {"FACE", 119},
    {"COLOR", 118},      {"TRANSP", 121},      {"CLEAR", 126},       {"ISMAP", 127},
    {"BORDERCOLOR", 132}, {"USEMAP", 139},     {"SHAPE", 136},       {"COORDS", 137},
    {"NOHREF", 138},     {"HEIGHT", 140},      {"PLAIN", 141},       {"TARGET", 145},
    {"NORESIZE", 148},   {"SCROLLING", 149},   {"HSPACE", 151},      {"LANGUAGE", 154},
    {"FRAMEBORDER", 161}, {"MARGINWIDTH", 162}, {"MARGINHEIGHT", 163},
};

// amp, lt, gt, quot, then the characters 160..255 in order. 215 and 247 have no usable
// name (an empty one never matches: the reader only looks up names of one or more letters).
constexpr std::string_view kReferenceNames[] = {
    "amp", "lt", "gt", "quot",
    "nbsp", "iexcl", "cent", "pound", "curren", "yen", "brvbar", "sect",
    "uml", "copy", "ordf", "laquo", "not", "shy", "reg", "macr",
    "deg", "plusmn", "sup2", "sup3", "acute", "micro", "para", "middot",
    "cedil", "sup1", "ordm", "raquo", "frac14", "frac12", "frac34", "iquest",
    "Agrave", "Aacute", "Acirc", "Atilde", "Auml", "Aring", "AElig", "Ccedil",
    "Egrave", "Eacute", "Ecirc", "Euml", "Igrave", "Iacute", "Icirc", "Iuml",
    "ETH", "Ntilde", "Ograve", "Oacute", "Ocirc", "Otilde", "Ouml", "",
    "Oslash", "Ugrave", "Uacute", "Ucirc", "Uuml", "Yacute", "THORN", "szlig",
    "agrave", "aacute", "acirc", "atilde", "auml", "aring", "aelig", "ccedil",
    "egrave", "eacute", "ecirc", "euml", "igrave", "iacute", "icirc", "iuml",
    "eth", "ntilde", "ograve", "oacute", "ocirc", "otilde", "ouml", "",
    "oslash", "ugrave", "uacute", "ucirc", "uuml", "yacute", "thorn", "yuml",
};

constexpr int ReferenceCharacter(std::size_t index) {
    constexpr int first4[] = {38, 60, 62, 34};
    return index < 4 ? first4[index] : static_cast<int>(index) + 156;
}

static_assert(std::size(kTags) == 62);
static_assert(std::size(kAttributes) == 51);
static_assert(std::size(kReferenceNames) == 100);
static_assert(ReferenceCharacter(4) == 160 && ReferenceCharacter(99) == 255);

constexpr Symbol kKeepingCodes[] = {symBody,  symP,       symBR,       symHeading, symHR,      symBase,
                                    symOL,    symUL,      symImg,      symA,       symTable,   symTD,
                                    symTR,    symTH,      symCaption,  symInput,   symForm,    symTextArea,
                                    symSelect, symOption, symFont,     symBasefont, symMap,    symArea,
                                    symFrameset, symFrame, symScript,  symDiv};

constexpr std::array<bool, kSymbolCount> BuildKeeping() {
    std::array<bool, kSymbolCount> keeps{};
    for (Symbol c : kKeepingCodes) keeps[c] = true;
    return keeps;
}

constexpr auto kKeeping = BuildKeeping();

// Open-addressed hash tables built at compile time, each slot holding the answer itself.
// A name of up to 12 bytes is packed with its length into integers, so a look-up is one
// multiply-shift hash and, nearly always, one comparison of integers: no string compare
// on the reader's hot path. A slot is 16 bytes, a table 4 KB.
constexpr std::size_t kSlots = 256;
constexpr std::size_t kMaxKeyLength = 12;

struct Key {
    std::uint64_t lo = 0;  // bytes 0..7
    std::uint32_t hi = 0;  // bytes 8..11
    std::uint8_t length = 0;
};

// Only for names of 1 to kMaxKeyLength bytes.
constexpr Key Pack(std::string_view s) noexcept {
    Key k;
    for (std::size_t i = 0; i < s.size() && i < 8; ++i)
        k.lo |= static_cast<std::uint64_t>(static_cast<unsigned char>(s[i])) << (8 * i);
    for (std::size_t i = 8; i < s.size(); ++i)
        k.hi |= static_cast<std::uint32_t>(static_cast<unsigned char>(s[i])) << (8 * (i - 8));
    k.length = static_cast<std::uint8_t>(s.size());
    return k;
}

constexpr std::size_t HashKey(const Key& k) noexcept {
    const std::uint64_t wide = k.hi | static_cast<std::uint64_t>(k.length) << 32;
    const std::uint64_t h = (k.lo ^ (wide * 0xff51afd7ed558ccdULL)) * 0x9e3779b97f4a7c15ULL;
    return static_cast<std::size_t>(h >> 56) & (kSlots - 1);
}

// What a table answers for a name: a tag's codes and flags, an attribute's code, a
// reference's character.
struct Answer {
    std::uint8_t a = 0;
    std::uint8_t b = 0;
    std::uint8_t flags = 0;
};
constexpr std::uint8_t kHasEnd = 1;
constexpr std::uint8_t kKeeps = 2;

struct Slot {
    std::uint64_t lo = 0;
    std::uint32_t hi = 0;
    std::uint8_t length = 0;  // 0: free
    Answer answer;
    constexpr bool Holds(const Key& k) const noexcept { return lo == k.lo && hi == k.hi && length == k.length; }
    constexpr Key Name() const noexcept { return Key{lo, hi, length}; }
};
static_assert(sizeof(Slot) == 16);
using Table = std::array<Slot, kSlots>;

template <std::size_t N, class Entry>
constexpr Table BuildTable(Entry entry) {
    Table t{};
    for (std::size_t i = 0; i < N; ++i) {
        const auto [name, answer] = entry(i);
        if (name.empty()) continue;
        const Key key = Pack(name);
        std::size_t h = HashKey(key);
        bool duplicate = false;
        while (t[h].length != 0) {
            if (t[h].Holds(key)) {
                duplicate = true;  // the first entry wins
                break;
            }
            h = (h + 1) & (kSlots - 1);
        }
        if (!duplicate) t[h] = Slot{key.lo, key.hi, key.length, answer};
    }
    return t;
}

struct NamedAnswer {
    std::string_view name;
    Answer answer;
};

constexpr Table kTagTable = BuildTable<std::size(kTags)>([](std::size_t i) {
    const TagEntry& e = kTags[i];
    const bool hasEnd = e.end != kNoEnd;
    const auto flags = static_cast<std::uint8_t>((hasEnd ? kHasEnd : 0) | (kKeeping[e.start] ? kKeeps : 0));
    return NamedAnswer{e.name, Answer{static_cast<std::uint8_t>(e.start),
                                      static_cast<std::uint8_t>(hasEnd ? e.end : symUnknownTag), flags}};
});
constexpr Table kAttributeTable = BuildTable<std::size(kAttributes)>([](std::size_t i) {
    return NamedAnswer{kAttributes[i].name, Answer{static_cast<std::uint8_t>(kAttributes[i].code)}};
});
constexpr Table kReferenceTable = BuildTable<std::size(kReferenceNames)>([](std::size_t i) {
    return NamedAnswer{kReferenceNames[i], Answer{static_cast<std::uint8_t>(ReferenceCharacter(i))}};
});

// The longest probe sequence of a table: a look-up never needs more comparisons.
constexpr int LongestProbe(const Table& t) {
    int longest = 0;
    for (std::size_t s = 0; s < kSlots; ++s) {
        if (t[s].length == 0) continue;
        int n = 1;
        for (std::size_t h = HashKey(t[s].Name()); h != s; h = (h + 1) & (kSlots - 1)) ++n;
        if (n > longest) longest = n;
    }
    return longest;
}
static_assert(LongestProbe(kTagTable) <= 4 && LongestProbe(kAttributeTable) <= 4 &&
              LongestProbe(kReferenceTable) <= 4);

const Slot* Find(const Table& t, std::string_view name) noexcept {
    if (name.empty() || name.size() > kMaxKeyLength) return nullptr;
    const Key key = Pack(name);
    std::size_t h = HashKey(key);
    while (t[h].length != 0) {
        if (t[h].Holds(key)) return &t[h];
        h = (h + 1) & (kSlots - 1);
    }
    return nullptr;
}

}  // namespace

bool LookupTag(std::string_view upperName, TagCodes& codes) noexcept {
    const Slot* s = Find(kTagTable, upperName);
    if (!s) return false;
    codes.start = s->answer.a;
    codes.end = s->answer.b;
    codes.hasEnd = (s->answer.flags & kHasEnd) != 0;
    codes.keepsAttributes = (s->answer.flags & kKeeps) != 0;
    return true;
}

Symbol LookupAttribute(std::string_view upperName) noexcept {
    const Slot* s = Find(kAttributeTable, upperName);
    return s ? s->answer.a : symUnknownAttr;
}

int LookupCharacterReference(std::string_view name) noexcept {
    const Slot* s = Find(kReferenceTable, name);
    return s ? s->answer.a : -1;
}

bool KeepsAttributes(Symbol startCode) noexcept { return startCode < kSymbolCount && kKeeping[startCode]; }

int TagTableSize() noexcept { return static_cast<int>(std::size(kTags)); }
int AttributeTableSize() noexcept { return static_cast<int>(std::size(kAttributes)); }
int CharacterReferenceTableSize() noexcept { return static_cast<int>(std::size(kReferenceNames)); }

}  // namespace qv::html
