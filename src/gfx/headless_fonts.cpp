/*
 * Measures text without asking a platform for fonts. A font description is classed as mono, serif
 * or sans, and that class picks a table of widths which is scaled to the em height in pixels. Line
 * metrics come from the same em, so widths and heights stay in proportion. HeadlessFontSource
 * keeps the fonts it has built, and HeadlessMetrics brings whatever font it is given into such a
 * source before adding up advances.
 */
#include <algorithm>
#include <cstdint>
#include <limits>

#include "base/muldiv.h"
#include "base/text.h"
#include "gfx/headless.h"

namespace qv::gfx {

namespace {

// Advances of the printable ASCII characters 32..126 in thousandths of an em: the widely
// published metrics of the standard serif and sans faces.
constexpr std::array<std::int16_t, 95> SerifUnits = {
    250, 333, 408, 500, 500, 833, 778, 180, 333, 333, 500, 564, 250, 333, 250, 278,  // ' '../
    500, 500, 500, 500, 500, 500, 500, 500, 500, 500, 278, 278, 564, 564, 564, 444,  // 0..?
    921, 722, 667, 667, 722, 611, 556, 722, 722, 333, 389, 722, 611, 889, 722, 722,  // @..O
    556, 722, 667, 556, 611, 722, 722, 944, 722, 722, 611, 333, 278, 333, 469, 500,  // P.._
    333, 444, 500, 444, 500, 444, 333, 500, 500, 278, 278, 500, 278, 778, 500, 500,  // `..o
    500, 500, 333, 389, 278, 500, 500, 722, 500, 500, 444, 480, 200, 480, 541,       // p..~
};
constexpr std::array<std::int16_t, 95> SansUnits = {
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333,  278, 278, 556, 556, 556,
    556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556, 1015, 667, 667, 722, 722, 667,
    611, 778, 722, 278, 500, 667, 556, 833, 722, 778, 667, 778, 722, 667,  611, 722, 667, 944, 667,
    667, 611, 278, 278, 278, 469, 556, 333, 556, 556, 500, 556, 556, 278,  556, 556, 222, 222, 500,
    222, 833, 556, 556, 556, 556, 333, 500, 278, 556, 500, 722, 500, 500,  500, 334, 260, 334, 584,
};
constexpr int MonoUnits = 600;

// For 'A' (65) the index is 33, which gives 722 in the serif table. Control characters and bytes
// above 126 other than 160 take the width of 'n': 500 serif, 556 sans.
int Units(FaceClass cls, unsigned char c) {
    if (cls == FaceClass::Mono) return MonoUnits;
    const auto& table = cls == FaceClass::Serif ? SerifUnits : SansUnits;
    if (c >= 32 && c <= 126) return table[c - 32];
    if (c == 160) return table[0];  // non-breaking space is as wide as a space
    return table['n' - 32];         // everything else: a middle-width letter
}

// Matches substrings case-sensitively, so the face must already be in upper case.
bool HasAny(const std::string& upperFace, std::initializer_list<const char*> words) {
    return std::any_of(words.begin(), words.end(),
                       [&](const char* w) { return upperFace.find(w) != std::string::npos; });
}

}  // namespace

// Fixed pitch decides before the name is looked at. Mono words come before sans ones, so "DejaVu
// Sans Mono" is Mono; a name with no known word ends as Sans.
FaceClass ClassifyFace(const FontDesc& desc) {
    if (desc.pitch == FontPitch::Fixed) return FaceClass::Mono;
    std::string face = UpperCase(desc.face);
    if (HasAny(face, {"COURIER", "MONO", "CONSOL", "FIXEDSYS", "TERMINAL", "TYPEWRITER"})) return FaceClass::Mono;
    // "MS Sans Serif" is a sans face: look for sans words before serif ones.
    if (HasAny(face, {"SANS", "ARIAL", "HELVETICA", "VERDANA", "TAHOMA"})) return FaceClass::Sans;
    if (HasAny(face, {"SERIF", "TIMES", "ROMAN", "GEORGIA", "GARAMOND", "BOOK"})) return FaceClass::Serif;
    return FaceClass::Sans;
}

namespace {

// An em of 40 gives internal leading 6, height 46, descent 10, ascent 36 and external leading 2.
// Height less internal leading is exactly the em, which adopt() relies on to get the size back.
LineMetrics MakeMetrics(const FontDesc& desc, int em, const std::array<int, 256>& adv) {
    LineMetrics m;
    m.internalLeading = MulDiv(em, 3, 20);
    m.height = em + m.internalLeading;
    m.descent = MulDiv(m.height, 9, 40);
    // Taken by subtraction, so ascent and descent add up to the height whatever the rounding.
    m.ascent = m.height - m.descent;
    m.externalLeading = MulDiv(em, 1, 20);
    m.overhang = desc.italic() ? std::max(1, MulDiv(em, 1, 8)) : 0;
    m.averageCharWidth = adv['x'];
    m.maxCharWidth = *std::max_element(adv.begin() + 32, adv.end());
    return m;
}

std::array<int, 256> MakeAdvances(const FontDesc& desc, FaceClass cls, int em) {
    std::array<int, 256> adv{};
    // Mono faces keep their regular advance in bold, so columns still line up.
    const bool wider = desc.bold() && cls != FaceClass::Mono;
    for (int c = 0; c < 256; ++c) {
        int units = Units(cls, static_cast<unsigned char>(c));
        int regular = std::max(1, MulDiv(units, em, 1000));
        // Emboldening adds at least a pixel, as the platform's synthesised bold does.
        adv[c] = wider ? std::max(regular + 1, MulDiv(units * 21, em, 20000)) : regular;
    }
    return adv;
}

}  // namespace

// The base class needs finished metrics before any member exists, so the advances are computed
// once for it and again for advances_. That last initialiser reads class_ and em_, which must
// therefore be declared before it.
HeadlessFont::HeadlessFont(const void* owner, FontDesc desc, int ppi)
    : Font(owner, desc,
           MakeMetrics(desc, desc.emHeight(ppi), MakeAdvances(desc, ClassifyFace(desc), desc.emHeight(ppi)))),
      class_(ClassifyFace(desc)),
      em_(desc.emHeight(ppi)),
      advances_(MakeAdvances(desc, class_, em_)) {}

const HeadlessFont& HeadlessFontSource::font(const FontDesc& desc, int ppi) {
    Key key{desc, ppi};
    auto it = fonts_.find(key);
    // The map holds pointers, so later insertions do not move a font already handed out by
    // reference.
    if (it == fonts_.end()) it = fonts_.emplace(key, std::make_unique<HeadlessFont>(this, desc, ppi)).first;
    return *it->second;
}

const HeadlessFont& HeadlessFontSource::adopt(const Font& f, int ppi) {
    // Fonts built by font() carry this source as owner, which is what justifies the cast. They are
    // returned as they are, whatever ppi says.
    if (f.owner() == this) return static_cast<const HeadlessFont&>(f);
    // A realised font has a size in pixels, whatever device it meets (as a platform font
    // handle does): keep its em height.
    FontDesc same = f.desc();
    same.pixels = f.metrics().height - f.metrics().internalLeading;
    return font(same, ppi);
}

int HeadlessTextWidth(const HeadlessFont& font, std::string_view text) {
    if (text.empty()) return 0;
    std::int64_t w = font.metrics().overhang;
    // The cast keeps bytes above 127 from becoming negative. The overhang is counted once per
    // string, not per character.
    for (char c : text) w += font.advance(static_cast<unsigned char>(c));
    return static_cast<int>(std::min<std::int64_t>(w, std::numeric_limits<int>::max()));
}

// Takes the longest prefix that fits, by the same sum as HeadlessTextWidth. With overhang 5,
// advances of 20 and a limit of 50 the sum runs 25, 45, 65, so count is 2 and width 45.
FitResult HeadlessFitText(const HeadlessFont& font, std::string_view text, int maxWidth) {
    FitResult r;
    std::int64_t w = font.metrics().overhang;
    for (char c : text) {
        std::int64_t next = w + font.advance(static_cast<unsigned char>(c));
        if (next > maxWidth) break;
        w = next;
        ++r.count;
    }
    r.width = r.count == 0 ? 0 : static_cast<int>(w);
    return r;
}

HeadlessMetrics::HeadlessMetrics(int ppi, HeadlessFontSource* shared)
    : ppi_(ppi > 0 ? ppi : 96),
      own_(shared ? nullptr : std::make_unique<HeadlessFontSource>()),
      fonts_(shared ? *shared : *own_) {}

int HeadlessMetrics::textWidth(const Font& font, std::string_view text) {
    return HeadlessTextWidth(fonts_.adopt(font, ppi_), text);
}

FitResult HeadlessMetrics::fitText(const Font& font, std::string_view text, int maxWidth) {
    return HeadlessFitText(fonts_.adopt(font, ppi_), text, maxWidth);
}

}  // namespace qv::gfx
