// The details page on real files: a program with a version resource, a DLL, a file held
// open by someone else, and a file with a known modification time.
#include "views/detail_view.h"

#include <gtest/gtest.h>

#include <string>

#include "base/stream.h"
#include "find_control.h"
#include "win/application.h"
#include "win/form.h"
#include "win/handle.h"

namespace {

using qv::views::TfrmDetail;

HWND Control(HWND root, int id) { return qv::win::testing::FindControlById(root, id); }

// A missing control gives a marker text instead of an empty string, so a wrong id cannot pass
// where a row expects "". The buffer holds at most 511 characters and the terminating null; longer
// text is cut.
std::string LabelText(HWND root, int id) {
    HWND w = Control(root, id);
    if (!w) return "<no control>";
    char text[512] = {};
    ::GetWindowTextA(w, text, sizeof text);
    return text;
}

// A missing control gives false as well, so only a true result proves that the box exists.
bool Checked(HWND root, int id) {
    HWND w = Control(root, id);
    return w && ::SendMessageA(w, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Each test gets a new fixture object, and so its own host window and its own page. Files written
// by Make are not tracked here: the test that makes one deletes it.
class DetailPage : public testing::Test {
protected:
    // Runs once, before the first SetUp of this suite, so the application is initialized before a
    // window is created.
    static void SetUpTestSuite() { qv::win::Application::Instance().Initialize(); }
    void SetUp() override {
        host.CreateTopLevel("host", 0, 0, 600, 420);
        detail = std::make_unique<TfrmDetail>(host.Handle());
    }
    std::string Text(int id) { return LabelText(detail->Handle(), id); }
    std::string Make(const char* name, const std::string& bytes) {
        std::string path = testing::TempDir() + name;
        qv::WriteFileBytes(path, bytes);
        return path;
    }
    qv::win::Form host;
    // Declared after host because members are destroyed in reverse order: the page goes first,
    // while the window it was built on still exists.
    std::unique_ptr<TfrmDetail> detail;
};

TEST_F(DetailPage, AProgramShowsItsVersionStringsAndFlags) {
    detail->ShowFile(QV_PELLIM_EXE);
    EXPECT_TRUE(detail->VersionPageVisible());
    EXPECT_EQ(detail->ActivePageCaption(), "Version Information");  // the first program opens on its version
    EXPECT_EQ(Text(TfrmDetail::kFileName), "Pellim.exe");
    EXPECT_EQ(Text(TfrmDetail::kVersionFileName), "Pellim.exe");
    // The label number is an offset from kVersionValue, so {26, "Brennet"} reads the control with
    // id kVersionValue + 26. Label 28 must exist and be empty; a missing control would read "<no
    // control>".
    struct Row {
        int label;
        const char* value;
    } rows[] = {
        {26, "Brennet"}, {25, "Quorvale file viewer"},
        {24, "1.0.0.0"}, {21, "Pellim.exe"},
        {23, "Pellim"},  {22, "Copyright (C) Brennet"},
        {28, ""},        {20, "Quorvale"},
        {19, "1.0"},     {30, "Shows and prints HTML, text, pictures, sound and more"},
    };
    for (const auto& r : rows) EXPECT_EQ(Text(TfrmDetail::kVersionValue + r.label), r.value) << "Label" << r.label;
    // The same string as label 26 above, this time fetched by its name in the version resource.
    EXPECT_EQ(detail->VersionValue("CompanyName"), "Brennet");
    // The six flag boxes have consecutive ids from kDebug on, and this program sets none of them.
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(Checked(detail->Handle(), TfrmDetail::kDebug + i)) << i;
    EXPECT_EQ(Text(TfrmDetail::kFileType), "Disk based file");
    EXPECT_NE(Text(TfrmDetail::kSize), "");
    // The number itself is left open, as this test does not fix the size of the program.
    EXPECT_TRUE(Text(TfrmDetail::kSize).ends_with(" bytes"));
}

TEST_F(DetailPage, OtherFilesShowOnlyTheFileInformation) {
    // Only the name says DLL. The content is 1234 letters, so there is no version resource to find
    // and the size is known exactly.
    std::string dll = Make("qv_detail.dll", std::string(1234, 'x'));
    // The program comes first so that the version page is showing and active. The next call then
    // has to hide it and move to the other page.
    detail->ShowFile(QV_PELLIM_EXE);
    detail->ShowFile(dll);
    EXPECT_FALSE(detail->VersionPageVisible());
    EXPECT_EQ(detail->ActivePageCaption(), "File Information");
    EXPECT_EQ(Text(TfrmDetail::kFileName), "qv_detail.dll");
    EXPECT_EQ(Text(TfrmDetail::kSize), "1234 bytes");
    // The blank at the end belongs to the expected text.
    EXPECT_EQ(Text(TfrmDetail::kComments), "Comments: This is a binary file which cannot be viewed ");
    detail->ShowFile(QV_PELLIM_EXE);  // a later program leaves the page as it is
    EXPECT_TRUE(detail->VersionPageVisible());
    EXPECT_EQ(detail->ActivePageCaption(), "File Information");
    ::DeleteFileA(dll.c_str());
}

TEST_F(DetailPage, TimeAndAttributesComeFromTheFile) {
    std::string path = Make("qv_detail_time.xyz", "\xff\xfe");
    // SYSTEMTIME has the day of the week between month and day: 5 is Friday, 31 the day, then
    // 0:30:00.000.
    SYSTEMTIME local{1999, 12, 5, 31, 0, 30, 0, 0};
    // The wanted time is local but SetFileTime takes UTC, so it goes through lft into ft.
    FILETIME lft{}, ft{};
    ::SystemTimeToFileTime(&local, &lft);
    ::LocalFileTimeToFileTime(&lft, &ft);
    {
        // The block closes the handle before the page reads the file. Sharing and access are kept
        // to what setting the time needs.
        const qv::win::OwnedHandle h = qv::win::OwnFileHandle(::CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES,
                                                                            FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                                            nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(h);
        ::SetFileTime(h.get(), nullptr, nullptr, &ft);
    }
    ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    detail->ShowFile(path);
    // Half past midnight keeps hour 0 instead of 12, and the zero seconds are a single digit.
    EXPECT_EQ(Text(TfrmDetail::kModified), "12/31/1999  0:30:0 AM");
    // The boxes mirror the file system's answer (Wine marks every file "Archive").
    DWORD attributes = ::GetFileAttributesA(path.c_str());
    // Without these two attributes the loop below would have no box that must be checked.
    ASSERT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN);
    ASSERT_TRUE(attributes & FILE_ATTRIBUTE_READONLY);
    // The order must match both the ids counted from kArchive and kAttributeCaptions, since one
    // index serves all three.
    const DWORD flags[8] = {FILE_ATTRIBUTE_ARCHIVE, FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_HIDDEN,
                            FILE_ATTRIBUTE_NORMAL,  FILE_ATTRIBUTE_READONLY,  FILE_ATTRIBUTE_SYSTEM,
                            FILE_ATTRIBUTE_OFFLINE, FILE_ATTRIBUTE_TEMPORARY};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Checked(detail->Handle(), TfrmDetail::kArchive + i), (attributes & flags[i]) != 0)
            << TfrmDetail::kAttributeCaptions[static_cast<std::size_t>(i)];
    ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileA(path.c_str());
}

// A file another program holds without read sharing still shows its own entry, never the
// previous file's.
TEST_F(DetailPage, AFileThatCannotBeOpenedStillShowsItsOwnEntry) {
    // The two lengths differ, 10 and 77, so the size alone tells which file the page describes.
    std::string first = Make("qv_detail_first.bin", std::string(10, '\x90'));
    std::string locked = Make("qv_detail_locked.bin", std::string(77, '\x90'));
    detail->ShowFile(first);
    {
        // A share mode of 0 makes other attempts to open the file for reading fail while hold
        // lives. The block ends before the deletions, which the open handle would also block.
        const qv::win::OwnedHandle hold = qv::win::OwnFileHandle(
            ::CreateFileA(locked.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(hold);
        detail->ShowFile(locked);
        EXPECT_EQ(Text(TfrmDetail::kFileName), "qv_detail_locked.bin");
        EXPECT_EQ(Text(TfrmDetail::kSize), "77 bytes");
        EXPECT_EQ(Text(TfrmDetail::kFileType), "");  // needs the file open
    }
    ::DeleteFileA(first.c_str());
    ::DeleteFileA(locked.c_str());
}

}  // namespace
