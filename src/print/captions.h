// Captions of the print dialogs from the program's string table, so that a translated
// table replaces them; the program carries none of these entries, so the defaults show.
#pragma once

#include <windows.h>

#include <string>

namespace qv::print {

// The string-table entry `number` of the program, or `defaultText` when it is missing or
// empty.
std::string LoadCaption(unsigned number, const char* defaultText);

}  // namespace qv::print

namespace qv::win {
class Form;
}

namespace qv::print {

// Makes `form` a dialog of the given client size with a dialog border, centred on the
// screen and owned by `owner`, hidden until it is shown.
void CreateCentredDialog(qv::win::Form& form, const std::string& caption, int clientWidth, int clientHeight,
                         HWND owner, const char* className);

}  // namespace qv::print
