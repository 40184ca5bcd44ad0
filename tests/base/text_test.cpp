/*
 * Checks the string helpers for integer conversion, file name parts, case, trimming and replacing.
 * TryStrToInt reports bad text as an empty result, while StrToInt throws with a message that
 * quotes it.
 */
#include "base/text.h"
#include "base/errors.h"

#include <gtest/gtest.h>

namespace {

TEST(Text, StrToIntAcceptsDecimalAndHexAndRejectsTheRest) {
    struct Case {
        const char* text;
        bool valid;
        int value;
    };
    // A dollar sign or 0x introduces hexadecimal, and outer spaces are ignored. The lowest value
    // is written as a subtraction because the literal 2147483648 does not fit an int.
    const Case cases[] = {
        {"10", true, 10},
        {" 42 ", true, 42},
        {"-7", true, -7},
        {"+3", true, 3},
        {"$1F", true, 31},
        {"0x10", true, 16},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},
        {"99999999999", false, 0},
        {"abc", false, 0},
        {"", false, 0},
        {"  ", false, 0},
        {"12a", false, 0},
        {"-", false, 0},
        {"$", false, 0},
        {"1 2", false, 0},
    };
    for (const auto& c : cases) {
        auto v = qv::TryStrToInt(c.text);
        EXPECT_EQ(v.has_value(), c.valid) << '"' << c.text << '"';
        if (c.valid && v) {
            EXPECT_EQ(*v, c.value) << c.text;
        }
    }
}

TEST(Text, StrToIntRaisesTheConversionMessage) {
    try {
        qv::StrToInt("abc");
        FAIL() << "no exception";
    } catch (const qv::EConvertError& e) {
        EXPECT_STREQ(e.what(), "'abc' is not a valid integer value");
    }
}

TEST(Text, FileNameParts) {
    struct Case {
        const char* path;
        const char* name;
        const char* folder;
        const char* ext;
    };
    // The folder keeps its final separator, so folder and name joined give the path again; a drive
    // colon counts as a separator too. A dot inside a folder name starts no extension.
    const Case cases[] = {
        {"C:\\Docs\\My Page.htm", "My Page.htm", "C:\\Docs\\", ".htm"},
        {"C:\\Docs.d\\README", "README", "C:\\Docs.d\\", ""},
        {"a.tar.gz", "a.tar.gz", "", ".gz"},
        {"C:file.txt", "file.txt", "C:", ".txt"},
        {"/unix/path.c", "path.c", "/unix/", ".c"},
        {"trailing.", "trailing.", "", "."},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qv::ExtractFileName(c.path), c.name) << c.path;
        EXPECT_EQ(qv::ExtractFilePath(c.path), c.folder) << c.path;
        EXPECT_EQ(qv::ExtractFileExt(c.path), c.ext) << c.path;
    }
    // Replaces an existing extension, or appends one when the last part has none.
    EXPECT_EQ(qv::ChangeFileExt("C:\\a.b\\c.txt", ".emf"), "C:\\a.b\\c.emf");
    EXPECT_EQ(qv::ChangeFileExt("C:\\a.b\\c", ".emf"), "C:\\a.b\\c.emf");
}

TEST(Text, CaseTrimAndReplaceWorkOnBytes) {
    EXPECT_EQ(qv::UpperCase("abc.Htm\xE9"), "ABC.HTM\xE9");  // 8-bit bytes pass unchanged
    EXPECT_TRUE(qv::SameText("-p", "-P"));
    EXPECT_FALSE(qv::SameText("-p", "-P "));
    // Control characters such as 0x01 are trimmed along with blanks.
    EXPECT_EQ(qv::Trim(" \t\r\n x y \x01"), "x y");
    EXPECT_EQ(qv::Trim("\r\n  \t"), "");
    EXPECT_EQ(qv::ReplaceAll("a%20b%20%20c", "%20", " "), "a b  c");
    // The match starts at the second percent sign, leaving the first %2 and the last 0 untouched.
    EXPECT_EQ(qv::ReplaceAll("%2%200", "%20", " "), "%2 0");
}

}  // namespace
