// View > Options on the real registry of the prefix, through VantorDL3: what the dialog
// shows for stored, empty and absent values, and what confirming or cancelling leaves in
// HKEY_CURRENT_USER\Software\Brennet\Quorvale.
#include "app/header_footer_options.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "app/core/startup.h"
#include "app/settings.h"
#include "print/options_dialog.h"
#include "win/application.h"
#include "win/registry.h"

namespace {

using qv::print::TOptions;
using Values = std::array<std::optional<std::string>, 4>;  // nothing: the value is absent

constexpr const char* kKey = "Software\\Brennet\\Quorvale";
// The order matters: Values, the start-up defaults, the designed texts and the dialog's edits are
// all matched to these names by index.
constexpr const char* kNames[4] = {"HeadLeft", "HeadRight", "FootLeft", "FootRight"};

// Reads past the application's settings classes, so absent and empty stay distinct. A missing key
// gives four absent values.
Values ReadRaw() {
    Values v;
    qv::win::Registry reg(HKEY_CURRENT_USER, KEY_READ);
    if (!reg.OpenKeyReadOnly(kKey)) return v;
    for (int i = 0; i < 4; ++i) v[i] = reg.ReadString(kNames[i]);
    return v;
}

// Makes the registry match v exactly, absences included. The result of DeleteValue is ignored
// because it is also false when the value was not there to begin with.
void WriteRaw(const Values& v) {
    qv::win::Registry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    for (int i = 0; i < 4; ++i) {
        if (v[i]) ASSERT_TRUE(reg.WriteString(kNames[i], *v[i]));
        else reg.DeleteValue(kNames[i]);
    }
}

// The dialog that EditHeaderFooterTexts has open, found as any window of this thread.
TOptions* OpenDialog() {
    HWND w = ::FindWindowA(TOptions::kClassName, "Options");
    return w ? dynamic_cast<TOptions*>(qv::win::Window::FromHandle(w)) : nullptr;
}

// These tests change the user's real values, so each one saves them before it starts and puts them
// back in TearDown, which runs even after a failed assertion.
class HeaderFooterOptions : public testing::Test {
protected:
    static void SetUpTestSuite() { qv::win::Application::Instance().Initialize(); }
    void SetUp() override {
        saved_ = ReadRaw();
        owner.CreateTopLevel("owner", 0, 0, 600, 500);
    }
    void TearDown() override { WriteRaw(saved_); }
    qv::win::Form owner;

private:
    Values saved_;
};

// The designed texts of the edits are the defaults the main window writes at start-up.
TEST_F(HeaderFooterOptions, TheDesignedTextsAreTheStartUpDefaults) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(qv::app::kHeaderFooterDefaults[i].name, kNames[i]);
        EXPECT_STREQ(qv::app::kHeaderFooterDefaults[i].value, TOptions::kDesignedTexts[static_cast<std::size_t>(i)]);
    }
}

// Each case stores its values, opens the real dialog, and lets a timer play the user: note the
// texts shown, type the new ones, click a button. Then the registry is compared with what should
// be left. In the second case FootLeft is absent, shows its designed text and is written by OK,
// while FootRight is stored empty, shows "@Document", is emptied by the typing and ends up empty
// again.
TEST_F(HeaderFooterOptions, StoredTextsFillTheEditsAndOnlyOkWritesAllFour) {
    const std::string defaults[4] = {"Date: @Date", "Time: @Time", "Page: @PAGE of @PAGETOT", "@Document"};
    // Longer than 255 characters, so a fixed short buffer anywhere on the way would show.
    const std::string wide(300, 'w');
    const struct Case {
        const char* what;
        Values stored;
        std::array<std::string, 4> shown;
        // Null and "" differ: null leaves the edit alone, "" empties it. A case with {} types
        // nothing.
        std::array<const char*, 4> typed;  // null: left as shown
        bool confirm;
        Values after;
    } cases[] = {
        {"nothing stored, confirmed as shown",
         {},
         {defaults[0], defaults[1], defaults[2], defaults[3]},
         {},
         true,
         {defaults[0], defaults[1], defaults[2], defaults[3]}},
        {"empty and absent values keep the designed texts, an emptied edit is stored empty",
         {"", "Right \xe9", std::nullopt, ""},
         {defaults[0], "Right \xe9", defaults[2], defaults[3]},
         {"L @PAGE", nullptr, nullptr, ""},
         true,
         {"L @PAGE", "Right \xe9", defaults[2], ""}},
        {"blanks and long texts go both ways unchanged",
         {"  two  blanks  ", wide, "x", "@PAGE / @page"},
         {"  two  blanks  ", wide, "x", "@PAGE / @page"},
         {},
         true,
         {"  two  blanks  ", wide, "x", "@PAGE / @page"}},
        {"cancelled: nothing is written, absent stays absent",
         {"a", std::nullopt, "c", ""},
         {"a", defaults[1], "c", defaults[3]},
         {"changed", "changed", "changed", "changed"},
         false,
         {"a", std::nullopt, "c", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteRaw(c.stored);
        std::array<std::string, 4> shown;
        bool acted = false, stuck = false;
        qv::win::Timer driver;
        int ticksSinceAct = 0;
        driver.SetInterval(30);
        // Runs from the dialog's own message loop while EditHeaderFooterTexts is still waiting
        // below. The click is posted, not sent, so this handler returns before the button acts and
        // the dialog closes.
        driver.OnTimer = [&] {
            TOptions* d = OpenDialog();
            // The dialog may not be up yet at the first ticks; just wait for the next one.
            if (!d) return;
            // Ticks are counted from the click on: the 161st, at 30 ms each, comes after about 4.8
            // seconds.
            if (acted) {
                // Still open five seconds after the click: cancel it rather than wait forever.
                if (++ticksSinceAct > 160) {
                    stuck = true;
                    d->SetModalResult(qv::win::ModalResult::Cancel);
                }
                return;
            }
            // Set before the edits are touched, so the typing and the click happen once per case.
            acted = true;
            qv::win::Edit* edits[4] = {d->HeadLeft.get(), d->HeadRight.get(), d->FootLeft.get(), d->FootRight.get()};
            for (std::size_t i = 0; i < 4; ++i) {
                // Read before typing, so shown holds what the dialog loaded and not what the test
                // put in.
                shown[i] = edits[i]->Text();
                if (c.typed[i]) edits[i]->SetText(c.typed[i]);
            }
            ::PostMessageA((c.confirm ? d->OK : d->Cancel)->Handle(), BM_CLICK, 0, 0);
        };
        // The timer has to be running before the next call, which does not return until the dialog
        // is closed.
        driver.SetEnabled(true);
        qv::app::CompanionSettings settings;
        bool confirmed = qv::app::EditHeaderFooterTexts(owner.Handle(), settings);
        driver.SetEnabled(false);
        // Without this, a dialog that never appeared would be noticed only through the empty texts
        // in shown.
        EXPECT_TRUE(acted);
        EXPECT_FALSE(stuck);
        EXPECT_EQ(confirmed, c.confirm);
        EXPECT_EQ(shown, c.shown);
        // For the cancelled case this also proves that the designed texts shown for absent values
        // were not written.
        EXPECT_EQ(ReadRaw(), c.after);
        EXPECT_EQ(OpenDialog(), nullptr);  // freed
    }
}

}  // namespace
