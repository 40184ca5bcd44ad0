// The print job: page files played onto the printer, one page to a sheet side (Normal) or
// two to a landscape side in booklet order, in two passes with the turn-over prompt
// between them, each page with its headers and footers.
//
// Owns: the printer's device context and its open document for the length of one job (an
// exit by any path aborts a document that was not ended), the status window for that job,
// and the turn-over prompt while it is shown. Borrows the printer, the page files and the
// settings.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/settings.h"
#include "print/core/slots.h"
#include "print/print_preview.h"
#include "print/turn_over_dialog.h"
#include "win/handle.h"

namespace qv::print {

class TPrintDialog1;

// The printer a job prints on.
class PrintTarget {
public:
    virtual ~PrintTarget() = default;
    virtual std::string Name() const = 0;
    // Empty when the printer cannot be opened.
    virtual qv::win::OwnedMemoryDC CreateDeviceContext() const = 0;
};

// Where the header and footer texts are read, afresh for every page.
struct HeaderFooterSource {
    qv::SettingsStore* settings = nullptr;  // none: no headers and footers
    std::string section;
};

// Draws the header and footer texts of `page` around the rectangle its picture was played
// into, as the job prints them, in Arial of fontHeight pixels (HeaderFontHeight on the
// printer: 9 points); nothing when the source has no settings. The preview scales the font
// with its sheet.
void DrawHeadersFooters(HDC dc, const PrintRect& around, const HeaderFooterSource& source, int page, int pageCount,
                        const std::string& document, int fontHeight);
int HeaderFontHeight(HDC dc);

class PrintJob {
public:
    // owner: the window the status window, the prompt and messages stand over. Unattended
    // jobs show no prompt and no message: the outcome says what happened.
    PrintJob(const PrintTarget& printer, const RenderedPages& pages, HeaderFooterSource headers, HWND owner,
             bool unattended);
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    // One job with these pages, in this order, one to a sheet side. Pages whose files have
    // gone since the render are left out.
    PrintOutcome PrintNormal(const std::vector<int>& pages);
    // Every page in booklet order: the outer sides, the prompt, the inner sides.
    PrintOutcome PrintBooklet();

    // After every sheet side is finished, with the job's status window (tests abort here).
    std::function<void(TPrintDialog1&)> OnSheetSide;
    // Shows the turn-over prompt, filled in; answers whether to go on. Tests drive it.
    std::function<bool(TFlipOver&)> ShowTurnOver;

    // Shows a failure's message (unless unattended); a message box when not set.
    std::function<void(const std::string&)> ShowMessage;

    // The message of the last failure (also shown unless unattended).
    const std::string& Error() const noexcept { return error_; }

private:
    class Document;
    struct Side {
        int left = 0;   // page in the left slot (booklet) or on the whole sheet (Normal); 0: none
        int right = 0;  // page in the right slot (booklet)
    };
    enum class Pass { Done, Aborted, Failed };

    Pass PrintPass(const std::vector<Side>& sides, bool booklet, const std::string& title, TPrintDialog1& status);
    bool PrintSide(Document& document, const Side& side, bool booklet, TPrintDialog1& status);
    bool PrintPage(HDC dc, int page, int slot, TPrintDialog1& status);
    std::string Title() const;
    PrintOutcome Fail(const std::string& message);

    const PrintTarget& printer_;
    RenderedPages pages_;
    HeaderFooterSource headers_;
    HWND owner_;
    bool unattended_;
    std::string error_;
};

// Messages of a job that could not print.
inline constexpr const char* kPrinterNotReady = "The printer could not be opened: nothing was printed";
inline constexpr const char* kPrinterFailed = "The printer reported an error: the print job was cancelled";

}  // namespace qv::print
