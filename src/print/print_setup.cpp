/*
 * Runs the print setup dialog against the shared current printer and the print settings. Choosing
 * a printer or an orientation acts on that printer at once, through the click handlers, while the
 * print style and the shrink option are written only by ApplySetup. The buttons drive one another:
 * checking a ChoiceButton clears the rest of its group and then runs its handler, so Booklet
 * checks Landscape, which turns the printer. OKClick and ChooseUnattended both end in ApplySetup,
 * so a setup without the user takes the same path.
 */
#include "print/print_setup.h"

#include "win/application.h"
#include "win/current_printer.h"

namespace qv::print {

namespace {
// The same two styles size the window and create it; if they differed, the client area would not
// come out at the designed size.
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

qv::win::CurrentPrinter& Printer() { return qv::win::CurrentPrinter::Instance(); }
}  // namespace

// Only the exact text "1" turns it on; a missing key reads as off.
bool ShrinkToWidth(qv::SettingsStore& printSettings) {
    return printSettings.ReadString("Printer", kShrinkToWidthValue, "0") == "1";
}

// BS_RADIOBUTTON does not check itself when clicked, so SetChecked alone decides the state and the
// grouping.
ChoiceButton::ChoiceButton(HWND parent, const std::string& caption, int x, int y, int width, int height, int id) {
    CreateControl("BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_RADIOBUTTON, 0, parent, caption, x, y, width,
                  height, id);
}

// The early return ends the recursion through the group and means that checking a button already
// checked runs no handler. Clearing a button never calls OnClick. The handler comes last, when the
// others in the group are already clear.
void ChoiceButton::SetChecked(bool checked) {
    if (checked == checked_) return;
    checked_ = checked;
    ::SendMessageA(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    if (!checked) return;
    for (ChoiceButton* other : group_)
        if (other != this) other->SetChecked(false);
    if (OnClick) OnClick();
}

bool ChoiceButton::OnCommandNotify(WORD code, WORD) {
    if (code != BN_CLICKED) return false;
    SetChecked(true);
    return true;
}

// Each click flips the state; other notifications are left unhandled.
bool ToggleBox::OnCommandNotify(WORD code, WORD) {
    if (code != BN_CLICKED) return false;
    SetChecked(!Checked());
    return true;
}

TPrintSetup::TPrintSetup(HWND owner, qv::SettingsStore& printSettings) : printSettings_(printSettings) {
    using namespace qv::win;
    // Starts from the wanted client area and grows it by the frame and caption. The outer size is
    // then centred on the primary screen: a window 400 wide on a 1920 screen starts at x = 760.
    RECT outer{0, 0, kClientWidth, kClientHeight};
    ::AdjustWindowRectEx(&outer, kStyle, FALSE, kExStyle);
    int w = outer.right - outer.left, h = outer.bottom - outer.top;
    int x = (::GetSystemMetrics(SM_CXSCREEN) - w) / 2, y = (::GetSystemMetrics(SM_CYSCREEN) - h) / 2;
    CreateTopLevel("Print Setup", x, y, w, h, kStyle, kExStyle, owner, kClassName);
    HWND self = Handle();

    // Frames are siblings drawn behind their rows, made first so they stay behind.
    GroupBox1 = std::make_unique<GroupBox>(self, " Printer ", 8, 8, 444, 64, kGroupBox1);
    GroupBox3 = std::make_unique<GroupBox>(self, " Layout ", 8, 80, 444, 180, kGroupBox3);
    PrintStyle = std::make_unique<GroupBox>(self, "Print Style", 20, 136, 200, 112, kPrintStyle);
    Orientation = std::make_unique<GroupBox>(self, "Orientation", 240, 136, 200, 112, kOrientation);

    Label1 = std::make_unique<Label>(self, "&Name", 20, 35, 44, 16, kLabel1);
    PrinterNames = std::make_unique<ComboBox>(self, 68, 30, 270, 200, kPrinterNames, ComboBox::Kind::DropDownList);
    Properties = std::make_unique<Button>(self, "&Properties", 350, 29, 90, 25, kProperties);
    Label4 = std::make_unique<Label>(self, "&Size", 20, 105, 44, 16, kLabel4);
    ComboBox2 = std::make_unique<ComboBox>(self, 68, 100, 120, 120, kComboBox2, ComboBox::Kind::DropDownList);
    ComboBox2->Add("A4");
    ComboBox2->SetItemIndex(0);
    Shrink = std::make_unique<ToggleBox>(self, "S&hrink to page width", 240, 102, 200, 20, kShrink);
    Shrink->SetChecked(ShrinkToWidth(printSettings_));
    Normal = std::make_unique<ChoiceButton>(self, "Normal", 36, 164, 160, 22, kNormal);
    Booklet = std::make_unique<ChoiceButton>(self, "Booklet", 36, 200, 160, 22, kBooklet);
    Portrait = std::make_unique<ChoiceButton>(self, "Portrait", 256, 164, 160, 22, kPortrait);
    Landscape = std::make_unique<ChoiceButton>(self, "Landscape", 256, 200, 160, 22, kLandscape);
    // The groups hold plain pointers, so they are set only once both buttons of a pair exist, and
    // before the first SetChecked, which relies on them.
    Normal->SetGroup({Normal.get(), Booklet.get()});
    Booklet->SetGroup({Normal.get(), Booklet.get()});
    Portrait->SetGroup({Portrait.get(), Landscape.get()});
    Landscape->SetGroup({Portrait.get(), Landscape.get()});
    // The designed state, set before the handlers are attached: it changes no printer.
    Normal->SetChecked(true);
    Portrait->SetChecked(true);

    OK = std::make_unique<Button>(self, "&OK", 290, 274, 75, 25, kOK, true);
    Cancel = std::make_unique<Button>(self, "Cancel", 377, 274, 75, 25, kCancel);

    // The printer's own dialog is reached through this replaceable function, and PropertiesClick
    // goes on only when it answers true.
    EditPrinterProperties = [](HWND owner) { return Printer().EditProperties(owner); };
    PrinterNames->OnChange = [this] { PrinterNamesChange(); };
    Properties->OnClick = [this] { PropertiesClick(); };
    Normal->OnClick = [this] { NormalClick(); };
    Booklet->OnClick = [this] { BookletClick(); };
    Portrait->OnClick = [this] { PortraitClick(); };
    Landscape->OnClick = [this] { LandscapeClick(); };
    OK->OnClick = [this] { OKClick(); };
    Cancel->OnClick = [this] { SetModalResult(qv::win::ModalResult::Cancel); };
    FormCreate();
}

// The body runs before the members are destroyed, so the window goes while the controls and their
// handlers still exist.
TPrintSetup::~TPrintSetup() { DestroyHandle(); }

// Names are added in the printer list's own order, because PrinterNamesChange passes the row
// number straight to Select.
void TPrintSetup::FormCreate() {
    for (const auto& name : Printer().Names()) PrinterNames->Add(name);
    PrinterNames->SetItemIndex(Printer().Index());
}

// A negative index means that no row is selected, and the printer is left as it is.
void TPrintSetup::PrinterNamesChange() {
    if (PrinterNames->ItemIndex() >= 0) Printer().Select(PrinterNames->ItemIndex());
}

// The orientation buttons then show what the printer's own dialog left; booklet pages
// are always on landscape paper, so there the printer is turned back.
void TPrintSetup::PropertiesClick() {
    if (!Printer().Available() || !EditPrinterProperties(Handle())) return;
    // The printer is set directly because Landscape is already checked in booklet style, so
    // SetChecked(true) would return without running LandscapeClick. In normal style a changed
    // orientation does run the button's handler, which only sets the printer to what it already
    // is.
    if (Booklet->Checked()) Printer().SetLandscape(true);
    else if (Printer().Landscape()) Landscape->SetChecked(true);
    else Portrait->SetChecked(true);
}

// Only unlocks the choice: after a switch from Booklet, Landscape stays checked until the user
// picks Portrait.
void TPrintSetup::NormalClick() {
    Portrait->SetEnabled(true);
    Landscape->SetEnabled(true);
}

// Landscape is checked before Portrait is disabled, so the disabled button is never the one
// chosen.
void TPrintSetup::BookletClick() {
    Landscape->SetEnabled(true);
    Landscape->SetChecked(true);
    Portrait->SetEnabled(false);
}

void TPrintSetup::PortraitClick() { Printer().SetLandscape(false); }
void TPrintSetup::LandscapeClick() { Printer().SetLandscape(true); }

void TPrintSetup::ApplySetup() {
    // Needed even if no orientation button was clicked: the initial Portrait was set without a
    // handler, so the printer may still be in landscape until this line makes it match.
    Printer().SetLandscape(!Portrait->Checked());
    printSettings_.WriteString("Printer", "PrintStyle", Booklet->Checked() ? "Booklet" : "Normal");
    // Written only when it is or was on: a setup that never used it leaves the keys as they were.
    if (Shrink->Checked() || ShrinkToWidth(printSettings_))
        printSettings_.WriteString("Printer", kShrinkToWidthValue, Shrink->Checked() ? "1" : "0");
    qv::win::Application::Instance().ProcessMessages();
}

// Uses the same buttons as a user would. In a new dialog Normal and Portrait are already checked,
// so those calls run no handler and it is ApplySetup that turns the printer to portrait.
void TPrintSetup::ChooseUnattended(bool booklet) {
    if (booklet) {
        Booklet->SetChecked(true);
        Landscape->SetChecked(true);
    } else {
        Normal->SetChecked(true);
        Portrait->SetChecked(true);
    }
    ApplySetup();
}

// The settings are stored before the modal result is set, so they are in place when the dialog
// reports Ok.
void TPrintSetup::OKClick() {
    ApplySetup();
    SetModalResult(qv::win::ModalResult::Ok);
}

}  // namespace qv::print
