// The print setup dialog TPrintSetup ("Print Setup"), shown before every preview and print:
// the printer, its own properties, the print style and the orientation. Printer and
// orientation go to the current printer at once (they stay for the rest of the run even
// when the dialog is cancelled); the style waits for OK and goes to the print settings as
// "PrintStyle", and whether content wider than the page is shrunk to its width as
// "ShrinkToWidth" ("1" or "0"; absent is off).
//
// Owns: every control. Control ids are fixed and the window class is "TPrintSetup", so
// the dialog can be found and driven from outside.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "base/settings.h"
#include "win/controls.h"
#include "win/form.h"

namespace qv::print {

inline constexpr const char* kShrinkToWidthValue = "ShrinkToWidth";

// The stored choice of the dialog's "Shrink to page width" box.
bool ShrinkToWidth(qv::SettingsStore& printSettings);

// One of a group of mutually exclusive choices. Checking it from code raises OnClick just
// as a click does, unless it was checked already; the others of its group are unchecked.
class ChoiceButton final : public qv::win::Window {
public:
    ChoiceButton(HWND parent, const std::string& caption, int x, int y, int width, int height, int id);
    void SetGroup(std::vector<ChoiceButton*> group) { group_ = std::move(group); }
    bool Checked() const { return checked_; }
    void SetChecked(bool checked);
    std::function<void()> OnClick;

protected:
    bool OnCommandNotify(WORD code, WORD id) override;

private:
    std::vector<ChoiceButton*> group_;
    bool checked_ = false;
};

// A check box that turns itself over when clicked.
class ToggleBox final : public qv::win::CheckBox {
public:
    using CheckBox::CheckBox;

protected:
    bool OnCommandNotify(WORD code, WORD id) override;
};

class TPrintSetup final : public qv::win::Form {
public:
    static constexpr const char* kClassName = "TPrintSetup";
    static constexpr int kClientWidth = 460;
    static constexpr int kClientHeight = 309;

    enum Id : int {
        kOK = IDOK,
        kCancel = IDCANCEL,
        kGroupBox1 = 100,
        kLabel1 = 101,
        kPrinterNames = 102,
        kProperties = 103,
        kGroupBox3 = 104,
        kLabel4 = 105,
        kComboBox2 = 106,
        kPrintStyle = 107,
        kNormal = 108,
        kBooklet = 109,
        kOrientation = 110,
        kPortrait = 111,
        kLandscape = 112,
        kShrink = 113,
    };

    // Centred on the screen, owned by `owner`; "PrintStyle" is written to `printSettings`
    // (section "Printer").
    TPrintSetup(HWND owner, qv::SettingsStore& printSettings);
    ~TPrintSetup() override;

    // What OK does, without closing: the orientation to the printer, the style stored.
    void ApplySetup();
    // The unattended choice: booklet style on landscape paper, else normal on portrait.
    void ChooseUnattended(bool booklet);

    // Opens the printer's own properties; true when they were changed. The printer's by
    // default; tests put a stand-in here.
    std::function<bool(HWND owner)> EditPrinterProperties;

    std::unique_ptr<qv::win::GroupBox> GroupBox1, GroupBox3, PrintStyle, Orientation;
    std::unique_ptr<qv::win::Label> Label1, Label4;
    std::unique_ptr<qv::win::ComboBox> PrinterNames, ComboBox2;
    std::unique_ptr<qv::win::Button> Properties, OK, Cancel;
    std::unique_ptr<ChoiceButton> Normal, Booklet, Portrait, Landscape;
    std::unique_ptr<ToggleBox> Shrink;

private:
    void FormCreate();
    void PrinterNamesChange();
    void PropertiesClick();
    void NormalClick();
    void BookletClick();
    void PortraitClick();
    void LandscapeClick();
    void OKClick();

    qv::SettingsStore& printSettings_;
};

}  // namespace qv::print
