// The image library bound on first use (what Pellim links in place of the import
// library): nothing is loaded before the first call, and each of the eight functions
// reaches its export with every argument in place.
#include "ilda32_support.h"

#include "base/stream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

using qv::test::Decoded;

int g_calls = 0;
short __stdcall CountingCallback() {
    ++g_calls;
    return 1;
}

TEST(Ilda32OnFirstUse, TheLibraryComesWithTheFirstCallAndEveryFunctionReachesIt) {
    EXPECT_EQ(::GetModuleHandleA("ILDA32.DLL"), nullptr);

    // Content decides, not the function, so one picture serves all eight; it is tall
    // enough (two bands of 64 rows) for the callback to be called.
    const int w = 24, h = 130;
    const std::string png = qv::test::PngOf(qv::test::Photo(w, h), w, h);
    const std::string name = testing::TempDir() + "ilda32_on_first_use.png";
    qv::WriteFileBytes(name, png);
    const char* file = name.c_str();
    const void* block = png.data();
    const int length = static_cast<int>(png.size());

    using Call = std::function<short(HBITMAP*, HPALETTE*)>;
    struct Case {
        const char* function;
        Call call;
    };
    const Case cases[] = {
        {"rbmp", [&](HBITMAP* b, HPALETTE* p) { return rbmp(file, 8, 1, b, p, &CountingCallback, 0); }},
        {"rjpg", [&](HBITMAP* b, HPALETTE* p) { return rjpg(file, 8, 1, b, p, &CountingCallback, 0); }},
        {"rpng", [&](HBITMAP* b, HPALETTE* p) { return rpng(file, 8, 1, b, p, &CountingCallback, 0); }},
        {"rgif", [&](HBITMAP* b, HPALETTE* p) { return rgif(file, 8, 1, b, p, &CountingCallback, 0, "lzw"); }},
        {"rbmpstream",
         [&](HBITMAP* b, HPALETTE* p) { return rbmpstream(block, length, 8, 1, b, p, &CountingCallback, 0); }},
        {"rpngstream",
         [&](HBITMAP* b, HPALETTE* p) { return rpngstream(block, length, 8, 1, b, p, &CountingCallback, 0); }},
        {"rjpgstream",
         [&](HBITMAP* b, HPALETTE* p) { return rjpgstream(block, length, 8, 1, 1, b, p, &CountingCallback, 0); }},
        {"rgifstream",
         [&](HBITMAP* b, HPALETTE* p) { return rgifstream(block, length, 8, 1, b, p, &CountingCallback, 0, "lzw"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        g_calls = 0;
        Decoded d;
        d.result = c.call(&d.bitmap, &d.palette);
        ASSERT_EQ(d.result, 1);
        ASSERT_NE(d.bitmap, nullptr);
        BITMAP b{};
        ::GetObjectA(d.bitmap, sizeof b, &b);
        EXPECT_EQ(b.bmWidth, w);
        EXPECT_EQ(b.bmHeight, h);
        EXPECT_EQ(b.bmBitsPixel, 8);  // the depth asked for arrived
        EXPECT_NE(d.palette, nullptr);
        EXPECT_GT(g_calls, 0);  // and so did the callback
        EXPECT_NE(::GetModuleHandleA("ILDA32.DLL"), nullptr);
    }
    // The library's own answers come back unchanged.
    HBITMAP bitmap = nullptr;
    HPALETTE palette = nullptr;
    EXPECT_EQ(rpng(nullptr, 24, 1, &bitmap, &palette, nullptr, 0), IldaBadArgument);
    EXPECT_EQ(rpngstream("not a picture", 13, 24, 1, &bitmap, &palette, nullptr, 0), IldaRefused);
    EXPECT_EQ(bitmap, nullptr);
    std::remove(file);
}

}  // namespace
