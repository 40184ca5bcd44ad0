/*
 * Turns page numbers into printed sheet sides. PrintNormal and PrintBooklet each build a list of
 * sides and hand it to PrintPass, which opens a device context and a document, then sends every
 * side through PrintSide and PrintPage until the list ends, a call fails or the user aborts. The
 * status window ties it together: its AbortRequested flag is read by the spooler callback through
 * g_spoolingStatus and by PrintPass after each side. Passes report Done, Aborted or Failed, and
 * the two entry points translate that into a PrintOutcome, with failures going through Fail.
 */
#include "print/print_job.h"

#include "base/muldiv.h"
#include "print/core/booklet.h"
#include "print/core/header_footer.h"
#include "print/core/slots.h"
#include "print/page_files.h"
#include "print/print_status.h"
#include "win/application.h"
#include "win/dialogs.h"

#include <windows.h>

#include <algorithm>
#include <utility>

namespace qv::print {

namespace {

// The status window of the job that is spooling, for the spooler's abort callback (GDI
// gives the callback nothing of ours). One job runs at a time.
TPrintDialog1* g_spoolingStatus = nullptr;

// GDI calls this while it spools: window messages run, so the abort button works, and the
// answer stops the spooling at once once it is pressed.
BOOL CALLBACK SpoolerAbortProc(HDC, int) {
    qv::win::Application::Instance().ProcessMessages();
    // With no status window registered the answer is TRUE, so spooling goes on.
    return !(g_spoolingStatus && g_spoolingStatus->AbortRequested);
}

// A null time means today's date in the user's short format. The buffer starts zeroed, so a failed
// call gives an empty string.
std::string LocalDate() {
    char text[128] = {};
    ::GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, text, sizeof text);
    return text;
}

std::string LocalTime() {
    char text[128] = {};
    ::GetTimeFormatA(LOCALE_USER_DEFAULT, 0, nullptr, nullptr, text, sizeof text);
    return text;
}

// The headers and footers are drawn in a font chosen here for every page: the DC's own
// font is whatever the driver or the last page's playback left selected.
void DrawTexts(HDC dc, const PrintRect& around, const HeaderFooterTexts& texts, const MacroValues& values,
               int fontHeight) {
    LOGFONTA face{};
    // A negative height asks GDI for the character height without internal leading. Zero would let
    // GDI pick a default size, hence the minimum of 1.
    face.lfHeight = -std::max(fontHeight, 1);
    face.lfWeight = FW_NORMAL;
    face.lfCharSet = DEFAULT_CHARSET;
    face.lfOutPrecision = OUT_TT_PRECIS;
    face.lfQuality = DEFAULT_QUALITY;
    face.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    lstrcpynA(face.lfFaceName, "Arial", LF_FACESIZE);
    // The font is declared before the two guards, so it is destroyed after them: GDI does not
    // delete a font that is still selected into a device context.
    qv::win::OwnedFont font(::CreateFontIndirectA(&face));
    qv::win::SavedDC saved(dc);
    qv::win::SelectedObject selected(dc, font.get());
    ::SetMapMode(dc, MM_TEXT);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(0, 0, 0));
    // Measures in whatever font the DC holds, so it may only be called once the face above is
    // selected. A failed measurement counts as width 0.
    auto width = [dc](std::string_view text) {
        SIZE size{};
        ::GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
        return static_cast<int>(size.cx);
    };
    // For a BottomLeft anchor the y coordinate is the lower edge of the text, for any other it is
    // the upper edge.
    for (const PlacedText& t : PlaceHeadersFooters(texts, around, values, width)) {
        ::SetTextAlign(dc, (t.anchor == TextAnchor::BottomLeft ? TA_BOTTOM : TA_TOP) | TA_LEFT | TA_NOUPDATECP);
        ::TextOutA(dc, t.x, t.y, t.text.data(), static_cast<int>(t.text.size()));
    }
}

}  // namespace

// Nine points in device pixels, a point being 1/72 inch: at 600 dpi this is 9 * 600 / 72 = 75.
int HeaderFontHeight(HDC dc) { return qv::MulDiv(9, ::GetDeviceCaps(dc, LOGPIXELSY), 72); }

void DrawHeadersFooters(HDC dc, const PrintRect& around, const HeaderFooterSource& source, int page, int pageCount,
                        const std::string& document, int fontHeight) {
    // A key that is absent reads as an empty text. Date and time are taken anew on each call, so
    // the pages of a long job can carry different times.
    if (!source.settings) return;
    auto read = [&source](const char* name) { return source.settings->ReadString(source.section, name, ""); };
    const HeaderFooterTexts texts{read("HeadLeft"), read("HeadRight"), read("FootLeft"), read("FootRight")};
    const MacroValues values{page, pageCount, document, LocalDate(), LocalTime()};
    DrawTexts(dc, around, texts, values, fontHeight);
}

// One document on the printer, from StartDoc to EndDoc; a document still open when it
// goes (an error, an early return) is aborted, so the spooler never keeps a dangling job.
class PrintJob::Document {
public:
    explicit Document(qv::win::OwnedMemoryDC dc) : dc_(std::move(dc)) {}
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;
    // This body runs before dc_ is destroyed, so the abort still has a live device context. The
    // global pointer is cleared only if it is still this document's, and it must not outlive the
    // status window.
    ~Document() {
        if (open_) Abort();
        if (g_spoolingStatus == status_) g_spoolingStatus = nullptr;
    }

    HDC Dc() const noexcept { return dc_.get(); }

    // The status pointer and the abort procedure are both in place before StartDoc, because GDI
    // may call back from then on. The status window must outlive this document.
    bool Begin(const std::string& title, TPrintDialog1& status) {
        status_ = &status;
        g_spoolingStatus = &status;
        ::SetAbortProc(dc_.get(), &SpoolerAbortProc);
        DOCINFOA info{};
        info.cbSize = sizeof info;
        info.lpszDocName = title.c_str();
        open_ = ::StartDocA(dc_.get(), &info) > 0;
        return open_;
    }
    bool StartSide() { return ::StartPage(dc_.get()) > 0; }
    bool EndSide() { return ::EndPage(dc_.get()) > 0; }
    // The document counts as closed even when EndDoc fails, so the destructor does not abort it a
    // second time.
    bool End() {
        open_ = false;
        return ::EndDoc(dc_.get()) > 0;
    }
    void Abort() {
        open_ = false;
        ::AbortDoc(dc_.get());
    }

private:
    qv::win::OwnedMemoryDC dc_;
    TPrintDialog1* status_ = nullptr;
    bool open_ = false;
};

// The printer is kept by reference and must outlive the job; the page list is the job's own copy.
PrintJob::PrintJob(const PrintTarget& printer, const RenderedPages& pages, HeaderFooterSource headers, HWND owner,
                   bool unattended)
    : printer_(printer), pages_(pages), headers_(std::move(headers)), owner_(owner), unattended_(unattended) {}

// The spooler's document name is the description stored in page 1, or empty when that page cannot
// be loaded.
std::string PrintJob::Title() const {
    auto first = LoadPageFile(pages_, 1);
    return first ? first->description() : std::string();
}

// The message is stored before anything is shown, so Error() has it for unattended jobs too. A
// ShowMessage handler replaces the message box.
PrintOutcome PrintJob::Fail(const std::string& message) {
    error_ = message;
    if (unattended_) return PrintOutcome::Failed;
    if (ShowMessage) {
        ShowMessage(message);
    } else {
        qv::win::ShowMessageBox(owner_, message, qv::win::Application::Instance().Title(), MB_OK | MB_ICONERROR);
    }
    return PrintOutcome::Failed;
}

// The page is loaded, fitted into its slot within the printable area and played there. Headers and
// footers are placed around the fitted picture, not around the slot, so a page that cannot be
// fitted gets neither.
bool PrintJob::PrintPage(HDC dc, int page, int slot, TPrintDialog1& status) {
    status.SetPage(page);
    auto picture = LoadPageFile(pages_, page);
    if (!HasPicture(picture.get())) return true;  // gone since the render: the slot stays blank
    const PrintRect slotRect = SlotRect(static_cast<Slot>(slot), ::GetDeviceCaps(dc, HORZRES),
                                        ::GetDeviceCaps(dc, VERTRES), ::GetDeviceCaps(dc, LOGPIXELSX));
    const auto fitted = FitPage(slotRect, picture->frameSize().width, picture->frameSize().height);
    if (!fitted) return true;
    const RECT target{fitted->left, fitted->top, fitted->right, fitted->bottom};
    {
        // Playback can change the DC's state; the inner scope restores it before the headers are
        // drawn.
        qv::win::SavedDC saved(dc);
        ::PlayEnhMetaFile(dc, picture->handle(), &target);
    }
    DrawHeadersFooters(dc, *fitted, headers_, page, pages_.count, picture->description(), HeaderFontHeight(dc));
    return true;
}

// In a booklet a page number of 0 leaves that half of the side blank, yet the side is still
// started and ended, so the sheets keep their count. Normal printing uses only the left number.
bool PrintJob::PrintSide(Document& document, const Side& side, bool booklet, TPrintDialog1& status) {
    if (!document.StartSide()) return false;
    if (booklet) {
        if (side.left > 0) PrintPage(document.Dc(), side.left, static_cast<int>(Slot::BookletLeft), status);
        if (side.right > 0) PrintPage(document.Dc(), side.right, static_cast<int>(Slot::BookletRight), status);
    } else {
        PrintPage(document.Dc(), side.left, static_cast<int>(Slot::WholeSheet), status);
    }
    return document.EndSide();
}

// Each pass is a separate document on its own device context. Every early return destroys the
// Document, which aborts it if it is still open.
PrintJob::Pass PrintJob::PrintPass(const std::vector<Side>& sides, bool booklet, const std::string& title,
                                   TPrintDialog1& status) {
    qv::win::OwnedMemoryDC dc = printer_.CreateDeviceContext();
    if (!dc) {
        error_ = kPrinterNotReady;
        return Pass::Failed;
    }
    Document document(std::move(dc));
    if (!document.Begin(title, status)) {
        error_ = kPrinterNotReady;
        return Pass::Failed;
    }
    for (const Side& side : sides) {
        const bool printed = PrintSide(document, side, booklet, status);
        // The spooler refuses a side it was told to stop during: that is the abort, not a fault.
        if (!printed && !status.AbortRequested) {
            error_ = kPrinterFailed;
            return Pass::Failed;
        }
        // Messages run before the flag is tested, so an abort pressed during this side, or
        // requested by OnSheetSide, takes effect before the next one starts.
        qv::win::Application::Instance().ProcessMessages();
        if (printed && OnSheetSide) OnSheetSide(status);
        if (status.AbortRequested) {
            document.Abort();
            return Pass::Aborted;
        }
    }
    if (!document.End()) {
        // EndDoc can also fail because the abort callback refused to go on; that counts as an
        // abort and shows no error.
        if (status.AbortRequested) return Pass::Aborted;
        error_ = kPrinterFailed;
        return Pass::Failed;
    }
    return Pass::Done;
}

// Missing pages are dropped before a document is opened: for pages 1, 2, 3 with 2 gone, the sides
// are 1 and 3, with no blank sheet between. If none remain, the printer is not touched.
PrintOutcome PrintJob::PrintNormal(const std::vector<int>& pages) {
    std::vector<Side> sides;
    for (int page : pages) {
        if (HasPicture(LoadPageFile(pages_, page).get())) sides.push_back({page, 0});
    }
    if (sides.empty()) return PrintOutcome::NothingToPrint;
    auto status = std::make_unique<TPrintDialog1>(owner_, printer_.Name());
    const Pass pass = PrintPass(sides, false, Title(), *status);
    // The status window is closed first, so a failure message does not appear beside it.
    status.reset();
    if (pass == Pass::Failed) return Fail(error_);
    return pass == Pass::Aborted ? PrintOutcome::Cancelled : PrintOutcome::Printed;
}

// Only page 1 is checked beforehand. A later page that has gone keeps its slot and prints blank,
// because leaving it out would shift the booklet order.
PrintOutcome PrintJob::PrintBooklet() {
    const BookletPlan plan = PlanBooklet(pages_.count);
    if (plan.firstPass.empty() || !HasPicture(LoadPageFile(pages_, 1).get())) return PrintOutcome::NothingToPrint;
    auto sidesOf = [](const std::vector<SheetSide>& pass) {
        std::vector<Side> sides;
        for (const SheetSide& s : pass) sides.push_back({s.left, s.right});
        return sides;
    };
    const std::string title = Title();
    auto status = std::make_unique<TPrintDialog1>(owner_, printer_.Name());
    const Pass first = PrintPass(sidesOf(plan.firstPass), true, title, *status);
    if (first == Pass::Failed) {
        status.reset();
        return Fail(error_);
    }
    // Without a turn-over the job ends here, and the first pass alone decides the outcome.
    if (!TurnOverFollows(plan, first == Pass::Aborted)) {
        return first == Pass::Aborted ? PrintOutcome::Cancelled : PrintOutcome::Printed;
    }
    if (!unattended_) {
        TFlipOver prompt(owner_);
        prompt.ShowRows(plan.turnOver);
        const bool goOn = ShowTurnOver ? ShowTurnOver(prompt) : prompt.ShowModal() == qv::win::ModalResult::Ok;
        // Declining the prompt reports Cancelled although the outer sides have already been sent
        // to the printer.
        if (!goOn) return PrintOutcome::Cancelled;
    }
    // The second pass opens a new document under the same title and reuses the status window.
    const Pass second = PrintPass(sidesOf(plan.secondPass), true, title, *status);
    status.reset();
    if (second == Pass::Failed) return Fail(error_);
    return second == Pass::Aborted ? PrintOutcome::Cancelled : PrintOutcome::Printed;
}

}  // namespace qv::print
