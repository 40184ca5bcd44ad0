// The print preview TfrmDraw: the page files of one render, one or two sheets at a time in
// a scrolling box, zoomed by a list of percentages or fitted to the box, with paging, the
// print options dialog and Close.
//
// Owns: its controls, the two sheet windows and the scroll box; the page files are read
// afresh at every paint. Borrows the printer and the settings it was given. The page
// count is the renderer's; it never looks for files beyond it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "print/core/booklet.h"
#include "print/core/preview_layout.h"
#include "print/page_choice_dialog.h"
#include "print/print_job.h"
#include "win/bars.h"
#include "win/controls.h"
#include "win/form.h"

namespace qv::print {

// What the preview reads of the print settings and the program's, and where it prints.
struct PreviewSettings {
    std::string printStyle = "Booklet";  // "PrintStyle": anything but "Booklet" is one page to a sheet
    HeaderFooterSource headers;          // an empty section: the one named by page 1's creator
    const PrintTarget* printer = nullptr;
};

// The message when page 1 cannot be shown: the preview does not open.
inline constexpr const char* kNoPagesMessage = "The document has no pages: nothing to print";

class SheetWindow;
class PreviewScrollBox;

class TfrmDraw final : public qv::win::Form {
public:
    static constexpr const char* kClassName = "TfrmDraw";
    enum Id : int {
        kCoolBar1 = 100,
        kToolBar1,
        kAdditional,
        kZoomIn,
        kZoomOut,
        kPrintPreview,
        kPageWidthButton,
        kWholePageButton,
        kOnePage,
        kCloseButton,
        kScrollBox1,
        kPanel1,
        kPanel2,
        kPanel3,
        kPageNo,
        kPageTot,
        kPrevPage,
        kNextPage,
        kSheetSides,
    };

    // Null when page 1 is missing or shows nothing; the message has then been shown once
    // (through ShowMessage of nothing: a message box, unless `quiet`).
    static std::unique_ptr<TfrmDraw> Create(HWND owner, const RenderedPages& pages, PreviewSettings settings,
                                            bool quiet);
    // Only Create makes one: the key cannot be had elsewhere.
    class Key {
        friend class TfrmDraw;
        Key() = default;
    };
    TfrmDraw(Key, HWND owner, const RenderedPages& pages, PreviewSettings settings, SIZE pageSize,
             std::string creator, std::string documentName);
    ~TfrmDraw() override;

    // Maximised and modal until Close.
    void Preview();
    // Every page, no dialog: Normal in page order, Booklet in its two passes.
    PrintOutcome PrintAll(bool unattended);

    // The print button: the options dialog, shown again after every print until closed.
    void AdditionalClick();
    void ZoomInClick();
    void ZoomOutClick();
    void SelectZoom(int index);
    void OnePageClick();
    void PrevPageClick();
    void NextPageClick();

    // Whether a job of this preview printed to its end.
    bool PrintedAny() const noexcept { return printedAny_; }
    bool Booklet() const noexcept { return booklet_; }
    int CurrentPage() const noexcept { return currentPage_; }
    // Booklet style in two-page mode, with the "As printed" button down, pages by sheet side:
    // front and back of each sheet in turn, each side's two pages in booklet order, as they
    // will print. Off at first, so the preview opens on pages 1 and 2 as it always did.
    bool SheetSideView() const noexcept { return booklet_ && !onePage_ && sheetSides_; }
    void SheetSidesClick();
    int CurrentSide() const noexcept { return currentSide_; }  // 0-based
    int SideCount() const noexcept;
    int PageCount() const noexcept { return pages_.count; }
    int ZoomIndex() const;
    bool OnePage() const noexcept { return onePage_; }
    int PagesPerSheet() const noexcept { return booklet_ ? 2 : 1; }
    const SheetArrangement& Sheets() const noexcept { return sheets_; }
    SIZE PageSize() const noexcept { return pageSize_; }
    const std::string& DocumentName() const noexcept { return documentName_; }
    // The page each sheet shows (0: none) and whether the right one is visible.
    int LeftSheetPage() const;
    int RightSheetPage() const;
    bool RightSheetVisible() const;

    // Seams for driving the preview: how the options dialog is shown, how a message is
    // shown, and each job before it starts.
    std::function<qv::win::ModalResult(TAddition&)> ShowOptions;
    std::function<void(const std::string&)> ShowMessage;
    std::function<void(PrintJob&)> OnJob;

    std::unique_ptr<qv::win::CoolBar> CoolBar1;
    std::unique_ptr<qv::win::ToolBar> ToolBar1;
    std::unique_ptr<qv::win::ComboBox> PrintPreview;
    std::unique_ptr<PreviewScrollBox> ScrollBox1;
    std::unique_ptr<SheetWindow> Panel1, Panel2;
    std::unique_ptr<qv::win::Panel> Panel3;
    std::unique_ptr<qv::win::Label> Page, Label2;
    std::unique_ptr<qv::win::Edit> PageNo, PageTot;
    std::unique_ptr<qv::win::Button> PrevPage, NextPage;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void CreateToolBar();
    void CreatePageBar();
    void FormResize();
    void Arrange();
    void ShowCurrentPage();
    void GoToTypedPage();
    static std::optional<long long> TypedNumber(const std::string& text);
    void FormKeyDown(WORD& key);
    void Mouse(bool left);
    void Say(const std::string& message);
    PrintOutcome RunJob(const std::vector<int>& pages, bool unattended);

    RenderedPages pages_;
    PreviewSettings settings_;
    SIZE pageSize_;
    std::string documentName_;
    bool booklet_;
    bool onePage_ = false;
    bool sheetSides_ = false;
    bool shownAsSides_ = false;  // what the last arrangement showed, so a switch keeps the place
    bool printing_ = false;
    bool printedAny_ = false;
    int currentPage_ = 1;
    int currentSide_ = 0;
    int zoomPending_ = 0;  // a fine wheel's parts of a notch under Ctrl
    std::vector<SheetSide> sides_;
    SheetArrangement sheets_;
};

}  // namespace qv::print
