/*
 * Pins down the decisions taken at program start from plain inputs: command-line parameters,
 * stored window edges and stored font settings. Stored geometry passes two stages, first
 * ParseStoredGeometry, which turns four texts into a rectangle or nothing, then PlaceOnWorkArea,
 * which moves an unreachable rectangle onto the primary monitor. Stored font values fall back to
 * defaults without complaint, whereas a font size typed by the user raises EConvertError when it
 * is no number.
 */
#include "app/core/startup.h"

#include <gtest/gtest.h>

#include "base/errors.h"

namespace {

using qv::app::ScreenRect;

TEST(CommandLine, SwitchesInAnyCaseOnlyWithTwoOrMoreParameters) {
    auto none = qv::app::ParseCommandLine({});
    EXPECT_FALSE(none.printMode);
    EXPECT_FALSE(none.singleFile);

    // A single parameter is taken as a file name even when it looks like a switch.
    auto lone = qv::app::ParseCommandLine({"-P"});
    EXPECT_FALSE(lone.printMode);
    EXPECT_EQ(lone.singleFile.value_or(""), "-P");

    auto print = qv::app::ParseCommandLine({"-P", "a.htm", "b.txt"});
    EXPECT_TRUE(print.printMode);
    EXPECT_FALSE(print.bookletMode);
    EXPECT_EQ(print.printFiles, (std::vector<std::string>{"a.htm", "b.txt"}));

    // Switches are recognised in either case, with a dash or a slash, and after file names as well
    // as before them. They are left out of printFiles.
    auto booklet = qv::app::ParseCommandLine({"-b", "a.htm", "/p"});
    EXPECT_TRUE(booklet.printMode);
    EXPECT_TRUE(booklet.bookletMode);
    EXPECT_EQ(booklet.printFiles, (std::vector<std::string>{"a.htm"}));

    // Without the print switch the file is not queued for printing, and with two parameters it
    // does not become singleFile either.
    auto noPrint = qv::app::ParseCommandLine({"-B", "a.htm"});
    EXPECT_FALSE(noPrint.printMode);
    EXPECT_TRUE(noPrint.printFiles.empty());
    EXPECT_FALSE(noPrint.singleFile);
}

TEST(StoredGeometry, MalformedOrEmptyValuesCountAsAbsent) {
    // Negative edges are valid, since a window may reach past the top left of the screen. In the
    // last row each edge fits 32 bits, yet the width, 2147483647 + 2147483648 = 4294967295, does
    // not fit a signed int.
    struct Case {
        const char *l, *t, *r, *b;
        bool present;
    } cases[] = {
        {"10", "20", "610", "520", true},
        {"-8", "-8", "1288", "1032", true},
        {"", "20", "610", "520", false},     // no left: no stored geometry
        {"abc", "20", "610", "520", false},  // not a number
        {"10", "20", "610", "0", false},     // bottom 0
        {"10", "20", "610", "", false},
        {"10", "20", "10", "520", false},   // zero width
        {"10", "520", "610", "20", false},  // upside down
        {"10", "20", "99999999999", "520", false},
        {"0x10", "20", "610", "520", false},  // stored as decimal only
        {"1e3", "20", "610", "520", false},
        {"-2147483648", "0", "2147483647", "520", false},  // far beyond any screen
    };
    for (const auto& c : cases) {
        auto g = qv::app::ParseStoredGeometry(c.l, c.t, c.r, c.b);
        EXPECT_EQ(g.has_value(), c.present) << c.l << "," << c.t << "," << c.r << "," << c.b;
    }
    // Spaces around a number are ignored, unlike other stray characters.
    auto g = qv::app::ParseStoredGeometry(" 10", "20 ", "610", "520");
    ASSERT_TRUE(g);
    EXPECT_EQ(*g, (ScreenRect{10, 20, 610, 520}));
}

// A window left on a monitor that is gone opens on the primary one, whichever monitor lies
// nearer to where it was.
TEST(StoredGeometry, RectanglesOffEveryScreenArePulledOntoThePrimary) {
    // The work areas differ in height, 994 against 1024, so the expected results show which of the
    // two was used.
    std::vector<ScreenRect> two = {{0, 0, 1280, 994}, {1280, 0, 2560, 1024}};
    struct Case {
        ScreenRect in;
        // An index into the work areas. One past the end, such as 7, selects the first area.
        std::size_t primary;
        ScreenRect out;
    } cases[] = {
        {{100, 100, 700, 600}, 1, {100, 100, 700, 600}},              // on screen: kept
        {{1200, 100, 1800, 600}, 0, {1200, 100, 1800, 600}},          // across both: kept
        {{-5000, 100, -4400, 600}, 0, {0, 100, 600, 600}},            // far left: onto the first
        {{-5000, 100, -4400, 600}, 1, {1280, 100, 1880, 600}},        // ... or the second, when primary
        {{9000, 900, 9600, 1400}, 0, {680, 494, 1280, 994}},          // nearer the second, still the primary
        {{9000, 900, 9600, 1400}, 1, {1960, 524, 2560, 1024}},        //
        {{9000, 900, 9600, 1400}, 7, {680, 494, 1280, 994}},          // no such monitor: the first
        {{100, 3000, 700, 3500}, 0, {100, 494, 700, 994}},            //
        {{-9000, -9000, 1000, 1000}, 1, {-9000, -9000, 1000, 1000}},  // overlaps: kept
        {{-32000, -32000, -31840, -31969}, 0, {0, 0, 160, 31}},       // a minimised window's place
        {{5000, 0, 8000, 2000}, 1, {1280, 0, 2560, 1024}},            // bigger than the area: shrunk
        {{5000, 0, 8000, 2000}, 0, {0, 0, 1280, 994}},                //
    };
    for (const auto& c : cases) {
        // A rectangle that overlaps some area is returned unchanged; otherwise it is shifted just
        // far enough to fit the primary one. For 9000,900 to 9600,1400 the size is 600 by 500, so
        // on the first area the left becomes 1280 - 600 = 680 and the top 994 - 500 = 494. A size
        // larger than the area is cut down to it.
        ScreenRect r = qv::app::PlaceOnWorkArea(c.in, two, c.primary);
        EXPECT_EQ(r, c.out) << c.in.left << "," << c.in.top << " primary " << c.primary;
    }
    // With no work areas there is nothing to fit to, so the rectangle comes back as given.
    EXPECT_EQ(qv::app::PlaceOnWorkArea({1, 2, 3, 4}, {}, 0), (ScreenRect{1, 2, 3, 4}));
}

TEST(FontSettings, StoredValuesFallBackToDefaults) {
    EXPECT_EQ(qv::app::StoredFontSizeOrDefault("12"), "12");
    EXPECT_EQ(qv::app::StoredFontSizeOrDefault(""), "10");
    EXPECT_EQ(qv::app::StoredFontSizeOrDefault("abc"), "10");
    EXPECT_EQ(qv::app::StoredFontSizeOrDefault("99999999999"), "10");
    EXPECT_EQ(qv::app::StoredFontNameOrDefault(""), "Times New Roman");
    EXPECT_EQ(qv::app::StoredFontNameOrDefault("Arial"), "Arial");
}

TEST(FontSettings, SizeChangesAreClampedForTheViewersAndIgnoredWhileTyping) {
    struct Case {
        const char* text;
        bool apply;
        // size keeps the number as typed, while viewerSize is held between 6 and 30. Typing 40
        // gives size 40, viewerSize 30 and a box rewritten to 30; typing 12 needs no correction,
        // so the box is left alone.
        int size, viewerSize;
        const char* box;  // null: the box keeps its text
    } cases[] = {
        {"", false, 0, 0, nullptr}, {"1", false, 0, 0, nullptr}, {"12", true, 12, 12, nullptr},
        {"6", true, 6, 6, nullptr}, {"5", true, 5, 6, "6"},      {"30", true, 30, 30, nullptr},
        {"40", true, 40, 30, "30"}, {"-3", true, -3, 6, "6"},    {"0", true, 0, 6, "6"},
    };
    for (const auto& c : cases) {
        auto d = qv::app::DecideFontSizeChange(c.text);
        EXPECT_EQ(d.apply, c.apply) << c.text;
        // When apply is false the other fields are not checked, so the zeros in those rows are
        // only fillers.
        if (!c.apply) continue;
        EXPECT_EQ(d.size, c.size) << c.text;
        EXPECT_EQ(d.viewerSize, c.viewerSize) << c.text;
        EXPECT_EQ(d.boxText.has_value(), c.box != nullptr) << c.text;
        if (c.box) {
            EXPECT_EQ(*d.boxText, c.box);
        }
    }
    // The same texts that StoredFontSizeOrDefault turns into 10 are errors here.
    EXPECT_THROW(qv::app::DecideFontSizeChange("abc"), qv::EConvertError);
    EXPECT_THROW(qv::app::DecideFontSizeChange("99999999999"), qv::EConvertError);
}

}  // namespace
