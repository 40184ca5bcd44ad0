// The print setup dialog as a user meets it, driven through window messages from inside
// its modal loop: the style and orientation buttons and what reaches the current printer
// and the print settings, on the prefix's real printers.
#include "print/print_setup.h"

#include <gtest/gtest.h>

#include <string>

#include "find_control.h"
#include "modal_driver.h"
#include "win/application.h"
#include "win/current_printer.h"

namespace {

using qv::print::TPrintSetup;
using qv::win::CurrentPrinter;
using qv::win::ModalResult;

// The helpers take a window and a control id rather than a dialog object, so the tests see what
// the controls show and not what the dialog holds in its members.
HWND Control(HWND root, int id) { return qv::win::testing::FindControlById(root, id); }
// SendMessage returns after the click has been handled, so the next line can check its effect at
// once, even with no modal loop running.
void Click(HWND dialog, int id) { ::SendMessageA(Control(dialog, id), BM_CLICK, 0, 0); }
bool Checked(HWND dialog, int id) { return ::SendMessageA(Control(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(Control(dialog, id)) != FALSE; }

// The current printer is one object for the whole process, so a turned orientation would leak into
// the next test. It is set to portrait both before and after each test; the settings store, a
// member, starts anew with each test.
class PrintSetup : public testing::Test {
protected:
    static void SetUpTestSuite() { qv::win::Application::Instance().Initialize(); }
    void SetUp() override {
        owner.CreateTopLevel("owner", 0, 0, 600, 500);
        // A skip leaves SetUp here and the test body does not run, but TearDown still does.
        if (!CurrentPrinter::Instance().Available()) GTEST_SKIP() << "no printer in this prefix";
        CurrentPrinter::Instance().SetLandscape(false);
    }
    void TearDown() override { CurrentPrinter::Instance().SetLandscape(false); }
    qv::win::Form owner;
    qv::MemorySettingsStore settings;
};

TEST_F(PrintSetup, CaptionSizeAndTheDesignedChoices) {
    TPrintSetup dialog(owner.Handle(), settings);
    HWND w = dialog.Handle();
    char caption[64] = {};
    ::GetWindowTextA(w, caption, sizeof caption);
    EXPECT_STREQ(caption, "Print Setup");
    // A client rectangle starts at 0,0, so its right and bottom are the width and height.
    RECT client{};
    ::GetClientRect(w, &client);
    EXPECT_EQ(client.right, TPrintSetup::kClientWidth);
    EXPECT_EQ(client.bottom, TPrintSetup::kClientHeight);
    EXPECT_TRUE(Checked(w, TPrintSetup::kNormal));
    EXPECT_TRUE(Checked(w, TPrintSetup::kPortrait));
    EXPECT_FALSE(Checked(w, TPrintSetup::kBooklet));
    EXPECT_FALSE(Checked(w, TPrintSetup::kLandscape));
    EXPECT_EQ(dialog.PrinterNames->Count(), static_cast<int>(CurrentPrinter::Instance().Names().size()));
    EXPECT_EQ(dialog.PrinterNames->ItemIndex(), CurrentPrinter::Instance().Index());
    EXPECT_EQ(dialog.ComboBox2->Item(0), "A4");
}

// Each row: clicks in order, then what the buttons show, what OK stores and where the
// printer is turned.
TEST_F(PrintSetup, StyleAndOrientationClicksAndWhatOKKeeps) {
    // Traced for "Booklet then Normal": Booklet turns to landscape and disables Portrait; Normal
    // enables Portrait again but does not turn back, hence true, true, "Normal".
    const struct {
        const char* how;
        std::vector<int> clicks;
        bool landscape, portraitEnabled;
        const char* style;
    } cases[] = {
        {"nothing", {}, false, true, "Normal"},
        {"Booklet", {TPrintSetup::kBooklet}, true, false, "Booklet"},
        {"Booklet then Normal", {TPrintSetup::kBooklet, TPrintSetup::kNormal}, true, true, "Normal"},
        {"Landscape", {TPrintSetup::kLandscape}, true, true, "Normal"},
        {"Landscape then Portrait", {TPrintSetup::kLandscape, TPrintSetup::kPortrait}, false, true, "Normal"},
        {"a checked button again", {TPrintSetup::kBooklet, TPrintSetup::kBooklet}, true, false, "Booklet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // The row before may have left the printer in landscape, and its clicks acted on the same
        // process-wide printer.
        CurrentPrinter::Instance().SetLandscape(false);
        TPrintSetup dialog(owner.Handle(), settings);
        HWND w = dialog.Handle();
        // These are filled inside the modal loop, before OK, so they show what the clicks alone
        // did.
        bool landscapeShown = false, portraitEnabled = false, printerTurned = false;
        ModalResult result = qv::test::RunModal(dialog, {[&] {
                                                    for (int id : c.clicks) Click(w, id);
                                                    landscapeShown = Checked(w, TPrintSetup::kLandscape);
                                                    portraitEnabled = Enabled(w, TPrintSetup::kPortrait);
                                                    printerTurned = CurrentPrinter::Instance().Landscape();
                                                    // OK has to come last in the step: it ends the modal
                                                    // loop with ModalResult::Ok.
                                                    Click(w, TPrintSetup::kOK);
                                                }});
        EXPECT_EQ(result, ModalResult::Ok);
        EXPECT_EQ(landscapeShown, c.landscape);
        // Exactly one of the pair is checked. The window is asked after the loop has ended, which
        // works while the dialog object is still in scope.
        EXPECT_NE(Checked(w, TPrintSetup::kPortrait), c.landscape);
        EXPECT_EQ(portraitEnabled, c.portraitEnabled);
        // Orientation reaches the printer with the click, before OK.
        EXPECT_EQ(printerTurned, c.landscape);
        EXPECT_EQ(CurrentPrinter::Instance().Landscape(), c.landscape);
        // The store is shared by the rows, so each OK has to overwrite the style of the row
        // before. In the first row nothing is clicked and "Normal" is still written.
        EXPECT_EQ(settings.ReadString("Printer", "PrintStyle", "<none>"), c.style);
    }
}

// Each row: what is stored before, whether the box is clicked, how it shows, what OK
// leaves stored ("<none>": nothing, so a setup that never used the box adds no value).
TEST_F(PrintSetup, ShrinkToPageWidthStartsFromTheStoredChoiceAndOKKeepsIt) {
    // "yes" shows as unchecked, yet an untouched box leaves it as it was instead of writing "0".
    // Unticking a stored "1" writes "0" and does not remove the value.
    const struct {
        const char* stored;
        bool click, shown;
        const char* kept;
    } cases[] = {
        {nullptr, false, false, "<none>"}, {nullptr, true, false, "1"},
        {"1", false, true, "1"},           {"1", true, true, "0"},
        {"0", true, false, "1"},           {"yes", false, false, "yes"},
    };
    for (const auto& c : cases) {
        // A std::string must not be built from a null pointer, so the absent row gets a word of
        // its own.
        SCOPED_TRACE(std::string(c.stored ? c.stored : "absent") + (c.click ? ", clicked" : ""));
        // A new store for each row, because the absent rows need one in which the value was never
        // written.
        qv::MemorySettingsStore store;
        if (c.stored) store.WriteString("Printer", qv::print::kShrinkToWidthValue, c.stored);
        TPrintSetup dialog(owner.Handle(), store);
        HWND w = dialog.Handle();
        bool shown = false;
        ModalResult result = qv::test::RunModal(dialog, {[&] {
                                                    // Read before the click, so the row {"1", true,
                                                    // true, "0"} expects a checked box although it ends
                                                    // unticked.
                                                    shown = Checked(w, TPrintSetup::kShrink);
                                                    if (c.click) Click(w, TPrintSetup::kShrink);
                                                    Click(w, TPrintSetup::kOK);
                                                }});
        EXPECT_EQ(result, ModalResult::Ok);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(store.ReadString("Printer", qv::print::kShrinkToWidthValue, "<none>"), c.kept);
        // Of the values left here, "1" alone reads as on; "0", "yes" and an absent value all read
        // as off.
        EXPECT_EQ(qv::print::ShrinkToWidth(store), std::string(c.kept) == "1");
    }
}

TEST_F(PrintSetup, CancelStoresNoStyleButTheOrientationStaysAndANewDialogStartsAsDesigned) {
    {
        TPrintSetup dialog(owner.Handle(), settings);
        HWND w = dialog.Handle();
        ModalResult result = qv::test::RunModal(dialog, {[&] {
                                                    // This click turns the printer to landscape straight
                                                    // away, and Cancel does not take that back.
                                                    Click(w, TPrintSetup::kBooklet);
                                                    Click(w, TPrintSetup::kCancel);
                                                }});
        EXPECT_EQ(result, ModalResult::Cancel);
    }
    EXPECT_EQ(settings.ReadString("Printer", "PrintStyle", "<none>"), "<none>");
    EXPECT_TRUE(CurrentPrinter::Instance().Landscape());
    TPrintSetup again(owner.Handle(), settings);
    EXPECT_TRUE(Checked(again.Handle(), TPrintSetup::kNormal));
    // The printer is still in landscape here, so a checked Portrait shows that a new dialog does
    // not take its first choice from the printer.
    EXPECT_TRUE(Checked(again.Handle(), TPrintSetup::kPortrait));
}

TEST_F(PrintSetup, AfterThePrintersOwnPropertiesTheOrientationButtonsFollowThePrinter) {
    // In "cancelled" the printer is turned but the answer is false, so the buttons stay on
    // portrait while the printer stays in landscape. In the booklet row a confirmed portrait is
    // overruled: the printer is turned back to landscape.
    const struct {
        const char* how;
        bool booklet;
        bool changed;           // the properties dialog was confirmed
        bool printerLandscape;  // what it left the printer in
        bool landscapeShown, printerAfter;
    } cases[] = {
        {"turned to landscape", false, true, true, true, true},
        {"left in portrait", false, true, false, false, false},
        {"cancelled", false, false, true, false, true},
        {"portrait chosen in booklet style", true, true, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        CurrentPrinter::Instance().SetLandscape(false);
        TPrintSetup dialog(owner.Handle(), settings);
        HWND w = dialog.Handle();
        if (c.booklet) Click(w, TPrintSetup::kBooklet);
        // Stands in for the printer's own dialog: it turns the printer as that dialog would and
        // returns whether it was confirmed. It must be set before the Properties click, which
        // calls it.
        dialog.EditPrinterProperties = [&](HWND) {
            CurrentPrinter::Instance().SetLandscape(c.printerLandscape);
            return c.changed;
        };
        Click(w, TPrintSetup::kProperties);
        EXPECT_EQ(Checked(w, TPrintSetup::kLandscape), c.landscapeShown);
        EXPECT_NE(Checked(w, TPrintSetup::kPortrait), c.landscapeShown);
        EXPECT_EQ(CurrentPrinter::Instance().Landscape(), c.printerAfter);
    }
}

TEST_F(PrintSetup, UnattendedChoicesApplyWithoutTheDialog) {
    // The printer is not reset between rounds, so the middle one must turn it back from landscape
    // and the last must turn it again.
    for (bool booklet : {true, false, true}) {
        SCOPED_TRACE(booklet ? "booklet" : "normal");
        TPrintSetup dialog(owner.Handle(), settings);
        dialog.ChooseUnattended(booklet);
        EXPECT_FALSE(dialog.Visible());
        EXPECT_EQ(CurrentPrinter::Instance().Landscape(), booklet);
        EXPECT_EQ(settings.ReadString("Printer", "PrintStyle", ""), booklet ? "Booklet" : "Normal");
    }
}

// The orientation reaches the device the page geometry and the job are made on.
TEST_F(PrintSetup, TheCurrentPrintersDevicesTakeItsOrientation) {
    auto& printer = CurrentPrinter::Instance();
    // Valid indexes run from 0 to the count less one; both neighbours of that range are refused.
    EXPECT_FALSE(printer.Select(-1));
    EXPECT_FALSE(printer.Select(static_cast<int>(printer.Names().size())));
    for (bool landscape : {false, true, false}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        printer.SetLandscape(landscape);
        // Both contexts are made after the turn, in every round, since the orientation is checked
        // on newly made ones.
        qv::win::OwnedMemoryDC info = printer.CreateInformationContext();
        qv::win::OwnedMemoryDC device = printer.CreateDeviceContext();
        ASSERT_TRUE(info);
        ASSERT_TRUE(device);
        for (HDC dc : {info.get(), device.get()})
            EXPECT_EQ(::GetDeviceCaps(dc, HORZRES) > ::GetDeviceCaps(dc, VERTRES), landscape);
    }
}

TEST_F(PrintSetup, ThePrinterChosenInTheListStaysCurrentAfterCancel) {
    const int count = static_cast<int>(CurrentPrinter::Instance().Names().size());
    // With a single printer the index below would be (0 + 1) % 1 = 0, the same printer, and no
    // change could be seen.
    if (count < 2) GTEST_SKIP() << "one printer only";
    const int before = CurrentPrinter::Instance().Index();
    // Wraps round at the end of the list: with 3 printers, index 2 gives 0.
    const int other = (before + 1) % count;
    {
        TPrintSetup dialog(owner.Handle(), settings);
        HWND w = dialog.Handle();
        qv::test::RunModal(dialog, {[&] {
                               // CB_SETCURSEL moves the selection without notifying the parent, so
                               // the CBN_SELCHANGE a user's choice would cause is sent by hand.
                               HWND box = Control(w, TPrintSetup::kPrinterNames);
                               ::SendMessageA(box, CB_SETCURSEL, other, 0);
                               ::SendMessageA(w, WM_COMMAND, MAKEWPARAM(TPrintSetup::kPrinterNames, CBN_SELCHANGE),
                                              reinterpret_cast<LPARAM>(box));
                               Click(w, TPrintSetup::kCancel);
                           }});
    }
    EXPECT_EQ(CurrentPrinter::Instance().Index(), other);
    // TearDown restores the orientation but not the selection, so the first printer is put back
    // here. The check above does not stop the test when it fails, so this line is still reached.
    CurrentPrinter::Instance().Select(before);
}

}  // namespace
