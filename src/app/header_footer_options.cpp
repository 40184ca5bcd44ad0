/*
 * Copies the stored texts into the options dialog and, once it is confirmed, writes its edits
 * back.
 */
#include "app/header_footer_options.h"

#include "app/core/startup.h"
#include "app/settings.h"
#include "print/options_dialog.h"

namespace qv::app {

bool EditHeaderFooterTexts(HWND owner, qv::SettingsStore& settings) {
    qv::print::TOptions options(owner);
    // In the order of kHeaderFooterDefaults.
    qv::win::Edit* const edits[4] = {options.HeadLeft.get(), options.HeadRight.get(), options.FootLeft.get(),
                                     options.FootRight.get()};
    // Index i pairs an edit with its setting name, so both arrays must keep the same order.
    for (int i = 0; i < 4; ++i) {
        std::string stored = settings.ReadString(kSettingsSection, kHeaderFooterDefaults[i].name, "");
        if (!stored.empty()) edits[i]->SetText(stored);
    }
    // Any other result returns before the first write and leaves the settings unchanged.
    if (options.ShowModal() != qv::win::ModalResult::Ok) return false;
    for (int i = 0; i < 4; ++i)
        settings.WriteString(kSettingsSection, kHeaderFooterDefaults[i].name, edits[i]->Text());
    return true;
}

}  // namespace qv::app
