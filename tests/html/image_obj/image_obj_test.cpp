// Images in text: attributes, sizing, alignment, frames, placeholders with ALT text,
// transparency, printing, and the hit tests with ISMAP and USEMAP.
#include "image_doc.h"

#include "alpha_pictures.h"
#include "gif_builder.h"

#include <gtest/gtest.h>

namespace {

using namespace qv::html;
using namespace qv::html::testing;
using qv::test::PngPicture;
namespace gfx = qv::gfx;

// Most tests lay out 400 wide and paint into a 400 x 300 canvas, so this rectangle is the whole
// window. It serves both as the default clip and as the bound that clips are checked against.
const gfx::Rect kScreen{0, 0, 400, 300};

// Needs a document that is already laid out. Tests read PaintedX and PaintedY, and ask for links,
// only after this call, because painting is what records where an image stands.
void PaintAll(TSectionList& doc, Painted& p, gfx::Rect clip = kScreen) { doc.Paint(p.canvas, clip, 0, 0, 2000); }

// Builds images straight from attribute lists, with no layout and no picture file, so what is
// checked is the result of the constructor alone. The table covers values that are parsed or
// limited; the single image after it covers the remaining attributes.
TEST(ImageAttributes, ReadWhenTheImageIsMade) {
    struct Case {
        const char* name;
        std::vector<std::pair<Symbol, std::string>> attributes;
        ImagePlacement placement;
        // -1 means no usable size was asked for, either because the attribute is absent or because
        // it was refused, as with 150%. 0 is a real request: a height of -7 is raised to 0, not
        // dropped.
        int askWidth, askHeight;
        bool percent;
        // 5 applies when HSPACE is absent. A value of -30 is expected to give 20, so the sign is
        // lost and 20 is the upper limit.
        int sideSpace;
        // The name is kept without surrounding blanks and without its leading number sign, and in
        // capitals: " #map1 " becomes "MAP1". A number sign on its own has no name after it and
        // stays as it is.
        std::string mapName;
    };
    const Case cases[] = {
        {"defaults", {}, ImagePlacement::Bottom, -1, -1, false, 5, ""},
        {"align top", {{attrAlign, "top"}}, ImagePlacement::Top, -1, -1, false, 5, ""},
        {"absmiddle", {{attrAlign, "AbsMiddle"}}, ImagePlacement::Middle, -1, -1, false, 5, ""},
        {"left and right float",
         {{attrAlign, "left"}, {attrAlign, "RIGHT"}},
         ImagePlacement::Right,
         -1,
         -1,
         false,
         5,
         ""},
        {"unknown align keeps bottom", {{attrAlign, "baseline"}}, ImagePlacement::Bottom, -1, -1, false, 5, ""},
        {"percent width", {{attrWidth, "50%"}}, ImagePlacement::Bottom, 50, -1, true, 5, ""},
        {"percent beyond 100 ignored", {{attrWidth, "150%"}}, ImagePlacement::Bottom, -1, -1, false, 5, ""},
        {"sizes clamped", {{attrWidth, "99999"}, {attrHeight, "-7"}}, ImagePlacement::Bottom, 32000, 0, false, 5, ""},
        {"hspace", {{attrHspace, "7"}}, ImagePlacement::Bottom, -1, -1, false, 7, ""},
        {"hspace negative and large", {{attrHspace, "-30"}}, ImagePlacement::Bottom, -1, -1, false, 20, ""},
        {"usemap", {{attrUsemap, " #map1 "}}, ImagePlacement::Bottom, -1, -1, false, 5, "MAP1"},
        {"usemap of one number sign", {{attrUsemap, "#"}}, ImagePlacement::Bottom, -1, -1, false, 5, "#"},
    };
    // Each case gets its own document, so no state carries over from one row to the next. The case
    // name is streamed into each check, since the line number alone would not tell which row
    // failed.
    for (const Case& c : cases) {
        TestDocument t;
        TAttributeList a;
        // The list takes a value both as text and as a number. atoi stops at the first character
        // that is not a digit, so "50%" gives 50 while the text still carries the percent sign,
        // and "top" gives 0. Order matters too: with two ALIGN values the later one wins.
        for (const auto& [code, value] : c.attributes) a.Add(code, value, std::atoi(value.c_str()));
        TImageObj image(t.doc, a);
        EXPECT_EQ(image.Placement, c.placement) << c.name;
        EXPECT_EQ(image.AskWidth, c.askWidth) << c.name;
        EXPECT_EQ(image.AskHeight, c.askHeight) << c.name;
        EXPECT_EQ(image.AskPercent, c.percent) << c.name;
        EXPECT_EQ(image.SideSpace, c.sideSpace) << c.name;
        EXPECT_EQ(image.MapName, c.mapName) << c.name;
        // A client map is in force exactly when a map name was kept, and the lone number sign
        // counts as a name.
        EXPECT_EQ(image.ClientMap, !c.mapName.empty()) << c.name;
    }
    TestDocument t;
    TAttributeList a;
    a.Add(attrSrc, "a.gif", 0);
    a.Add(attrAlt, "Logo", 0);
    a.Add(attrBorder, "0", 0);
    a.Add(attrTransp, "", 0);
    a.Add(attrIsmap, "", 0);
    TImageObj image(t.doc, a);
    EXPECT_EQ(image.Source, "a.gif");
    EXPECT_EQ(image.AltText, "Logo");
    EXPECT_TRUE(image.NoFrame);
    EXPECT_EQ(image.Transparency, kTransparencyLowerLeft);
    EXPECT_TRUE(image.ServerMap);
}

// The first two images use the same two texts and the third brings one new source, so six texts
// passed in leave "icon.gif", "icon" and "photo.gif" in the pool.
TEST(ImageAttributes, TextsAreKeptOnceInTheirDocument) {
    TestDocument t, other;
    const auto attributes = [](const std::string& src, const std::string& alt) {
        TAttributeList a;
        a.Add(attrSrc, src, 0);
        a.Add(attrAlt, alt, 0);
        return a;
    };
    TImageObj first(t.doc, attributes("icon.gif", "icon"));
    TImageObj second(t.doc, attributes("icon.gif", "icon"));
    TImageObj third(t.doc, attributes("photo.gif", ""));
    // Compares addresses, not contents: two equal strings stored separately would pass a
    // comparison of their text but fail here.
    EXPECT_EQ(&first.Source.str(), &second.Source.str());
    EXPECT_EQ(&first.AltText.str(), &second.AltText.str());
    EXPECT_EQ(third.Source, "photo.gif");
    EXPECT_TRUE(third.AltText.empty());
    EXPECT_EQ(t.doc.ImageTexts.Count(), 3u);  // the empty ALT text is not kept

    // A print copy's image holds its texts in the copy's pool: it may outlive the original.
    std::unique_ptr<InlineImage> copy = first.Clone(other.doc);
    // The cast is unchecked and relies on a TImageObj cloning itself as a TImageObj.
    const auto& copied = static_cast<const TImageObj&>(*copy);
    EXPECT_EQ(copied.Source, "icon.gif");
    EXPECT_EQ(copied.AltText, "icon");
    // Equal text at a different address shows that the copy does not point into the first
    // document's pool. If it did, its texts would dangle once that document was gone.
    EXPECT_NE(&copied.Source.str(), &first.Source.str());
    // Only the first image was cloned, so its source and its ALT text are all the second pool
    // holds.
    EXPECT_EQ(other.doc.ImageTexts.Count(), 2u);
}

// The picture is 200 x 100, so a missing size follows from the 2:1 proportion. Each row states the
// line width, the attributes and the size expected after layout.
TEST(ImageSizing, GivenPercentAndNaturalSizes) {
    struct Case {
        const char* name;
        std::vector<std::pair<Symbol, std::string>> attributes;
        int lineWidth;
        int width, height;
        // False when the width is a percentage, since such a size has to be worked out again for
        // each line width.
        bool fixed;
    };
    // With a width of 50 the height is 50 * 100 / 200 = 25, and a height of 50 gives a width of
    // 100. The limit comes before the proportion: 99999 is cut to 32000 first, which makes the
    // height 16000. A percentage is taken from the line width, so 25% of 400 is 100.
    const Case cases[] = {
        {"natural", {}, 400, 200, 100, true},
        {"width only keeps the proportions", {{attrWidth, "50"}}, 400, 50, 25, true},
        {"height only", {{attrHeight, "50"}}, 400, 100, 50, true},
        {"both", {{attrWidth, "30"}, {attrHeight, "70"}}, 400, 30, 70, true},
        {"half the line", {{attrWidth, "50%"}}, 400, 200, 100, false},
        {"percent with a height", {{attrWidth, "25%"}, {attrHeight, "10"}}, 400, 100, 10, false},
        {"a huge width stays within bounds", {{attrWidth, "99999"}}, 400, 32000, 16000, true},
        {"zero sizes are sizes", {{attrWidth, "0"}, {attrHeight, "0"}}, 400, 0, 0, true},
    };
    for (const Case& c : cases) {
        ImageDoc d;
        const std::string file = d.folder.Write("p.png", PngPicture(200, 100, 0x4080C0));
        std::vector<std::pair<Symbol, std::string>> attributes = c.attributes;
        // SRC is added here and not in the table, because the path exists only once the case's own
        // folder has been made and the file written.
        attributes.push_back({attrSrc, file});
        TAttributeList a;
        for (const auto& [code, value] : attributes) a.Add(code, value, std::atoi(value.c_str()));
        // Goes to AddImage directly because ImageDoc::Image takes an initializer list, which
        // cannot be built from a vector at run time.
        TImageObj& image = AddImage(d.b.Block(), a, &d.Doc());
        d.Layout(c.lineWidth);
        EXPECT_EQ(image.PicWidth, c.width) << c.name;
        EXPECT_EQ(image.PicHeight, c.height) << c.name;
        EXPECT_EQ(image.SizeFixed, c.fixed) << c.name;
        // Outside a link there is no frame, so the box is exactly as wide as the picture. The side
        // space is not part of it.
        EXPECT_EQ(image.BoxWidth, image.PicWidth) << c.name;
        EXPECT_FALSE(image.ShowsErrorImage()) << c.name;
    }
}

// Lays out one document at two line widths and expects the width to be worked out afresh each
// time, from the picture already in hand.
TEST(ImageSizing, PercentWidthsFollowTheLine) {
    ImageDoc d;
    const std::string file = d.folder.Write("p.png", PngPicture(200, 100, 0x4080C0));
    TImageObj& image = d.Image({{attrSrc, file}, {attrWidth, "50%"}});
    d.Layout(400);
    EXPECT_EQ(image.PicWidth, 200);
    // Calls the TestDocument's own Layout, since ImageDoc::Layout also ends the document and the
    // first call has done that.
    d.t.Layout(600);
    EXPECT_EQ(image.PicWidth, 300);
    // Only the width follows the line. The height stays at the picture's natural 100 even though
    // the width has grown to 300; keeping the 2:1 proportion would have made it 150.
    EXPECT_EQ(image.PicHeight, 100);
    EXPECT_EQ(d.images.decoder.calls, 1);  // fetched once
}

// Covers the two ways to get a placeholder: images switched off, where no fetch is tried, and
// images on with a file that cannot be found. Both end in the same box sizes, but only the second
// shows the error image.
TEST(ImageSizing, PlaceholdersFitTheirAltText) {
    struct Case {
        const char* name;
        bool imagesOn;
        std::string alt;
        std::vector<std::pair<Symbol, std::string>> sizes;
        int width, height;  // -1: the ALT text's width + 26
        // True only when both width and height are given. The box then takes exactly that size,
        // even one too small for the sign or the text.
        bool fixed;
    };
    const Case cases[] = {
        {"images off, no ALT", false, "", {}, 24, 24, false},
        {"images off with ALT", false, "A picture of the harbour", {}, -1, 24, false},
        {"images off, sized",
         false,
         "A picture of the harbour",
         {{attrWidth, "10"}, {attrHeight, "12"}},
         10,
         12,
         true},
        {"broken image, no ALT", true, "", {}, 24, 24, false},
        {"broken image with ALT", true, "Harbour", {}, -1, 24, false},
        // One size alone does not size a placeholder: the sign and the ALT text decide.
        {"broken image, one size", true, "", {{attrWidth, "100"}}, 24, 24, false},
    };
    for (const Case& c : cases) {
        ImageDoc d;
        d.Doc().ShowImages = c.imagesOn;
        TAttributeList a;
        // The folder is fresh and nothing is written to it, so this path is sure to lead to no
        // file.
        a.Add(attrSrc, d.folder.Path() + "/missing.png", 0);
        if (!c.alt.empty()) a.Add(attrAlt, c.alt, 0);
        for (const auto& [code, value] : c.sizes) a.Add(code, value, std::atoi(value.c_str()));
        TImageObj& image = AddImage(d.b.Block(), a, &d.Doc());
        d.Layout(1000);
        // Must be the face and size in which placeholders set their ALT text, or the measured
        // width below would not match the box.
        gfx::FontDesc arial;
        arial.face = "Arial";
        arial.points = 8;
        // The expected width is measured with the document's own metrics. At 10 pixels a character
        // "Harbour" is 70 wide and its box 96; the 24 characters of the longer text give 240 + 26
        // = 266.
        const int expectedWidth = c.width >= 0 ? c.width : d.t.metrics.textWidth(d.t.metrics.font(arial), c.alt) + 26;
        EXPECT_EQ(image.PicWidth, expectedWidth) << c.name;
        EXPECT_EQ(image.PicHeight, c.height) << c.name;
        EXPECT_EQ(image.SizeFixed, c.fixed) << c.name;
        EXPECT_EQ(image.ShowsErrorImage(), c.imagesOn) << c.name;
        // Checked only for broken images, whose error sign is drawn through a mask. With images
        // off a different, unmasked picture is shown.
        if (c.imagesOn) {
            EXPECT_EQ(image.Transparency, kTransparencyLowerLeft) << c.name;
        }
        EXPECT_EQ(d.images.decoder.calls, 0) << c.name;  // nothing to decode either way
    }
}

// Changing ShowImages does nothing by itself: the image stays a 24-pixel placeholder without a
// picture until the document is laid out again.
TEST(ImageSizing, ImagesSwitchedOnFetchAtTheNextLayout) {
    ImageDoc d;
    const std::string file = d.folder.Write("p.png", PngPicture(60, 30, 0x4080C0));
    d.Doc().ShowImages = false;
    TImageObj& image = d.Image({{attrSrc, file}});
    d.Layout(400);
    EXPECT_EQ(image.Picture(), nullptr);
    EXPECT_EQ(image.PicWidth, 24);
    d.Doc().ShowImages = true;
    d.t.Layout(400);
    EXPECT_EQ(image.PicWidth, 60);
    EXPECT_EQ(image.PicHeight, 30);
    // The first layout fetched nothing, so the one decode belongs to the second.
    EXPECT_EQ(d.images.decoder.calls, 1);
}

// The frame is one pixel wide on every side, so a 20 x 10 picture gets a 22 x 12 box. BORDER=0
// takes the frame away but the image is still drawn.
TEST(ImageSizing, LinksFrameImagesUnlessBorderIsZero) {
    for (bool noBorder : {false, true}) {
        ImageDoc d;
        const std::string file = d.folder.Write("p.png", PngPicture(20, 10, 0x4080C0));
        d.Doc().HotSpotColor = gfx::Rgb(0, 0, 200);
        // The image has to be added between Link and EndLink, as that is what makes it part of the
        // link and so gives it a frame.
        d.b.Link("next.htm");
        TImageObj& image = noBorder ? d.Image({{attrSrc, file}, {attrBorder, "0"}}) : d.Image({{attrSrc, file}});
        d.b.EndLink();
        d.Layout(400);
        EXPECT_EQ(image.Framed, !noBorder);
        EXPECT_EQ(image.BoxWidth, noBorder ? 20 : 22);
        EXPECT_EQ(image.BoxHeight, noBorder ? 10 : 12);
        Painted p({400, 300});
        PaintAll(d.Doc(), p);
        const auto frames = p.Of(gfx::DisplayOp::Rectangle);
        const auto bitmaps = p.Of(gfx::DisplayOp::Bitmap);
        ASSERT_EQ(bitmaps.size(), 1u);
        if (noBorder) {
            EXPECT_TRUE(frames.empty());
            continue;
        }
        ASSERT_EQ(frames.size(), 1u);
        const gfx::Rect box = frames[0]->rect;
        EXPECT_EQ(box.size(), (gfx::Size{22, 12}));
        EXPECT_EQ(gfx::RgbPart(frames[0]->pen.color), gfx::Rgb(0, 0, 200));
        // With a filled brush the rectangle would cover whatever lies inside it; a clear one draws
        // the outline only.
        EXPECT_TRUE(frames[0]->brush.clear);
        // The picture sits inside the frame.
        EXPECT_EQ(bitmaps[0]->rect, (gfx::Rect{box.left + 1, box.top + 1, box.left + 21, box.top + 11}));
    }
}

// The expected position is worked out from the line record and not written as a constant, because
// the picture itself changes the room the line keeps above its text.
TEST(ImagePainting, InlineAlignmentOnTheLine) {
    // "ab" then a 30 x 40 picture: a line of text is 19 high, baseline 15 below its top.
    struct Case {
        const char* align;
        ImagePlacement placement;
    };
    const Case cases[] = {{"top", ImagePlacement::Top},
                          {"middle", ImagePlacement::Middle},
                          {"bottom", ImagePlacement::Bottom}};
    for (const Case& c : cases) {
        ImageDoc d;
        const std::string file = d.folder.Write("p.png", PngPicture(30, 40, 0x4080C0));
        d.b.Text("ab");
        TImageObj& image = d.Image({{attrSrc, file}, {attrAlign, c.align}});
        d.Layout(400);
        const TSection& block = d.t.Section(0);
        ASSERT_EQ(block.Lines.size(), 1u);
        const LineRec& line = block.Lines[0];
        const int textTop = line.GapAbove;
        // The line's text starts GapAbove below the line's top and its baseline lies Descent above
        // the text's bottom. With a descent of 4, a gap of 25 would put the baseline at 25 + 19 -
        // 4 = 40, and a bottom-aligned picture 40 high would then start at 0.
        const int baseline = line.GapAbove + line.TextHeight - line.Descent;
        // Position 2 is the image itself, right after the two letters, so this is the font in
        // force where the image stands.
        const TRun run = block.DocList->FontTable.Run(*block.Fonts.RunAt(2));
        int expectedTop = 0;
        switch (c.placement) {
            case ImagePlacement::Top: expectedTop = textTop; break;
            // Baseline plus descent is the bottom of the glyph cell, and taking off half the cell
            // height gives its middle. The last 20 is half the picture's height, which centres the
            // picture there.
            case ImagePlacement::Middle: expectedTop = baseline + run.Descent() - run.GlyphHeight() / 2 - 20; break;
            default: expectedTop = baseline - 40; break;
        }
        Painted p({400, 300});
        PaintAll(d.Doc(), p);
        const auto bitmaps = p.Of(gfx::DisplayOp::Bitmap);
        ASSERT_EQ(bitmaps.size(), 1u) << c.align;
        // Two characters of 10 pixels put the left edge at 20, and the picture's own 30 put the
        // right edge at 50.
        EXPECT_EQ(bitmaps[0]->rect, (gfx::Rect{20, expectedTop, 50, expectedTop + 40})) << c.align;
        EXPECT_EQ(image.PaintedX, 20) << c.align;
        EXPECT_EQ(image.PaintedY, expectedTop) << c.align;
        // The picture stays inside the line. (MIDDLE centres on the glyph cell, which may
        // sit a pixel lower than the room the line keeps.)
        EXPECT_GE(expectedTop, 0) << c.align;
        EXPECT_LE(expectedTop + 40, line.Advance() + (c.placement == ImagePlacement::Middle ? 1 : 0)) << c.align;
    }
}

TEST(ImagePainting, ScrolledDocumentsPaintAtScreenPositions) {
    ImageDoc d;
    const std::string file = d.folder.Write("p.png", PngPicture(30, 40, 0x4080C0));
    TImageObj& image = d.Image({{attrSrc, file}, {attrAlign, "top"}});
    d.Layout(400);
    // Scrolling comes after layout, so that the document already has its height when the position
    // is set.
    d.Doc().ScrollTo(7);
    Painted p({400, 300});
    PaintAll(d.Doc(), p);
    const auto bitmaps = p.Of(gfx::DisplayOp::Bitmap);
    ASSERT_EQ(bitmaps.size(), 1u);
    // The rows scrolled out of the window are not drawn.
    EXPECT_EQ(bitmaps[0]->source, (gfx::Rect{0, 7, 30, 40}));
    // Of the 40 rows 7 are above the window, which leaves 33 drawn from the top edge without any
    // scaling.
    EXPECT_EQ(bitmaps[0]->rect, (gfx::Rect{0, 0, 30, 33}));
    EXPECT_EQ(image.PaintedY, 0);  // document Y, for the hit test
}

TEST(ImagePainting, PlaceholdersShowAltTextInASunkenFrame) {
    ImageDoc d;
    d.Doc().ShowImages = false;
    TImageObj& image = d.Image({{attrSrc, "x.png"}, {attrAlt, "Harbour view"}, {attrAlign, "top"}});
    d.Layout(400);
    Painted p({400, 300});
    PaintAll(d.Doc(), p);
    // The images-off globe at its own size, 4 pixels in.
    const auto bitmaps = p.Of(gfx::DisplayOp::Bitmap);
    ASSERT_EQ(bitmaps.size(), 1u);
    // The sign is 16 x 16, so from an offset of 4 it ends at 20.
    EXPECT_EQ(bitmaps[0]->rect, (gfx::Rect{4, 4, 20, 20}));
    EXPECT_EQ(qv::test::PixelsOf(*bitmaps[0]->image), qv::test::PixelsOf(*d.images.engine.DefaultImage()));
    const auto texts = p.Texts();
    ASSERT_EQ(texts.size(), 1u);
    // The text is drawn with a blank added at its end, which the attribute did not have.
    EXPECT_EQ(texts[0]->text, "Harbour view ");
    // 4 pixels of margin, 16 for the sign and another 4 between them put the text at x 24.
    EXPECT_EQ(texts[0]->points[0], (gfx::Point{24, 4}));
    EXPECT_EQ(texts[0]->font.face, "Arial");
    // A sunken frame: shadow on the top and left edges.
    const auto lines = p.Of(gfx::DisplayOp::Polyline);
    ASSERT_EQ(lines.size(), 2u);
    // One stroke runs from the bottom left corner up to the top left and on to the top right. The
    // -1 keeps it on the box's last pixel, as the width and height count pixels from 0.
    EXPECT_EQ(lines[0]->points, (std::vector<gfx::Point>{{0, image.PicHeight - 1}, {0, 0}, {image.PicWidth - 1, 0}}));
    EXPECT_EQ(lines[0]->pen.color, gfx::colors::ButtonShadow);
}

// With both sizes given, the box is 20 wide, less than the 24 an unsized placeholder takes, so the
// sign is left out and only the two strokes of the frame are drawn.
TEST(ImagePainting, SmallPlaceholdersDrawNoPicture) {
    ImageDoc d;
    TImageObj& image = d.Image({{attrSrc, "missing.png"}, {attrWidth, "20"}, {attrHeight, "30"}});
    d.Layout(400);
    EXPECT_TRUE(image.ShowsErrorImage());
    Painted p({400, 300});
    PaintAll(d.Doc(), p);
    EXPECT_TRUE(p.Of(gfx::DisplayOp::Masked).empty());
    EXPECT_EQ(p.Of(gfx::DisplayOp::Polyline).size(), 2u);
    // The hit test still knows where the box is.
    EXPECT_EQ(image.PaintedX, 4);
}

// Runs at 1 and at 32 bits a pixel and expects the same single masked draw from both.
TEST(ImagePainting, BrokenImagesShowTheErrorSignThroughItsMask) {
    for (int bits : {1, 32}) {
        ImageDoc d;
        d.Image({{attrSrc, "missing.png"}});
        d.Layout(400);
        gfx::DeviceCaps caps;
        caps.bitsPerPixel = bits;
        Painted p({400, 300}, caps);
        PaintAll(d.Doc(), p);
        const auto masked = p.Of(gfx::DisplayOp::Masked);
        // On a monochrome device too: the backend draws through the mask.
        ASSERT_EQ(masked.size(), 1u) << bits;
        EXPECT_EQ(masked[0]->rect.size(), (gfx::Size{16, 16})) << bits;
        EXPECT_EQ(qv::test::PixelsOf(*masked[0]->mask), qv::test::PixelsOf(*d.images.engine.ErrorImageMask()));
    }
}

TEST(ImagePainting, TransparentPicturesOnScreenAndInPrint) {
    for (bool printing : {false, true}) {
        ImageDoc d;
        const std::string file = d.folder.Write("p.png", PngPicture(8, 8, 0x4080C0));
        // Only the width is given, so the 8 x 8 picture doubles to 16 x 16 and the masked draw has
        // to scale as well.
        TImageObj& image = d.Image({{attrSrc, file}, {attrTransp, ""}, {attrWidth, "16"}});
        d.Layout(400);
        EXPECT_EQ(image.Transparency, kTransparencyLowerLeft);
        ASSERT_NE(image.Mask(), nullptr);
        // Set after layout, so both passes paint from the same layout and differ only in how the
        // picture is put down.
        d.Doc().Printing = printing;
        Painted p({400, 300});
        PaintAll(d.Doc(), p);
        const auto masked = p.Of(gfx::DisplayOp::Masked);
        const auto bitmaps = p.Of(gfx::DisplayOp::Bitmap);
        if (!printing) {
            ASSERT_EQ(masked.size(), 1u);
            EXPECT_EQ(masked[0]->rect.size(), (gfx::Size{16, 16}));
            EXPECT_TRUE(bitmaps.empty());
        } else {
            // The picture, then its mask ORed on: transparent areas become paper white.
            ASSERT_EQ(bitmaps.size(), 2u);
            EXPECT_EQ(bitmaps[0]->rop, gfx::RasterOp::Copy);
            EXPECT_EQ(bitmaps[1]->rop, gfx::RasterOp::Or);
            // Both draws must cover the same rectangle, or the mask would whiten the wrong pixels.
            EXPECT_EQ(bitmaps[1]->rect, bitmaps[0]->rect);
            EXPECT_TRUE(masked.empty());
        }
    }
}

// Pictures with transparency of their own, drawn twice their size on a teal page: opaque
// red, clear, half-transparent blue (a PNG with alpha), and a GIF whose one frame covers
// only the lower right of its screen.
TEST(ImagePainting, PicturesWithAlphaShowThePageThroughThem) {
    const gfx::Pixel teal = 0xFF008080u;
    // The blended colours are computed, since the half-transparent band ends up different on teal
    // and on white paper.
    const gfx::Pixel halfBlueOverTeal = gfx::BlendOver(qv::test::kHalfBlue, teal);
    const gfx::Pixel halfBlueOverWhite = gfx::BlendOver(qv::test::kHalfBlue, 0xFFFFFFFFu);
    for (bool printing : {false, true}) {
        ImageDoc d;
        const std::string png = d.folder.Write("bands.png", qv::test::RgbaPng(qv::test::ThreeBands()));
        // A frame of 2 x 1 at (2, 1) on a screen of 4 x 2. Both its pixels are palette entry 0,
        // the green one. Drawn at twice the size it covers x 4 to 7 and y 2 to 3 of the image.
        qv::test::GifFrameFields frame;
        frame.left = 2;
        frame.top = 1;
        frame.width = 2;
        frame.height = 1;
        frame.pixels = {0, 0};
        const std::string gif = d.folder.Write("small.gif", qv::test::BuildGif(4, 2, {0x00FF00, 0x000000}, {frame}));
        TImageObj& bands = d.Image({{attrSrc, png}, {attrAlign, "top"}, {attrWidth, "12"}, {attrHeight, "4"}});
        TImageObj& small = d.Image({{attrSrc, gif}, {attrAlign, "top"}, {attrWidth, "8"}, {attrHeight, "4"}});
        d.Layout(400);
        // Neither image has a TRANSP attribute, so this setting comes from the picture files
        // themselves.
        EXPECT_EQ(bands.Transparency, kTransparencyGiven);
        EXPECT_EQ(small.Transparency, kTransparencyGiven);
        if (printing) d.Doc().Printing = true;  // the print copy's background stays white paper
        else d.Doc().Background = gfx::Rgb(0, 128, 128);
        // The device has to be told about printing as well as the document, so the capabilities
        // are built in place with the same flag.
        Painted p({400, 300}, [&] {
            gfx::DeviceCaps caps;
            caps.printing = printing;
            return caps;
        }());
        const gfx::Pixel page = printing ? 0xFFFFFFFFu : teal;
        // Lays the page colour down first, so a pixel left clear by a picture has a known value to
        // show.
        p.target.fillRect(kScreen, gfx::ColorOfPixel(page));
        PaintAll(d.Doc(), p);
        const gfx::PixelBuffer& px = p.target.pixels();
        const char* where = printing ? "printed" : "on screen";
        // At twice the size x 1, 5 and 9 fall on source columns 0, 2 and 4, one in each band.
        EXPECT_EQ(px.at(1, 1), qv::test::kOpaqueRed) << where;
        EXPECT_EQ(px.at(5, 1), page) << where;
        EXPECT_EQ(px.at(9, 3), printing ? halfBlueOverWhite : halfBlueOverTeal) << where;
        // The second picture's place depends on the first one's width and the space between them,
        // so it is taken from what painting recorded.
        const int gx = small.PaintedX;
        EXPECT_EQ(px.at(gx + 1, 1), page) << where;         // outside the frame
        EXPECT_EQ(px.at(gx + 5, 3), 0xFF00FF00u) << where;  // the frame
        // What the page file gets: on screen a blend, in print a plain copy of the picture
        // laid over the paper, which every printer takes.
        EXPECT_EQ(p.Of(gfx::DisplayOp::Blended).size(), printing ? 0u : 1u) << where;
        if (printing) {
            const auto bitmaps = p.Of(gfx::DisplayOp::Bitmap);
            ASSERT_FALSE(bitmaps.empty());
            // The PNG was added first, so it is the first bitmap. Source pixel (2, 0) lies in its
            // clear band, and full alpha there shows that the picture was flattened before it was
            // sent.
            EXPECT_EQ(gfx::AlphaOf(qv::test::PixelsOf(*bitmaps[0]->image).at(2, 0)), 255);
        }
    }
}

// Runs once for a plain and once for a transparent picture, because the two are drawn by different
// operations and each must limit itself to the window.
TEST(ImagePainting, HugeImagesDrawOnlyTheirVisiblePart) {
    // 30000 x 30000 of a 10 x 10 picture (each source pixel 3000 wide) in a 400 x 300 window.
    for (bool transparent : {false, true}) {
        ImageDoc d;
        const std::string file = d.folder.Write("p.png", PngPicture(10, 10, 0x4080C0));
        if (transparent)
            d.Image(
                {{attrSrc, file}, {attrWidth, "30000"}, {attrHeight, "30000"}, {attrTransp, ""}, {attrAlign, "top"}});
        else d.Image({{attrSrc, file}, {attrWidth, "30000"}, {attrHeight, "30000"}, {attrAlign, "top"}});
        d.Layout(400);
        d.Doc().ScrollTo(15000);  // the middle of the picture
        Painted p({400, 300});
        PaintAll(d.Doc(), p);
        const auto draws = p.Of(transparent ? gfx::DisplayOp::Masked : gfx::DisplayOp::Bitmap);
        ASSERT_EQ(draws.size(), 1u);
        const gfx::DisplayEntry& e = *draws[0];
        // One source pixel each way at most, and a clip that keeps the drawing to the window.
        EXPECT_LE(e.source.width(), 2);
        // The 300 rows of the window lie within a single source row of 3000, so two is already
        // generous.
        EXPECT_LE(e.source.height(), 2);
        EXPECT_LE(e.rect.width(), 2 * 3000);
        EXPECT_LE(e.rect.height(), 2 * 3000);
        EXPECT_TRUE(e.rect.intersects(kScreen));
        const auto clips = p.Of(gfx::DisplayOp::PushClipRect);
        ASSERT_FALSE(clips.empty());
        // A clip that is unchanged by intersecting it with the window lies wholly inside it.
        EXPECT_TRUE(kScreen.intersect(clips.back()->rect) == clips.back()->rect);
        // Source pixel 5 (of 0..9) covers document rows 15000..17999: screen rows 0..2999.
        EXPECT_EQ(e.source.top, 5);
        // Source row 5 begins at 5 * 3000 = 15000, which is exactly the scroll position, hence
        // screen row 0.
        EXPECT_EQ(e.rect.top, 0);
    }
}

TEST(ImageHitTest, LinksIsmapAndClientMaps) {
    ImageDoc d;
    const std::string file = d.folder.Write("p.png", PngPicture(40, 30, 0x4080C0));
    d.b.Link("map.cgi", "main");
    d.Image({{attrSrc, file}, {attrIsmap, ""}, {attrAlign, "top"}});  // framed: the picture at (1, 1)
    d.b.EndLink();
    d.Image({{attrSrc, file}, {attrUsemap, "#nav"}, {attrAlign, "top"}});    // at x 42
    d.Image({{attrSrc, file}, {attrUsemap, "#nomap"}, {attrAlign, "top"}});  // at x 82
    // The name is in capitals because USEMAP values are turned into capitals when an image is
    // made; "#nav" looks for "NAV".
    auto map = std::make_unique<TMapItem>("NAV");
    TAttributeList a;
    a.Add(attrHref, "left.htm", 0);
    // The right and bottom coordinates belong to the area: the probe at (61, 29) is the picture's
    // point (19, 29) and still hits.
    a.Add(attrCoords, "0,0,19,29", 0);
    map->AddArea(a);
    TAttributeList hidden;
    hidden.Add(attrNohref, "", 0);
    hidden.Add(attrCoords, "20,0,39,9", 0);
    map->AddArea(hidden);
    // The list takes ownership and leaves the local pointer empty, so the areas have to be added
    // before this.
    d.Doc().MapList.Add(std::move(map));
    d.Layout(400);
    Painted p({400, 300});
    // The hit test uses the positions recorded by painting, so the probes have to come after it.
    PaintAll(d.Doc(), p);
    struct Probe {
        int x, y;
        const char* url;  // null: no link
    };
    // An ISMAP link gets the point inside the picture added to its address. The frame moves the
    // picture to (1, 1), so window point (40, 30) becomes "39,29".
    const Probe probes[] = {
        {1, 1, "map.cgi?0,0"}, {40, 30, "map.cgi?39,29"},
        {0, 0, "map.cgi"},     {41, 31, "map.cgi"},  // the frame is the link, without a point
        {42, 5, "left.htm"},   {61, 29, "left.htm"},
        {62, 5, nullptr},      {62, 20, nullptr},  // the NOHREF area and no area
        {90, 10, nullptr},                         // a map that does not exist
    };
    for (const Probe& pr : probes) {
        LinkHit hit;
        const bool found = d.Doc().LinkAt(d.t.metrics, pr.x, pr.y, hit);
        EXPECT_EQ(found, pr.url != nullptr) << pr.x << "," << pr.y;
        if (pr.url && hit.Link) {
            EXPECT_EQ(hit.Link->Url, pr.url) << pr.x << "," << pr.y;
        }
    }
    LinkHit hit;
    ASSERT_TRUE(d.Doc().LinkAt(d.t.metrics, 5, 5, hit));
    // The link with the point added still carries the target frame of the original link.
    EXPECT_EQ(hit.Link->Target, "main");
}

// Follows the cache's use count before, during and after the life of a print copy. The inner block
// ends that life before the last check.
TEST(ImageClone, PrintCopiesShareThePictureAndCountNoUse) {
    ImageDoc d;
    const std::string file = d.folder.Write("p.png", PngPicture(40, 30, 0x4080C0));
    TImageObj& image = d.Image({{attrSrc, file}, {attrWidth, "20"}, {attrUsemap, "#m"}});
    d.Layout(400);
    const std::string key = ImageCacheKey(file);
    EXPECT_EQ(d.Users(key), 1);
    {
        TSectionList copy(d.Doc(), PrintCopyTag{});
        // Casting to references makes a wrong type throw and fail the test, where a pointer cast
        // would give null.
        auto& cloned = dynamic_cast<TImageObj&>(*dynamic_cast<TSection&>(copy[0]).Images()[0].Image);
        EXPECT_EQ(cloned.Picture(), image.Picture());
        // Read before the copy is laid out, so the size must have come over with the clone.
        EXPECT_EQ(cloned.PicWidth, 20);
        EXPECT_TRUE(cloned.SizeFixed);
        EXPECT_FALSE(cloned.ClientMap);  // map data stays with the document
        EXPECT_FALSE(cloned.HoldsCacheUse());
        copy.Printing = true;
        copy.LayoutDocument(d.t.metrics, 0, 400);
        // The copy's own layout found the picture already there and decoded nothing more.
        EXPECT_EQ(d.images.decoder.calls, 1);
    }
    // The copy is gone by now. Since it never counted as a user, its end must not take away the
    // original's use either.
    EXPECT_EQ(d.Users(key), 1);
}

}  // namespace
