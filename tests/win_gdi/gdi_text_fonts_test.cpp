/*
 * Checks that text measuring, fitting and the font cache agree with GDI itself. Widths from the
 * canvas are compared with GDI's own extent functions on the same DC, which works only because
 * measuring leaves the font selected there, so the canvas call has to come first. The font source
 * is declared before the canvases that use it and outlives them. Fonts are held by reference
 * across later requests, while the device handles behind them may be dropped and made again.
 */
#include <gtest/gtest.h>

#include <set>

#include "../gfx/pixel_helpers.h"
#include "surface.h"
#include "win/gdi/gdi_canvas.h"

namespace qv::win::gdi {
namespace {

using gfx::testing::CountChangedOutside;
using gfx::testing::InkBounds;
using testing::Surface;

using gfx::testing::Face;

TEST(GdiText, InkLiesInsideTheMeasuredBox) {
    struct Case {
        gfx::FontDesc font;
        gfx::TextAnchor anchor;
    } cases[] = {
        {Face("Arial", 16), gfx::TextAnchor::TopLeft},
        {Face("Times New Roman", 20, gfx::StyleBold), gfx::TextAnchor::Baseline},
        {Face("Courier New", 12, gfx::StyleUnderline), gfx::TextAnchor::TopLeft},
    };
    GdiFontSource fonts;
    for (const Case& c : cases) {
        Surface surface(400, 120);
        GdiCanvas canvas(surface.dc(), fonts);
        const gfx::Font& f = canvas.font(c.font);
        const std::string text = "Quorvale Hgjy";
        const gfx::Point at{30, 50};
        canvas.drawText(at, text, f, {gfx::colors::Black, std::nullopt, c.anchor, std::nullopt});
        // The baseline anchor puts the given y on the baseline, so the top of the box lies one
        // ascent higher; with the top-left anchor y is already the top.
        const int top = c.anchor == gfx::TextAnchor::Baseline ? at.y - f.metrics().ascent : at.y;
        const gfx::Rect box{at.x, top, at.x + canvas.textWidth(f, text), top + f.metrics().height};
        const gfx::PixelBuffer px = surface.pixels();
        const gfx::Rect ink = InkBounds(px, gfx::colors::White);
        ASSERT_FALSE(ink.empty()) << c.font.face;
        // Guards against a drawing that is nearly empty, which would pass the check for stray ink
        // below.
        EXPECT_GT(ink.width(), box.width() / 2) << c.font.face;
        // Glyphs may reach a pixel or two beyond their advance box (antialiasing, italics).
        const int margin = 2;
        EXPECT_EQ(CountChangedOutside(px,
                                      {box.left - margin, box.top - margin, box.right + margin, box.bottom + margin},
                                      gfx::colors::White),
                  0)
            << c.font.face;
    }
}

TEST(GdiText, MetricsAreSensibleAndFitAgreesWithExtents) {
    GdiFontSource fonts;
    Surface surface(10, 10);
    GdiCanvas canvas(surface.dc(), fonts);
    const std::string text = "The quick brown fox";
    const gfx::Font& serif = canvas.font(Face("Times New Roman", 12));
    const gfx::Font& sans = canvas.font(Face("Arial", 12));
    const gfx::Font& mono = canvas.font(Face("Courier New", 12));
    const gfx::Font& bold = canvas.font(Face("Arial", 12, gfx::StyleBold));
    const gfx::Font& large = canvas.font(Face("Arial", 24));
    // The faces are told apart (the prefix maps them to metric-compatible fonts).
    EXPECT_NE(canvas.textWidth(serif, text), canvas.textWidth(sans, text));
    // In a fixed-pitch face the narrowest and the widest letters must advance equally.
    EXPECT_EQ(canvas.textWidth(mono, "iiii"), canvas.textWidth(mono, "WWWW"));
    EXPECT_GT(canvas.textWidth(bold, text), canvas.textWidth(sans, text));
    EXPECT_GT(large.metrics().height, sans.metrics().height);
    EXPECT_EQ(sans.metrics().ascent + sans.metrics().descent, sans.metrics().height);
    EXPECT_EQ(canvas.textWidth(sans, ""), 0);
    EXPECT_EQ(canvas.fitText(sans, "", 100), (gfx::FitResult{0, 0}));
    const int full = canvas.textWidth(sans, text);
    // The widths crowd round the limits: nothing fits in 0, the last character must drop out at
    // one pixel below the full width, and the whole text must fit at exactly the full width.
    for (int w : {0, 1, 5, full / 3, full / 2, full - 1, full, full + 10}) {
        gfx::FitResult r = canvas.fitText(sans, text, w);
        // Together these checks pin the longest prefix that fits: its width is what textWidth
        // gives for it, it does not exceed the limit, and one more character would.
        EXPECT_EQ(r.width, canvas.textWidth(sans, text.substr(0, r.count))) << w;
        EXPECT_LE(r.width, w) << w;
        if (r.count < static_cast<int>(text.size())) {
            EXPECT_GT(canvas.textWidth(sans, text.substr(0, r.count + 1)), w) << w;
        }
    }
}

// Text is measured from a table of advances where summing them gives GDI's own answer:
// the results must equal GetTextExtentPoint32 and GetTextExtentExPoint for every face,
// size and style, including the upper half of the code page and kerning pairs.
TEST(GdiText, MeasuringByAdvancesAgreesWithGdi) {
    const gfx::FontDesc faces[] = {
        Face("Times New Roman", 12),
        Face("Times New Roman", 24, gfx::StyleItalic),
        Face("Arial", 10),
        Face("Arial", 7, gfx::StyleBold),
        Face("Arial", 36, gfx::StyleBold | gfx::StyleItalic),
        Face("Courier New", 10),
        Face("Courier New", 13, gfx::StyleUnderline | gfx::StyleStrikeOut),
    };
    std::string upper;
    // Counts in int, since a signed char cannot hold 128 to 255; the cast then yields the byte
    // wanted.
    for (int c = 128; c < 256; ++c) upper.push_back(static_cast<char>(c));
    const std::string texts[] = {"AVAWAY To Ty", "The quick brown fox jumps over the lazy dog", upper,
                                 "fi ffl ff \t tabs\x01 and controls", std::string(3000, 'm')};
    GdiFontSource fonts;
    Surface surface(100, 50);
    GdiCanvas canvas(surface.dc(), fonts);
    int tabled = 0;
    for (const gfx::FontDesc& d : faces) {
        const gfx::Font& f = canvas.font(d);
        // Measures once so that the font is selected into the DC before its advances are asked
        // for.
        canvas.textWidth(f, "x");
        // Counts the faces for which a table of advances is in use on this DC. The others have no
        // table here, and their widths must match GDI all the same.
        if (static_cast<const GdiFont&>(f).advancesOn(surface.dc())) ++tabled;
        for (const std::string& text : texts) {
            const int width = canvas.textWidth(f, text);  // selects the font into the DC
            SIZE size{};
            ASSERT_TRUE(GetTextExtentPoint32A(surface.dc(), text.data(), static_cast<int>(text.size()), &size));
            EXPECT_EQ(width, size.cx) << d.face << " " << d.points << " " << text.substr(0, 12);
            for (int max : {0, 1, 7, 50, 333, width - 1, width, width + 5}) {
                const gfx::FitResult r = canvas.fitText(f, text, max);
                // GDI stores the running extent after each character, so the width of the fitted
                // prefix is the entry at fit - 1. With nothing fitted there is no such entry and
                // the width is 0.
                std::vector<int> partial(text.size());
                int fit = 0;
                ASSERT_TRUE(GetTextExtentExPointA(surface.dc(), text.data(), static_cast<int>(text.size()), max, &fit,
                                                  partial.data(), &size));
                EXPECT_EQ(r.count, fit) << d.face << " " << d.points << " max " << max;
                EXPECT_EQ(r.width, fit > 0 ? partial[fit - 1] : 0) << d.face << " " << d.points << " max " << max;
            }
        }
    }
    // The plain faces must take the arithmetic path; otherwise the check above is moot.
    EXPECT_GE(tabled, 3);
}

// An underlined or struck-out face takes the advances its plain twin (same face, size,
// weight, slant and resolution) has measured, blocks beyond ASCII included, and measures
// on from there; a face without a measured twin measures itself. Either way text measures
// as GDI measures it.
TEST(GdiText, UnderlinedAndStruckFacesTakeTheAdvancesOfTheirPlainTwin) {
    GdiFontSource fonts;
    Surface surface(100, 50);
    GdiCanvas canvas(surface.dc(), fonts);
    // The cast exposes the advance table, which the general font interface does not offer. It
    // holds because the canvas draws its fonts from the GDI source above.
    auto font = [&](const gfx::FontDesc& d) -> const GdiFont& { return static_cast<const GdiFont&>(canvas.font(d)); };
    const GdiFont& plain = font(Face("Times New Roman", 20));
    const GdiFont& small = font(Face("Times New Roman", 13));
    // The accented letter makes the plain 20 point font measure its block 0xE0 to 0xFF as well.
    // The 13 point font sees ASCII only, so the two twins differ in what they have to pass on.
    canvas.textWidth(plain, "caf\xE9");
    canvas.textWidth(small, "plain");
    ASSERT_NE(plain.knownAdvances(), nullptr);
    ASSERT_NE(small.knownAdvances(), nullptr);
    const std::string texts[] = {"The quick brown fox", "caf\xE9 cr\xE8me", "\xA9 and \xAE"};
    for (const gfx::FontDesc& d :
         {Face("Times New Roman", 20, gfx::StyleUnderline),
          Face("Times New Roman", 20, gfx::StyleStrikeOut | gfx::StyleUnderline),
          Face("Times New Roman", 13, gfx::StyleStrikeOut), Face("Arial", 20, gfx::StyleUnderline)}) {
        SCOPED_TRACE(d.face + " " + std::to_string(d.points) + " style " + std::to_string(d.style));
        const GdiFont& f = font(d);
        // Asked before the font measures anything, because the twin matters when its table is
        // first made.
        const GdiFont* twin = fonts.measuredTwin(f);
        // Arial has no measured plain version here, so no twin is expected. The second 20 point
        // case must still find the plain font, although an underlined one of that size has been
        // measured by then.
        const GdiFont* expected = d.face == "Arial" ? nullptr : d.points == 20 ? &plain : &small;
        EXPECT_EQ(twin, expected);
        // The first measurement makes the table, taking over whatever the twin already knows.
        canvas.textWidth(f, "x");
        ASSERT_NE(f.knownAdvances(), nullptr);
        if (twin) {
            for (unsigned char c : std::string("Aa~\xE9", 4)) {
                // What is known must match too: 0xE9 is known after the 20 point twin but still
                // unknown after the 13 point one. Values are compared only where the twin has
                // them.
                EXPECT_EQ(f.advanceKnown(c), twin->advanceKnown(c)) << int(c);
                if (twin->advanceKnown(c)) {
                    EXPECT_EQ((*f.knownAdvances())[c], (*twin->knownAdvances())[c]) << int(c);
                }
            }
        }
        // These texts reach beyond the inherited blocks; 0xA9 and 0xAE, for example, lie in 0xA0
        // to 0xBF, which neither twin had measured, so the font has to go on by itself.
        for (const std::string& text : texts) {
            const int width = canvas.textWidth(f, text);  // selects the font into the DC
            SIZE size{};
            ASSERT_TRUE(GetTextExtentPoint32A(surface.dc(), text.data(), static_cast<int>(text.size()), &size));
            EXPECT_EQ(width, size.cx) << text;
        }
    }
    // Shows that the two sizes have different advances, so a table taken from the twin of the
    // wrong size would not go unnoticed.
    EXPECT_NE((*plain.knownAdvances())['m'], (*small.knownAdvances())['m']);
}

// Printable ASCII is measured when the table is made; every other block of 32 characters
// when text first holds one of them, and then agrees with GDI like the rest.
TEST(GdiText, BlocksBeyondAsciiAreMeasuredWhenTextFirstHoldsThem) {
    GdiFontSource fonts;
    Surface surface(100, 50);
    GdiCanvas canvas(surface.dc(), fonts);
    const auto& f = static_cast<const GdiFont&>(canvas.font(Face("Times New Roman", 12)));
    canvas.textWidth(f, "plain");
    ASSERT_NE(f.knownAdvances(), nullptr);
    for (unsigned char c : std::string(" az~")) EXPECT_TRUE(f.advanceKnown(c)) << int(c);
    // One sample for the control characters and others from blocks above ASCII: none may be
    // measured before a text needs it.
    for (unsigned char c : std::string("\t\x80\xE9\xFF", 4)) EXPECT_FALSE(f.advanceKnown(c)) << int(c);
    struct Case {
        std::string text;
        std::string nowKnown, stillUnknown;
    };
    // The order matters, since knowledge builds up in one font. 0xE9 and 0xE8 bring in 0xE0 to
    // 0xFF, the tab brings in 0 to 0x1F, and 0xA9 brings in 0xA0 to 0xBF. The nowKnown characters
    // are mostly the ends of a block and do not occur in the text, which shows that whole blocks
    // are measured.
    const Case cases[] = {
        {"caf\xE9 cr\xE8me", "\xE0\xFF", "\t\x80\xA0"},
        {"a\tb", "\x01\x1F", "\x80\xA0"},
        {"\xA9 \xAE", "\xA0\xBF", "\x80"},
    };
    for (const Case& c : cases) {
        SIZE size{};
        const int width = canvas.textWidth(f, c.text);
        ASSERT_TRUE(GetTextExtentPoint32A(surface.dc(), c.text.data(), static_cast<int>(c.text.size()), &size));
        EXPECT_EQ(width, size.cx) << c.text;
        for (unsigned char k : c.nowKnown) EXPECT_TRUE(f.advanceKnown(k)) << int(k);
        for (unsigned char k : c.stillUnknown) EXPECT_FALSE(f.advanceKnown(k)) << int(k);
    }
    // Fitting measures the blocks it meets as well.
    const std::string text = "\x85\x85\x85";
    const gfx::FitResult r = canvas.fitText(f, text, 1000);
    EXPECT_EQ(r.count, 3);
    EXPECT_TRUE(f.advanceKnown(0x80));
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32A(surface.dc(), text.data(), 3, &size));
    EXPECT_EQ(r.width, size.cx);
}

TEST(GdiFontCache, SameDescriptionSameFontAndFewHandles) {
    GdiFontSource fonts(16);
    Surface surface(200, 40);
    // Taken before any font is realised, as the base for the object counts below.
    const DWORD gdiBefore = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    std::set<HFONT> seen;
    {
        GdiCanvas canvas(surface.dc(), fonts);
        const gfx::Font& first = canvas.font(Face("Arial", 12));
        // Compares addresses: an equal description must return the very same font object.
        EXPECT_EQ(&first, &canvas.font(Face("Arial", 12)));
        const gfx::FontDesc descs[] = {Face("Arial", 12), Face("Arial", 12, gfx::StyleBold),
                                       Face("Times New Roman", 10), Face("Courier New", 10, gfx::StyleItalic)};
        // A document of 50,000 font switches among four fonts.
        for (int i = 0; i < 50000; ++i) {
            const gfx::Font& f = canvas.font(descs[i % 4]);
            canvas.drawText({0, 0}, "ab", f,
                            {gfx::colors::Black, std::nullopt, gfx::TextAnchor::TopLeft, std::nullopt});
            // 97 leaves a remainder of 1 when divided by 4, so successive samples (0, 97, 194,
            // 291) go through all four fonts in turn.
            if (i % 97 == 0) {
                auto& g = static_cast<const GdiFont&>(f);
                // Every acquire is paired with a release, so that the sampling itself does not
                // keep a handle in use.
                seen.insert(fonts.acquire(g));
                fonts.release(g);
            }
        }
        EXPECT_EQ(fonts.fontCount(), 4u);
        EXPECT_EQ(fonts.liveHandles(), 4u);
        // A handle deleted and made again could turn up with a new value, so more than four values
        // would reveal needless churn.
        EXPECT_LE(seen.size(), 4u);
        const DWORD gdiDuring = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
        // Wine answers 0 here; Windows counts, and the count must stay small.
        if (gdiBefore > 0) {
            EXPECT_LE(gdiDuring, gdiBefore + 20);
        }
    }

    // Thousands of distinct fonts: metrics stay, handles are bounded by the cache.
    std::vector<const GdiFont*> many;
    {
        GdiCanvas canvas(surface.dc(), fonts);
        // Sizes run from 6 to 405 and the style follows the parity of the size, which gives 400
        // distinct descriptions, each asked for five times with 399 others in between.
        for (int size = 1; size <= 2000; ++size) {
            const gfx::Font& f =
                canvas.font(Face("Arial", 6 + size % 400, size % 2 ? gfx::StyleBold : gfx::StyleNone));
            canvas.drawText({0, 0}, "x", f,
                            {gfx::colors::Black, std::nullopt, gfx::TextAnchor::TopLeft, std::nullopt});
            // The pointers are used after many later requests, so a font object must stay in place
            // when its handle is dropped.
            many.push_back(&static_cast<const GdiFont&>(f));
        }
        EXPECT_LE(fonts.liveHandles(), fonts.maxHandles());
        // Handles of dropped fonts were really deleted: count the handed-out ones still alive.
        std::set<HFONT> handles;
        // Acquiring each font again realises those whose handles were dropped, which in turn
        // pushes out others.
        for (const GdiFont* f : many) {
            handles.insert(fonts.acquire(*f));
            fonts.release(*f);
        }
        int alive = 0;
        // GetObjectType returns 0 for a handle that has been deleted, so only live fonts are
        // counted. The set keeps a value that the system has reused from counting twice.
        for (HFONT h : handles) alive += GetObjectType(h) == OBJ_FONT ? 1 : 0;
        EXPECT_LE(alive, static_cast<int>(fonts.maxHandles()) + 1);
        // A dropped font measures as before once it is realised again.
        const gfx::Font& again = canvas.font(Face("Arial", 7, gfx::StyleBold));
        EXPECT_GT(canvas.textWidth(again, "Width"), 0);
        EXPECT_EQ(canvas.textWidth(again, "Width"),
                  canvas.textWidth(canvas.font(Face("Arial", 7, gfx::StyleBold)), "Width"));
    }
    if (gdiBefore > 0) {
        // The canvas is gone but the source still keeps its cached handles, so the bound includes
        // them.
        EXPECT_LE(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), gdiBefore + fonts.maxHandles() + 20);
    }
}

TEST(GdiFontCache, ForeignFontsKeepTheirPixelSize) {
    GdiFontSource fonts;
    Surface surface(10, 10);
    GdiCanvas canvas(surface.dc(), fonts);
    GdiFontSource other;
    // The other source resolves the point size against the same DC, so both fonts have equal pixel
    // heights, and the canvas must measure a font it did not supply just like its own.
    const gfx::Font& theirs = other.font(Face("Arial", 30), surface.dc());
    const gfx::Font& ours = canvas.font(Face("Arial", 30));
    EXPECT_EQ(canvas.textWidth(theirs, "Hello"), canvas.textWidth(ours, "Hello"));
}

}  // namespace
}  // namespace qv::win::gdi
