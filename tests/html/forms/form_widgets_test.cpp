// Widget sizes from metrics, and widgets made only where a paint shows them.
#include "form_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qv::html {
namespace {

using testing::FormDoc;

// The pixel size of a capital A in one font, the unit in which the expected control sizes are
// written.
struct Letter {
    int width, height;
};

// Measures with the same metrics object that the layout uses, so the expected sizes follow
// whatever font data the tests run on instead of fixed pixel counts.
Letter LetterA(FormDoc& f, const gfx::FontDesc& desc) {
    const gfx::Font& font = f.metrics.font(desc);
    return {f.metrics.textWidth(font, "A"), font.metrics().height};
}

// The font in which edits, lists and text areas are measured: the document's preformatted face at
// 10 points. The face is read at the time of the call, so a test that changes PreFontName must
// call this afterwards.
gfx::FontDesc ControlFont(FormDoc& f) {
    gfx::FontDesc d;
    d.face = f.doc.PreFontName;
    d.points = 10;
    return d;
}

// Each case states its size as a formula over the two letters. With an A 8 pixels wide, for
// example, an input of size 5 must be 5 * 8 + 5 = 45 pixels wide, and 20 high whatever the font.
TEST(ControlSizes, FollowTheMetricsOfTheirFonts) {
    struct Case {
        const char* html;
        // The expected size from the width and height of "A" in the control font (c) and
        // in the widgets' default font (d).
        std::function<gfx::Size(Letter c, Letter d)> size;
    };
    const Case cases[] = {
        {"<input>",
         [](Letter c, Letter) {
             // Without a SIZE attribute an edit is 20 letters wide.
             return gfx::Size{20 * c.width + 5, 20};
         }},
        {"<input size=5>",
         [](Letter c, Letter) {
             return gfx::Size{5 * c.width + 5, 20};
         }},
        {"<input type=password size=1>",
         [](Letter c, Letter) {
             return gfx::Size{c.width + 5, 20};
         }},
        {"<input type=checkbox>",
         [](Letter, Letter) {
             return gfx::Size{13, 13};
         }},
        {"<input type=radio>",
         [](Letter, Letter) {
             return gfx::Size{13, 14};
         }},
        // Lists: client area plus a 2-pixel border each side.
        {"<select size=2><option>a<option>b</select>",
         [](Letter c, Letter) {
             // The longest item is one letter, yet the list is three letters wide, as is the next
             // one with its two-digit items. The six letters of "three!" then show the width
             // growing with the text.
             return gfx::Size{3 * c.width + 15 + 4, 2 * c.height + 4};
         }},
        {"<select multiple><option>1<option>2<option>3<option>4<option>5<option>6<option>7<option>8<option>9"
         "<option>10<option>11<option>12</select>",
         [](Letter c, Letter) {
             // Without SIZE the rows follow the number of options up to a limit: twelve options
             // give 8 rows, while the three options of the next case give 3.
             return gfx::Size{3 * c.width + 15 + 4, 8 * c.height + 4};
         }},
        {"<select multiple><option>one<option>two<option>three!</select>",
         [](Letter c, Letter) {
             return gfx::Size{6 * c.width + 15 + 4, 3 * c.height + 4};
         }},
        {"<select><option>a<option>longer</select>",
         [](Letter c, Letter d) {
             // The only case that mixes the fonts: the width comes from the longest item, six
             // letters, in the widgets' default font, the height from the control font.
             return gfx::Size{6 * d.width + 30, c.height + 8};
         }},
        // Text areas: client area plus border and both scroll bars.
        {"<textarea></textarea>",
         [](Letter c, Letter) {
             // A text area without ROWS and COLS is 5 rows by 30 columns.
             return gfx::Size{30 * c.width + 5 + 20, 5 * c.height + 5 + 20};
         }},
        {"<textarea rows=2 cols=4></textarea>",
         [](Letter c, Letter) {
             return gfx::Size{4 * c.width + 5 + 20, 2 * c.height + 5 + 20};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        FormDoc f(c.html);
        f.Layout();
        const gfx::Size expected = c.size(LetterA(f, ControlFont(f)), LetterA(f, DefaultWidgetFont()));
        EXPECT_EQ(f.Control(0).WidgetWidth(), expected.width);
        EXPECT_EQ(f.Control(0).WidgetHeight(), expected.height);
    }
}

// Buttons are measured in the default widget font, with 20 pixels added to the caption's width and
// 8 to the font's height. A submit button without VALUE gets the caption "Submit", which must be
// in place before the width is taken.
TEST(ControlSizes, ButtonsFitTheirCaption) {
    FormDoc f("<input type=submit><input type=reset value=\"Start again\">");
    f.Layout();
    const gfx::Font& font = f.metrics.font(DefaultWidgetFont());
    for (std::size_t i = 0; i < 2; ++i) {
        TFormControlObj& b = f.Control(i);
        EXPECT_EQ(b.WidgetWidth(), f.metrics.textWidth(font, b.Value) + 20) << b.Value;
        EXPECT_EQ(b.WidgetHeight(), font.metrics().height + 8);
    }
    EXPECT_EQ(f.Control(0).Value, "Submit");
}

TEST(ControlSizes, FollowAChangedFaceAtTheNextLayout) {
    FormDoc f("<input size=4>");
    f.Layout();
    // The first layout has already sized the edit in the old face. The second must measure again
    // and not keep that width.
    f.doc.PreFontName = "Wide Face";
    gfx::FontDesc wide = ControlFont(f);
    f.Layout();
    EXPECT_EQ(f.Control(0).WidgetWidth(), 4 * LetterA(f, wide).width + 5);
}

TEST(Widgets, MadeWhenFirstShownAndPlacedWhereTheLinePaints) {
    FormDoc f("<p>text <input name=a value=v> <input type=checkbox checked>");
    f.Layout();
    EXPECT_EQ(f.host.Created(), 0u) << "parsing and layout make no widget";
    // Until a paint has placed it, a control reports this starting position.
    EXPECT_EQ(f.Control(0).ShownAt().y, kWidgetTopAtStart);
    f.PaintScreen(600, 400);
    ASSERT_EQ(f.host.Live().size(), 2u);
    const HeadlessWidget& edit = *f.host.Live()[0];
    EXPECT_EQ(edit.Kind(), WidgetKind::Edit);
    EXPECT_TRUE(edit.Visible());
    EXPECT_EQ(edit.Text(), "v");
    EXPECT_EQ(edit.Size(), (gfx::Size{f.Control(0).WidgetWidth(), 20}));
    // The widget has to sit exactly where its control says it was shown, and the next check rules
    // out a position left at the line's start.
    EXPECT_EQ(edit.Place(), f.Control(0).ShownAt());
    EXPECT_GT(edit.Place().x, 0) << "after the text";
    EXPECT_TRUE(f.host.Live()[1]->Checked());
    // A second paint moves the same widgets.
    f.PaintScreen(600, 400);
    EXPECT_EQ(f.host.Created(), 2u);
}

TEST(Widgets, ResizedOnlyWhenTheirSizeChanged) {
    FormDoc f("<input size=3>");
    f.Layout();
    f.PaintScreen(600, 400);
    f.PaintScreen(600, 400);
    // Counts the log lines that begin with "resize". The log is never cleared in this test, so the
    // count covers all paints so far: the final 1 means that the first paint after the face
    // changed resized the widget and the second did not.
    auto resizes = [&f] {
        return std::count_if(f.host.Log().begin(), f.host.Log().end(),
                             [](const std::string& line) { return line.rfind("resize", 0) == 0; });
    };
    EXPECT_EQ(resizes(), 0) << "made at its size";
    f.doc.PreFontName = "Wide Face";
    f.Layout();
    f.PaintScreen(600, 400);
    f.PaintScreen(600, 400);
    EXPECT_EQ(resizes(), 1);
    EXPECT_EQ(f.host.Live()[0]->Size().width, f.Control(0).WidgetWidth());
}

// The first radio button lies in the red cell, the second after the table on the yellow body. Only
// the colour part is compared, so other bits in the panel value don't matter.
TEST(Widgets, RadioPanelTakesTheCellBackground) {
    FormDoc f("<body bgcolor=yellow><table><tr><td bgcolor=red><input type=radio></table><input type=radio>");
    f.Layout();
    f.PaintScreen(600, 400);
    ASSERT_EQ(f.host.Live().size(), 2u);
    EXPECT_EQ(gfx::RgbPart(f.host.Live()[0]->Panel()), gfx::Rgb(0xFF, 0, 0));
    EXPECT_EQ(gfx::RgbPart(f.host.Live()[1]->Panel()), gfx::Rgb(0xFF, 0xFF, 0));
}

TEST(Widgets, TwentyThousandInputsAskForOneScreenOfWidgets) {
    std::string html;
    for (int i = 0; i < 20000; ++i) html += "<p><input name=n" + std::to_string(i) + ">";
    FormDoc f(html);
    f.Layout();
    EXPECT_EQ(f.doc.ControlList.size(), 20000u);
    f.PaintScreen(600, 800);
    // The number of widgets one 800-pixel page needs serves as the measure for the limits below.
    // The loose bounds of 5 and 100 only make sure that it is neither trivial nor tied to the
    // document's length.
    const std::size_t screen = f.host.Live().size();
    EXPECT_GT(screen, 5u);
    EXPECT_LT(screen, 100u);
    // Scrolling through the whole document: widgets that leave the screen are given up.
    const int height = f.doc.LayoutDocument(f.metrics, 0, 600);
    // The step is shorter than the 800-pixel page, so successive pages overlap by 100 pixels and
    // no input is skipped.
    for (int y = 0; y < height; y += 700) {
        f.doc.ScrollTo(y);
        f.PaintScreen(600, 800);
    }
    // Checks the peak during the whole scroll, not just the number left at the end. Twice a screen
    // leaves room for old and new widgets to exist together while a page changes.
    EXPECT_LE(f.host.MostAlive(), 2 * screen);
    EXPECT_LE(f.host.Live().size(), 2 * screen);
    // Scrolling once from top to bottom must not make more widgets than there are inputs, so
    // widgets in the overlap can't be dropped and made anew on every page.
    EXPECT_LT(f.host.Created(), 20000u + 1);
}

// The line breaks push the check box far below a 100-pixel view, so only one of the two controls
// is on the screen at a time. Index 0 of the live list therefore means a different widget after
// each scroll.
TEST(Widgets, ScrolledAwayWidgetsAreDroppedAndStateKept) {
    FormDoc f(
        "<input name=a><p><br><br><br><br><br><br><br><br><br><br><br><br><br><br><br><br><br><br><br><p>"
        "<input type=checkbox name=c>");
    f.Layout();
    f.PaintScreen(600, 100);
    ASSERT_EQ(f.host.Live().size(), 1u);
    f.host.Live()[0]->Type("typed");
    const int height = f.doc.LayoutDocument(f.metrics, 0, 600);
    f.doc.ScrollTo(height - 50);
    f.PaintScreen(600, 100);
    ASSERT_EQ(f.host.Live().size(), 1u);
    EXPECT_EQ(f.host.Live()[0]->Kind(), WidgetKind::CheckBox);
    f.host.Live()[0]->Click();
    f.doc.ScrollTo(0);
    f.PaintScreen(600, 100);
    ASSERT_EQ(f.host.Live().size(), 1u);
    EXPECT_EQ(f.host.Live()[0]->Text(), "typed") << "the new widget shows what the user typed";
    // By now the check box has lost its widget again, so "c=On" can come only from the state its
    // control kept.
    EXPECT_EQ(f.Form().Results(std::nullopt), (std::vector<std::string>{"a=typed", "c=On"}));
}

TEST(Widgets, ClearingTheDocumentDestroysThem) {
    FormDoc f("<input><select><option>a</select><textarea></textarea>");
    f.Layout();
    f.PaintScreen(600, 400);
    EXPECT_EQ(f.host.Live().size(), 3u);
    // No paint follows before the checks, so clearing itself must destroy the widgets.
    f.doc.Clear();
    EXPECT_EQ(f.host.Live().size(), 0u);
    EXPECT_TRUE(f.doc.ControlList.empty());
}

TEST(Widgets, HiddenAndImageInputsHaveNone) {
    FormDoc f("<input type=hidden name=h><input type=image src=x.gif>");
    f.Layout();
    f.PaintScreen(600, 400);
    EXPECT_EQ(f.host.Created(), 0u);
    EXPECT_FALSE(f.Control(0).HasWidget());
    EXPECT_FALSE(f.Control(1).HasWidget());
}

TEST(Widgets, NoneWithoutAHost) {
    FormDoc f("<input name=a value=v>");
    // The host is removed after parsing but before layout and paint, which must both cope with a
    // null host. The form then answers from the control's own state.
    f.doc.Host = nullptr;
    f.Layout();
    f.PaintScreen(600, 400);
    EXPECT_EQ(f.Control(0).Widget(), nullptr);
    EXPECT_EQ(f.Form().Results(std::nullopt), std::vector<std::string>{"a=v"});
}

TEST(Widgets, SpecCarriesTheControlsState) {
    FormDoc f(
        "<input type=password maxlength=4 value=abcdefg><select multiple name=m><option>a"
        "<option selected>b</select><select><option>x<option selected>y</select>");
    f.Layout();
    f.PaintScreen(600, 400);
    ASSERT_EQ(f.host.Live().size(), 3u);
    // MAXLENGTH is applied before the text reaches the widget: of "abcdefg" only the first four
    // characters arrive.
    EXPECT_EQ(f.host.Live()[0]->Text(), "abcd");
    EXPECT_EQ(f.host.Live()[1]->Items(), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(f.host.Live()[1]->ItemSelected(1));
    EXPECT_FALSE(f.host.Live()[1]->ItemSelected(0));
    EXPECT_EQ(f.host.Live()[2]->Kind(), WidgetKind::DropDownList);
    EXPECT_EQ(f.host.Live()[2]->ItemIndex(), 1);
}

}  // namespace
}  // namespace qv::html
