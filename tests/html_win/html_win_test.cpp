/*
 * Tests the path of pictures from files through the ILDA32 decoder and the image engine into GDI
 * bitmaps, and from there onto printed pages and one-bit devices. Most tests write a picture to a
 * temporary folder, build a small document around it, lay it out, and then compare pixels and the
 * decoder's call counters. Layout is the step that loads the pictures, so a test reads counters
 * and images after it and sets any callback before it. Other tests take the decoder, the bitmap
 * reader and the built-in resources on their own.
 */
#include "html/layout/image_obj.h"
#include "html/win/engine_resources.h"
#include "html/win/ilda32_decoder.h"
#include "ilda32/ilda32.h"

#include "alpha_pictures.h"
#include "base/stream.h"
#include "gif_builder.h"
#include "stb_image_decoder.h"
#include "stb_image_encoder.h"
#include "test_data.h"
#include "test_document.h"
#include "test_image_engine.h"
#include "win/gdi/gdi_bitmap.h"
#include "win/gdi/gdi_canvas.h"
#include "win/gdi/gdi_fonts.h"
#include "win/gdi/gdi_metafile.h"

#include <gtest/gtest.h>

#include <objbase.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace {

using namespace qv::html;
using namespace qv::html::testing;
using qv::html::win::Ilda32Decoder;
namespace gfx = qv::gfx;
namespace gdi = qv::win::gdi;

// A document whose pictures come through ILDA32 into GDI bitmaps, at a chosen depth.
struct IldaDocument {
    // The order of these members matters. The engine is built from the bitmaps, decoder and clock,
    // so they come before it, and the document comes after the metrics it is built from. Members
    // are destroyed in reverse, so the document goes first.
    gdi::GdiBitmapFactory bitmaps;
    Ilda32Decoder decoder;
    ManualScheduler clock;
    ImageEngine engine;
    qv::test::TempFolder folder;
    gfx::HeadlessMetrics metrics;
    TSectionList doc{metrics};

    // `bits` is the colour depth the engine takes the screen to have, so the tests do not depend
    // on the real display.
    explicit IldaDocument(int bits)
        : engine(bitmaps, decoder, clock, ScreenColors{bits},
                 qv::html::win::LoadBuiltinPictures(GetModuleHandleA(nullptr))) {
        // Must be set before pictures are added and laid out, since the document reaches the
        // engine through this pointer.
        doc.Imaging = &engine;
    }
    // Runs before any member is destroyed, so the document's contents are released while the
    // engine and its bitmaps still exist.
    ~IldaDocument() { doc.Clear(); }
    void Layout() { doc.LayoutDocument(metrics, 0, 2000); }
};

gfx::PixelBuffer Pixels(const gfx::Bitmap& b) { return b.toPixels(); }

// Gives the largest difference in one colour channel, leaving the alpha byte out. A channel can
// differ by 255 at most, so the 1000 for unequal sizes fails every tolerance used here.
int MaxDifference(const gfx::PixelBuffer& a, const gfx::PixelBuffer& b) {
    if (a.size() != b.size()) return 1000;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            for (int shift : {0, 8, 16}) {
                const int d = std::abs(static_cast<int>((a.at(x, y) >> shift) & 0xFF) -
                                       static_cast<int>((b.at(x, y) >> shift) & 0xFF));
                worst = std::max(worst, d);
            }
    return worst;
}

// Each pixel must match a listed colour exactly, so one blended or unmapped pixel makes this
// false. A picture without pixels gives true.
bool AllIn(const gfx::PixelBuffer& p, const std::vector<gfx::Color>& colors) {
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            if (std::find(colors.begin(), colors.end(), gfx::ColorOfPixel(p.at(x, y))) == colors.end()) return false;
    return true;
}

std::string StillGif() {
    qv::test::GifFrameFields f;
    f.width = 6;
    f.height = 4;
    // The 24 indexes fill 6 by 4 pixels. Six is a multiple of three, so every row repeats 0, 1, 2
    // and the picture is made of upright stripes; the white fourth entry stays unused.
    for (int i = 0; i < 24; ++i) f.pixels.push_back(static_cast<std::uint8_t>(i % 3));
    return qv::test::BuildGif(6, 4, {0xC03010, 0x20A040, 0x3050E0, 0xFFFFFF}, {f});
}

TEST(IldaDocument, PicturesAtEachColourDepth) {
    const auto photo = qv::test::Photo(48, 32);
    const std::string png = qv::test::PngOf(photo, 48, 32);
    const std::string bmp = qv::test::BmpOf(photo, 48, 32);
    const std::string jpeg = qv::test::JpegOf(photo, 48, 32, 95);
    const std::string gif = StillGif();
    // At 24 bits the pixels must match a second decoder's. At 8 and 4 bits the picture is reduced,
    // so the test asks just that each pixel is a colour of the palette for that depth.
    for (int bits : {4, 8, 24}) {
        SCOPED_TRACE(bits);
        IldaDocument d(bits);
        ModelBuilder b(d.doc);
        std::vector<TImageObj*> images;
        // This order is repeated in `datas` below, and the JPEG must stay at index 2 because the
        // wider tolerance is tied to that index.
        for (const auto& [name, data] : {std::pair{"p.png", png}, {"p.bmp", bmp}, {"p.jpg", jpeg}, {"p.gif", gif}}) {
            const std::string file = d.folder.Write(name, data);
            images.push_back(&AddImage(b.Block(), Attrs({{attrSrc, file}}), &d.doc));
        }
        b.Finish();
        d.Layout();
        // One call for each picture: layout must not decode the same file twice.
        EXPECT_EQ(d.decoder.FileCalls, 4);  // short names: the library's file forms
        EXPECT_EQ(d.decoder.StreamCalls, 0);
        const std::string datas[] = {png, bmp, jpeg, gif};
        for (std::size_t i = 0; i < images.size(); ++i) {
            SCOPED_TRACE(i);
            // The pointer is used a few lines below, so a missing picture has to end the test
            // here.
            ASSERT_NE(images[i]->Picture(), nullptr);
            ASSERT_FALSE(images[i]->ShowsErrorImage());
            const gfx::PixelBuffer shown = Pixels(*images[i]->Picture());
            if (bits == 24) {
                const auto want = qv::test::StbDecode(datas[i]);
                ASSERT_TRUE(want.has_value());
                EXPECT_LE(MaxDifference(shown, *want), i == 2 ? 16 : 0);  // JPEG: two transforms
            } else if (bits == 8) {
                // The engine's own palette is the reference, so the check follows whatever colours
                // it holds.
                EXPECT_TRUE(AllIn(shown, d.engine.DisplayPalette()->entries));
            } else {
                EXPECT_TRUE(AllIn(shown, qv::codecs::SixteenDisplayColors()));
            }
        }
    }
}

TEST(IldaDocument, AGifWithoutAnyColourTableShowsAndSoDoesTheNextPicture) {
    // Such a GIF ended the program inside the platform codec; now it is decoded by our
    // reader in black and white, and the pictures after it load as before.
    qv::test::GifFrameFields bare;
    bare.width = 4;
    bare.height = 2;
    bare.minCodeSize = 2;
    // Eight indexes for 4 by 2 pixels, starting with 1 and then 0. The checks below expect index 1
    // as white and index 0 as black.
    bare.pixels = {1, 0, 1, 0, 0, 1, 0, 1};
    IldaDocument d(24);
    ModelBuilder b(d.doc);
    TImageObj& tableless = AddImage(
        b.Block(), Attrs({{attrSrc, d.folder.Write("bare.gif", qv::test::BuildGif(4, 2, {}, {bare}))}}), &d.doc);
    // An ordinary GIF follows in the same document, to show that the decoder still works after the
    // one without colours.
    TImageObj& next = AddImage(b.Block(), Attrs({{attrSrc, d.folder.Write("next.gif", StillGif())}}), &d.doc);
    b.Finish();
    d.Layout();
    ASSERT_NE(tableless.Picture(), nullptr);
    EXPECT_FALSE(tableless.ShowsErrorImage());
    const gfx::PixelBuffer shown = Pixels(*tableless.Picture());
    EXPECT_EQ(gfx::ColorOfPixel(shown.at(0, 0)), gfx::colors::White);
    EXPECT_EQ(gfx::ColorOfPixel(shown.at(1, 0)), gfx::colors::Black);
    ASSERT_NE(next.Picture(), nullptr);
    EXPECT_FALSE(next.ShowsErrorImage());
    // The second picture is compared exactly, so wrong colours carried over from the first would
    // be noticed.
    EXPECT_EQ(MaxDifference(Pixels(*next.Picture()), *qv::test::StbDecode(StillGif())), 0);
}

TEST(IldaDocument, TransparencyAtEightBitsUsesTheFilesOwnColours) {
    IldaDocument d(8);
    // Two greys the shared palette cannot tell apart; the lower-left one is transparent.
    gfx::PixelBuffer p(4, 4, gfx::PixelFromColor(gfx::Rgb(130, 130, 130)));
    for (int y = 2; y < 4; ++y)
        for (int x = 0; x < 4; ++x) p.set(x, y, gfx::PixelFromColor(gfx::Rgb(128, 128, 128)));
    const std::string file = d.folder.Write("greys.png", qv::test::PngPicture(p));
    ModelBuilder b(d.doc);
    TImageObj& image = AddImage(b.Block(), Attrs({{attrSrc, file}, {attrTransp, ""}}), &d.doc);
    b.Finish();
    d.Layout();
    ASSERT_NE(image.Mask(), nullptr);
    const gfx::PixelBuffer mask = Pixels(*image.Mask());
    // Black in the mask marks the part that is painted, and white, at the lower-left pixel, the
    // part that is left out.
    EXPECT_EQ(mask.at(0, 0), 0xFF000000u);
    EXPECT_EQ(mask.at(0, 3), 0xFFFFFFFFu);
    EXPECT_EQ(d.decoder.FileCalls, 2);  // once in its own colours for the mask, once for the display
}

TEST(IldaDocument, LongFileNamesGoThroughTheStreamForms) {
    IldaDocument d(24);
    // Longer than the library's file forms take, within what the platform's "A" calls take.
    std::string folder = d.folder.Path();
    // Each pass adds 41 characters and creates one level, since CreateDirectoryA makes just the
    // last folder of a path. From 60 characters the lengths run 101, 142, 183 and 224, and the
    // loop stops there.
    while (folder.size() < 200) {
        folder += "\\" + std::string(40, 'd');
        CreateDirectoryA(folder.c_str(), nullptr);
    }
    // The name is padded so that the path has 259 characters whatever the folder's length: with a
    // folder of 224, 224 + 1 + 30 + 4. That is one below MAX_PATH, which counts the closing null.
    const std::string file = folder + "\\" + std::string(254 - folder.size(), 'n') + ".png";
    ASSERT_GT(file.size(), Ilda32Decoder::MaxFileNameLength);
    ASSERT_LT(file.size(), static_cast<std::size_t>(MAX_PATH));
    qv::WriteFileBytes(file, qv::test::PngPicture(5, 3, 0x102030));
    ModelBuilder b(d.doc);
    TImageObj& image = AddImage(b.Block(), Attrs({{attrSrc, file}}), &d.doc);
    b.Finish();
    d.Layout();
    ASSERT_NE(image.Picture(), nullptr);
    EXPECT_FALSE(image.ShowsErrorImage());
    EXPECT_EQ(image.Picture()->size(), (gfx::Size{5, 3}));
    // The limit must be noticed before the file form is called; a failed try followed by the
    // stream form would count here.
    EXPECT_EQ(d.decoder.FileCalls, 0);
    EXPECT_EQ(d.decoder.StreamCalls, 1);
    DeleteFileA(file.c_str());
}

TEST(IldaDocument, TheLoaderCallbackRunsAndCanStopADecode) {
    // The height makes the decode long enough for the callback to run several times.
    const std::string tall = qv::test::PngOf(qv::test::Photo(16, 400), 16, 400);
    for (bool stop : {false, true}) {
        IldaDocument d(24);
        int calls = 0;
        // Set before layout, because the decode happens there. Returning false asks for the decode
        // to stop.
        d.engine.LoaderCallback = [&] {
            ++calls;
            return !stop;
        };
        const std::string file = d.folder.Write("tall.png", tall);
        ModelBuilder b(d.doc);
        TImageObj& image = AddImage(b.Block(), Attrs({{attrSrc, file}}), &d.doc);
        b.Finish();
        d.Layout();
        if (stop) {
            // The first false must be enough. A second call would mean that decoding went on after
            // it.
            EXPECT_EQ(calls, 1);
            EXPECT_TRUE(image.ShowsErrorImage());
            EXPECT_EQ(d.decoder.LastResult, IldaStopped);
        } else {
            // Whole-number division gives 6, so the callback must run at least once for each full
            // 64 rows of the 400.
            EXPECT_GE(calls, 400 / 64);
            EXPECT_FALSE(image.ShowsErrorImage());
        }
    }
}

// What a thread's COM state is, asked without changing it: S_OK means it had none.
HRESULT ApartmentProbe() {
    // S_FALSE means the thread already has an apartment of this kind, and an error code means it
    // has one of another kind.
    const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // S_FALSE counts as success and also adds a reference, so it needs its own CoUninitialize.
    // After a failure the call would release a reference this function does not hold.
    if (SUCCEEDED(hr)) CoUninitialize();
    return hr;
}

TEST(Ilda32Decoder, ADecodingThreadKeepsOneApartmentFromItsFirstPicture) {
    const std::string gif = StillGif();
    qv::test::TempFolder folder;
    const std::string file = folder.Write("still.gif", gif);
    for (bool byName : {false, true}) {
        SCOPED_TRACE(byName ? "file form" : "stream form");
        // A fresh thread: the test runner's own may have COM from earlier tests.
        std::thread([&] {
            // Proves the starting state; without it, the S_FALSE below could come from COM set up
            // earlier on the thread.
            EXPECT_EQ(ApartmentProbe(), S_OK);  // no COM before the first picture
            Ilda32Decoder decoder;
            // Two pictures, so the apartment is seen to last after the first decode and through
            // the second.
            for (int i = 0; i < 2; ++i) {
                const auto pixels = byName ? decoder.DecodeFileFor(file, gif, qv::codecs::ImageFormat::Gif89a,
                                                                   DecodeTarget{})
                                           : decoder.DecodeFor(gif, qv::codecs::ImageFormat::Gif89a, DecodeTarget{});
                // Inside the lambda a failed ASSERT returns from the lambda alone; the thread then
                // ends and the join still completes.
                ASSERT_TRUE(pixels.has_value());
                EXPECT_EQ(pixels->width(), 6);
                EXPECT_EQ(ApartmentProbe(), S_FALSE);  // still in the kept apartment
            }
            // Both pictures must have gone through the form under test, not through the other one.
            EXPECT_EQ(byName ? decoder.FileCalls : decoder.StreamCalls, 2);
        }).join();
    }
}

// 24-bit sections are read from their own bits: rows either way up, padded to four bytes.
TEST(PixelsOfBitmap, ReadsTwentyFourBitSectionsEitherWayUp) {
    const int w = 5, h = 3;  // 15 bytes a row, 16 with the padding
    // Red grows with x, green with y, and blue stays between 7 and 13. A flipped row, a shifted
    // column or swapped channels would therefore give a wrong colour somewhere.
    const auto colour = [](int x, int y) { return gfx::Rgb(40 * x, 50 * y, 7 + x + y); };
    for (bool topDown : {true, false}) {
        SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = w;
        // In a BITMAPINFOHEADER a negative height means that the first row in memory is the top
        // one.
        info.bmiHeader.biHeight = topDown ? -h : h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        qv::win::OwnedBitmap section(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        // The bits are written directly below, so both the section and its memory must exist.
        ASSERT_TRUE(section && bits);
        auto* bytes = static_cast<std::uint8_t*>(bits);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // In the bottom-up case the top row is last in memory: for y = 0 it begins at 16 *
                // 2 = 32, and the pixel at x = 2 is 6 bytes further on.
                std::uint8_t* p = bytes + 16 * (topDown ? y : h - 1 - y) + 3 * x;
                const gfx::Color c = colour(x, y);
                // A 24-bit section stores blue first, then green, then red.
                p[0] = static_cast<std::uint8_t>(gfx::BlueOf(c));
                p[1] = static_cast<std::uint8_t>(gfx::GreenOf(c));
                p[2] = static_cast<std::uint8_t>(gfx::RedOf(c));
            }
        const auto pixels = qv::html::win::PixelsOfBitmap(section.get());
        ASSERT_TRUE(pixels.has_value());
        ASSERT_EQ(pixels->width(), w);
        ASSERT_EQ(pixels->height(), h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                EXPECT_EQ(pixels->at(x, y), gfx::PixelFromColor(colour(x, y))) << x << "," << y;
    }
}

TEST(IldaDocument, BitmapsTheLibraryDeclinesAreReadByThePlatform) {
    QV_REQUIRE_SUITE("images/bmpsuite");
    IldaDocument d(24);
    // Wine's codec declines 32-bit bit fields in this byte order; the platform reads them.
    const std::string file = qv::test::SuitePath("images/bmpsuite/g/rgb32bf.bmp");
    ModelBuilder b(d.doc);
    TImageObj& image = AddImage(b.Block(), Attrs({{attrSrc, file}}), &d.doc);
    b.Finish();
    d.Layout();
    ASSERT_FALSE(image.ShowsErrorImage());
    // The expected pixels come from a separate decoder reading the same file, so the comparison
    // does not rest on either of the two readers under test.
    const auto want = qv::test::StbDecode(qv::test::ReadBytes(file));
    ASSERT_TRUE(want.has_value());
    EXPECT_EQ(MaxDifference(Pixels(*image.Picture()), *want), 0);
    // A library that does read this file needs no help from the platform, so the count is checked
    // just when its last result was something other than 1.
    if (d.decoder.LastResult != 1) {
        EXPECT_EQ(d.decoder.PlatformReads, 1);
    }
}

TEST(EngineResources, AreTheEnginesDrawings) {
    const HINSTANCE module = GetModuleHandleA(nullptr);
    const BuiltinPictures drawn = BuiltinPictures::Drawn();
    // The resources must be there (not the drawings loaded as a fallback).
    for (int id : {kErrorImageResource, kErrorImageMaskResource, kDefaultImageResource})
        EXPECT_NE(FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(2)), nullptr) << id;
    // The pictures from the resources must equal the ones the engine draws itself, so a change to
    // those drawings needs the resources changed with it.
    const BuiltinPictures loaded = qv::html::win::LoadBuiltinPictures(module);
    EXPECT_EQ(loaded.ErrorImage, drawn.ErrorImage);
    EXPECT_EQ(loaded.ErrorImageMask, drawn.ErrorImageMask);
    EXPECT_EQ(loaded.DefaultImage, drawn.DefaultImage);
    const HCURSOR hand = qv::html::win::LoadHandCursor(module);
    ASSERT_NE(hand, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(hand, &info));
    // GetIconInfo creates copies of the cursor's bitmaps and leaves them to the caller to delete,
    // which these owners do at the end of the test.
    const qv::win::OwnedBitmap mask(info.hbmMask), color(info.hbmColor);
    // False says that this is a cursor and not an icon, so the hotspot is its real click point.
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 13u);
    EXPECT_EQ(info.yHotspot, 9u);
}

// Only pictures whose headers allow transparency are decoded with their alpha; printed
// into a page file, a partly transparent picture is laid over the paper.
TEST(GdiPainting, PicturesWithAlphaInAPrintedPage) {
    IldaDocument d(24);
    const std::string bands = d.folder.Write("bands.png", qv::test::RgbaPng(qv::test::ThreeBands()));
    const std::string opaque = d.folder.Write("opaque.png", qv::test::PngPicture(4, 2, 0x102030));
    ModelBuilder b(d.doc);
    // At 12 pixels wide each of the three bands covers 4, so the columns 1, 5 and 9 read below
    // fall in different bands.
    TImageObj& image = AddImage(
        b.Block(), Attrs({{attrSrc, bands}, {attrAlign, "top"}, {attrWidth, "12"}, {attrHeight, "4"}}), &d.doc);
    AddImage(b.Block(), Attrs({{attrSrc, opaque}, {attrAlign, "top"}}), &d.doc);
    b.Finish();
    d.Layout();
    // The banded picture takes the alpha route and is missing from the file count, so the two
    // counters together show which way each picture went.
    EXPECT_EQ(d.decoder.AlphaCalls, 1);
    EXPECT_EQ(d.decoder.FileCalls, 1);  // the opaque picture, by name as always
    ASSERT_NE(image.Picture(), nullptr);
    EXPECT_TRUE(image.Picture()->keepsAlpha());
    EXPECT_EQ(image.Transparency, kTransparencyGiven);

    gdi::GdiFontSource fonts;
    gdi::GdiMetafileFactory pages(fonts);
    auto recorder = pages.record({100, 20}, "Quorvale", "page", "");
    // The flag is on just for this one paint, so the document is back in its usual state before
    // the page is played.
    d.doc.Printing = true;
    d.doc.Paint(recorder->canvas(), {0, 0, 100, 20}, 0, 0, 2000);
    d.doc.Printing = false;
    // The page can be played once the recording is finished, so this follows the last drawing on
    // the recorder's canvas.
    const std::unique_ptr<gfx::Metafile> page = recorder->finish();
    // Played onto grey: what the picture covers is paper white or the picture over it.
    const gfx::Pixel grey = 0xFF808080u;
    qv::win::OwnedMemoryDC dc(CreateCompatibleDC(nullptr));
    auto target = gdi::GdiBitmap::fromPixels(gfx::PixelBuffer(100, 20, grey));
    HGDIOBJ old = SelectObject(dc.get(), target->handle());
    {
        // The inner block ends the canvas before its bitmap is taken out of the device context.
        gdi::GdiCanvas canvas(dc.get(), fonts);
        canvas.playMetafile(*page, {0, 0, 100, 20});
    }
    // The old object goes back before the pixels are read and before the bitmap is freed, since
    // GDI does not delete a bitmap that is still selected.
    SelectObject(dc.get(), old);
    const gfx::PixelBuffer px = target->toPixels();
    // Read after painting, so the columns below are counted from where the picture really was
    // drawn.
    const int x = image.PaintedX;
    EXPECT_EQ(px.at(x + 1, 2), qv::test::kOpaqueRed);
    EXPECT_EQ(px.at(x + 5, 2), 0xFFFFFFFFu);
    // The half-transparent band must be mixed with the white paper and not with the grey under the
    // page. One step per channel is allowed for rounding.
    const gfx::Pixel half = px.at(x + 9, 2), want = gfx::BlendOver(qv::test::kHalfBlue, 0xFFFFFFFFu);
    for (int shift : {0, 8, 16})
        EXPECT_NEAR(static_cast<int>((half >> shift) & 0xFF), static_cast<int>((want >> shift) & 0xFF), 1)
            << std::hex << half;
    EXPECT_EQ(px.at(x + 1, 15), grey);  // below the pictures the page leaves the grey
}

TEST(GdiPainting, TransparentImagesOnAMonochromeDeviceUseTheirMask) {
    IldaDocument d(24);
    // Top half red (opaque), bottom half blue: the lower-left colour, transparent.
    gfx::PixelBuffer p(8, 8, gfx::PixelFromColor(gfx::Rgb(0, 0, 255)));
    // Rows 0 to 3 become red. The lower-left pixel, in row 7, stays blue and so decides the
    // transparent colour.
    p.fill({0, 0, 8, 4}, gfx::PixelFromColor(gfx::Rgb(255, 0, 0)));
    const std::string file = d.folder.Write("half.png", qv::test::PngPicture(p));
    ModelBuilder b(d.doc);
    AddImage(b.Block(), Attrs({{attrSrc, file}, {attrTransp, ""}, {attrAlign, "top"}}), &d.doc);
    b.Finish();
    d.Layout();
    // A one-bit device, white to start with (like a page of a one-bit printer).
    qv::win::OwnedMemoryDC dc(CreateCompatibleDC(nullptr));
    qv::win::OwnedBitmap mono(CreateBitmap(16, 16, 1, 1, nullptr));
    {
        // Declared first in the block and so released last, after the canvas. The bitmap is out of
        // the device context before its pixels are read below, as GDI requires.
        qv::win::SelectedObject selected(dc.get(), mono.get());
        // A new bitmap's contents are undefined, so the page is made white before anything is
        // drawn on it.
        PatBlt(dc.get(), 0, 0, 16, 16, WHITENESS);
        gdi::GdiFontSource fonts;
        gdi::GdiCanvas canvas(dc.get(), fonts);
        d.doc.Paint(canvas, {0, 0, 16, 16}, 0, 0, 2000);
    }
    const auto pixels = qv::html::win::PixelsOfBitmap(mono.get());
    ASSERT_TRUE(pixels.has_value());
    // The mask drops the alpha byte, leaving just the colour to compare. Row 1 is in the red half
    // and row 6, checked next, in the blue one.
    EXPECT_EQ(pixels->at(3, 1) & 0xFFFFFF, 0x000000u);  // the opaque red part, in black
    EXPECT_EQ(pixels->at(3, 6) & 0xFFFFFF, 0xFFFFFFu);  // the transparent part leaves the page
    // This point is outside the 8 by 8 picture and shows that painting leaves the rest of the page
    // alone.
    EXPECT_EQ(pixels->at(12, 12) & 0xFFFFFF, 0xFFFFFFu);
}

}  // namespace
