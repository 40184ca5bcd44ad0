/*
 * Checks how a file name is cleaned up and how a file is assigned to a viewer. Classify decides by
 * the extension first and looks at the bytes only where the extension leaves the question open;
 * there, a byte above 0x7f makes the file Unknown instead of Text. The extension helpers and the
 * byte test are also checked alone, the latter on in-memory streams so that its read limit can be
 * measured. Tests that need real files write them through the DispatchFiles fixture, which removes
 * them afterwards.
 */
#include "app/core/dispatch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/errors.h"
#include "base/stream.h"

namespace {

using qv::app::DispatchTarget;

class DispatchFiles : public testing::Test {
protected:
    // Writes a real file into the test's temporary folder and notes its path, so a test has
    // nothing to delete itself. Two calls with the same name would share one file.
    std::string Make(const std::string& name, const std::string& bytes) {
        std::string path = testing::TempDir() + name;
        qv::WriteFileBytes(path, bytes);
        made_.push_back(path);
        return path;
    }
    // Runs after a failed assertion too, so files made before the failure do not stay behind for a
    // later run.
    void TearDown() override {
        for (auto& p : made_) std::remove(p.c_str());
    }
    std::vector<std::string> made_;
};

// Every group of the table, its order (".DLL" binary before anything else, ".TXT" and ".RC"
// text without a look at the bytes, Office documents going on to the text test), and the
// content test for extensions no group lists.
TEST_F(DispatchFiles, ClassifiesByExtensionGroupThenByContent) {
    // The length is given because the bytes contain a NUL: built from the literal alone, the
    // string would end after "MZ\x90". With 0x90, 0xff and 0xfe in it, this content fails the
    // seven-bit test, so a Text result for it must come from the extension.
    const std::string binaryBytes("MZ\x90\x00\xff\xfe", 6);
    struct Case {
        const char* name;
        // A std::string rather than a char pointer, since some contents hold a NUL and need their
        // length kept.
        std::string bytes;
        DispatchTarget expected;
    } cases[] = {
        {"page.htm", "<p>x", DispatchTarget::Html},
        {"PAGE.HTML", "", DispatchTarget::Html},
        {"help.hhc", "<ul>", DispatchTarget::Html},
        {"x.asp", "", DispatchTarget::Html},
        {"pic.bmp", binaryBytes, DispatchTarget::HtmlPicture},
        {"pic.Jpe", binaryBytes, DispatchTarget::HtmlPicture},
        {"unit.pas", "begin end.", DispatchTarget::PascalSource},
        {"unit.~pa", "", DispatchTarget::PascalSource},
        {"form.dfm", "object", DispatchTarget::FormFile},
        {"form.~DF", "", DispatchTarget::FormFile},
        {"orders.db", binaryBytes, DispatchTarget::Table},
        {"orders.DBF", binaryBytes, DispatchTarget::Table},
        {"app.ico", binaryBytes, DispatchTarget::Picture},
        {"draw.wmf", binaryBytes, DispatchTarget::Picture},
        {"draw.emf", binaryBytes, DispatchTarget::Picture},
        {"hand.cur", binaryBytes, DispatchTarget::Cursor},
        {"busy.ani", binaryBytes, DispatchTarget::Cursor},
        {"ding.wav", binaryBytes, DispatchTarget::Media},
        {"clip.MPEG", binaryBytes, DispatchTarget::Media},
        {"song.m5", "", DispatchTarget::Media},
        {"letter.rtf", "{\\rtf1 x}", DispatchTarget::RichText},
        {"track.cda", binaryBytes, DispatchTarget::StatusOnly},
        {"radio.ram", "", DispatchTarget::StatusOnly},
        {"lib.dll", "plain text in a dll", DispatchTarget::Binary},
        {"help.CHM", "", DispatchTarget::Binary},
        {"filter.flt", "", DispatchTarget::Binary},
        {"notes.txt", binaryBytes, DispatchTarget::Text},  // listed: bytes are not read
        {"res.rc", binaryBytes, DispatchTarget::Text},
        {"main.c", binaryBytes, DispatchTarget::Text},  // known text extension of the test
        {"boot.BAT", binaryBytes, DispatchTarget::Text},
        {"memo.doc", binaryBytes, DispatchTarget::Unknown},  // no Office viewer: the byte test decides
        {"memo.xls", "a;b;c\r\n", DispatchTarget::Text},
        {"data.xyz", binaryBytes, DispatchTarget::Unknown},
        {"data.xyz2", std::string("tab\tnul\0bell\a", 13), DispatchTarget::Text},  // control bytes are text
        {"empty.qqq", "", DispatchTarget::Text},
        {"README", "no extension at all", DispatchTarget::Text},
        {"LICENSE", "caf\xe9", DispatchTarget::Unknown},
    };
    for (const auto& c : cases) {
        std::string path = Make(c.name, c.bytes);
        // The names are compared instead of the enum values, so that a failure prints readable
        // targets.
        EXPECT_STREQ(TargetName(qv::app::Classify(path)), TargetName(c.expected)) << c.name;
    }
    // The same kind of file as memo.doc in the table, which ends as Unknown; with officeShown set,
    // the extension alone settles it before the byte test has a say.
    std::string doc = Make("shown.doc", binaryBytes);
    EXPECT_EQ(qv::app::Classify(doc, /*officeShown=*/true), DispatchTarget::Office);
}

// The caller has to pass the extension with its dot and already in upper case, the form
// UpperExtension returns; no folding is done here.
TEST(Dispatch, BinaryListIsExactAndCaseSensitiveOnTheUpperCaseForm) {
    const char* binary[] = {".DLL", ".OBJ", ".DCU", ".EXE", ".LIB", ".SYS", ".INF", ".COM", ".GRP", ".OCX",
                            ".CPL", ".VXD", ".DRV", ".NLS", ".TLB", ".BIN", ".SCR", ".LNK", ".RES", ".HLP",
                            ".CHM", ".TTF", ".FON", ".IDF", ".ISU", ".PIF", ".FAV", ".VTD", ".DBG", ".PDB",
                            ".GID", ".QUE", ".MDX", ".CNV", ".EQU", ".NCB", ".OPT", ".APS", ".FLT"};
    for (const char* e : binary) EXPECT_TRUE(qv::app::IsBinaryExtension(e)) << e;
    // Near misses: lower case, no dot, one letter short, one letter long and empty. The last three
    // are binary formats by nature but not on the list, which goes by name only.
    for (const char* e : {".dll", "DLL", ".DL", ".DLLX", "", ".ZIP", ".PNG", ".OTF"})
        EXPECT_FALSE(qv::app::IsBinaryExtension(e)) << e;
}

// The dot counts only after the last separator, so "my.docs" gives its file no extension, and a
// forward slash is a separator as well. Of several dots the last one decides: "a.b.Html" gives
// ".HTML".
TEST(Dispatch, ExtensionIsTakenFromTheFileNamePartOnly) {
    EXPECT_EQ(qv::app::UpperExtension("C:\\my.docs\\readme"), "");
    EXPECT_EQ(qv::app::UpperExtension("C:\\docs\\a.b.Html"), ".HTML");
    EXPECT_EQ(qv::app::UpperExtension("Z:/x.dir/page.htm"), ".HTM");
}

TEST_F(DispatchFiles, TextTestOfMissingAndUnreadableFiles) {
    // A file that cannot be opened is not text, whereas the missing .txt on the next line is still
    // Text because its extension answers without the file being read.
    EXPECT_FALSE(qv::app::IsTextFile(testing::TempDir() + "no-such-file.xyz"));
    EXPECT_EQ(qv::app::Classify(testing::TempDir() + "no-such-file.txt"), DispatchTarget::Text);
}

// A stream that never ends: the test must stop after its bounded prefix.
class EndlessText final : public qv::Stream {
public:
    // Fills whatever is asked for and never reports an end, so a reader that waits for a short
    // read would not return.
    std::size_t Read(void* buffer, std::size_t count) override {
        std::fill_n(static_cast<char*>(buffer), count, 'a');
        read += count;
        return count;
    }
    void Write(const void*, std::size_t) override {}
    std::int64_t Seek(std::int64_t, qv::SeekOrigin) override { return 0; }
    std::int64_t Size() override { return INT64_MAX; }
    // Sum of the bytes handed out, from which the test learns how far the reader went.
    std::size_t read = 0;
};

TEST(Dispatch, ByteTestReadsABoundedPrefix) {
    EndlessText endless;
    EXPECT_TRUE(qv::app::HasOnlySevenBitBytes(endless));
    // Equality, not an upper bound: reading less would leave part of the prefix unchecked, and
    // reading more would break the limit.
    EXPECT_EQ(endless.read, qv::app::kTextProbeBytes);

    std::string late(qv::app::kTextProbeBytes, 'x');
    late += '\xff';  // beyond the prefix: not looked at
    qv::MemoryStream beyond(late);
    EXPECT_TRUE(qv::app::HasOnlySevenBitBytes(beyond));
    // Index kTextProbeBytes - 1 is the last one looked at, and 0x80 is the smallest value that is
    // no longer seven-bit. Together with the 0xff one place further on, this pins the limit to the
    // exact byte.
    late[qv::app::kTextProbeBytes - 1] = '\x80';  // the last byte inside the prefix
    qv::MemoryStream inside(late);
    EXPECT_FALSE(qv::app::HasOnlySevenBitBytes(inside));
    qv::MemoryStream edge(std::string("\x7f\x7f", 2));
    EXPECT_TRUE(qv::app::HasOnlySevenBitBytes(edge));
}

TEST(Dispatch, NormalisesFileUrlsAndEscapedBlanksAtFullLength) {
    struct Case {
        std::string raw, expected;
    } cases[] = {
        {"file:///C:/Docs/My%20Page.htm", "C:\\Docs\\My Page.htm"},
        {"FILE:///C:/Docs/My%20Page.htm", "FILE:///C:/Docs/My Page.htm"},  // scheme only in lower case
        {"file://C:/x.htm", "file://C:/x.htm"},
        {"C:\\a%20b%20c.txt", "C:\\a b c.txt"},
        {"C:\\100%25.txt", "C:\\100%25.txt"},
        {"C:\\odd%2%20.txt", "C:\\odd%2 .txt"},
        {"file:///", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(qv::app::NormalizeOpenPath(c.raw), c.expected) << c.raw;

    // No cut at 256 or 300 characters: a long name stays whole.
    std::string longName = "file:///C:/" + std::string(400, 'd') + "/" + std::string(300, 'f') + "%20x.htm";
    // The result has 3 + 400 + 1 + 300 + 6 = 710 characters, well past either length.
    std::string out = qv::app::NormalizeOpenPath(longName);
    EXPECT_EQ(out, "C:\\" + std::string(400, 'd') + "\\" + std::string(300, 'f') + " x.htm");
}

}  // namespace
