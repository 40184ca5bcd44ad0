// The image cache's counts and limits, the mapping of pictures to the display's colours
// and the GIF colour probe.
#include "html/image/image_cache.h"

#include "gif_builder.h"
#include "test_image_engine.h"

#include <gtest/gtest.h>

namespace {

using namespace qv::html;
namespace gfx = qv::gfx;

// Checks the image cache's use counts and ageing, then the functions that map pictures to display
// colours, find a GIF's transparent colour and make masks. In the cache tests AddObject starts an
// entry with one user, ReleaseImage takes a user away, and AgeImages stands for the start of
// another document, dropping unused entries that have grown older than the limit. The order of
// these calls decides what survives. The other tests pass small pictures or GIF bytes to a
// function and compare the result exactly or against a set of allowed colours.
std::unique_ptr<TBitmapItem> Item() {
    auto item = std::make_unique<TBitmapItem>();
    item->Bitmap = std::make_shared<gfx::HeadlessBitmap>(gfx::PixelBuffer(2, 2));
    return item;
}

TEST(ImageCache, AgeingAndLimits) {
    // A document shows the picture (one use) and goes; then `documents` more documents
    // start without it. Ageing happens at each document's start, as the viewer does it.
    struct Case {
        int limit;
        int documents;    // later documents that do not show the picture
        bool stillShown;  // the first document still shows it throughout
        bool survives;
    };
    const Case cases[] = {
        {3, 3, false, true}, {3, 4, false, false},  // unused by three documents: kept; the fourth drops it
        {0, 0, false, true}, {0, 1, false, false},  // limit 0: the very next document drops it
        {5, 5, false, true}, {5, 6, false, false}, {20, 21, false, false},
        {0, 50, true, true}, {3, 50, true, true},  // a picture in use is never dropped
    };
    for (const Case& c : cases) {
        TStringBitmapList cache;
        cache.SetLimit(c.limit);
        cache.AddObject("A.PNG", Item());
        if (!c.stillShown) cache.ReleaseImage("A.PNG");
        // An entry goes when its age exceeds the limit, not when it reaches it: with limit 3 it
        // survives age 3 and goes at age 4. Releasing alone drops nothing, so limit 0 with no
        // further document keeps it.
        for (int d = 0; d < c.documents; ++d) cache.AgeImages();
        EXPECT_EQ(cache.Find("A.PNG") != nullptr, c.survives)
            << "limit " << c.limit << ", " << c.documents << " documents, shown " << c.stillShown;
    }
}

TEST(ImageCache, UseMakesYoungAgainAndCountsUsers) {
    TStringBitmapList cache;
    EXPECT_EQ(cache.Limit(), TStringBitmapList::InitialLimit);
    TBitmapItem& item = cache.AddObject("A", Item());
    EXPECT_EQ(item.UserCount, 1);
    cache.ReleaseImage("A");
    for (int i = 0; i < 4; ++i) cache.AgeImages();
    EXPECT_EQ(item.AgeCount, 4);
    cache.UseImage(item);
    EXPECT_EQ(item.AgeCount, 0);
    EXPECT_EQ(item.UserCount, 1);
    cache.ReleaseImage("A");
    cache.ReleaseImage("NOT CACHED");  // nothing happens
    // Without the reset by UseImage these would be ageings 5 to 8 and the entry would be gone.
    // Counted afresh it reaches age 4 and stays; the fifth drops it, so item must not be read
    // after that.
    for (int i = 0; i < 4; ++i) cache.AgeImages();
    EXPECT_NE(cache.Find("A"), nullptr);
    cache.AgeImages();
    EXPECT_EQ(cache.Find("A"), nullptr);
}

TEST(ImageCache, SetLimitAndPurgeDropOnlyUnusedEntries) {
    TStringBitmapList cache;
    cache.AddObject("OLD", Item());
    cache.AddObject("OLD SHOWN", Item());
    cache.AddObject("YOUNG", Item());
    cache.ReleaseImage("OLD");
    cache.ReleaseImage("YOUNG");
    for (int i = 0; i < 3; ++i) cache.AgeImages();
    cache.UseImage(*cache.Find("YOUNG"));
    cache.ReleaseImage("YOUNG");  // age 0, no users
    // Lowering the limit acts at once, without another ageing: OLD has age 3 and goes, YOUNG is
    // back at age 0 and stays, and OLD SHOWN still has a user.
    cache.SetLimit(2);
    EXPECT_EQ(cache.Keys(), (std::vector<std::string>{"OLD SHOWN", "YOUNG"}));
    EXPECT_EQ(cache.Limit(), 2);
    cache.SetLimit(99);
    EXPECT_EQ(cache.Limit(), TStringBitmapList::MaxLimit);
    cache.SetLimit(-3);
    EXPECT_EQ(cache.Limit(), 0);
    // Purging ignores age: YOUNG, at age 0, would be kept even under limit 0, but has no user.
    cache.PurgeUnused();
    EXPECT_EQ(cache.Keys(), (std::vector<std::string>{"OLD SHOWN"}));
}

TEST(ImageCache, AddingANameAlreadyCachedKeepsTheFirstEntry) {
    TStringBitmapList cache;
    TBitmapItem& first = cache.AddObject("A", Item());
    auto second = Item();
    // Kept only to compare addresses and never dereferenced, because the cache does not keep the
    // second item. Adding the name again still counts as a use, so two releases are due.
    const TBitmapItem* dropped = second.get();
    TBitmapItem& kept = cache.AddObject("A", std::move(second));
    EXPECT_EQ(&kept, &first);
    EXPECT_NE(&kept, dropped);
    EXPECT_EQ(first.UserCount, 2);
    EXPECT_EQ(cache.Count(), 1u);
}

TEST(ImageCache, KeysIgnoreCaseAndSurroundingBlanks) {
    EXPECT_EQ(ImageCacheKey("  pics/Logo.gif\t"), "PICS/LOGO.GIF");
    // Control characters at the ends are stripped like blanks, while the blank inside stays. The
    // space after \x01 also ends the escape, which would otherwise take in the letter a as a hex
    // digit.
    EXPECT_EQ(ImageCacheKey("\x01 a b \r\n"), "A B");
    EXPECT_EQ(ImageCacheKey("   "), "");
}

TEST(DisplayColors, PicturesMappedOnceToTheDisplaysColours) {
    gfx::PixelBuffer photo(64, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 64; ++x) photo.set(x, y, gfx::PixelFromColor(gfx::Rgb(x * 4, y * 60, 255 - x * 3)));
    for (int bits : {4, 8, 24}) {
        qv::test::TestImageEngine t(bits);
        gfx::PixelBuffer mapped = photo;
        t.engine.ToDisplayPalette(mapped);
        if (bits == 24) {
            EXPECT_EQ(mapped, photo);
            EXPECT_EQ(t.engine.DisplayPalette(), nullptr);
            continue;
        }
        // An 8-bit display has a palette to check against; a 4-bit one has none and uses the fixed
        // sixteen colours.
        const std::vector<gfx::Color>& set = bits == 8 ? t.engine.DisplayPalette()->entries
                                                       : qv::codecs::SixteenDisplayColors();
        EXPECT_EQ(t.engine.DisplayPalette() != nullptr, bits == 8);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 64; ++x) {
                const gfx::Color c = gfx::ColorOfPixel(mapped.at(x, y));
                EXPECT_NE(std::find(set.begin(), set.end(), c), set.end()) << bits << " bits at " << x << "," << y;
            }
        // Already mapped pixels stay as they are.
        gfx::PixelBuffer again = mapped;
        // Mapping must be repeatable, so that a picture passed through twice does not change
        // again.
        t.engine.ToDisplayPalette(again);
        EXPECT_EQ(again, mapped) << bits;
    }
}

TEST(GifTransparentColor, OnlyAGraphicControlRightAfterTheGlobalTable) {
    using qv::test::BuildGif;
    using qv::test::GifFrameFields;
    GifFrameFields f;
    f.width = f.height = 2;
    f.pixels = {0, 1, 2, 3};
    f.control = true;
    f.transparent = true;
    f.transparentIndex = 2;
    const std::vector<std::uint32_t> four = {0x102030, 0x405060, 0x708090, 0xA0B0C0};
    const std::string good = BuildGif(2, 2, four, {f});

    GifFrameFields outside = f;
    outside.transparentIndex = 7;  // past the four-entry table
    GifFrameFields opaque = f;
    opaque.transparent = false;
    GifFrameFields local = f;
    local.localColors = four;
    std::string gif87 = good;
    gif87[4] = '7';

    struct Case {
        const char* name;
        std::string data;
        bool found;
    };
    // The colour is found only if the control extension directly follows the global table, so a
    // loop extension in between hides it. The table occupies bytes 13 to 24, which means a cut at
    // 20 leaves 7 of its 12 bytes. In the GIF87a case only the version digit differs from the good
    // file.
    const Case cases[] = {
        {"index inside the table", good, true},
        {"index past the table", BuildGif(2, 2, four, {outside}), false},
        {"no transparency flag", BuildGif(2, 2, four, {opaque}), false},
        {"no global table", BuildGif(2, 2, {}, {local}), false},
        {"a loop extension first", BuildGif(2, 2, four, {f}, 0), false},
        {"GIF87a", gif87, false},
        {"cut inside the table", good.substr(0, 20), false},
        {"not a GIF", "\x89PNG\r\n\x1a\n", false},
    };
    for (const Case& c : cases) {
        gfx::Color color = 0;
        EXPECT_EQ(GifTransparentColor(c.data, color), c.found) << c.name;
        if (c.found) {
            EXPECT_EQ(color, gfx::Rgb(0x70, 0x80, 0x90)) << c.name;
        }
    }
}

TEST(MakeMask, WhiteExactlyWhereTheColourIs) {
    gfx::PixelBuffer p(3, 2, gfx::PixelFromColor(gfx::Rgb(1, 2, 3)));
    p.set(1, 0, gfx::PixelFromColor(gfx::Rgb(9, 9, 9)));
    p.set(0, 1, gfx::PixelFromColor(gfx::Rgb(9, 9, 9)));  // the lower-left pixel
    const gfx::PixelBuffer lowerLeft = MakeMask(p, false, 0);
    // The palette flag in the colour must not stop it from matching plain pixels. Here the
    // background is named, so the result is the exact reverse of the lower-left mask.
    const gfx::PixelBuffer given = MakeMask(p, true, gfx::Rgb(1, 2, 3) | gfx::PaletteRelativeFlag);
    const gfx::Pixel W = 0xFFFFFFFFu, B = 0xFF000000u;
    const gfx::Pixel expectLowerLeft[6] = {B, W, B, W, B, B};
    const gfx::Pixel expectGiven[6] = {W, B, W, B, W, W};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(lowerLeft.at(i % 3, i / 3), expectLowerLeft[i]) << i;
        EXPECT_EQ(given.at(i % 3, i / 3), expectGiven[i]) << i;
    }
    // An empty picture has no lower-left pixel to read, so the mask must come back empty too.
    EXPECT_TRUE(MakeMask(gfx::PixelBuffer(), false, 0).empty());
}

}  // namespace
