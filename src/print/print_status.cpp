/*
 * Builds a print job's status window and turns both its button and its close box into one abort
 * request. The job calls SetPage as it goes and polls AbortRequested; CancelBtnClick only raises
 * that flag and hides the window, which exists until the object is destroyed.
 */
#include "print/print_status.h"

#include "print/captions.h"

namespace qv::print {

TPrintDialog1::TPrintDialog1(HWND owner, const std::string& printerName) {
    using namespace qv::win;
    CreateCentredDialog(*this, LoadCaption(17038, "Print Status"), 321, 137, owner, kClassName);
    HWND self = Handle();
    Label2 = std::make_unique<Label>(self, LoadCaption(17043, "Formatting for"), 12, 15, 90, 16);
    Label3 = std::make_unique<Label>(self, LoadCaption(17026, "Page"), 12, 43, 90, 16);
    Label1 = std::make_unique<Label>(self, LoadCaption(17040, "Status"), 12, 71, 90, 16);
    ToPrinter = std::make_unique<Edit>(self, printerName, 108, 12, 201, 21, kToPrinter, Edit::ReadOnly);
    Page = std::make_unique<Edit>(self, "", 108, 40, 201, 21, kPage, Edit::ReadOnly);
    Status = std::make_unique<Edit>(self, LoadCaption(17044, "Preparing Page"), 108, 68, 201, 21, kStatus,
                                    Edit::ReadOnly);
    CancelBtn = std::make_unique<Button>(self, LoadCaption(17041, "&Abort"), 123, 102, 75, 25, kCancelBtn, true);
    CancelBtn->OnClick = [this] { CancelBtnClick(); };
    // Closing the window asks for the same as the button.
    OnCloseQuery = [this](bool& canClose) {
        // Refusing the close keeps the window and its controls alive, so SetPage still works after
        // an abort.
        canClose = false;
        CancelBtnClick();
    };
    ::ShowWindow(self, SW_SHOWNORMAL);
    CancelBtn->SetFocus();
}

// This body runs before the members are destroyed, so the window goes while its control objects
// still exist.
TPrintDialog1::~TPrintDialog1() { DestroyHandle(); }

void TPrintDialog1::SetPage(int page) { Page->SetText(std::to_string(page)); }

void TPrintDialog1::CancelBtnClick() {
    AbortRequested = true;
    Status->SetText(LoadCaption(17045, "Interrupted...Please Wait"));
    SetVisible(false);
}

}  // namespace qv::print
