// The print job on the test bed's PDF queue: page files written here are printed, and the
// PDFs that come out are read back for their page count, the order of their text (each
// fixture page says "PAGE <n>"), the header and footer texts, and the shape of the square
// each page carries.
#include "print/print_job.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "find_control.h"
#include "modal_driver.h"
#include "page_fixture.h"
#include "pdf_output.h"
#include "print/options_dialog.h"
#include "print/preview_window.h"
#include "print/print_status.h"
#include "print/turn_over_dialog.h"
#include "win/application.h"
#include "win/current_printer.h"

namespace qv::print {
namespace {

using testing::DefaultPrinter;
using testing::PageFiles;

// Letters and digits only: the printer driver sets "-" as a soft hyphen, which the PDF's
// text then holds in its place.
std::string JobTitle(const std::string& what) { return "qvjob" + std::to_string(::GetCurrentProcessId()) + what; }

// The texts of the pages of a PDF, one entry a page.
std::vector<std::string> PageTexts(const std::string& pdf) {
    std::vector<std::string> texts;
    const int pages = testing::PdfPageCount(pdf);
    for (int p = 1; p <= pages; ++p) texts.push_back(testing::PdfText(pdf, p));
    return texts;
}

// Whether the words stand in the text in this order.
bool InOrder(const std::string& text, const std::vector<std::string>& words) {
    std::size_t at = 0;
    for (const auto& w : words) {
        at = text.find(w, at);
        if (at == std::string::npos) return false;
        at += w.size();
    }
    return true;
}

void ExpectSquare(const std::string& pdf, int page) {
    const testing::DarkRuns runs = testing::LongestDarkRuns(pdf, page);
    ASSERT_GT(runs.horizontal, 20) << "no square on page " << page;
    EXPECT_NEAR(static_cast<double>(runs.horizontal) / runs.vertical, 1.0, 0.04)
        << "page " << page << ": " << runs.horizontal << " x " << runs.vertical;
}

class PrintJobTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { qv::win::Application::Instance().Initialize(); }
    void SetUp() override {
        if (DefaultPrinter().Name().empty()) GTEST_SKIP() << "the test bed has no default printer";
        owner.CreateTopLevel("owner", 0, 0, 400, 300);
        headerSettings.WriteString("Quorvale", "HeadLeft", "Doc: @Document");
        headerSettings.WriteString("Quorvale", "HeadRight", "");
        headerSettings.WriteString("Quorvale", "FootLeft", "Footer @PAGE of @PAGETOT");
        headerSettings.WriteString("Quorvale", "FootRight", "");
    }
    // The PDFs of this test's jobs go when it ends, however it ends.
    void TearDown() override {
        for (const auto& title : titles_) testing::RemovePdfs(title);
    }
    HeaderFooterSource Headers() { return {&headerSettings, "Quorvale"}; }
    std::string Title(const std::string& what) {
        titles_.push_back(JobTitle(what));
        testing::RemovePdfs(titles_.back());
        return titles_.back();
    }

    qv::win::Form owner;
    qv::MemorySettingsStore headerSettings;

private:
    std::vector<std::string> titles_;
};

TEST_F(PrintJobTest, NormalOrderOnePageToASheetWithHeadersAndFooters) {
    const std::string title = Title("normal");
    PageFiles files("QVN", 3, title);
    DefaultPrinter printer;
    PrintJob job(printer, files.Pages(), Headers(), owner.Handle(), false);
    ASSERT_EQ(job.PrintNormal({1, 2, 3}), PrintOutcome::Printed) << job.Error();
    const auto pdfs = testing::WaitForPdfs(title, 1);
    ASSERT_EQ(pdfs.size(), 1u);
    const auto pages = PageTexts(pdfs[0]);
    ASSERT_EQ(pages.size(), 3u);
    for (int p = 1; p <= 3; ++p) {
        const std::string n = std::to_string(p);
        EXPECT_TRUE(InOrder(pages[p - 1], {"Doc:", title, "PAGE " + n, "Footer " + n + " of 3"})) << pages[p - 1];
        ExpectSquare(pdfs[0], p);
    }
}

TEST_F(PrintJobTest, ASelectionPrintsOnlyItsPagesAndRqtocPagesCarryNoHeaders) {
    const std::string title = Title("selection");
    PageFiles files("QVR", 5, title);
    // The job is named for page 1; pages of a document titled "RQTOC" carry no headers.
    files.Rewrite(2, "RQTOC");
    files.Rewrite(5, "RQTOC");
    DefaultPrinter printer;
    PrintJob job(printer, files.Pages(), Headers(), owner.Handle(), false);
    ASSERT_EQ(job.PrintNormal({1, 2, 5}), PrintOutcome::Printed) << job.Error();
    const auto pdfs = testing::WaitForPdfs(title, 1);
    ASSERT_EQ(pdfs.size(), 1u);
    const auto pages = PageTexts(pdfs[0]);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_TRUE(InOrder(pages[0], {"Doc:", title, "PAGE 1", "Footer 1 of 5"})) << pages[0];
    EXPECT_EQ(pages[1], "PAGE 2");
    EXPECT_EQ(pages[2], "PAGE 5");
}

struct BookletRun {
    std::vector<std::string> fields;  // Edit1 .. Edit8 of the prompt, when it was shown
    PrintOutcome outcome = PrintOutcome::Failed;
};

// Prints a booklet; the prompt answers `goOn` after its fields are read; abortAfter > 0
// presses Abort on the status window once that many sheet sides are done.
BookletRun PrintBooklet(const RenderedPages& pages, HWND owner, HeaderFooterSource headers, bool goOn,
                        int abortAfter = 0) {
    DefaultPrinter landscape(true);
    PrintJob job(landscape, pages, headers, owner, false);
    BookletRun run;
    job.ShowTurnOver = [&](TFlipOver& prompt) {
        for (const auto& edit : prompt.Edits) run.fields.push_back(edit->Text());
        auto result = qv::test::RunModal(prompt, {[&] {
                                             HWND button = qv::win::testing::FindControlById(
                                                 prompt.Handle(), goOn ? TFlipOver::kButton1 : TFlipOver::kCancel);
                                             ::SendMessageA(button, BM_CLICK, 0, 0);
                                         }});
        return result == qv::win::ModalResult::Ok;
    };
    int sides = 0;
    job.OnSheetSide = [&](TPrintDialog1& status) {
        if (++sides == abortAfter) ::SendMessageA(status.CancelBtn->Handle(), BM_CLICK, 0, 0);
    };
    run.outcome = job.PrintBooklet();
    return run;
}

TEST_F(PrintJobTest, BookletInTwoPassesWithTheTurnOverPrompt) {
    const std::string title = Title("booklet");
    PageFiles files("QVB", 5, title);
    const BookletRun run = PrintBooklet(files.Pages(), owner.Handle(), Headers(), true);
    ASSERT_EQ(run.outcome, PrintOutcome::Printed);
    // 5 pages on 2 sheets: next 2 | (7) and 4 | 5, on the back of (8) | 1 and (6) | 3.
    EXPECT_EQ(run.fields, (std::vector<std::string>{"2", "", "4", "5", "", "1", "", "3"}));
    const auto pdfs = testing::WaitForPdfs(title, 2);
    ASSERT_EQ(pdfs.size(), 2u);
    const auto outer = PageTexts(pdfs[0]), inner = PageTexts(pdfs[1]);
    ASSERT_EQ(outer.size(), 2u);
    ASSERT_EQ(inner.size(), 2u);
    EXPECT_TRUE(InOrder(outer[0], {"PAGE 1", "Footer 1 of 5"})) << outer[0];
    EXPECT_EQ(outer[0].find("PAGE 8"), std::string::npos);
    EXPECT_TRUE(InOrder(outer[1], {"PAGE 3"})) << outer[1];
    EXPECT_TRUE(InOrder(inner[0], {"PAGE 2"})) << inner[0];
    EXPECT_TRUE(InOrder(inner[1], {"PAGE 4", "PAGE 5"})) << inner[1];
    // Two half-page pictures to a landscape side, each still square.
    ExpectSquare(pdfs[1], 2);
}

// The page numbers a printed side holds, left to right: the "PAGE n" of each picture.
std::vector<int> PagesOnSide(const std::string& text) {
    std::vector<int> pages;
    for (std::size_t at = text.find("PAGE "); at != std::string::npos; at = text.find("PAGE ", at + 5))
        pages.push_back(std::atoi(text.c_str() + at + 5));
    return pages;
}

// The preview's sheet sides, paged through with its button, against the PDFs of the same
// pages printed: side 2k is the first pass's k-th side, side 2k+1 the back of it.
TEST_F(PrintJobTest, TheBookletPreviewShowsTheSidesAsTheyPrint) {
    const std::string title = Title("sheets");
    PageFiles files("QVC", 6, title);
    ASSERT_EQ(PrintBooklet(files.Pages(), owner.Handle(), Headers(), true).outcome, PrintOutcome::Printed);
    const auto pdfs = testing::WaitForPdfs(title, 2);
    ASSERT_EQ(pdfs.size(), 2u);
    const auto outer = PageTexts(pdfs[0]), inner = PageTexts(pdfs[1]);
    ASSERT_EQ(outer.size(), inner.size());
    std::vector<std::vector<int>> printed;
    for (std::size_t k = 0; k < outer.size(); ++k) {
        printed.push_back(PagesOnSide(outer[k]));
        printed.push_back(PagesOnSide(inner[k]));
    }

    PreviewSettings settings;
    settings.printStyle = "Booklet";
    DefaultPrinter printer;
    settings.printer = &printer;
    auto form = TfrmDraw::Create(owner.Handle(), files.Pages(), settings, true);
    ASSERT_TRUE(form);
    form->SheetSidesClick();
    HWND next = qv::win::testing::FindControlById(form->Handle(), TfrmDraw::kNextPage);
    std::vector<std::vector<int>> shown;
    std::vector<std::function<void()>> steps;
    auto note = [&] {
        std::vector<int> side;
        for (int page : {form->LeftSheetPage(), form->RightSheetPage()})
            if (page > 0) side.push_back(page);
        shown.push_back(side);
    };
    for (std::size_t side = 0; side < printed.size(); ++side)
        steps.push_back([&] { note(), ::SendMessageA(next, BM_CLICK, 0, 0); });
    steps.push_back([&] { note(), form->SetModalResult(qv::win::ModalResult::Ok); });
    EXPECT_EQ(qv::test::RunModal(*form, steps), qv::win::ModalResult::Ok);
    EXPECT_EQ(form->SideCount(), static_cast<int>(printed.size()));
    printed.push_back(printed.back());  // Next on the last side stays there
    EXPECT_EQ(shown, printed);
    // 6 pages: (8) | 1, 2 | (7), 6 | 3, 4 | 5.
    EXPECT_EQ(printed.front(), std::vector<int>{1});
}

TEST_F(PrintJobTest, AbortInTheFirstPassAsksNothingAndPrintsNothingMore) {
    const std::string aborted = Title("aborted"), cancelled = Title("cancelled");
    {
        PageFiles files("QVA", 12, aborted);
        const BookletRun run = PrintBooklet(files.Pages(), owner.Handle(), Headers(), true, 1);
        EXPECT_EQ(run.outcome, PrintOutcome::Cancelled);
        EXPECT_TRUE(run.fields.empty()) << "the turn-over prompt was shown after an abort";
    }
    {
        // Cancel in the prompt: the first pass is printed, the second never begins.
        PageFiles files("QVC", 4, cancelled);
        const BookletRun run = PrintBooklet(files.Pages(), owner.Handle(), Headers(), false);
        EXPECT_EQ(run.outcome, PrintOutcome::Cancelled);
        EXPECT_EQ(run.fields, (std::vector<std::string>{"2", "3", "", "", "4", "1", "", ""}));
    }
    // The queue prints in order: once the later job is out, the aborted one would be too.
    const auto pdfs = testing::WaitForPdfs(cancelled, 1);
    ASSERT_EQ(pdfs.size(), 1u);
    EXPECT_EQ(testing::PdfPageCount(pdfs[0]), 1);
    EXPECT_TRUE(testing::WaitForPdfs(aborted, 0, 0).empty());
    ::Sleep(3000);
    EXPECT_EQ(testing::WaitForPdfs(cancelled, 0, 0).size(), 1u) << "a second pass followed Cancel";
}

TEST_F(PrintJobTest, TheOptionsDialogsRangeParityAndCopiesFromThePreview) {
    const std::string title = Title("copies");
    PageFiles files("QVO", 6, title);
    DefaultPrinter printer;
    PreviewSettings settings;
    settings.printStyle = "Normal";
    settings.headers = Headers();
    settings.printer = &printer;
    auto preview = TfrmDraw::Create(owner.Handle(), files.Pages(), settings, true);
    ASSERT_TRUE(preview);
    std::vector<std::string> messages;
    preview->ShowMessage = [&](const std::string& m) { messages.push_back(m); };
    int shown = 0;
    preview->ShowOptions = [&](TAddition& dialog) {
        if (shown++ > 0) return qv::win::ModalResult::Cancel;
        return qv::test::RunModal(dialog, {[&] {
                                      ::SendMessageA(dialog.Range->Handle(), BM_CLICK, 0, 0);
                                      dialog.Edit1->SetText("5,1-3,6");
                                      dialog.ComboBox1->SetItemIndex(1);  // odd pages
                                      dialog.Copies->SetText("2");
                                      ::SendMessageA(dialog.Print->Handle(), BM_CLICK, 0, 0);
                                  }});
    };
    preview->AdditionalClick();
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(shown, 2);  // shown again after printing, then closed
    EXPECT_TRUE(preview->PrintedAny());
    const auto pdfs = testing::WaitForPdfs(title, 2);
    ASSERT_EQ(pdfs.size(), 2u);  // one job a copy
    for (const auto& pdf : pdfs) {
        const auto pages = PageTexts(pdf);
        ASSERT_EQ(pages.size(), 3u);
        EXPECT_TRUE(InOrder(pages[0], {"PAGE 1", "Footer 1 of 6"})) << pages[0];
        EXPECT_TRUE(InOrder(pages[1], {"PAGE 3", "Footer 3 of 6"})) << pages[1];
        EXPECT_TRUE(InOrder(pages[2], {"PAGE 5", "Footer 5 of 6"})) << pages[2];
    }
}

TEST_F(PrintJobTest, UnattendedPrintingThroughTheCurrentPrinterWithTheDesignedHeaders) {
    const std::string normal = Title("unattendednormal"), booklet = Title("unattendedbooklet");
    qv::MemorySettingsStore print, program;
    const char* names[] = {"HeadLeft", "HeadRight", "FootLeft", "FootRight"};
    for (int i = 0; i < 4; ++i) program.WriteString("Quorvale", names[i], TOptions::kDesignedTexts[i]);
    auto& printer = qv::win::CurrentPrinter::Instance();
    ASSERT_TRUE(printer.Available());
    {
        PageFiles files("QVU", 2, normal);
        print.WriteString("Printer", "PrintStyle", "Normal");
        printer.SetLandscape(false);
        EXPECT_EQ(RunPrintPreview(owner.Handle(), files.Pages(), PreviewAction::Print, true, print, program),
                  PrintOutcome::Printed);
    }
    {
        // No prompt between the passes when nobody is there to turn the stack.
        PageFiles files("QVW", 3, booklet);
        print.WriteString("Printer", "PrintStyle", "Booklet");
        printer.SetLandscape(true);
        EXPECT_EQ(RunPrintPreview(owner.Handle(), files.Pages(), PreviewAction::Print, true, print, program),
                  PrintOutcome::Printed);
        printer.SetLandscape(false);
        RenderedPages none = files.Pages();
        none.count = 0;
        EXPECT_EQ(RunPrintPreview(owner.Handle(), none, PreviewAction::Print, true, print, program),
                  PrintOutcome::NothingToPrint);
    }
    const auto pdfs = testing::WaitForPdfs(normal, 1);
    ASSERT_EQ(pdfs.size(), 1u);
    const auto pages = PageTexts(pdfs[0]);
    ASSERT_EQ(pages.size(), 2u);
    // Page 1 is odd: "FootRight" (the document) at the left, "FootLeft" at the right.
    EXPECT_TRUE(InOrder(pages[0], {"Date:", "Time:", "PAGE 1", normal, "Page: 1 of 2"})) << pages[0];
    EXPECT_TRUE(InOrder(pages[1], {"Date:", "Time:", "PAGE 2", "Page: 2 of 2", normal})) << pages[1];
    EXPECT_EQ(pages[0].find('@'), std::string::npos) << pages[0];
    const auto passes = testing::WaitForPdfs(booklet, 2);
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_TRUE(InOrder(testing::PdfText(passes[0]), {"PAGE 1"}));
    EXPECT_TRUE(InOrder(testing::PdfText(passes[1]), {"PAGE 2", "PAGE 3"}));
}

TEST_F(PrintJobTest, PagesThatCannotPrintStartNoJobAndAPrinterThatCannotOpenFails) {
    PageFiles files("QVE", 2, Title("errors"));
    DefaultPrinter printer;
    PrintJob none(printer, files.Pages(), Headers(), owner.Handle(), true);
    EXPECT_EQ(none.PrintNormal({}), PrintOutcome::NothingToPrint);
    EXPECT_EQ(none.PrintNormal({3, 4}), PrintOutcome::NothingToPrint);  // beyond the render's count
    testing::MissingPrinter missing;
    PrintJob failing(missing, files.Pages(), Headers(), owner.Handle(), true);
    EXPECT_EQ(failing.PrintNormal({1, 2}), PrintOutcome::Failed);
    EXPECT_EQ(failing.Error(), kPrinterNotReady);
    EXPECT_EQ(failing.PrintBooklet(), PrintOutcome::Failed);
    // No status window is left behind by any of these exits.
    EXPECT_EQ(::FindWindowA(TPrintDialog1::kClassName, nullptr), nullptr);
}

}  // namespace
}  // namespace qv::print
