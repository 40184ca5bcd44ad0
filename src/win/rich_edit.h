// The rich-edit control (riched20): rich text read from a file, shown read-only.
#pragma once

#include <string>

#include "win/window.h"

namespace qv::win {

class RichEdit : public Window {
public:
    RichEdit(HWND parent, int x, int y, int width, int height, int id = 0);
    // Reads RTF, or plain text when the file holds no RTF. Raises EFOpenError when the
    // file cannot be opened; the previous content stays then.
    void LoadFromFile(const std::string& path);
    void SetReadOnly(bool readOnly);
    bool ReadOnly() const;
    // The text as the control shows it, without formatting.
    std::string PlainText() const;
};

}  // namespace qv::win
