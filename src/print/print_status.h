// The status window TPrintDialog1 ("Print Status") of a running print job: the printer,
// the page being printed and a state text, with an abort button. It lives for one job and
// is visible from its creation; the job reads AbortRequested between sheet sides.
#pragma once

#include <memory>
#include <string>

#include "win/controls.h"
#include "win/form.h"

namespace qv::print {

class TPrintDialog1 final : public qv::win::Form {
public:
    static constexpr const char* kClassName = "TPrintDialog1";
    enum Id : int { kCancelBtn = IDCANCEL, kToPrinter = 101, kPage = 102, kStatus = 103 };

    TPrintDialog1(HWND owner, const std::string& printerName);
    ~TPrintDialog1() override;

    void SetPage(int page);

    // The user asked to stop: the job ends after the sheet side it is printing.
    bool AbortRequested = false;

    std::unique_ptr<qv::win::Label> Label1, Label2, Label3;
    std::unique_ptr<qv::win::Edit> ToPrinter, Page, Status;
    std::unique_ptr<qv::win::Button> CancelBtn;

private:
    void CancelBtnClick();
};

}  // namespace qv::print
