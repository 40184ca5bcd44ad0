/*
 * Checks the text measurements of HeadlessMetrics, first against exact pixel figures and then
 * through relations that must hold between fonts. A test asks the metrics object for a Font by
 * description and hands that reference to textWidth or fitText. The references stay in use while
 * more fonts are requested, so a cached font must keep its address. Resolution matters when a
 * description is turned into a font, not when that font is measured later.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/headless.h"
#include "pixel_helpers.h"

namespace qv::gfx {
namespace {

FontDesc Desc(std::string face, int points, std::uint8_t style = StyleNone) {
    return testing::Face(std::move(face), points, style);
}

// Layout tests elsewhere assert exact positions, so the numbers themselves are part of
// the backend's contract: 12 points at 96 dpi is a 16-pixel em.
TEST(HeadlessMetrics, ExactFiguresForOneFont) {
    // The height is the 16-pixel em plus the internal leading of 2, so 18, and the ascent is what
    // remains above a descent of 4, so 14. Widths round per character: Hello comes to 38, whereas
    // rounding its 2278 thousandths once would give 36.
    HeadlessMetrics m(96);
    const Font& arial = m.font(Desc("Arial", 12));
    const LineMetrics& lm = arial.metrics();
    EXPECT_EQ(lm.internalLeading, 2);
    EXPECT_EQ(lm.height, 18);
    EXPECT_EQ(lm.ascent + lm.descent, lm.height);
    EXPECT_EQ(lm.descent, 4);
    EXPECT_EQ(lm.externalLeading, 1);
    EXPECT_EQ(lm.overhang, 0);
    // H 722, e 556, l 222, l 222, o 556 thousandths of 16 pixels, each rounded.
    EXPECT_EQ(m.textWidth(arial, "Hello"), 12 + 9 + 4 + 4 + 9);
    EXPECT_EQ(lm.averageCharWidth, m.textWidth(arial, "x"));
    EXPECT_EQ(lm.maxCharWidth, m.textWidth(arial, "@"));  // the widest sans glyph
}

// A fixed pitch overrides the name, which is why Arial becomes Mono in one row. Empty and unknown
// names fall back to Sans.
TEST(HeadlessMetrics, FaceClasses) {
    struct Case {
        const char* face;
        FontPitch pitch;
        FaceClass expected;
    } cases[] = {
        {"Times New Roman", FontPitch::Default, FaceClass::Serif},
        {"Liberation Serif", FontPitch::Default, FaceClass::Serif},
        {"Arial", FontPitch::Default, FaceClass::Sans},
        {"MS Sans Serif", FontPitch::Default, FaceClass::Sans},
        {"Courier New", FontPitch::Default, FaceClass::Mono},
        {"Liberation Mono", FontPitch::Default, FaceClass::Mono},
        {"Arial", FontPitch::Fixed, FaceClass::Mono},
        {"", FontPitch::Default, FaceClass::Sans},
        {"NoSuchFace", FontPitch::Default, FaceClass::Sans},
    };
    for (const Case& c : cases) {
        FontDesc d = Desc(c.face, 12);
        d.pitch = c.pitch;
        EXPECT_EQ(ClassifyFace(d), c.expected) << c.face;
    }
}

TEST(HeadlessMetrics, StyleAndFaceChangeWidthsSensibly) {
    HeadlessMetrics m(96);
    const std::string text = "The quick brown fox jumps over the lazy dog";
    for (const char* face : {"Times New Roman", "Arial"}) {
        for (int size : {8, 10, 12, 18, 36}) {
            const Font& regular = m.font(Desc(face, size));
            const Font& bold = m.font(Desc(face, size, StyleBold));
            const Font& bigger = m.font(Desc(face, size * 2));
            EXPECT_GT(m.textWidth(bold, text), m.textWidth(regular, text)) << face << " " << size;
            EXPECT_GT(m.textWidth(bigger, text), m.textWidth(regular, text)) << face << " " << size;
            EXPECT_GT(bigger.metrics().height, regular.metrics().height) << face << " " << size;
            // Bold widens the text but must not change the line height, unlike the doubled size
            // above.
            EXPECT_EQ(bold.metrics().height, regular.metrics().height) << face << " " << size;
        }
    }
    // Serif text is narrower than sans text of the same size (Times against Helvetica).
    EXPECT_LT(m.textWidth(m.font(Desc("Times New Roman", 12)), text), m.textWidth(m.font(Desc("Arial", 12)), text));
    // Mono: every character has the same advance, in bold too.
    for (std::uint8_t style : {StyleNone, StyleBold}) {
        const Font& mono = m.font(Desc("Courier New", 10, style));
        EXPECT_EQ(m.textWidth(mono, "iiii"), m.textWidth(mono, "WWWW"));
        EXPECT_EQ(m.textWidth(mono, "W") * 10, m.textWidth(mono, "abcdefghij"));
    }
}

TEST(HeadlessMetrics, ItalicOverhangIsAddedOncePerString) {
    HeadlessMetrics m(96);
    const Font& upright = m.font(Desc("Times New Roman", 12));
    const Font& italic = m.font(Desc("Times New Roman", 12, StyleItalic));
    const int ovh = italic.metrics().overhang;
    // With no overhang the loop below would prove nothing, so the test stops here in that case.
    // The empty string is the exception to the sum: it measures 0 and gets no overhang.
    ASSERT_GT(ovh, 0);
    for (std::string s : {"a", "ab", "Hello world"})
        EXPECT_EQ(m.textWidth(italic, s), m.textWidth(upright, s) + ovh) << s;
    EXPECT_EQ(m.textWidth(italic, ""), 0);
}

TEST(HeadlessMetrics, FitCountAgreesWithExtents) {
    HeadlessMetrics m(96);
    const std::vector<FontDesc> fonts = {Desc("Arial", 12), Desc("Times New Roman", 9, StyleItalic),
                                         Desc("Courier New", 14, StyleBold)};
    // The last literal is split because a hex escape takes in all hex digits that follow it, and
    // the d after \xA0 would become part of the escape.
    const std::vector<std::string> texts = {"", "x", "Hello, world",
                                            "a b  c\xA0"
                                            "d\xE9t\xE9"};
    for (const FontDesc& d : fonts) {
        const Font& f = m.font(d);
        for (const std::string& s : texts) {
            const int full = m.textWidth(f, s);
            // Runs from a negative width through the exact fits to a little slack. At -1 the width
            // still has to come back as 0 and not as a negative number.
            for (int w = -1; w <= full + 3; ++w) {
                FitResult r = m.fitText(f, s, w);
                ASSERT_GE(r.count, 0);
                ASSERT_LE(r.count, static_cast<int>(s.size()));
                EXPECT_EQ(r.width, m.textWidth(f, s.substr(0, r.count))) << s << " w=" << w;
                EXPECT_LE(r.width, std::max(w, 0)) << s << " w=" << w;
                // The checks above would also accept a fit that stops early. This one proves that
                // the next character would not have fitted, so the count is the largest possible.
                if (r.count < static_cast<int>(s.size())) {
                    EXPECT_GT(m.textWidth(f, s.substr(0, r.count + 1)), w) << s << " w=" << w;
                }
            }
            EXPECT_EQ(m.fitText(f, s, full).count, static_cast<int>(s.size()));
        }
    }
}

TEST(HeadlessMetrics, FontsAreCachedPerDescriptionAndResolution) {
    HeadlessFontSource source;
    HeadlessMetrics screen(96, &source);
    HeadlessMetrics printer(300, &source);
    const Font& a = screen.font(Desc("Arial", 12));
    EXPECT_EQ(&a, &screen.font(Desc("Arial", 12)));
    EXPECT_NE(&a, &screen.font(Desc("Arial", 12, StyleBold)));
    EXPECT_NE(&a, &printer.font(Desc("Arial", 12)));
    // i % 2 and i % 3 together give six descriptions, two faces at 10, 11 and 12 points. Arial 12
    // already exists, so five are new and the total stays at 3 + 5 = 8 despite 50000 requests.
    for (int i = 0; i < 50000; ++i) screen.font(Desc(i % 2 ? "Arial" : "Times New Roman", 10 + i % 3));
    // Three fonts above, then five new ones (Arial 12 at 96 dpi is already there).
    EXPECT_EQ(source.fontCount(), 8u);
    // A realised font keeps its pixel size on any device, from any source; a description
    // realised for the printer is larger in pixels.
    HeadlessMetrics other(300);
    EXPECT_EQ(other.textWidth(a, "Hello"), screen.textWidth(a, "Hello"));
    EXPECT_EQ(printer.textWidth(a, "Hello"), screen.textWidth(a, "Hello"));
    EXPECT_GT(printer.textWidth(printer.font(Desc("Arial", 12)), "Hello"), screen.textWidth(a, "Hello"));
}

TEST(HeadlessMetrics, SizesInPointsAndPixelsAndHostileSizes) {
    HeadlessMetrics low(96), high(192);
    FontDesc px = Desc("Arial", 12);
    // A pixel size wins over the 12 points that are also set, so the em is 20 at both resolutions.
    px.pixels = 20;
    EXPECT_EQ(low.font(px).metrics().height - low.font(px).metrics().internalLeading, 20);
    EXPECT_EQ(low.font(px).metrics().height, high.font(px).metrics().height);
    // Both sides have a 32-pixel em: 12 * 192 / 72 and 24 * 96 / 72.
    EXPECT_EQ(high.font(Desc("Arial", 12)).metrics().height, low.font(Desc("Arial", 24)).metrics().height);
    // Sizes of 0 and below fall back to 12 points; absurd sizes are bounded.
    EXPECT_EQ(low.font(Desc("Arial", 0)).metrics().height, low.font(Desc("Arial", 12)).metrics().height);
    EXPECT_EQ(low.font(Desc("Arial", -5)).metrics().height, low.font(Desc("Arial", 12)).metrics().height);
    const Font& huge = low.font(Desc("Arial", 2000000000));
    EXPECT_EQ(huge.metrics().height - huge.metrics().internalLeading, 4096);
    const std::string megabyte(1 << 20, 'W');
    // The string has 2^20 letters, so 2048 pixels per letter would already give 2^31, one more
    // than int holds. The width must stop at the maximum and not wrap round to a negative value.
    EXPECT_EQ(low.textWidth(huge, megabyte), std::numeric_limits<int>::max());
    FitResult r = low.fitText(huge, megabyte, 100000);
    EXPECT_EQ(r.width, low.textWidth(huge, megabyte.substr(0, r.count)));
}

}  // namespace
}  // namespace qv::gfx
