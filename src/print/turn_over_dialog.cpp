/*
 * Lays out a prompt of eight read-only boxes and two buttons. The constructor leaves the boxes
 * empty, so ShowRows has to fill them before the user sees them; each button then only sets the
 * modal result.
 */
#include "print/turn_over_dialog.h"

#include "print/captions.h"

namespace qv::print {

TFlipOver::TFlipOver(HWND owner) {
    using namespace qv::win;
    CreateCentredDialog(*this, "Flip Over Pages", 385, 265, owner, kClassName);
    HWND self = Handle();
    Label1 = std::make_unique<Label>(self,
                                     "Please wait for the printer to finish printing, then turn the pages over and "
                                     "make sure they are in the correct order before pressing OK",
                                     12, 10, 361, 48);
    Label2 = std::make_unique<Label>(self, "The next pages to print are:", 12, 66, 361, 16);
    Label4 = std::make_unique<Label>(self, "on the back of", 12, 146, 361, 16);
    Label3 = std::make_unique<Label>(self, "and so on...", 12, 224, 200, 16);
    // Two rows of two under each label: the next sides, then the sides they go behind.
    for (int i = 0; i < 8; ++i) {
        // For i = 6 this gives block 1, row 1, column 0: left 40, top 86 + 80 + 26 = 192. ShowRows
        // relies on this order, with 0 to 3 for the next sides and 4 to 7 for the sides behind
        // them.
        const int block = i / 4, row = (i % 4) / 2, column = i % 2;
        const int top = 86 + block * 80 + row * 26;
        Edits[i] = std::make_unique<Edit>(self, "", 40 + column * 80, top, 60, 21, kEdit1 + i, Edit::ReadOnly);
    }
    Button1 = std::make_unique<Button>(self, "&Ok", 210, 228, 75, 25, kButton1, true);
    Cancel = std::make_unique<Button>(self, "&Cancel", 298, 228, 75, 25, kCancel);
    Button1->OnClick = [this] { SetModalResult(ModalResult::Ok); };
    Cancel->OnClick = [this] { SetModalResult(ModalResult::Cancel); };
}

TFlipOver::~TFlipOver() { DestroyHandle(); }

void TFlipOver::ShowRows(const std::vector<TurnOverRow>& rows) {
    for (std::size_t row = 0; row < 2; ++row) {
        const TurnOverRow shown = row < rows.size() ? rows[row] : TurnOverRow{};
        const bool exists = row < rows.size();
        // A missing row gives empty text without asking TurnOverField, so the page numbers of a
        // default row are not shown. All eight boxes are rewritten, so a shorter list clears what
        // an earlier call left.
        auto field = [exists](int page) { return exists ? TurnOverField(page) : std::string(); };
        Edits[row * 2]->SetText(field(shown.next.left));
        Edits[row * 2 + 1]->SetText(field(shown.next.right));
        Edits[4 + row * 2]->SetText(field(shown.backOf.left));
        Edits[4 + row * 2 + 1]->SetText(field(shown.backOf.right));
    }
}

}  // namespace qv::print
