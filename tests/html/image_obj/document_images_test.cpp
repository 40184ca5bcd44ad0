// Pictures through the document: the cache shared by documents, the request handlers,
// cache uses held and released, re-entry while a picture decodes, the backdrop, and
// animations placed in documents and stepped by the document's timer.
#include "image_doc.h"

#include "alpha_pictures.h"
#include "base/stream.h"
#include "base/text.h"
#include "gif_builder.h"

#include <gtest/gtest.h>

namespace {

using namespace qv::html;
using namespace qv::html::testing;
using qv::test::GifPicture;
using qv::test::PixelsOf;
using qv::test::PngPicture;
namespace gfx = qv::gfx;

const gfx::Rect kScreen{0, 0, 400, 300};

TEST(DocumentImages, NamesDifferingInCaseOrBlanksShareOneEntry) {
    ImageDoc d;
    const std::string file = d.folder.Write("Logo.png", PngPicture(8, 8, 0x112233));
    TImageObj& a = d.Image({{attrSrc, file}});
    TImageObj& b = d.Image({{attrSrc, "  " + qv::UpperCase(file) + " "}});
    d.Layout(400);
    EXPECT_EQ(d.images.decoder.calls, 1);
    EXPECT_EQ(a.Picture(), b.Picture());
    EXPECT_EQ(d.Users(ImageCacheKey(file)), 2);
    EXPECT_EQ(d.images.engine.ImageCache().Count(), 1u);
}

TEST(DocumentImages, ASecondDocumentReusingTwoHundredPicturesDecodesNothing) {
    qv::test::TestImageEngine images;
    qv::test::TempFolder folder;
    std::vector<std::string> files;
    for (int i = 0; i < 200; ++i) {
        // Built by appending: GCC 12 warns falsely (-Wrestrict) about "p" + std::to_string(i).
        std::string name = "p";
        name.append(std::to_string(i)).append(".png");
        files.push_back(folder.Write(name, PngPicture(4 + i % 7, 3, 0x010203u * (i + 1))));
    }
    gfx::HeadlessMetrics metrics;
    const auto load = [&](TSectionList& doc) {
        doc.Imaging = &images.engine;
        ModelBuilder b(doc);
        for (const std::string& f : files) AddImage(b.Block(), Attrs({{attrSrc, f}}), &doc);
        b.Finish();
        doc.LayoutDocument(metrics, 0, 600);
    };
    images.engine.ImageCache().SetLimit(3);
    {
        TSectionList first(metrics);
        load(first);
        EXPECT_EQ(images.decoder.calls, 200);
    }                                        // the first document goes: every picture it showed is released once
    images.engine.ImageCache().AgeImages();  // the viewer ages the cache before the next document
    TSectionList second(metrics);
    load(second);
    EXPECT_EQ(images.decoder.calls, 200);
    EXPECT_EQ(images.engine.ImageCache().Count(), 200u);
    for (const std::string& f : files) EXPECT_EQ(images.engine.ImageCache().Find(ImageCacheKey(f))->UserCount, 1);
    second.Clear();
    for (const std::string& f : files) EXPECT_EQ(images.engine.ImageCache().Find(ImageCacheKey(f))->UserCount, 0);
}

TEST(DocumentImages, OnlyImagesThatCountedAUseReleaseOne) {
    qv::test::TestImageEngine images;
    qv::test::TempFolder folder;
    gfx::HeadlessMetrics metrics;
    const std::string name = folder.Path() + "/late.png";
    const std::string key = ImageCacheKey(name);
    TSectionList early(metrics);
    early.Imaging = &images.engine;
    {
        ModelBuilder b(early);
        AddImage(b.Block(), Attrs({{attrSrc, name}}), &early);
    }
    early.LayoutDocument(metrics, 0, 400);  // the file is not there yet: the error image, no use
    folder.Write("late.png", PngPicture(5, 5, 0x445566));
    TSectionList later(metrics);
    later.Imaging = &images.engine;
    {
        ModelBuilder b(later);
        AddImage(b.Block(), Attrs({{attrSrc, name}}), &later);
    }
    later.LayoutDocument(metrics, 0, 400);
    ASSERT_NE(images.engine.ImageCache().Find(key), nullptr);
    early.Clear();  // must not take away the use of the document that shows the picture
    EXPECT_EQ(images.engine.ImageCache().Find(key)->UserCount, 1);
    images.engine.ImageCache().SetLimit(0);
    images.engine.ImageCache().AgeImages();
    EXPECT_NE(images.engine.ImageCache().Find(key), nullptr);
}

TEST(DocumentImages, ADecodeThatLetsMessagesRunMeetsTheSameNameCachedMeanwhile) {
    ImageDoc d;
    const std::string file = d.folder.Write("slow.png", PngPicture(6, 6, 0x778899));
    gfx::HeadlessMetrics metrics;
    TSectionList other(metrics);
    other.Imaging = &d.images.engine;
    FetchedImage nested;
    bool once = false;
    // While the first document's picture decodes, a message makes another document fetch
    // the same name; that fetch finishes first and caches it.
    d.images.decoder.whileDecoding = [&] {
        if (once) return;
        once = true;
        int t = kTransparencyNone;
        nested = other.FetchImage(file, t);
    };
    TImageObj& image = d.Image({{attrSrc, file}});
    d.Layout(400);
    ASSERT_TRUE(nested.Bitmap);
    EXPECT_EQ(d.images.decoder.calls, 2);
    EXPECT_EQ(d.images.engine.ImageCache().Count(), 1u);
    // The entry cached first is the one both use, with both uses counted.
    EXPECT_EQ(image.Picture(), nested.Bitmap.get());
    EXPECT_EQ(d.Users(ImageCacheKey(file)), 2);
    EXPECT_TRUE(image.HoldsCacheUse());
}

TEST(DocumentImages, BitmapRequestsHandOverBitmapsAndName) {
    struct Case {
        const char* name;
        int w, h;
        std::optional<gfx::Color> color;
        bool transp;
        bool errorImage;
        int transparency;
    };
    const Case cases[] = {
        {"plain", 6, 4, std::nullopt, false, false, kTransparencyNone},
        {"a named colour", 6, 4, gfx::Rgb(1, 2, 3), false, false, kTransparencyGiven},
        {"TRANSP", 6, 4, std::nullopt, true, false, kTransparencyLowerLeft},
        {"zero-sized", 0, 4, std::nullopt, false, true, kTransparencyLowerLeft},
    };
    for (const Case& c : cases) {
        ImageDoc d;
        std::vector<std::string> asked;
        d.Doc().OnBitmapRequest = [&](THTMLViewer*, const std::string& src, std::unique_ptr<gfx::Bitmap>& bitmap,
                                      std::optional<gfx::Color>& color) {
            asked.push_back(src);
            bitmap = std::make_unique<gfx::HeadlessBitmap>(gfx::PixelBuffer(c.w, c.h));
            color = c.color;
        };
        d.Doc().ExpandName = [](const std::string& n) { return "C:\\expanded\\" + n; };
        TImageObj& image = c.transp ? d.Image({{attrSrc, "pics/a.bmp"}, {attrTransp, ""}})
                                    : d.Image({{attrSrc, "pics/a.bmp"}});
        d.Layout(400);
        EXPECT_EQ(asked, (std::vector<std::string>{"pics/a.bmp"})) << c.name;  // as written: no expansion
        EXPECT_EQ(image.ShowsErrorImage(), c.errorImage) << c.name;
        EXPECT_EQ(image.Transparency, c.transparency) << c.name;
        EXPECT_EQ(image.Mask() != nullptr, c.color.has_value() || c.transp || c.errorImage) << c.name;
        EXPECT_EQ(d.images.decoder.calls, 0) << c.name;
    }
}

TEST(DocumentImages, ImageRequestsDecodeTheStreamWhichStaysTheApplications) {
    ImageDoc d;
    qv::MemoryStream still(PngPicture(7, 5, 0xABCDEF));
    qv::MemoryStream animation(GifPicture(4, 4, 3));
    qv::MemoryStream empty;
    d.Doc().OnImageRequest = [&](THTMLViewer*, const std::string& src, qv::MemoryStream*& stream) {
        stream = src == "still" ? &still : src == "anim" ? &animation : src == "empty" ? &empty : nullptr;
    };
    TImageObj& a = d.Image({{attrSrc, "still"}});
    TImageObj& b = d.Image({{attrSrc, "anim"}});
    TImageObj& c = d.Image({{attrSrc, "empty"}});
    TImageObj& e = d.Image({{attrSrc, "none"}});
    d.Layout(400);
    ASSERT_NE(a.Picture(), nullptr);
    EXPECT_EQ(a.Picture()->size(), (gfx::Size{7, 5}));
    ASSERT_NE(b.Animation(), nullptr);
    EXPECT_EQ(b.Animation()->FrameCount(), 3);
    EXPECT_TRUE(c.ShowsErrorImage());
    EXPECT_TRUE(e.ShowsErrorImage());
    EXPECT_EQ(still.Size(), static_cast<std::int64_t>(PngPicture(7, 5, 0xABCDEF).size()));  // untouched
}

TEST(DocumentImages, FileNamesAreExpandedAndGifsByExtensionAnimate) {
    ImageDoc d;
    const std::string anim = GifPicture(4, 4, 3);
    d.folder.Write("a.gif", anim);
    d.folder.Write("a.jpg", anim);  // an animation named .jpg is a still picture
    d.Doc().ExpandName = [&](const std::string& n) { return d.folder.Path() + "/" + n; };
    TImageObj& gif = d.Image({{attrSrc, "a.gif"}});
    TImageObj& jpg = d.Image({{attrSrc, "a.jpg"}, {attrTransp, ""}});
    d.Layout(400);
    EXPECT_EQ(gif.Source, d.folder.Path() + "/a.gif");
    ASSERT_NE(gif.Animation(), nullptr);
    EXPECT_EQ(gif.Mask(), nullptr);  // an animation carries no mask
    ASSERT_NE(jpg.Picture(), nullptr);
    EXPECT_EQ(jpg.Animation(), nullptr);
    EXPECT_EQ(jpg.Transparency, kTransparencyLowerLeft);
    EXPECT_EQ(d.images.decoder.calls, 1);  // the still one through the picture decoder
}

TEST(DocumentImages, BadPicturesShowTheErrorImage) {
    ImageDoc d;
    std::string gifBomb = GifPicture(2, 2, 3);
    gifBomb[6] = gifBomb[7] = gifBomb[8] = gifBomb[9] = '\xFF';  // 65535 x 65535
    std::string pngBomb = PngPicture(1, 1, 0);
    pngBomb[16] = pngBomb[20] = '\x7F';  // a width and height of two thousand million
    const std::string files[] = {d.folder.Write("bomb.gif", gifBomb), d.folder.Write("bomb.png", pngBomb),
                                 d.folder.Write("cut.png", PngPicture(30, 30, 0x123456).substr(0, 60)),
                                 d.folder.Write("text.gif", "not a picture")};
    std::vector<TImageObj*> images;
    for (const std::string& f : files) images.push_back(&d.Image({{attrSrc, f}}));
    d.Layout(400);
    for (TImageObj* image : images) {
        EXPECT_TRUE(image->ShowsErrorImage()) << image->Source;
        EXPECT_FALSE(image->HoldsCacheUse()) << image->Source;
        EXPECT_EQ(image->PicWidth, 24) << image->Source;
    }
    EXPECT_EQ(d.images.engine.ImageCache().Count(), 0u);
}

TEST(DocumentImages, TheBackdropIsFetchedOnceAndReleasedByClear) {
    ImageDoc d;
    const std::string tile = d.folder.Write("tile.png", PngPicture(8, 8, 0x224466));
    const std::string anim = d.folder.Write("anim.gif", GifPicture(4, 4, 2));
    d.Doc().SetBackgroundBitmap(tile);
    d.Doc().ShowImages = false;
    EXPECT_EQ(d.Doc().GetBackgroundBitmap(), nullptr);
    EXPECT_FALSE(d.Doc().BackdropTried);
    d.Doc().ShowImages = true;
    const gfx::Bitmap* backdrop = d.Doc().GetBackgroundBitmap();
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(d.Doc().GetBackgroundBitmap(), backdrop);
    EXPECT_EQ(d.images.decoder.calls, 1);
    EXPECT_EQ(d.Users(ImageCacheKey(tile)), 1);
    d.Doc().Clear();
    EXPECT_EQ(d.Users(ImageCacheKey(tile)), 0);
    EXPECT_EQ(d.Doc().Backdrop, nullptr);
    // An animation is no backdrop, and its use is given back at once.
    d.Doc().SetBackgroundBitmap(anim);
    EXPECT_EQ(d.Doc().GetBackgroundBitmap(), nullptr);
    EXPECT_TRUE(d.Doc().BackdropTried);
    EXPECT_EQ(d.Users(ImageCacheKey(anim)), 0);
}

// ------------------------------------------------------------------------ animations

struct Invalidations final : InvalidationTarget {
    std::vector<ImageRect> rects;
    void InvalidateImageRect(const ImageRect& r, bool) override { rects.push_back(r); }
};

TEST(DocumentAnimation, EachPlacementAnimatesItsOwnCopyOfSharedFrames) {
    ImageDoc d;
    const std::string file = d.folder.Write("a.gif", GifPicture(4, 4, 3));
    Invalidations window;
    DocumentAnimationTimer timer(d.images.clock, window, d.Doc());
    d.Doc().AnimTimer = &timer;
    TImageObj& first = d.Image({{attrSrc, file}, {attrAlign, "top"}});
    TImageObj& second = d.Image({{attrSrc, file}, {attrAlign, "top"}});
    d.Layout(400);
    ASSERT_NE(first.Animation(), nullptr);
    ASSERT_NE(second.Animation(), nullptr);
    EXPECT_NE(first.Animation(), second.Animation());
    // The cache's image and the two copies hold one set of decoded frames.
    EXPECT_EQ(first.Animation()->SharedFrameUsers(), 3);
    EXPECT_EQ(d.Doc().AnimList.size(), 2u);
    EXPECT_TRUE(timer.Enabled());

    // Nothing steps before a paint has shown the images.
    d.images.clock.Advance(500);
    EXPECT_TRUE(window.rects.empty());

    Painted p({400, 300});
    d.Doc().Paint(p.canvas, kScreen, 0, 0, 2000);
    EXPECT_TRUE(first.Animation()->Animating());
    EXPECT_EQ(first.Animation()->DrawnRect(), (ImageRect{0, 0, 4, 4}));
    EXPECT_EQ(second.Animation()->DrawnRect(), (ImageRect{4, 0, 4, 4}));
    // Frame 1 stays for a second period, then every step repaints the drawn rectangle.
    d.images.clock.Advance(50);
    EXPECT_TRUE(window.rects.empty());
    d.images.clock.Advance(50);
    ASSERT_EQ(window.rects.size(), 2u);
    EXPECT_EQ(window.rects[0], (ImageRect{0, 0, 4, 4}));
    EXPECT_EQ(window.rects[1], (ImageRect{4, 0, 4, 4}));
    EXPECT_EQ(first.Animation()->ShownFrame(), 2);

    // A copy moves on its own: the second one stops, the first goes on.
    second.Animation()->SetAnimating(false);
    d.images.clock.Advance(50);
    EXPECT_EQ(first.Animation()->ShownFrame(), 3);
    EXPECT_EQ(second.Animation()->ShownFrame(), 1);

    // A layout rewinds every animation and restarts it.
    d.t.Layout(400);
    EXPECT_EQ(first.Animation()->ShownFrame(), 1);
    EXPECT_TRUE(second.Animation()->Animating());
}

TEST(DocumentAnimation, PaintingDrawsTheCurrentFrameAndStepsOnlyWhatWasShown) {
    ImageDoc d;
    const std::string file = d.folder.Write("a.gif", GifPicture(4, 4, 2));
    Invalidations window;
    DocumentAnimationTimer timer(d.images.clock, window, d.Doc());
    d.Doc().AnimTimer = &timer;
    d.b.Text("x");
    d.b.Paragraph();
    for (int i = 0; i < 30; ++i) d.b.Text("line").Break();
    TImageObj& below = d.Image({{attrSrc, file}});
    d.Layout(400);
    Painted p({400, 300});
    d.Doc().Paint(p.canvas, {0, 0, 400, 19}, 0, 0, 2000);  // the image lies below the clip
    d.images.clock.Advance(1000);
    EXPECT_TRUE(window.rects.empty());
    EXPECT_EQ(below.Animation()->ShownFrame(), 1);
    // Printing draws the frame as a still, and never starts the animation.
    d.Doc().Printing = true;
    Painted printed({400, 3000});
    d.Doc().Paint(printed.canvas, {0, 0, 400, 3000}, 0, 0, 2000);
    const auto bitmaps = printed.Of(gfx::DisplayOp::Bitmap);
    ASSERT_EQ(bitmaps.size(), 1u);
    EXPECT_EQ(PixelsOf(*bitmaps[0]->image).at(0, 0), 0xFFFF0000u);  // frame 1: red
    EXPECT_EQ(below.Animation()->ShownFrame(), 1);
}

TEST(DocumentAnimation, KeptTransparentFirstFramesPaintWhatLiesBehind) {
    ImageDoc d;
    // Two frames, index 3 (white) transparent, drawn over the document's background.
    const std::string file = d.folder.Write("t.gif", GifPicture(4, 4, 2, 0));
    d.Doc().Background = gfx::Rgb(10, 20, 30);
    TImageObj& image = d.Image({{attrSrc, file}, {attrAlign, "top"}, {attrWidth, "8"}, {attrHeight, "8"}});
    d.Layout(400);
    Painted p({400, 300});
    d.Doc().Paint(p.canvas, kScreen, 0, 0, 2000);
    const auto fills = p.Of(gfx::DisplayOp::FillRect);
    const auto masked = p.Of(gfx::DisplayOp::Masked);
    ASSERT_EQ(masked.size(), 1u);
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(fills.back()->rect, (gfx::Rect{0, 0, 8, 8}));
    EXPECT_EQ(fills.back()->color, gfx::Rgb(10, 20, 30));
    EXPECT_EQ(masked[0]->rect, (gfx::Rect{0, 0, 8, 8}));
    EXPECT_NE(image.Animation(), nullptr);
    // Frame 1 is all transparent here: the window shows the document's colour.
    EXPECT_EQ(p.target.pixels().at(3, 3), 0xFF0A141Eu);
}

// Behind a kept transparent first frame the backdrop is painted; its own transparent
// pixels show the document's colour (teal), partly transparent ones are blended with it.
TEST(DocumentAnimation, BehindAKeptTransparentFrameABackdropsTransparencyShowsTheColour) {
    const gfx::Pixel teal = 0xFF008080u;
    struct Case {
        const char* what;
        std::string name, tile;
        gfx::Pixel expected;
    } cases[] = {
        {"half-transparent PNG", "half.png", qv::test::RgbaPng(gfx::PixelBuffer(1, 1, qv::test::kHalfBlue)),
         gfx::BlendOver(qv::test::kHalfBlue, teal)},
        {"tRNS: the one entry clear", "trns.png", qv::test::IndexedPngWithTrns(1, 1, {0xFF0000}, {0}, {0}), teal},
        {"GIF with its transparent colour", "clear.gif", GifPicture(1, 1, 1, 0), teal},
        {"opaque PNG", "opaque.png", PngPicture(1, 1, 0x112233), 0xFF112233u},
    };
    for (const Case& c : cases) {
        ImageDoc d;
        const std::string file = d.folder.Write("t.gif", GifPicture(4, 4, 2, 0));
        d.Doc().Background = gfx::Rgb(0, 128, 128);
        d.Doc().SetBackgroundBitmap(d.folder.Write(c.name, c.tile));
        ASSERT_NE(d.Doc().GetBackgroundBitmap(), nullptr) << c.what;
        d.Image({{attrSrc, file}, {attrAlign, "top"}});
        d.Layout(400);
        Painted p({400, 300});
        d.Doc().Paint(p.canvas, kScreen, 0, 0, 2000);
        EXPECT_EQ(p.target.pixels().at(2, 2), c.expected) << c.what;
    }
}

TEST(DocumentAnimation, ADocumentHoldsABoundedNumberOfAnimationPixels) {
    ImageDoc d;
    // 1024 x 1024 frames: 32 placements fill the budget; the rest show a shared still.
    const std::string file = d.folder.Write("big.gif", GifPicture(1024, 1024, 2));
    std::vector<TImageObj*> images;
    for (int i = 0; i < 40; ++i) images.push_back(&d.Image({{attrSrc, file}, {attrWidth, "10"}}));
    d.Layout(400);
    int animated = 0;
    const gfx::Bitmap* still = nullptr;
    for (TImageObj* image : images) {
        if (image->Animation()) {
            ++animated;
            continue;
        }
        ASSERT_NE(image->Picture(), nullptr);
        if (!still) still = image->Picture();
        EXPECT_EQ(image->Picture(), still);
    }
    EXPECT_EQ(animated, 32);
    EXPECT_EQ(d.Doc().AnimationPixels, 32 * 1024 * 1024);
    d.Doc().Clear();
    EXPECT_EQ(d.Doc().AnimationPixels, 0);
    EXPECT_TRUE(d.Doc().AnimList.empty());
}

}  // namespace
