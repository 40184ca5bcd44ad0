// View > Options: the four header and footer texts edited in the options dialog.
#pragma once

#include <windows.h>

#include "base/settings.h"

namespace qv::app {

// Creates the dialog over `owner`; each of the four values stored in the program's section
// ("HeadLeft", "HeadRight", "FootLeft", "FootRight") that is non-empty goes into its edit
// (an edit whose value is empty keeps its designed text, the default). Shows the dialog
// modally; when it is confirmed, all four edits are written back, so a text the user
// emptied is stored empty. Answers whether it was confirmed.
bool EditHeaderFooterTexts(HWND owner, qv::SettingsStore& settings);

}  // namespace qv::app
