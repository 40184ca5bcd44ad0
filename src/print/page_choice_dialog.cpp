#include "print/page_choice_dialog.h"

#include "print/captions.h"

namespace qv::print {

RadioButton::RadioButton(HWND parent, const std::string& caption, int x, int y, int width, int height, int id,
                         bool startsGroup) {
    CreateControl("BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON | (startsGroup ? WS_GROUP : 0), 0,
                  parent, caption, x, y, width, height, id);
}

void RadioButton::SetChecked(bool checked) {
    ::SendMessageA(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool RadioButton::Checked() const { return ::SendMessageA(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED; }

bool RadioButton::OnCommandNotify(WORD code, WORD) {
    if (code != BN_CLICKED) return false;
    if (OnClick) OnClick();
    return true;
}

TAddition::TAddition(HWND owner) {
    using namespace qv::win;
    CreateCentredDialog(*this, LoadCaption(17028, "Print Options"), 393, 257, owner, kClassName);
    HWND self = Handle();
    // Tab order follows creation: the print button is the first control and takes the focus.
    Print = std::make_unique<Button>(self, LoadCaption(17042, "&Print"), 214, 222, 80, 25, kPrint, true);
    CancelBtn = std::make_unique<Button>(self, LoadCaption(17020, "&Close"), 302, 222, 80, 25, kCancelBtn);
    PageRange = std::make_unique<GroupBox>(self, LoadCaption(17031, "Page Range"), 8, 8, 377, 132, kPageRange);
    All = std::make_unique<RadioButton>(self, LoadCaption(17029, "All Pages"), 20, 28, 150, 20, kAll, true);
    Current = std::make_unique<RadioButton>(self, LoadCaption(17030, "Current Page"), 20, 50, 150, 20, kCurrent,
                                            false);
    Range = std::make_unique<RadioButton>(self, LoadCaption(17031, "Range"), 20, 72, 70, 20, kRange, false);
    Edit1 = std::make_unique<Edit>(self, "", 96, 71, 277, 21, kEdit1);
    Label1 = std::make_unique<Label>(self, LoadCaption(17032, "Enter page numbers and/or page ranges"), 20, 98, 353,
                                     16);
    Label3 = std::make_unique<Label>(self, LoadCaption(17033, "separated by commas e.g. 1,2,5,7-14,21"), 20, 116, 353,
                                     16);
    Label2 = std::make_unique<Label>(self, LoadCaption(17034, "Page Selection"), 12, 155, 100, 16);
    ComboBox1 = std::make_unique<ComboBox>(self, 120, 152, 160, 120, kComboBox1, ComboBox::Kind::DropDownList);
    ComboBox1->Add(LoadCaption(17035, "Print All Pages"));
    ComboBox1->Add(LoadCaption(17036, "Print Odd Pages"));
    ComboBox1->Add(LoadCaption(17037, "Print Even Pages"));
    ComboBox1->SetItemIndex(0);
    Label4 = std::make_unique<Label>(self, LoadCaption(17046, "# of Copies"), 12, 187, 100, 16);
    Copies = std::make_unique<Edit>(self, "1", 120, 184, 60, 21, kCopies);
    All->SetChecked(true);

    Print->OnClick = [this] { SetModalResult(ModalResult::Ok); };
    CancelBtn->OnClick = [this] { SetModalResult(ModalResult::Cancel); };
    for (RadioButton* option : {All.get(), Current.get(), Range.get()}) option->OnClick = [this] { RangeClick(); };
    RangeClick();
}

TAddition::~TAddition() { DestroyHandle(); }

void TAddition::RangeClick() {
    const bool range = Range->Checked();
    if (!range) Edit1->SetText("");
    Edit1->SetEnabled(range);
    Label1->SetEnabled(range);
    Label3->SetEnabled(range);
}

PrintOptions TAddition::Options(int currentPage) const {
    PrintOptions options;
    options.scope = Range->Checked()     ? PageScope::Range
                    : Current->Checked() ? PageScope::CurrentPage
                                         : PageScope::AllPages;
    options.rangeText = Edit1->Text();
    const int parity = ComboBox1->ItemIndex();
    options.parity = parity == 1 ? PageParity::Odd : parity == 2 ? PageParity::Even : PageParity::All;
    options.copiesText = Copies->Text();
    options.currentPage = currentPage;
    return options;
}

}  // namespace qv::print
