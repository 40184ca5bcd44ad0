// The print options dialog TAddition ("Print Options"): all pages, the current page or a
// range text; all, odd or even pages; a copies count. The dialog only shows and edits;
// Options() reads the choice, which the print core validates before any job begins.
#pragma once

#include <memory>

#include "print/core/page_selection.h"
#include "win/controls.h"
#include "win/form.h"

namespace qv::print {

// An option button; the first of a group is made with `startsGroup`.
class RadioButton final : public qv::win::Window {
public:
    RadioButton(HWND parent, const std::string& caption, int x, int y, int width, int height, int id,
                bool startsGroup);
    void SetChecked(bool checked);
    bool Checked() const;
    std::function<void()> OnClick;

protected:
    bool OnCommandNotify(WORD code, WORD id) override;
};

class TAddition final : public qv::win::Form {
public:
    static constexpr const char* kClassName = "TAddition";
    enum Id : int {
        kPrint = IDOK,
        kCancelBtn = IDCANCEL,
        kPageRange = 100,
        kAll = 101,
        kCurrent = 102,
        kRange = 103,
        kEdit1 = 104,
        kComboBox1 = 105,
        kCopies = 106,
    };

    explicit TAddition(HWND owner);
    ~TAddition() override;

    // The choice as it stands; currentPage is the page the preview shows. No option
    // checked counts as all pages.
    PrintOptions Options(int currentPage) const;

    std::unique_ptr<qv::win::Button> Print, CancelBtn;  // the print button comes first in tab order
    std::unique_ptr<qv::win::GroupBox> PageRange;
    std::unique_ptr<RadioButton> All, Current, Range;
    std::unique_ptr<qv::win::Edit> Edit1, Copies;
    std::unique_ptr<qv::win::Label> Label1, Label2, Label3, Label4;
    std::unique_ptr<qv::win::ComboBox> ComboBox1;

private:
    // The range text and its two lines of help are live only while "Range" is chosen.
    void RangeClick();
};

}  // namespace qv::print
