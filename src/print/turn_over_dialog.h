// The turn-over prompt TFlipOver ("Flip Over Pages") between the two passes of a booklet:
// which sheet sides come next and which printed sides they go on the back of, for the
// first two sheets. The dialog only shows; the job fills it from the booklet plan.
#pragma once

#include <array>
#include <memory>

#include "print/core/booklet.h"
#include "win/controls.h"
#include "win/form.h"

namespace qv::print {

class TFlipOver final : public qv::win::Form {
public:
    static constexpr const char* kClassName = "TFlipOver";
    // Edit1..Edit8 have the ids kEdit1 + 0..7.
    enum Id : int { kButton1 = IDOK, kCancel = IDCANCEL, kEdit1 = 111 };

    explicit TFlipOver(HWND owner);
    ~TFlipOver() override;

    // Rows beyond the plan's stay empty: next sides in Edit1/Edit2 and Edit3/Edit4, the sides
    // they go on the back of in Edit5/Edit6 and Edit7/Edit8.
    void ShowRows(const std::vector<TurnOverRow>& rows);

    std::unique_ptr<qv::win::Label> Label1, Label2, Label3, Label4;
    std::array<std::unique_ptr<qv::win::Edit>, 8> Edits;  // Edit1 .. Edit8
    std::unique_ptr<qv::win::Button> Button1, Cancel;
};

}  // namespace qv::print
