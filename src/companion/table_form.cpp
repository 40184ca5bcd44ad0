/*
 * Creates the form at 453 by 100 and installs a resize handler that refits the text box to the
 * client area.
 */
#include "companion/table_form.h"

namespace qv::companion {

TfrmTable::TfrmTable(HWND parentWindow) {
    CreateChild(parentWindow, 453, 100);
    Memo1 = std::make_unique<qv::win::Edit>(Handle(), kText, 0, 0, 453, 100, kMemoId,
                                            qv::win::Edit::MultiLine | qv::win::Edit::ReadOnly);
    OnResize = [this] {
        if (Memo1) Memo1->SetBounds(0, 0, ClientWidth(), ClientHeight());
    };
    SetBounds(0, 0, 453, 100);
    SetVisible(true);
}

// Runs while Memo1 still exists, since members are destroyed only after this body.
TfrmTable::~TfrmTable() { DestroyHandle(); }

void TfrmTable::SetSize(int width, int height) {
    RECT r = BoundsRect();
    SetBounds(r.left, r.top, width, height);
}

}  // namespace qv::companion
