// The options dialog TOptions ("Options"): the four header and footer texts printed
// around every page, with the list of the variables they may hold. The dialog only
// shows and edits; the main window fills the edits from the settings and stores them
// when the dialog is confirmed.
//
// Owns: every control. The control ids are fixed so that the dialog can be found and
// driven from outside.
#pragma once

#include <array>
#include <memory>

#include "win/controls.h"
#include "win/form.h"
#include "win/page_control.h"

namespace qv::print {

class TOptions final : public qv::win::Form {
public:
    static constexpr const char* kClassName = "TOptions";
    static constexpr int kClientWidth = 493;
    static constexpr int kClientHeight = 449;

    enum Id : int {
        kOK = IDOK,
        kCancel = IDCANCEL,
        kPageControl1 = 100,
        kGroupBox1 = 101,
        kGroupBox2 = 102,
        kLabel1 = 111,
        kLabel2 = 112,
        kLabel3 = 113,
        kLabel4 = 114,
        kLabel5 = 115,
        kHeadLeft = 121,
        kHeadRight = 122,
        kFootLeft = 123,
        kFootRight = 124,
        kListBox1 = 131,
    };

    // The designed texts of HeadLeft, HeadRight, FootLeft and FootRight.
    static const std::array<const char*, 4> kDesignedTexts;
    // The lines of ListBox1, their blanks included.
    static const std::array<const char*, 5> kVariableLines;

    // Centred on the screen, owned by `owner` (disabled while the dialog is shown modally).
    explicit TOptions(HWND owner);
    ~TOptions() override;

    std::unique_ptr<qv::win::PageControl> PageControl1;
    qv::win::TabSheet* HeadFoot = nullptr;
    std::unique_ptr<qv::win::GroupBox> GroupBox1, GroupBox2;
    std::unique_ptr<qv::win::Label> Label1, Label2, Label3, Label4, Label5;
    std::unique_ptr<qv::win::Edit> HeadLeft, HeadRight, FootLeft, FootRight;
    std::unique_ptr<qv::win::ListBox> ListBox1;
    std::unique_ptr<qv::win::Button> OK, Cancel;
};

}  // namespace qv::print
