// Printing from the command line onto the test bed's CUPS queue "PDF" (cups-pdf, the
// prefix's default printer), read back from the PDF files it writes: how many jobs, how
// many pages, which way round, and the text in its order (pdfinfo and pdftotext, Linux
// programs run through Wine).
//
// pdftotext reads in the order the page was drawn (-raw): its other modes sort by place,
// and a table cell of two lines, or two header cells a pixel apart, then come out of
// document order however rightly they were printed.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "app/control_ids.h"
#include "base/stream.h"
#include "harness.h"

namespace {

using qv::e2e::ClipboardText;
using qv::e2e::EmptyTheClipboard;
using qv::e2e::FindByClass;
using qv::e2e::PellimProcess;
using qv::e2e::SendOpenFile;
using qv::e2e::TempFile;
using qv::e2e::WaitUntil;

namespace ids = qv::app::ids;

// A Linux program's standard output, through a file.
std::string LinuxOutput(const std::string& command) {
    char temp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, temp);
    const std::string out = std::string(temp) + "qv_print_e2e_out.txt", done = out + ".done";
    ::DeleteFileA(out.c_str());
    const std::string line = "Z:\\bin\\sh -c \"" + command + " > '" + qv::e2e::UnixPath(out) + "' 2>&1; touch '" +
                             qv::e2e::UnixPath(done) + "'\"";
    if (!qv::e2e::RunLinuxProgram(line, done, 60000)) return "";
    ::DeleteFileA(done.c_str());
    std::string text = qv::FileExists(out) ? qv::ReadFileBytes(out) : "";
    ::DeleteFileA(out.c_str());
    return text;
}

// cups-pdf's folder: PDF in the home of the Unix user the jobs come from (Wine's HOME is
// the test bed's own, not that one).
const std::string& PdfFolder() {
    static const std::string folder = [] {
        std::string home = LinuxOutput("getent passwd $(id -u) | cut -d: -f6");
        while (!home.empty() && (home.back() == '\n' || home.back() == '\r')) home.pop_back();
        std::string dos = "Z:" + home + "/PDF";
        for (char& c : dos)
            if (c == '/') c = '\\';
        return dos;
    }();
    return folder;
}

std::set<std::string> PdfsIn(const std::string& folder) {
    std::set<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE find = ::FindFirstFileA((folder + "\\*.pdf").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return names;
    do names.insert(folder + "\\" + found.cFileName);
    while (::FindNextFileA(find, &found));
    ::FindClose(find);
    return names;
}

long long SizeOf(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return -1;
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// cups-pdf names a file after its job's title, which is the document's title or file
// name: the jobs of a test are told from those of other programs printing meanwhile by a
// word of their titles.
bool OfThisTest(const std::string& pdf, const std::vector<std::string>& titleWords) {
    if (titleWords.empty()) return true;  // any new file; the caller looks inside
    for (const auto& w : titleWords)
        if (pdf.find(w) != std::string::npos) return true;
    return false;
}

// The PDFs that appeared since `before`, once no new one has come and none has grown for
// three seconds (cups-pdf writes a job's file after the spooler has handed it on).
std::vector<std::string> NewPdfs(const std::set<std::string>& before, const std::vector<std::string>& titleWords,
                                 int timeoutMs) {
    std::vector<std::string> fresh;
    std::vector<long long> sizes;
    DWORD stableSince = ::GetTickCount();
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < static_cast<DWORD>(timeoutMs)) {
        std::vector<std::string> now;
        for (const auto& f : PdfsIn(PdfFolder()))
            if (!before.count(f) && OfThisTest(f, titleWords)) now.push_back(f);
        std::vector<long long> nowSizes;
        for (const auto& f : now) nowSizes.push_back(SizeOf(f));
        if (now != fresh || nowSizes != sizes) {
            fresh = now;
            sizes = nowSizes;
            stableSince = ::GetTickCount();
        } else if (!fresh.empty() && ::GetTickCount() - stableSince > 3000) {
            break;
        }
        ::Sleep(200);
    }
    return fresh;
}

struct PdfFacts {
    int pages = 0;
    int width = 0, height = 0;  // points, of the first page as it is shown (its rotation applied)
    std::string text;
};

PdfFacts ReadPdf(const std::string& pdf) {
    PdfFacts facts;
    const std::string unix = qv::e2e::UnixPath(pdf);
    const std::string info = LinuxOutput("pdfinfo '" + unix + "'");
    const size_t pages = info.find("Pages:");
    if (pages != std::string::npos) facts.pages = std::atoi(info.c_str() + pages + 6);
    const size_t size = info.find("Page size:");
    if (size != std::string::npos) {
        double w = 0, h = 0;
        std::sscanf(info.c_str() + size + 10, " %lf x %lf", &w, &h);
        facts.width = static_cast<int>(w);
        facts.height = static_cast<int>(h);
    }
    // A landscape page may be portrait paper turned a quarter.
    const size_t rotation = info.find("Page rot:");
    if (rotation != std::string::npos && std::atoi(info.c_str() + rotation + 9) % 180 == 90)
        std::swap(facts.width, facts.height);
    facts.text = LinuxOutput("pdftotext -raw '" + unix + "' -");
    return facts;
}

// Words: runs of ASCII letters and digits. Every other byte separates, in the viewer's
// code page and in pdftotext's UTF-8 alike, so both sides split the same way.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::string w;
    for (unsigned char c : text) {
        if (std::isalnum(c) && c < 0x80) {
            w += static_cast<char>(c);
        } else if (!w.empty()) {
            words.push_back(std::move(w));
            w.clear();
        }
    }
    if (!w.empty()) words.push_back(std::move(w));
    return words;
}

// How many of `expected`, from its start, stand in `printed` in the same order (other
// words, the headers' and footers', may come between).
size_t InOrder(const std::vector<std::string>& expected, const std::vector<std::string>& printed) {
    size_t k = 0;
    for (size_t j = 0; j < printed.size() && k < expected.size(); ++j)
        if (printed[j] == expected[k]) ++k;
    return k;
}

std::string LongHtml(const std::string& tag, int paragraphs) {
    std::string html = "<html><head><title>qvrender " + tag + "</title></head><body>";
    for (int i = 1; i <= paragraphs; ++i)
        html += "<p>" + tag + "word" + std::to_string(i) + " stands in paragraph " + std::to_string(i) +
                " of the printed document.</p>";
    return html + "</body></html>";
}

std::string LongText(const std::string& tag, int lines) {
    std::string text;
    for (int i = 1; i <= lines; ++i) text += tag + "line" + std::to_string(i) + " of the plain text file\r\n";
    return text;
}

// The folder a Pellim process writes its page files into.
std::string PageFolderOf(DWORD process) {
    char temp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, temp);
    return std::string(temp) + "Quorvale-" + std::to_string(process);
}

// Runs Pellim with `parameters` to its end; false when it had not ended after a minute.
// A program that printed leaves no page files behind.
bool PrintUnattended(const std::vector<std::string>& parameters, DWORD& exitCode) {
    PellimProcess p(parameters);
    if (!p.WaitForExit(90000)) return false;
    exitCode = p.ExitCode();
    EXPECT_EQ(::GetFileAttributesA(PageFolderOf(p.Id()).c_str()), INVALID_FILE_ATTRIBUTES);
    return true;
}

class PrintE2E : public testing::Test {
protected:
    void SetUp() override {
        ::CreateDirectoryA(PdfFolder().c_str(), nullptr);  // cups-pdf makes it with its first job
        before_ = PdfsIn(PdfFolder());
    }
    void TearDown() override {
        for (const auto& f : PdfsIn(PdfFolder()))
            if (!before_.count(f) && OfThisTest(f, {"qvrender_", "qv_print_", "Quorvale_User_Manual"}))
                ::DeleteFileA(f.c_str());
    }
    std::set<std::string> before_;
};

TEST_F(PrintE2E, TwoFilesOnTheCommandLineGiveExactlyTwoJobsWithTheirText) {
    TempFile html("qv_print_a.htm", LongHtml("alpha", 150));
    TempFile text("qv_print_b.txt", LongText("beta", 200));
    DWORD code = 0;
    ASSERT_TRUE(PrintUnattended({"-P", html.Path(), text.Path()}, code));
    EXPECT_EQ(code, 0u);
    const auto pdfs = NewPdfs(before_, {"qvrender_alpha", "qv_print_b"}, 60000);
    ASSERT_EQ(pdfs.size(), 2u);
    int alpha = 0, beta = 0;
    for (const auto& pdf : pdfs) {
        PdfFacts facts = ReadPdf(pdf);
        EXPECT_GE(facts.pages, 2) << pdf;
        EXPECT_LT(facts.width, facts.height) << "normal style prints on portrait paper";
        const auto words = Words(facts.text);
        if (std::count(words.begin(), words.end(), "alphaword1")) {
            ++alpha;
            std::vector<std::string> expected;
            for (int i = 1; i <= 150; ++i) expected.push_back("alphaword" + std::to_string(i));
            std::vector<std::string> found;
            for (const auto& w : words)
                if (w.rfind("alphaword", 0) == 0) found.push_back(w);
            EXPECT_EQ(found, expected);
        }
        if (std::count(words.begin(), words.end(), "betaline1")) {
            ++beta;
            std::vector<std::string> expected;
            for (int i = 1; i <= 200; ++i) expected.push_back("betaline" + std::to_string(i));
            std::vector<std::string> found;
            for (const auto& w : words)
                if (w.rfind("betaline", 0) == 0) found.push_back(w);
            EXPECT_EQ(found, expected);
        }
    }
    EXPECT_EQ(alpha, 1);
    EXPECT_EQ(beta, 1);
}

TEST_F(PrintE2E, AMissingFileIsSkippedCountedAndNeverReprintsThePreviousOne) {
    TempFile html("qv_print_c.htm", LongHtml("gamma", 20));
    char temp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, temp);
    const std::string missing = std::string(temp) + "qv_print_no_such_file.htm";
    DWORD code = 0;
    ASSERT_TRUE(PrintUnattended({"-P", html.Path(), missing, missing}, code));
    EXPECT_EQ(code, 2u) << "the exit code counts the files that did not print";
    const auto pdfs = NewPdfs(before_, {"qvrender_gamma", "qv_print_no_such_file"}, 60000);
    ASSERT_EQ(pdfs.size(), 1u);
    EXPECT_NE(ReadPdf(pdfs.front()).text.find("gammaword20"), std::string::npos);
}

TEST_F(PrintE2E, BookletStylePrintsEveryPageOnLandscapeSheets) {
    TempFile html("qv_print_d.htm", LongHtml("delta", 150));
    DWORD code = 0;
    ASSERT_TRUE(PrintUnattended({"-B", "-P", html.Path()}, code));
    EXPECT_EQ(code, 0u);
    const auto pdfs = NewPdfs(before_, {"qvrender_delta"}, 60000);
    ASSERT_FALSE(pdfs.empty());
    std::set<std::string> printed;
    for (const auto& pdf : pdfs) {
        PdfFacts facts = ReadPdf(pdf);
        EXPECT_GT(facts.width, facts.height) << "booklet sheets are landscape";
        for (const auto& w : Words(facts.text))
            if (w.rfind("deltaword", 0) == 0) printed.insert(w);
    }
    EXPECT_EQ(printed.size(), 150u) << "every paragraph is on some sheet";
}

// The menu commands as a user meets them: the setup dialog first (Cancel ends the command),
// then the preview, or every page printed at once.
TEST_F(PrintE2E, TheMenusGoThroughTheSetupDialogToThePreviewOrTheJob) {
    TempFile html("qv_print_menu.htm", LongHtml("menu", 90));
    PellimProcess p({html.Path()});
    ASSERT_TRUE(p.WaitForMainWindow(30000));
    ASSERT_TRUE(WaitUntil([&] { return p.StatusText() == html.Path(); }, 20000)) << p.StatusText();
    auto command = [&](int id) { ::PostMessageA(p.MainWindow(), WM_COMMAND, MAKEWPARAM(id, 0), 0); };
    auto click = [&](HWND dialog, int id) {
        ::PostMessageA(PellimProcess::Descendant(dialog, id), BM_CLICK, 0, 0);
        return WaitUntil([&] { return !::IsWindow(dialog) || !::IsWindowVisible(dialog); }, 20000);
    };

    command(ids::menuPrint);
    HWND setup = p.WaitForWindow("TPrintSetup", 10000);
    ASSERT_TRUE(setup);
    ASSERT_TRUE(click(setup, IDCANCEL));
    EXPECT_FALSE(p.WaitForWindow("TfrmDraw", 1500)) << "a cancelled setup went on";

    command(ids::menuPrintPreview);
    setup = p.WaitForWindow("TPrintSetup", 10000);
    ASSERT_TRUE(setup);
    ASSERT_TRUE(click(setup, IDOK));
    HWND preview = p.WaitForWindow("TfrmDraw", 30000);
    ASSERT_TRUE(preview) << "no preview after the setup";
    ::PostMessageA(preview, WM_CLOSE, 0, 0);
    // The command has ended when the preview is gone and the main window takes input again.
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(preview) && ::IsWindowEnabled(p.MainWindow()); }, 10000));
    EXPECT_TRUE(p.MessageBoxes().empty());

    command(ids::menuPrint);
    setup = p.WaitForWindow("TPrintSetup", 10000);
    ASSERT_TRUE(setup);
    ASSERT_TRUE(click(setup, IDOK));
    // File > Print prints every page at once; the print options belong to the preview.
    const auto pdfs = NewPdfs(before_, {"qvrender_menu"}, 60000);
    ASSERT_EQ(pdfs.size(), 1u) << "the preview printed, or the job did not";
    const PdfFacts facts = ReadPdf(pdfs.front());
    EXPECT_GE(facts.pages, 2);
    const auto words = Words(facts.text);
    EXPECT_EQ(std::count(words.begin(), words.end(), "menuword90"), 1);
    p.Close();
}

// While pages render the status line counts them, and it shows the file again when the
// render ends; Esc during a render stops it, and no preview opens.
TEST_F(PrintE2E, TheStatusLineCountsRenderedPagesAndEscStopsTheRender) {
    TempFile html("qv_print_progress.htm", LongHtml("progress", 20000));
    PellimProcess p({html.Path()});
    ASSERT_TRUE(p.WaitForMainWindow(30000));
    ASSERT_TRUE(WaitUntil([&] { return p.StatusText() == html.Path(); }, 60000)) << p.StatusText();
    auto command = [&](int id) { ::PostMessageA(p.MainWindow(), WM_COMMAND, MAKEWPARAM(id, 0), 0); };
    auto pressOk = [&] {
        HWND setup = p.WaitForWindow("TPrintSetup", 10000);
        if (!setup) return false;
        ::PostMessageA(PellimProcess::Descendant(setup, IDOK), BM_CLICK, 0, 0);
        return true;
    };
    auto renderingPage = [&] {
        const std::string text = p.StatusText();
        const std::string prefix = "Rendering page ";
        return text.rfind(prefix, 0) == 0 ? std::atoi(text.c_str() + prefix.size()) : 0;
    };

    command(ids::menuPrintPreview);
    ASSERT_TRUE(pressOk());
    int first = 0, last = 0;
    HWND preview = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            if (const int n = renderingPage()) {
                if (!first) first = n;
                last = std::max(last, n);
            }
            preview = p.WaitForWindow("TfrmDraw", 1);
            return preview != nullptr;
        },
        120000));
    EXPECT_GT(first, 0) << "no progress was shown";
    EXPECT_GT(last, first) << "the progress did not move";
    EXPECT_EQ(p.StatusText(), html.Path());
    ::PostMessageA(preview, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(preview) && ::IsWindowEnabled(p.MainWindow()); }, 10000));

    command(ids::menuPrintPreview);
    ASSERT_TRUE(pressOk());
    ASSERT_TRUE(WaitUntil([&] { return renderingPage() > 0; }, 60000)) << p.StatusText();
    ::PostMessageA(p.MainWindow(), WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_TRUE(WaitUntil([&] { return p.StatusText() == html.Path(); }, 60000)) << p.StatusText();
    EXPECT_FALSE(p.WaitForWindow("TfrmDraw", 3000)) << "a stopped render opened its preview";
    EXPECT_TRUE(p.MessageBoxes().empty());
    p.Close();
}

// A frame set prints the frame that has the focus, the first one when none was chosen,
// and nothing of the others.
TEST_F(PrintE2E, AFrameSetPrintsItsFocusedFrame) {
    TempFile left("qv_print_left.htm",
                  "<html><head><title>qvrender left</title></head><body><p>etaleft1 "
                  "in the first frame.</p></body></html>");
    TempFile right("qv_print_right.htm", "<html><body><p>etaright1 in the second frame.</p></body></html>");
    TempFile set("qv_print_set.htm",
                 "<html><head><title>qvrender frames</title></head><frameset cols=\"50%,50%\"><frame "
                 "src=\"qv_print_left.htm\"><frame src=\"qv_print_right.htm\"></frameset></html>");
    DWORD code = 0;
    ASSERT_TRUE(PrintUnattended({"-P", set.Path()}, code));
    EXPECT_EQ(code, 0u);
    const auto pdfs = NewPdfs(before_, {"qvrender_left", "qvrender_frames", "qv_print_"}, 60000);
    ASSERT_EQ(pdfs.size(), 1u);
    const auto words = Words(ReadPdf(pdfs.front()).text);
    EXPECT_EQ(std::count(words.begin(), words.end(), "etaleft1"), 1);
    EXPECT_EQ(std::count(words.begin(), words.end(), "etaright1"), 0);
}

// Rich text prints through the rich-edit control where it can lay out a printer page, and
// where it cannot (Wine's control) its text through a viewer's page files; either way
// every word is printed, in order. The job has no title: it is found by its text.
TEST_F(PrintE2E, RichTextPrintsEveryWordInOrder) {
    TempFile rtf("qv_print_f.rtf",
                 "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 zetaword1 opens the document.\\par "
                 "{\\b zetaword2} is bold.\\par zetaword3 closes it.\\par}");
    DWORD code = 0;
    ASSERT_TRUE(PrintUnattended({"-P", rtf.Path()}, code));
    EXPECT_EQ(code, 0u);
    std::vector<std::string> ours;
    for (const auto& pdf : NewPdfs(before_, {}, 30000)) {
        const auto words = Words(ReadPdf(pdf).text);
        if (std::count(words.begin(), words.end(), "zetaword1")) {
            ours.push_back(pdf);
            EXPECT_EQ(InOrder({"zetaword1", "opens", "zetaword2", "bold", "zetaword3", "closes"}, words), 6u);
        }
    }
    EXPECT_EQ(ours.size(), 1u);
    for (const auto& pdf : ours) ::DeleteFileA(pdf.c_str());
}

// Every word the viewer's own select-all gives is in the printout, in the same order.
TEST_F(PrintE2E, ThePrintoutHoldsEveryWordOfTheDocumentInOrder) {
    TempFile text("qv_print_e.txt", LongText("epsilon", 120));
    const std::string manual = std::string(QV_MANUAL);
    ASSERT_TRUE(qv::FileExists(manual));
    for (const std::string& file : {manual, text.Path()}) {
        SCOPED_TRACE(file);
        std::string copied;
        {
            PellimProcess p;
            ASSERT_TRUE(p.WaitForMainWindow(30000));
            SendOpenFile(p.MainWindow(), file);
            ASSERT_TRUE(WaitUntil([&] { return p.StatusText() == file; }, 20000)) << p.StatusText();
            HWND viewer = FindByClass(p.PageWindow("HTML"), "QuorvaleHTMLViewer");
            ASSERT_TRUE(viewer);
            EmptyTheClipboard();
            DWORD_PTR ignored = 0;
            ::SendMessageTimeoutA(viewer, EM_SETSEL, 0, -1, SMTO_ABORTIFHUNG, 20000, &ignored);
            ::SendMessageTimeoutA(viewer, WM_COPY, 0, 0, SMTO_ABORTIFHUNG, 20000, &ignored);
            copied = ClipboardText();
            p.Close();
        }
        const auto expected = Words(copied);
        ASSERT_GT(expected.size(), 100u);
        const auto before = PdfsIn(PdfFolder());
        DWORD code = 0;
        ASSERT_TRUE(PrintUnattended({"-P", file}, code));
        EXPECT_EQ(code, 0u);
        const auto pdfs = NewPdfs(before, {"Quorvale_User_Manual", "qv_print_e"}, 60000);
        ASSERT_EQ(pdfs.size(), 1u);
        const auto printed = Words(ReadPdf(pdfs.front()).text);
        const size_t matched = InOrder(expected, printed);
        std::string around;
        for (size_t i = matched >= 8 ? matched - 8 : 0; i < std::min(expected.size(), matched + 8); ++i)
            around += (i == matched ? "[" + expected[i] + "]" : expected[i]) + " ";
        EXPECT_EQ(matched, expected.size()) << "the first word not found in order, in the copy: " << around;
    }
}

// The stored "Shrink to page width" choice for the Pellim processes of one test; the
// value is removed again afterwards, as it was absent before.
class ShrinkChoice {
public:
    explicit ShrinkChoice(bool on) {
        HKEY key = nullptr;
        if (::RegCreateKeyExA(HKEY_CURRENT_USER, "ZorarIro.Ini\\Printer", 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                              nullptr) != ERROR_SUCCESS)
            return;
        key_ = key;
        const char* value = on ? "1" : "0";
        ::RegSetValueExA(key_, "ShrinkToWidth", 0, REG_SZ, reinterpret_cast<const BYTE*>(value), 2);
    }
    ~ShrinkChoice() {
        if (!key_) return;
        ::RegDeleteValueA(key_, "ShrinkToWidth");
        ::RegCloseKey(key_);
    }
    ShrinkChoice(const ShrinkChoice&) = delete;
    ShrinkChoice& operator=(const ShrinkChoice&) = delete;
    bool Set() const { return key_ != nullptr; }

private:
    HKEY key_ = nullptr;
};

struct PlacedWord {
    std::string text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    double pageWidth = 0, pageHeight = 0;
    bool Inside() const { return xMin >= 0 && yMin >= 0 && xMax <= pageWidth && yMax <= pageHeight; }
};

// Every word of the PDF with its box and its page's size (pdftotext -bbox).
std::vector<PlacedWord> PlacedWords(const std::string& pdf) {
    const std::string xml = LinuxOutput("pdftotext -bbox '" + qv::e2e::UnixPath(pdf) + "' -");
    std::vector<PlacedWord> words;
    double width = 0, height = 0;
    for (size_t at = 0; (at = xml.find('<', at)) != std::string::npos; ++at) {
        if (xml.compare(at, 6, "<page ") == 0) {
            std::sscanf(xml.c_str() + at, "<page width=\"%lf\" height=\"%lf\"", &width, &height);
        } else if (xml.compare(at, 6, "<word ") == 0) {
            PlacedWord w;
            w.pageWidth = width;
            w.pageHeight = height;
            std::sscanf(xml.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &w.xMin,
                        &w.yMin, &w.xMax, &w.yMax);
            const size_t open = xml.find('>', at), close = xml.find("</word>", at);
            if (open == std::string::npos || close == std::string::npos || close < open) break;
            w.text = xml.substr(open + 1, close - open - 1);
            words.push_back(std::move(w));
        }
    }
    return words;
}

// A table far wider than the page, of words that cannot wrap: shrunk, every word is
// printed inside the page; left as it is (the default), the table is cut at the edge.
TEST_F(PrintE2E, ShrinkToPageWidthPrintsAWideTableInsideThePage) {
    std::string html = "<html><head><title>qvrender shrink</title></head><body><table border=1>";
    std::set<std::string> cells;
    for (int row = 1; row <= 3; ++row) {
        html += "<tr>";
        for (int column = 1; column <= 14; ++column) {
            const std::string word = "shrinkR" + std::to_string(row) + "C" + std::to_string(column) + "cell";
            cells.insert(word);
            html += "<td>" + word + "</td>";
        }
        html += "</tr>";
    }
    TempFile file("qv_print_wide.htm", html + "</table><p>shrinkafter the table</p></body></html>");
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "shrunk" : "as it is");
        ShrinkChoice choice(on);
        ASSERT_TRUE(choice.Set());
        const auto before = PdfsIn(PdfFolder());
        DWORD code = 0;
        ASSERT_TRUE(PrintUnattended({"-P", file.Path()}, code));
        EXPECT_EQ(code, 0u);
        const auto pdfs = NewPdfs(before, {"qvrender_shrink"}, 60000);
        ASSERT_EQ(pdfs.size(), 1u);
        const auto words = PlacedWords(pdfs.front());
        std::set<std::string> inside;
        for (const PlacedWord& w : words) {
            if (w.Inside()) inside.insert(w.text);
            else if (on)
                ADD_FAILURE() << w.text << " at " << w.xMin << "," << w.yMin << "-" << w.xMax << "," << w.yMax
                              << " is outside the page of " << w.pageWidth << "x" << w.pageHeight;
        }
        std::set<std::string> cellsInside;
        for (const auto& w : inside)
            if (cells.count(w)) cellsInside.insert(w);
        if (on) {
            EXPECT_EQ(cellsInside, cells) << "every cell printed whole on the page";
            EXPECT_TRUE(inside.count("shrinkafter"));
        } else {
            EXPECT_LT(cellsInside.size(), cells.size()) << "without the option the table reaches past the page";
            EXPECT_TRUE(inside.count("shrinkR1C1cell"));
        }
    }
}

}  // namespace
