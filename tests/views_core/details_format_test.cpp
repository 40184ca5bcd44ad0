/*
 * Checks the text and flag helpers behind the details page with plain values, with no window or
 * file needed. Times, sizes and version prefixes are compared as exact strings, and flag words as
 * whole ModuleFlags values, so a flag set by mistake fails too.
 */
#include "views/core/details_format.h"

#include <gtest/gtest.h>

namespace {

TEST(DetailsFormat, ModificationTimeHasNoLeadingZerosAndTwelveHourClock) {
    // Hour 13 becomes 1 PM and 23 becomes 11 PM, while 12 stays 12 PM and 0 stays 0 AM.
    struct Case {
        int y, mo, d, h, mi, s;
        const char* expected;
    } cases[] = {
        {1999, 12, 31, 0, 30, 0, "12/31/1999  0:30:0 AM"}, {1999, 12, 31, 12, 0, 0, "12/31/1999  12:0:0 PM"},
        {2024, 1, 5, 13, 15, 7, "1/5/2024  1:15:7 PM"},    {2024, 7, 4, 11, 59, 59, "7/4/2024  11:59:59 AM"},
        {2024, 7, 4, 23, 5, 9, "7/4/2024  11:5:9 PM"},
    };
    for (const auto& c : cases) EXPECT_EQ(qv::views::FormatModifiedTime(c.y, c.mo, c.d, c.h, c.mi, c.s), c.expected);
}

TEST(DetailsFormat, SizesAreUnsigned64Bit) {
    EXPECT_EQ(qv::views::FormatFileSize(0), "0 bytes");
    // 2147483648 is 2^31, one more than a signed 32-bit number holds; the next value needs more
    // than 32 bits, and the last is 2^64 - 1.
    EXPECT_EQ(qv::views::FormatFileSize(2147483648ull), "2147483648 bytes");
    EXPECT_EQ(qv::views::FormatFileSize(6442450944ull), "6442450944 bytes");
    EXPECT_EQ(qv::views::FormatFileSize(18446744073709551615ull), "18446744073709551615 bytes");
}

TEST(DetailsFormat, VersionBlockPrefixAndFlags) {
    EXPECT_EQ(qv::views::StringFileInfoPrefix(0x0409, 0x04E4), "\\StringFileInfo\\040904E4\\");
    // Language, then code page, each padded to four uppercase hex digits: 0x00b5 gives 00B5.
    EXPECT_EQ(qv::views::StringFileInfoPrefix(0x0c0a, 0x00b5), "\\StringFileInfo\\0C0A00B5\\");
    qv::views::ModuleFlags all{true, true, true, true, true, true};
    EXPECT_EQ(qv::views::DecodeModuleFlags(0x3F), all);
    // Only the low six bits count; here they are all clear.
    EXPECT_EQ(qv::views::DecodeModuleFlags(0xFFFFFFC0u), qv::views::ModuleFlags{});
    qv::views::ModuleFlags debugPatched;
    debugPatched.debug = true;
    debugPatched.patched = true;
    // 0x05 is 0x01 for debug plus 0x04 for patched.
    EXPECT_EQ(qv::views::DecodeModuleFlags(0x05), debugPatched);
    qv::views::ModuleFlags privateSpecial;
    privateSpecial.privateBuild = true;
    privateSpecial.specialBuild = true;
    EXPECT_EQ(qv::views::DecodeModuleFlags(0x28), privateSpecial);
    qv::views::ModuleFlags preInferred;
    preInferred.preRelease = true;
    preInferred.infoInferred = true;
    EXPECT_EQ(qv::views::DecodeModuleFlags(0x12), preInferred);
}

}  // namespace
