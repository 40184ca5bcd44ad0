// Page files of the viewer under Wine, on real GDI: an HTML document and a text file cut
// into enhanced metafiles, each read back by the system (frame, description, text records)
// and by a third-party reader (emf2svg-conv, a Linux program), which must turn every page
// into SVG that holds the page's words.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/errors.h"
#include "base/settings.h"
#include "base/stream.h"
#include "harness.h"
#include "html/paint/paged_render.h"
#include "html/win/viewer.h"
#include "win/application.h"
#include "win/form.h"

namespace {

using qv::html::PagedResult;
using qv::html::THTMLViewer;

// Sizes the string from the stream and fills it with one read, so the file has to be complete
// before the call. ThirdPartySvg waits a moment for that reason.
std::string ReadAll(const std::string& path) {
    qv::FileStream in(path, qv::FileMode::Read);
    std::string bytes(static_cast<size_t>(in.Size()), '\0');
    in.Read(bytes.data(), bytes.size());
    return bytes;
}

void WriteAll(const std::string& path, const std::string& bytes) {
    qv::FileStream out(path, qv::FileMode::Create);
    out.Write(bytes.data(), bytes.size());
}

// Every file of `folder` (names only), sorted.
std::vector<std::string> FilesIn(const std::string& folder) {
    // `folder` has to end in a backslash, because the search pattern and the path of each found
    // file are made by plain appending.
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE find = ::FindFirstFileA((folder + "*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        // The "." and ".." entries carry the directory attribute as well, so this test drops them
        // too.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(found.cFileName);
    } while (::FindNextFileA(find, &found));
    ::FindClose(find);
    // FindNextFile promises no order. Sorted names can be compared with a list built in page
    // order.
    std::sort(names.begin(), names.end());
    return names;
}

// What ReadPage found in one metafile. `valid` stays false, and the rest zero or empty, when the
// system cannot open the file as an enhanced metafile.
struct PageFacts {
    bool valid = false;
    int frameWidth = 0, frameHeight = 0;  // screen pixels
    std::string creator, description;
    std::string text;  // every text record, in order, one space between records
};

// Called by EnumEnhMetaFile for each record, with `param` pointing at the string to extend. The
// space added after each text record lets a search such as "HeadMark1 " match at a record's end
// without also matching "HeadMark10".
int CALLBACK CollectText(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM param) {
    auto* text = reinterpret_cast<std::string*>(param);
    if (record->iType == EMR_EXTTEXTOUTW) {
        const auto* r = reinterpret_cast<const EMREXTTEXTOUTW*>(record);
        // offString counts bytes from the start of the record, so the offset is added to a byte
        // pointer before the cast to WCHAR.
        const auto* chars = reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(r) + r->emrtext.offString);
        // Codes below 256 are kept as one byte and anything higher becomes '?'. That is enough
        // here, as the words the tests look for are ASCII.
        for (DWORD i = 0; i < r->emrtext.nChars; ++i) *text += static_cast<char>(chars[i] < 256 ? chars[i] : '?');
        *text += ' ';
    } else if (record->iType == EMR_EXTTEXTOUTA) {
        const auto* r = reinterpret_cast<const EMREXTTEXTOUTA*>(record);
        const char* chars = reinterpret_cast<const char*>(r) + r->emrtext.offString;
        // The characters in the record need not end in a zero, so the length is passed along.
        text->append(chars, r->emrtext.nChars);
        *text += ' ';
    }
    // Zero would end the enumeration at this record and lose the text after it.
    return 1;
}

PageFacts ReadPage(const std::string& path) {
    PageFacts facts;
    HENHMETAFILE page = ::GetEnhMetaFileA(path.c_str());
    if (!page) return facts;
    ENHMETAHEADER header{};
    ::GetEnhMetaFileHeader(page, sizeof header, &header);
    // The frame is in hundredths of a millimetre at the reference device's resolution.
    HDC screen = ::GetDC(nullptr);
    // The cast comes before the division to keep the fraction: 1920 pixels over 508 mm give about
    // 3.78 pixels per mm, not 3.
    const double pixelsPerMmX = double(::GetDeviceCaps(screen, HORZRES)) / ::GetDeviceCaps(screen, HORZSIZE);
    const double pixelsPerMmY = double(::GetDeviceCaps(screen, VERTRES)) / ::GetDeviceCaps(screen, VERTSIZE);
    ::ReleaseDC(nullptr, screen);
    // Dividing by 100 turns hundredths of a millimetre into millimetres, and adding 0.5 rounds to
    // the nearest pixel. At 3.7795 pixels per mm a frame of 16404 units gives 619.99, so 620.
    facts.frameWidth = int((header.rclFrame.right - header.rclFrame.left) * pixelsPerMmX / 100 + 0.5);
    facts.frameHeight = int((header.rclFrame.bottom - header.rclFrame.top) * pixelsPerMmY / 100 + 0.5);
    // The first call only asks for the length. The description holds two strings in a row, creator
    // and title, each ended by a zero, with one more zero after them.
    std::vector<char> description(::GetEnhMetaFileDescriptionA(page, 0, nullptr) + 1, '\0');
    ::GetEnhMetaFileDescriptionA(page, static_cast<UINT>(description.size()), description.data());
    facts.creator = description.data();
    // Steps over the creator and its zero: after "Quorvale", 8 characters, the title starts at
    // offset 9.
    facts.description = description.data() + facts.creator.size() + 1;
    ::EnumEnhMetaFile(nullptr, page, &CollectText, &facts.text, nullptr);
    ::DeleteEnhMetaFile(page);
    facts.valid = true;
    return facts;
}

// emf2svg-conv's SVG of the page, or "" when it refused the file.
std::string ThirdPartySvg(const std::string& page) {
    // Both files are made beside the page, in the test's folder, so TearDown also removes them if
    // the wait below times out.
    const std::string svg = page + ".svg", status = page + ".status";
    // The shell writes the converter's exit code after the converter has ended, whether it
    // succeeded or not. The status file can therefore serve as the "done" file that
    // RunLinuxProgram waits for.
    const std::string command = "Z:\\bin\\sh -c \"emf2svg-conv -i '" + qv::e2e::UnixPath(page) + "' -o '" +
                                qv::e2e::UnixPath(svg) + "'; echo $? > '" + qv::e2e::UnixPath(status) + "'\"";
    if (!qv::e2e::RunLinuxProgram(command, status, 30000)) return "";
    ::Sleep(100);  // the status line is written after the file is made
    // Success writes "0" and a line end, so only the start is compared; a failure such as "127"
    // does not begin with 0.
    const bool ok = ReadAll(status).rfind("0", 0) == 0;
    std::string result = ok && qv::FileExists(svg) ? ReadAll(svg) : "";
    ::DeleteFileA(svg.c_str());
    ::DeleteFileA(status.c_str());
    return result;
}

class PageFiles : public ::testing::Test {
protected:
    // The host window comes first because the viewer is created on its handle. The process id in
    // the folder name keeps runs that overlap apart, and the trailing backslash lets names be
    // appended directly.
    void SetUp() override {
        qv::win::Application::Instance().Initialize();
        char temp[MAX_PATH];
        ::GetTempPathA(MAX_PATH, temp);
        folder_ = std::string(temp) + "qv_page_files_" + std::to_string(::GetCurrentProcessId()) + "\\";
        ::CreateDirectoryA(folder_.c_str(), nullptr);
        host_.CreateTopLevel("page files", 0, 0, 640, 480);
        viewer_ = std::make_unique<THTMLViewer>(host_.Handle(), 0, 0, 600, 400);
        viewer_->PageFolder = folder_;
        // As the tests read these numbers: content 500 wide and 700 high, a header of height 0,
        // header and footer 520 wide, and a footer of 760 - 700 = 60.
        viewer_->PageArea = {500, 700, 0, 520, 760};
        viewer_->PageValues = {{"PageHeight", "3300"}, {"PageWidth", "2550"}, {"Orientation", "Portrait"}};
    }
    // The viewer goes before the window it was created on. The files go before the folder, since
    // RemoveDirectory refuses one that is not empty.
    void TearDown() override {
        viewer_.reset();
        host_.DestroyHandle();
        for (const auto& name : FilesIn(folder_)) ::DeleteFileA((folder_ + name).c_str());
        ::RemoveDirectoryA(folder_.c_str());
    }
    std::string folder_;
    qv::win::Form host_;
    std::unique_ptr<THTMLViewer> viewer_;
};

qv::StringList Lines(const std::string& text) {
    qv::StringList lines;
    lines.SetText(text);
    return lines;
}

// Each paragraph carries its own number, so a test can tell which ones reached a page and in what
// order.
std::string LongHtml(const std::string& title, int paragraphs) {
    std::string html = "<html><head><title>" + title + "</title></head><body>";
    for (int i = 1; i <= paragraphs; ++i)
        html += "<p>Paragraph word" + std::to_string(i) + " of the printed document, long enough to wrap.</p>";
    return html + "</body></html>";
}

TEST_F(PageFiles, AnHtmlDocumentGivesOneValidFilePerPageWithItsFrameDescriptionAndSettings) {
    const std::string source = folder_ + "doc.htm";
    WriteAll(source, LongHtml("Printed Title", 120));
    // The source is deleted right after loading, so rendering has to work from the loaded
    // document, and the folder listing below holds page files alone.
    viewer_->LoadHTMLFile(source);
    ::DeleteFileA(source.c_str());
    qv::MemorySettingsStore settings;
    // 9999 lies far beyond the last page and so asks for the whole document.
    PagedResult result = viewer_->RenderPages(1, 9999, &settings);

    ASSERT_GE(result.PageCount(), 3);
    std::vector<std::string> expected;
    for (int n = 1; n <= result.PageCount(); ++n) {
        char name[16];
        // Page 1 gives "PRN00001.EMF", 12 characters and a zero, which fits. The padding makes
        // name order equal page order, as the comparison with the sorted listing needs.
        std::snprintf(name, sizeof name, "PRN%05d.EMF", n);
        expected.push_back(name);
        EXPECT_EQ(result.Pages[size_t(n - 1)].File, folder_ + name);
    }
    EXPECT_EQ(FilesIn(folder_), expected);

    std::string allText;
    for (const auto& box : result.Pages) {
        PageFacts page = ReadPage(box.File);
        ASSERT_TRUE(page.valid) << box.File;
        // One pixel of slack, because the frame is stored in whole hundredths of a millimetre and
        // converted back.
        EXPECT_NEAR(page.frameWidth, 620, 1) << "a content width below 620 still gives a 620-pixel frame";
        EXPECT_NEAR(page.frameHeight, 700, 1);
        EXPECT_EQ(page.creator, "Quorvale");
        EXPECT_EQ(page.description, "Printed Title");
        allText += page.text;
    }
    // Every paragraph is on some page, the first and last included, in order.
    size_t at = 0;
    for (int i = 1; i <= 120; ++i) {
        // Each search starts where the last one matched, which enforces the order. The trailing
        // space keeps "word1" from matching "word10".
        size_t next = allText.find("word" + std::to_string(i) + " ", at);
        ASSERT_NE(next, std::string::npos) << "paragraph " << i;
        at = next;
    }
    struct Value {
        const char* name;
        std::string text;
    };
    // The first two values come from the fixture's PageValues; the other three are not set by this
    // test.
    for (const Value& v :
         {Value{"PageHeight", "3300"}, Value{"Orientation", "Portrait"}, Value{"View Background", "12632256"},
          Value{"Preview Heading", "My Heading"}, Value{"ZoomFactor", "100"}})
        EXPECT_EQ(settings.ReadString("Printer", v.name, "<none>"), v.text) << v.name;
    // These two depend on the machine and the run, so they only have to be present.
    EXPECT_NE(settings.ReadString("Printer", "Directory", ""), "");
    EXPECT_NE(settings.ReadString("Printer", "PrinterIndex", ""), "");
}

TEST_F(PageFiles, ATextFileIsDescribedByItsNameAndEveryPageReadsInAThirdPartyReader) {
    const std::string source = folder_ + "notes.txt";
    std::string text;
    for (int i = 1; i <= 150; ++i) text += "Line" + std::to_string(i) + " of the plain text file\r\n";
    WriteAll(source, text);
    viewer_->LoadPlainFile(source);
    ::DeleteFileA(source.c_str());
    viewer_->EMFPrefix = "QVT";
    // This width is above 620, so the frame takes it as it is, unlike the 500 of the fixture.
    viewer_->PageArea = {700, 400, 0, 720, 440};
    PagedResult result = viewer_->RenderPages(1, 9999, nullptr);

    ASSERT_GE(result.PageCount(), 3);
    for (const auto& box : result.Pages) {
        PageFacts page = ReadPage(box.File);
        ASSERT_TRUE(page.valid);
        // With no title to use, the description is the full path that was loaded.
        EXPECT_EQ(page.description, source);
        EXPECT_NEAR(page.frameWidth, 700, 1);
        EXPECT_EQ(box.File.substr(folder_.size(), 3), "QVT");
        const std::string svg = ThirdPartySvg(box.File);
        ASSERT_NE(svg, "") << "emf2svg-conv refused " << box.File;
        EXPECT_NE(svg.find("<svg"), std::string::npos);
        // The first line the page holds (by the system's reading) is in the reader's SVG too.
        const std::string first = page.text.substr(0, page.text.find(' '));
        // An empty word would be found in any SVG and prove nothing.
        ASSERT_FALSE(first.empty());
        EXPECT_NE(svg.find(first), std::string::npos) << first;
    }
    EXPECT_EQ(ReadPage(result.Pages.front().File).text.rfind("Line1 ", 0), 0u);
    EXPECT_NE(ReadPage(result.Pages.back().File).text.find("Line150 "), std::string::npos);
}

TEST_F(PageFiles, WhatTheHeaderAndFooterDrawIsPartOfEveryPage) {
    viewer_->LoadHTMLStrings(Lines(LongHtml("Headed", 60)));
    std::vector<int> headed;
    // Runs during RenderPages. Collecting the page numbers lets the test check below that the
    // header was drawn once per page.
    viewer_->OnPrintHeader = [&](qv::gfx::Canvas& canvas, int page, int width, int height, bool&) {
        EXPECT_EQ(width, 520);
        EXPECT_EQ(height, 0);
        headed.push_back(page);
        canvas.drawText({10, 2}, "HeadMark" + std::to_string(page), canvas.font(qv::gfx::FontDesc{"Arial"}), {});
    };
    viewer_->OnPrintFooter = [&](qv::gfx::Canvas& canvas, int page, int, int height, bool&) {
        EXPECT_EQ(height, 760 - 700);
        canvas.drawText({10, 2}, "FootMark" + std::to_string(page), canvas.font(qv::gfx::FontDesc{"Arial"}), {});
    };
    PagedResult result = viewer_->RenderPages(1, 9999, nullptr);
    ASSERT_GE(result.PageCount(), 2);
    ASSERT_EQ(int(headed.size()), result.PageCount());
    for (const auto& box : result.Pages) {
        PageFacts page = ReadPage(box.File);
        EXPECT_NE(page.text.find("HeadMark" + std::to_string(box.Page) + " "), std::string::npos) << page.text;
        EXPECT_NE(page.text.find("FootMark" + std::to_string(box.Page) + " "), std::string::npos);
        EXPECT_NE(ThirdPartySvg(box.File).find("HeadMark" + std::to_string(box.Page)), std::string::npos);
    }
}

TEST_F(PageFiles, MarginsLargerThanThePaperGiveOneMessageAndNoFilesOrSettings) {
    viewer_->LoadHTMLStrings(Lines(LongHtml("Small", 5)));
    struct Case {
        qv::html::PrintArea area;
    };
    // Too narrow, too low, and negative both ways: each area has to be refused before anything is
    // written.
    for (const Case& c : {Case{{30, 700, 0, 520, 760}}, Case{{500, 39, 0, 520, 760}}, Case{{-5, -5, 0, 0, 0}}}) {
        qv::MemorySettingsStore settings;
        try {
            viewer_->PageArea = c.area;
            viewer_->RenderPages(1, 9999, &settings);
            // Reached only when no exception was thrown.
            ADD_FAILURE() << "rendered on a page " << c.area.Width << " by " << c.area.Height;
        } catch (const qv::Exception& e) {
            EXPECT_STREQ(e.what(), "The margins leave no room to print on the page");
        }
        EXPECT_TRUE(FilesIn(folder_).empty());
        // Getting the default back shows that the key was never stored. The store is new for each
        // case, so nothing carries over.
        EXPECT_EQ(settings.ReadString("Printer", "PageHeight", "<none>"), "<none>");
        // A refused render must not leave the viewer marked as busy, or later loads would be
        // turned away.
        EXPECT_FALSE(viewer_->Processing());
    }
}

TEST_F(PageFiles, TheViewerIsBusyForTheWholeRender) {
    const std::string other = folder_ + "other.htm";
    WriteAll(other, "<p>another document</p>");
    viewer_->LoadHTMLStrings(Lines(LongHtml("Busy", 60)));
    int pages = 0;
    // Called from inside the render, so the load and the second render below are attempted while
    // the first is still under way. Both must be refused without disturbing it.
    viewer_->OnPrintPage = [&](int) {
        ++pages;
        EXPECT_TRUE(viewer_->Processing());
        EXPECT_EQ(viewer_->LoadHTMLFile(other), qv::html::LoadResult::Busy);
        try {
            viewer_->RenderPages(1, 9999, nullptr);
            ADD_FAILURE() << "a second render ran inside the first";
        } catch (const qv::Exception& e) {
            EXPECT_STREQ(e.what(), qv::html::kAlreadyRendering);
        }
    };
    PagedResult result = viewer_->RenderPages(1, 9999, nullptr);
    EXPECT_EQ(pages, result.PageCount());
    EXPECT_GE(pages, 2);
    EXPECT_FALSE(viewer_->Processing());
    // The refused load left the original document in place.
    EXPECT_EQ(viewer_->DocTitle(), "Busy");
    // The handler refers to the local `pages` and expects a busy viewer, so it is removed before
    // the load that has to succeed.
    viewer_->OnPrintPage = nullptr;
    EXPECT_EQ(viewer_->LoadHTMLFile(other), qv::html::LoadResult::Done);
    ::DeleteFileA(other.c_str());
}

}  // namespace
