/*
 * Answers what a tag name, an attribute name or a character reference stands for, from constants
 * worked out during compilation. BuildTable hashes the readable lists into slots that hold the
 * answers, and static assertions check sizes, value ranges and probe lengths. A look-up packs the
 * name the same way, walks the slots from its hash and unpacks the answer. Nothing is written at
 * run time, so look-ups need no set-up and share no changing state. Names are compared byte for
 * byte, so tag and attribute names must arrive in upper case.
 */
#include "html/markup/symbols.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace qv::html {
namespace {

// Below every real code, since 0 is taken (the start code of HTML). It stays in the source list
// only: kTagTable replaces it before codes are narrowed to a byte, where -1 would turn into 255.
constexpr int kNoEnd = -1;

// Codes are plain ints here so that kNoEnd fits; they must lie in 0..255 because an Answer keeps
// each in one byte.
struct TagEntry {
    std::string_view name;
    int start;
    int end;
};

// In table order; the first 48 have end codes.
constexpr TagEntry kTags[] = {
    {"HTML", 0, 10},
    {"TITLE", 1, 11},
    {"BODY", 2, 12},
    {"HEAD", 3, 13},
    {"B", 6, 7},
    {"I", 8, 9},
    {"H", 15, 16},
    {"EM", 17, 18},
    {"STRONG", 19, 20},
    {"U", 21, 22},
    {"CITE", 24, 26},
    {"VAR", 25, 27},
    {"TT", 29, 33},
    {"CODE", 30, 34},
    {"KBD", 31, 35},
    {"SAMP", 32, 36},
    {"OL", 37, 38},
    {"UL", 40, 41},
    {"DIR", 42, 43},
    {"MENU", 44, 45},
    {"DL", 46, 47},
    {"A", 60, 61},
    {"ADDRESS", 50, 51},
    {"BLOCKQUOTE", 52, 53},
    {"PRE", 54, 55},
    {"CENTER", 57, 58},
    {"TABLE", 75, 76},
    {"TD", 77, 78},
    {"TH", 81, 82},
    {"CAPTION", 90, 91},
    {"FORM", 99, 100},
    {"TEXTAREA", 106, 107},
    {"SELECT", 110, 111},
    {"OPTION", 112, 113},
    {"FONT", 116, 117},
    {"SUB", 122, 123},
    {"SUP", 124, 125},
    {"BIG", 128, 129},
    {"SMALL", 130, 131},
    {"P", 4, 5},
    {"MAP", 133, 134},
    {"FRAMESET", 142, 143},
    {"NOFRAMES", 146, 147},
    {"SCRIPT", 152, 153},
    {"DIV", 155, 156},
    {"S", 157, 158},
    {"STRIKE", 159, 160},
    {"TR", 79, 80},
    {"LI", 39, kNoEnd},
    {"BR", 14, kNoEnd},
    {"HR", 23, kNoEnd},
    {"DD", 48, kNoEnd},
    {"DT", 49, kNoEnd},
    {"IMG", 56, kNoEnd},
    {"BASE", 28, kNoEnd},
    {"BUTTON", 93, kNoEnd},
    {"INPUT", 94, kNoEnd},
    {"SELECTED", 114, kNoEnd},
    {"BASEFONT", 120, kNoEnd},
    {"AREA", 135, kNoEnd},
    {"FRAME", 144, kNoEnd},
    {"PAGE", 150, kNoEnd},
};

// The code must fit one byte, as for tags: kAttributeTable narrows it with a cast, which would
// drop higher bits without an error.
struct NameCode {
    std::string_view name;
    int code;
};

// VALUE stands twice; the second entry can never be reached, but the table keeps it.
constexpr NameCode kAttributes[] = {
    {"HREF", 62},          {"NAME", 63},         {"SRC", 64},         {"ALT", 65},          {"ALIGN", 66},
    {"TEXT", 70},          {"BGCOLOR", 73},      {"LINK", 72},        {"BACKGROUND", 74},   {"COLSPAN", 83},
    {"ROWSPAN", 84},       {"BORDER", 85},       {"CELLPADDING", 86}, {"CELLSPACING", 87},  {"VALIGN", 88},
    {"WIDTH", 89},         {"START", 92},        {"VALUE", 95},       {"TYPE", 96},         {"CHECKBOX", 97},
    {"RADIO", 98},         {"METHOD", 101},      {"ACTION", 102},     {"CHECKED", 103},     {"SIZE", 104},
    {"MAXLENGTH", 105},    {"COLS", 108},        {"ROWS", 109},       {"VALUE", 95},        {"MULTIPLE", 115},
    {"SELECTED", 114},     {"FACE", 119},        {"COLOR", 118},      {"TRANSP", 121},      {"CLEAR", 126},
    {"ISMAP", 127},        {"BORDERCOLOR", 132}, {"USEMAP", 139},     {"SHAPE", 136},       {"COORDS", 137},
    {"NOHREF", 138},       {"HEIGHT", 140},      {"PLAIN", 141},      {"TARGET", 145},      {"NORESIZE", 148},
    {"SCROLLING", 149},    {"HSPACE", 151},      {"LANGUAGE", 154},   {"FRAMEBORDER", 161}, {"MARGINWIDTH", 162},
    {"MARGINHEIGHT", 163},
};

// The character references of HTML 4, with their characters: amp, lt, gt and quot, the
// Latin-1 names (160..255) in code order, then the rest of the 252 by character.
struct NamedCharacter {
    // Case is part of the name: "dagger" is U+2020 and "Dagger" is U+2021, so a name must not be
    // folded before it is looked up.
    std::string_view name;
    char32_t ch;
};
constexpr NamedCharacter kReferences[] = {
    {"amp", 0x0026},    {"lt", 0x003C},      {"gt", 0x003E},       {"quot", 0x0022},   {"nbsp", 0x00A0},
    {"iexcl", 0x00A1},  {"cent", 0x00A2},    {"pound", 0x00A3},    {"curren", 0x00A4}, {"yen", 0x00A5},
    {"brvbar", 0x00A6}, {"sect", 0x00A7},    {"uml", 0x00A8},      {"copy", 0x00A9},   {"ordf", 0x00AA},
    {"laquo", 0x00AB},  {"not", 0x00AC},     {"shy", 0x00AD},      {"reg", 0x00AE},    {"macr", 0x00AF},
    {"deg", 0x00B0},    {"plusmn", 0x00B1},  {"sup2", 0x00B2},     {"sup3", 0x00B3},   {"acute", 0x00B4},
    {"micro", 0x00B5},  {"para", 0x00B6},    {"middot", 0x00B7},   {"cedil", 0x00B8},  {"sup1", 0x00B9},
    {"ordm", 0x00BA},   {"raquo", 0x00BB},   {"frac14", 0x00BC},   {"frac12", 0x00BD}, {"frac34", 0x00BE},
    {"iquest", 0x00BF}, {"Agrave", 0x00C0},  {"Aacute", 0x00C1},   {"Acirc", 0x00C2},  {"Atilde", 0x00C3},
    {"Auml", 0x00C4},   {"Aring", 0x00C5},   {"AElig", 0x00C6},    {"Ccedil", 0x00C7}, {"Egrave", 0x00C8},
    {"Eacute", 0x00C9}, {"Ecirc", 0x00CA},   {"Euml", 0x00CB},     {"Igrave", 0x00CC}, {"Iacute", 0x00CD},
    {"Icirc", 0x00CE},  {"Iuml", 0x00CF},    {"ETH", 0x00D0},      {"Ntilde", 0x00D1}, {"Ograve", 0x00D2},
    {"Oacute", 0x00D3}, {"Ocirc", 0x00D4},   {"Otilde", 0x00D5},   {"Ouml", 0x00D6},   {"times", 0x00D7},
    {"Oslash", 0x00D8}, {"Ugrave", 0x00D9},  {"Uacute", 0x00DA},   {"Ucirc", 0x00DB},  {"Uuml", 0x00DC},
    {"Yacute", 0x00DD}, {"THORN", 0x00DE},   {"szlig", 0x00DF},    {"agrave", 0x00E0}, {"aacute", 0x00E1},
    {"acirc", 0x00E2},  {"atilde", 0x00E3},  {"auml", 0x00E4},     {"aring", 0x00E5},  {"aelig", 0x00E6},
    {"ccedil", 0x00E7}, {"egrave", 0x00E8},  {"eacute", 0x00E9},   {"ecirc", 0x00EA},  {"euml", 0x00EB},
    {"igrave", 0x00EC}, {"iacute", 0x00ED},  {"icirc", 0x00EE},    {"iuml", 0x00EF},   {"eth", 0x00F0},
    {"ntilde", 0x00F1}, {"ograve", 0x00F2},  {"oacute", 0x00F3},   {"ocirc", 0x00F4},  {"otilde", 0x00F5},
    {"ouml", 0x00F6},   {"divide", 0x00F7},  {"oslash", 0x00F8},   {"ugrave", 0x00F9}, {"uacute", 0x00FA},
    {"ucirc", 0x00FB},  {"uuml", 0x00FC},    {"yacute", 0x00FD},   {"thorn", 0x00FE},  {"yuml", 0x00FF},
    {"OElig", 0x0152},  {"oelig", 0x0153},   {"Scaron", 0x0160},   {"scaron", 0x0161}, {"Yuml", 0x0178},
    {"fnof", 0x0192},   {"circ", 0x02C6},    {"tilde", 0x02DC},    {"Alpha", 0x0391},  {"Beta", 0x0392},
    {"Gamma", 0x0393},  {"Delta", 0x0394},   {"Epsilon", 0x0395},  {"Zeta", 0x0396},   {"Eta", 0x0397},
    {"Theta", 0x0398},  {"Iota", 0x0399},    {"Kappa", 0x039A},    {"Lambda", 0x039B}, {"Mu", 0x039C},
    {"Nu", 0x039D},     {"Xi", 0x039E},      {"Omicron", 0x039F},  {"Pi", 0x03A0},     {"Rho", 0x03A1},
    {"Sigma", 0x03A3},  {"Tau", 0x03A4},     {"Upsilon", 0x03A5},  {"Phi", 0x03A6},    {"Chi", 0x03A7},
    {"Psi", 0x03A8},    {"Omega", 0x03A9},   {"alpha", 0x03B1},    {"beta", 0x03B2},   {"gamma", 0x03B3},
    {"delta", 0x03B4},  {"epsilon", 0x03B5}, {"zeta", 0x03B6},     {"eta", 0x03B7},    {"theta", 0x03B8},
    {"iota", 0x03B9},   {"kappa", 0x03BA},   {"lambda", 0x03BB},   {"mu", 0x03BC},     {"nu", 0x03BD},
    {"xi", 0x03BE},     {"omicron", 0x03BF}, {"pi", 0x03C0},       {"rho", 0x03C1},    {"sigmaf", 0x03C2},
    {"sigma", 0x03C3},  {"tau", 0x03C4},     {"upsilon", 0x03C5},  {"phi", 0x03C6},    {"chi", 0x03C7},
    {"psi", 0x03C8},    {"omega", 0x03C9},   {"thetasym", 0x03D1}, {"upsih", 0x03D2},  {"piv", 0x03D6},
    {"ensp", 0x2002},   {"emsp", 0x2003},    {"thinsp", 0x2009},   {"zwnj", 0x200C},   {"zwj", 0x200D},
    {"lrm", 0x200E},    {"rlm", 0x200F},     {"ndash", 0x2013},    {"mdash", 0x2014},  {"lsquo", 0x2018},
    {"rsquo", 0x2019},  {"sbquo", 0x201A},   {"ldquo", 0x201C},    {"rdquo", 0x201D},  {"bdquo", 0x201E},
    {"dagger", 0x2020}, {"Dagger", 0x2021},  {"bull", 0x2022},     {"hellip", 0x2026}, {"permil", 0x2030},
    {"prime", 0x2032},  {"Prime", 0x2033},   {"lsaquo", 0x2039},   {"rsaquo", 0x203A}, {"oline", 0x203E},
    {"frasl", 0x2044},  {"euro", 0x20AC},    {"image", 0x2111},    {"weierp", 0x2118}, {"real", 0x211C},
    {"trade", 0x2122},  {"alefsym", 0x2135}, {"larr", 0x2190},     {"uarr", 0x2191},   {"rarr", 0x2192},
    {"darr", 0x2193},   {"harr", 0x2194},    {"crarr", 0x21B5},    {"lArr", 0x21D0},   {"uArr", 0x21D1},
    {"rArr", 0x21D2},   {"dArr", 0x21D3},    {"hArr", 0x21D4},     {"forall", 0x2200}, {"part", 0x2202},
    {"exist", 0x2203},  {"empty", 0x2205},   {"nabla", 0x2207},    {"isin", 0x2208},   {"notin", 0x2209},
    {"ni", 0x220B},     {"prod", 0x220F},    {"sum", 0x2211},      {"minus", 0x2212},  {"lowast", 0x2217},
    {"radic", 0x221A},  {"prop", 0x221D},    {"infin", 0x221E},    {"ang", 0x2220},    {"and", 0x2227},
    {"or", 0x2228},     {"cap", 0x2229},     {"cup", 0x222A},      {"int", 0x222B},    {"there4", 0x2234},
    {"sim", 0x223C},    {"cong", 0x2245},    {"asymp", 0x2248},    {"ne", 0x2260},     {"equiv", 0x2261},
    {"le", 0x2264},     {"ge", 0x2265},      {"sub", 0x2282},      {"sup", 0x2283},    {"nsub", 0x2284},
    {"sube", 0x2286},   {"supe", 0x2287},    {"oplus", 0x2295},    {"otimes", 0x2297}, {"perp", 0x22A5},
    {"sdot", 0x22C5},   {"lceil", 0x2308},   {"rceil", 0x2309},    {"lfloor", 0x230A}, {"rfloor", 0x230B},
    {"lang", 0x2329},   {"rang", 0x232A},    {"loz", 0x25CA},      {"spades", 0x2660}, {"clubs", 0x2663},
    {"hearts", 0x2665}, {"diams", 0x2666},
};

// These counts include repeated names, so the attribute list has 51 entries but 50 distinct names.
// Adding or removing an entry means changing the number here too.
static_assert(std::size(kTags) == 62);
static_assert(std::size(kAttributes) == 51);
static_assert(std::size(kReferences) == 252);

// Start codes only. A tag missing from this list still gets its codes from LookupTag, but with
// keepsAttributes false.
constexpr Symbol kKeepingCodes[] = {symBody,     symP,     symBR,   symHeading,  symHR,     symBase,   symOL,
                                    symUL,       symImg,   symA,    symTable,    symTD,     symTR,     symTH,
                                    symCaption,  symInput, symForm, symTextArea, symSelect, symOption, symFont,
                                    symBasefont, symMap,   symArea, symFrameset, symFrame,  symScript, symDiv};

// Turns the list into one flag per symbol, so that a test is a single index. As this runs in the
// compiler, a code of kSymbolCount or more would stop the build instead of writing past the array.
constexpr std::array<bool, kSymbolCount> BuildKeeping() {
    std::array<bool, kSymbolCount> keeps{};
    for (Symbol c : kKeepingCodes) keeps[c] = true;
    return keeps;
}

// Must stand before kTagTable, which reads it to set each tag's kKeeps flag; KeepsAttributes reads
// the same array, so both give the same answer for a start code.
constexpr auto kKeeping = BuildKeeping();

// Open-addressed hash tables built at compile time, each slot holding the answer itself.
// A name of up to 12 bytes is packed with its length into integers, so a look-up is one
// multiply-shift hash and, nearly always, one comparison of integers: no string compare
// on the reader's hot path. A slot is 16 bytes; the tag and attribute tables have 256
// slots (4 KB), the 252 references 1024 (16 KB), so each stays at most a quarter full.
constexpr std::size_t kMaxKeyLength = 12;

// A name as integers, first character in the lowest byte: "TD" gives lo 0x4454, hi 0 and length 2.
// The length keeps a name apart from the same name followed by zero bytes, which would pack to
// equal integers.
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
    // MARGINHEIGHT, with 12 bytes, just fills `hi`. A thirteenth byte would be shifted by 32, the
    // full width of the type, which is undefined; in a table entry that stops the compilation, and
    // at run time Find turns such names away first.
    for (std::size_t i = 8; i < s.size(); ++i)
        k.hi |= static_cast<std::uint32_t>(static_cast<unsigned char>(s[i])) << (8 * (i - 8));
    k.length = static_cast<std::uint8_t>(s.size());
    return k;
}

template <std::size_t Slots>
constexpr std::size_t HashKey(const Key& k) noexcept {
    static_assert(Slots == 256 || Slots == 1024);
    // The top bits of the product are the best mixed, so the slot number is taken from there: 64 -
    // 56 = 8 bits for 256 slots, 64 - 54 = 10 bits for 1024.
    constexpr int shift = Slots == 256 ? 56 : 54;
    // `hi` fills the lower 32 bits and the length sits above it, so the two can't overlap and
    // every part of the key takes part in the hash.
    const std::uint64_t wide = k.hi | static_cast<std::uint64_t>(k.length) << 32;
    const std::uint64_t h = (k.lo ^ (wide * 0xff51afd7ed558ccdULL)) * 0x9e3779b97f4a7c15ULL;
    return static_cast<std::size_t>(h >> shift) & (Slots - 1);
}

// What a table answers for a name: a tag's codes and flags, an attribute's code, a
// reference's character (in a and b, low byte first).
struct Answer {
    std::uint8_t a = 0;
    std::uint8_t b = 0;
    std::uint8_t flags = 0;
};
// Bits of Answer::flags, to be combined with |, so a further flag needs the next free power of
// two.
constexpr std::uint8_t kHasEnd = 1;
constexpr std::uint8_t kKeeps = 2;

// The members add up to 8 + 4 + 1 + 3 = 16 bytes without padding; a fourth byte in Answer would
// break the size assertion below.
struct Slot {
    std::uint64_t lo = 0;
    std::uint32_t hi = 0;
    std::uint8_t length = 0;  // 0: free
    Answer answer;
    // All three parts are compared because different names may share a hash; equal parts mean
    // equal names, as packing up to 12 bytes loses nothing.
    constexpr bool Holds(const Key& k) const noexcept { return lo == k.lo && hi == k.hi && length == k.length; }
    constexpr Key Name() const noexcept { return Key{lo, hi, length}; }
};
static_assert(sizeof(Slot) == 16);
template <std::size_t Slots>
using Table = std::array<Slot, Slots>;

// Inserts entries 0 to N - 1 with linear probing. `entry` maps an index to a name and its Answer.
// Find must use the same hash, step and wrap-around, or it would miss names that were moved on
// from their first slot.
template <std::size_t Slots, std::size_t N, class Entry>
constexpr Table<Slots> BuildTable(Entry entry) {
    Table<Slots> t{};
    for (std::size_t i = 0; i < N; ++i) {
        const auto [name, answer] = entry(i);
        // An empty name would have length 0, the mark of a free slot, and so could not be stored.
        if (name.empty()) continue;
        const Key key = Pack(name);
        std::size_t h = HashKey<Slots>(key);
        bool duplicate = false;
        while (t[h].length != 0) {
            if (t[h].Holds(key)) {
                duplicate = true;  // the first entry wins
                break;
            }
            // The mask wraps the last slot round to the first: in a table of 256, slot 255 is
            // followed by (255 + 1) & 255 = 0.
            h = (h + 1) & (Slots - 1);
        }
        if (!duplicate) t[h] = Slot{key.lo, key.hi, key.length, answer};
    }
    return t;
}

struct NamedAnswer {
    std::string_view name;
    Answer answer;
};

// For TD this stores a = 77 and b = 78 with kHasEnd set. BR has no end code, so its b is
// symUnknownTag and kHasEnd stays clear; callers tell the two cases apart by the flag.
constexpr auto kTagTable = BuildTable<256, std::size(kTags)>([](std::size_t i) {
    const TagEntry& e = kTags[i];
    const bool hasEnd = e.end != kNoEnd;
    const auto flags = static_cast<std::uint8_t>((hasEnd ? kHasEnd : 0) | (kKeeping[e.start] ? kKeeps : 0));
    return NamedAnswer{e.name, Answer{static_cast<std::uint8_t>(e.start),
                                      static_cast<std::uint8_t>(hasEnd ? e.end : symUnknownTag), flags}};
});
// Only `a` is given; `b` and `flags` stay 0 and are not read for attributes.
constexpr auto kAttributeTable = BuildTable<256, std::size(kAttributes)>([](std::size_t i) {
    return NamedAnswer{kAttributes[i].name, Answer{static_cast<std::uint8_t>(kAttributes[i].code)}};
});
// The character is split over two bytes: euro, 0x20AC, is stored as a = 0xAC and b = 0x20.
constexpr auto kReferenceTable = BuildTable<1024, std::size(kReferences)>([](std::size_t i) {
    const char32_t ch = kReferences[i].ch;
    return NamedAnswer{kReferences[i].name,
                       Answer{static_cast<std::uint8_t>(ch & 0xff), static_cast<std::uint8_t>(ch >> 8)}};
});

// Every character of the table fits the two bytes of an answer.
constexpr bool ReferencesFitTwoBytes() {
    // A character above 0xFFFF would lose its upper bits in the cast to a byte. The limit of 8 on
    // names means that a reference's key lies wholly in `lo`.
    for (const auto& r : kReferences)
        if (r.ch > 0xffff || r.ch == 0 || r.name.size() > 8) return false;
    return true;
}
static_assert(ReferencesFitTwoBytes());

// The longest probe sequence of a table: a look-up never needs more comparisons.
template <std::size_t Slots>
constexpr int LongestProbe(const Table<Slots>& t) {
    // Walks from each name's first slot to the slot it ended up in, counting both ends, so a name
    // that met no collision counts as 1. The walk reaches its slot because entries are never
    // removed or moved after insertion.
    int longest = 0;
    for (std::size_t s = 0; s < Slots; ++s) {
        if (t[s].length == 0) continue;
        int n = 1;
        for (std::size_t h = HashKey<Slots>(t[s].Name()); h != s; h = (h + 1) & (Slots - 1)) ++n;
        if (n > longest) longest = n;
    }
    return longest;
}
// Evaluated by the compiler: a new name that makes a chain longer than four slots stops the build,
// and then the hash constants or the table size need another look.
static_assert(LongestProbe(kTagTable) <= 4 && LongestProbe(kAttributeTable) <= 4 &&
              LongestProbe(kReferenceTable) <= 4);

template <std::size_t Slots>
const Slot* Find(const Table<Slots>& t, std::string_view name) noexcept {
    // Pack takes 1 to 12 bytes. A longer name can't be in a table, so refusing it here loses
    // nothing and keeps Pack's shifts in range.
    if (name.empty() || name.size() > kMaxKeyLength) return nullptr;
    const Key key = Pack(name);
    std::size_t h = HashKey<Slots>(key);
    // Ends at the first free slot, which proves the name absent because insertion would have used
    // it. The loop relies on the table never being full; the tag table, for instance, fills 62 of
    // its 256 slots.
    while (t[h].length != 0) {
        if (t[h].Holds(key)) return &t[h];
        h = (h + 1) & (Slots - 1);
    }
    return nullptr;
}

}  // namespace

// `codes` is written only when the name is found; on false it keeps whatever the caller had in it.
bool LookupTag(std::string_view upperName, TagCodes& codes) noexcept {
    const Slot* s = Find(kTagTable, upperName);
    if (!s) return false;
    codes.start = s->answer.a;
    codes.end = s->answer.b;
    codes.hasEnd = (s->answer.flags & kHasEnd) != 0;
    codes.keepsAttributes = (s->answer.flags & kKeeps) != 0;
    return true;
}

// An unknown name gives symUnknownAttr rather than a failure, so the caller can keep the attribute
// with that code.
Symbol LookupAttribute(std::string_view upperName) noexcept {
    const Slot* s = Find(kAttributeTable, upperName);
    return s ? s->answer.a : symUnknownAttr;
}

// Joins the two bytes again: for "euro", 0xAC | 0x20 << 8 is 0x20AC (the shift binds before the
// |). The name comes without "&" and ";". No entry has the character 0, and -1 lies outside the
// stored range, so it can only mean an unknown name.
int LookupCharacterReference(std::string_view name) noexcept {
    const Slot* s = Find(kReferenceTable, name);
    return s ? s->answer.a | s->answer.b << 8 : -1;
}

// The bound is tested first, so a code of kSymbolCount or more gives false instead of reading past
// the array.
bool KeepsAttributes(Symbol startCode) noexcept { return startCode < kSymbolCount && kKeeping[startCode]; }

// These three report the lengths of the source lists, not the number of slots or of distinct
// names.
int TagTableSize() noexcept { return static_cast<int>(std::size(kTags)); }
int AttributeTableSize() noexcept { return static_cast<int>(std::size(kAttributes)); }
int CharacterReferenceTableSize() noexcept { return static_cast<int>(std::size(kReferences)); }

}  // namespace qv::html
