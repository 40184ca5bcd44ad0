// VantorDL3 through its real exports, loaded by import: settings into the registry, the
// table view in a window of ours, the paired HTML writer.
#include "companion/vantordl3.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/stream.h"
#include "companion/table_form.h"
#include "win/registry.h"

namespace {

constexpr const char* kKey = "Software\\QuorvaleTest\\Brennet";
constexpr const char* kSection = "Quorvale";

// Asks twice: a null buffer of size 0 yields the length without the NUL, then a buffer one larger
// takes the text and its terminator. "Arial" gives 5, is read with size 6, and the extra byte is
// cut off again.
std::string ReadBack(const char* name) {
    int n = DLLRegReadString(kKey, kSection, name, nullptr, 0);
    std::string s(static_cast<std::size_t>(n) + 1, '\0');
    EXPECT_EQ(DLLRegReadString(kKey, kSection, name, s.data(), n + 1), n);
    s.resize(static_cast<std::size_t>(n));
    return s;
}

// What the registry itself holds, read without the library.
std::string RawValue(const char* name) {
    qv::win::Registry reg(HKEY_CURRENT_USER, KEY_READ);
    // The two markers keep a missing key and a missing value apart from a stored empty string,
    // which all read as length 0 through the library.
    if (!reg.OpenKeyReadOnly(std::string(kKey) + "\\" + kSection)) return "<no key>";
    return reg.ReadString(name).value_or("<no value>");
}

class CompanionRegistry : public testing::Test {
protected:
    // Clears what an aborted run may have left. The tree is normally absent here, so DeleteKeyTree
    // has to report success for a missing key too.
    void SetUp() override { ASSERT_TRUE(qv::win::DeleteKeyTree(HKEY_CURRENT_USER, "Software\\QuorvaleTest")); }
    void TearDown() override { qv::win::DeleteKeyTree(HKEY_CURRENT_USER, "Software\\QuorvaleTest"); }
};

TEST_F(CompanionRegistry, ReadingANeverWrittenValueIsEmptyAndCreatesTheKey) {
    qv::win::Registry reg(HKEY_CURRENT_USER, KEY_READ);
    EXPECT_FALSE(reg.KeyExists(kKey));
    // Prefilled so that the empty result proves the call wrote a terminator.
    char buffer[8] = "junk";
    EXPECT_EQ(DLLRegReadString(kKey, kSection, "Never", buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_TRUE(reg.KeyExists(kKey));
    EXPECT_FALSE(reg.KeyExists(std::string(kKey) + "\\" + kSection));  // only the key, not the section
}

TEST_F(CompanionRegistry, ValuesRoundTripThroughTheRegistryUnchanged) {
    const std::vector<std::pair<const char*, std::string>> values = {
        {"FontName", "Times New Roman"},
        {"Spaces", "  two  leading and trailing  "},
        {"EightBit", "Caf\xe9 \xa9 \xff\x80 \\back\\slash \"q\""},
        {"Empty", ""},
        {"Long", std::string(5000, 'x') + "end"},
    };
    // All values are written before the first is read, so a write that disturbs another value
    // shows up.
    for (const auto& [name, value] : values) DLLRegWriteString(kKey, kSection, name, value.c_str());
    for (const auto& [name, value] : values) {
        EXPECT_EQ(ReadBack(name), value) << name;
        EXPECT_EQ(RawValue(name), value) << name;
    }
    // Shorter than the 15 characters stored before, so a leftover tail would be seen.
    DLLRegWriteString(kKey, kSection, "FontName", "Arial");
    EXPECT_EQ(RawValue("FontName"), "Arial");
}

TEST_F(CompanionRegistry, ShortBuffersAreNeverOverrunAndGetNoPartialValue) {
    DLLRegWriteString(kKey, kSection, "Name", "abcdefghij");
    char buffer[16];
    // The filler makes each byte the library touches recognisable.
    std::fill(std::begin(buffer), std::end(buffer), '#');
    EXPECT_EQ(DLLRegReadString(kKey, kSection, "Name", buffer, 10), 10);  // needs 11 with the NUL
    EXPECT_EQ(buffer[0], '\0');
    for (int i = 1; i < 16; ++i) EXPECT_EQ(buffer[i], '#') << i;
    EXPECT_EQ(DLLRegReadString(kKey, kSection, "Name", buffer, 11), 10);
    EXPECT_STREQ(buffer, "abcdefghij");
    // Size 11 covers indexes 0 to 10, with the NUL at 10; index 11 is the first byte outside it.
    EXPECT_EQ(buffer[11], '#');
    // Null arguments read as empty names and never crash the caller.
    EXPECT_EQ(DLLRegReadString(nullptr, nullptr, nullptr, nullptr, 0), 0);
    DLLRegWriteString(kKey, kSection, "Null", nullptr);
    // An empty string, not "<no value>": a null value is still stored.
    EXPECT_EQ(RawValue("Null"), "");
}

// Host window for the form. STATIC is a system class, so nothing has to be registered, and the
// window is never shown.
class Parent {
public:
    Parent() {
        wnd = ::CreateWindowExA(0, "STATIC", "parent", WS_OVERLAPPED, 0, 0, 600, 400, nullptr, nullptr, nullptr,
                                nullptr);
    }
    ~Parent() { ::DestroyWindow(wnd); }
    // Counts direct children only. The text box sits inside the form and adds nothing, so one
    // docked form gives 1.
    int ChildCount() const {
        int n = 0;
        for (HWND c = ::GetWindow(wnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) ++n;
        return n;
    }
    HWND wnd;
};

TEST(CompanionTable, TheFormDocksIntoTheCallersWindowWithItsReadOnlyText) {
    DLLDestroyTable();  // without a table: nothing happens
    DLLSetTableWidthHeight(10, 10);
    Parent parent;
    ASSERT_TRUE(parent.wnd);
    DLLCreateTable(parent.wnd);
    ASSERT_EQ(parent.ChildCount(), 1);
    HWND form = ::GetWindow(parent.wnd, GW_CHILD);
    LONG style = ::GetWindowLongA(form, GWL_STYLE);
    EXPECT_TRUE(style & WS_CHILD);
    // Tests the style bit because IsWindowVisible would be false under a hidden parent.
    EXPECT_TRUE(style & WS_VISIBLE);
    EXPECT_FALSE(style & (WS_CAPTION | WS_SYSMENU | WS_THICKFRAME));
    // Screen coordinates are mapped to the parent's client area, so 0,0 holds wherever the system
    // placed the parent.
    RECT at{};
    ::GetWindowRect(form, &at);
    ::MapWindowPoints(HWND_DESKTOP, parent.wnd, reinterpret_cast<POINT*>(&at), 2);
    EXPECT_EQ(at.left, 0);
    EXPECT_EQ(at.top, 0);
    HWND memo = ::GetDlgItem(form, qv::companion::TfrmTable::kMemoId);
    ASSERT_TRUE(memo);
    char text[512] = {};
    ::GetWindowTextA(memo, text, sizeof text);
    EXPECT_STREQ(text, qv::companion::TfrmTable::kText);
    EXPECT_TRUE(::GetWindowLongA(memo, GWL_STYLE) & ES_READONLY);
    EXPECT_TRUE(::GetWindowLongA(memo, GWL_STYLE) & ES_MULTILINE);

    DLLSetTableWidthHeight(321, 123);
    RECT r{};
    ::GetWindowRect(form, &r);
    EXPECT_EQ(r.right - r.left, 321);
    EXPECT_EQ(r.bottom - r.top, 123);
    RECT outer{};
    ::GetWindowRect(memo, &outer);
    EXPECT_EQ(outer.right - outer.left, 321);  // the text box fills the form

    // None of these five calls may remove or duplicate the form; even DLLCloseTable leaves it
    // docked.
    DLLLoadTableDetails("C:\\nothing.db");
    DLLSetTableFontName("Arial");
    DLLSetTableFontSize(12);
    DLLCloseTable();
    DLLPreviewTable();
    EXPECT_EQ(parent.ChildCount(), 1);

    DLLCreateTable(parent.wnd);  // a second create replaces the first form
    EXPECT_EQ(parent.ChildCount(), 1);
    DLLDestroyTable();
    EXPECT_EQ(parent.ChildCount(), 0);
    DLLDestroyTable();
}

// Closes the pair before deleting, since a test may stop at a failed assertion with files still
// open, and Windows normally refuses to delete those.
class ThumbFiles : public testing::Test {
protected:
    std::string a = testing::TempDir() + "qv_thumb_a.htm";
    std::string b = testing::TempDir() + "qv_thumb_b.htm";
    void TearDown() override {
        DLLCloseThumb();
        ::DeleteFileA(a.c_str());
        ::DeleteFileA(b.c_str());
    }
};

// Compared byte for byte, odd spaces included. It ends inside an open table row, so the lines that
// follow supply the cells and the closing tags.
const std::string kHead = "<HTML>\r\n<body bgcolor=\"#c0c0c0\"  >\r\n<TABLE border=\"1\" >\r\n<tr>\r\n";

TEST_F(ThumbFiles, OpenWritesTheHeadToBothAndLinesGoWhereAsked) {
    // Opening replaces existing content; appending would leave this text ahead of the head.
    qv::WriteFileBytes(a, "old content that must go");
    ASSERT_TRUE(DLLOpenThumb(a.c_str(), b.c_str()));
    DLLCloseThumb();
    EXPECT_EQ(qv::ReadFileBytes(a), kHead);
    EXPECT_EQ(qv::ReadFileBytes(b), kHead);

    ASSERT_TRUE(DLLOpenThumb(a.c_str(), b.c_str()));
    // An empty line still writes its line break to both files, which is the "\r\n" right after the
    // head below.
    DLLWriteHTML("");
    DLLWriteHTML1("<td>one</td>");
    // The 0xE9 byte and the entity must arrive as given, neither converted nor escaped again.
    DLLWriteHTML2("<td>\xe9two &amp;</td>");
    DLLWriteHTML("</tr></TABLE>");
    DLLCloseThumb();
    EXPECT_EQ(qv::ReadFileBytes(a), kHead + "\r\n<td>one</td>\r\n</tr></TABLE>\r\n");
    EXPECT_EQ(qv::ReadFileBytes(b), kHead + "\r\n<td>\xe9two &amp;</td>\r\n</tr></TABLE>\r\n");

    DLLWriteHTML("after close");  // no pair open: ignored
    EXPECT_EQ(qv::ReadFileBytes(a), kHead + "\r\n<td>one</td>\r\n</tr></TABLE>\r\n");
}

TEST_F(ThumbFiles, AFileThatCannotBeCreatedFailsTheOpen) {
    std::string bad = testing::TempDir() + "no-such-folder\\x.htm";
    EXPECT_FALSE(DLLOpenThumb(a.c_str(), bad.c_str()));
    DLLWriteHTML1("still open");  // the first file stays open until the close
    DLLCloseThumb();
    // No head here: the first file was created, but the head is not written when the second one
    // fails.
    EXPECT_EQ(qv::ReadFileBytes(a), "still open\r\n");
}

}  // namespace
