// The image library bound on first use, run where there is no ILDA32.DLL: every function
// answers IldaFailed (a picture that cannot be decoded), and nothing is touched.
#include "ilda32_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Ilda32OnFirstUse, WithoutTheLibraryEveryFunctionFails) {
    const std::string png = qv::test::PngOf(qv::test::Photo(4, 4), 4, 4);
    const void* block = png.data();
    const int length = static_cast<int>(png.size());
    const char* file = "C:\\nowhere\\picture.png";
    for (int round = 0; round < 2; ++round) {  // the failed binding is kept, and fails again
        HBITMAP bitmap = nullptr;
        HPALETTE palette = nullptr;
        EXPECT_EQ(rbmp(file, 24, 1, &bitmap, &palette, nullptr, 0), IldaFailed);
        EXPECT_EQ(rjpg(file, 24, 1, &bitmap, &palette, nullptr, 0), IldaFailed);
        EXPECT_EQ(rpng(file, 24, 1, &bitmap, &palette, nullptr, 0), IldaFailed);
        EXPECT_EQ(rgif(file, 24, 1, &bitmap, &palette, nullptr, 0, "lzw"), IldaFailed);
        EXPECT_EQ(rbmpstream(block, length, 24, 1, &bitmap, &palette, nullptr, 0), IldaFailed);
        EXPECT_EQ(rpngstream(block, length, 24, 1, &bitmap, &palette, nullptr, 0), IldaFailed);
        EXPECT_EQ(rjpgstream(block, length, 24, 1, 1, &bitmap, &palette, nullptr, 0), IldaFailed);
        EXPECT_EQ(rgifstream(block, length, 24, 1, &bitmap, &palette, nullptr, 0, "lzw"), IldaFailed);
        EXPECT_EQ(bitmap, nullptr);
        EXPECT_EQ(palette, nullptr);
    }
    EXPECT_EQ(::GetModuleHandleA("ILDA32.DLL"), nullptr);
}

}  // namespace
