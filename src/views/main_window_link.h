// What a document view may ask of the main window: its status line and its key handler.
// The main window implements this; the views keep a reference to it from Attach on.
#pragma once

#include <windows.h>

#include <string>

namespace qv::views {

class MainWindowLink {
public:
    virtual ~MainWindowLink() = default;
    // The status line in simple mode (a link address under the mouse, the current file).
    virtual void SetStatus(const std::string& text) = 0;
    // The first panel of the status bar.
    virtual void SetStatusPanel(const std::string& text) = 0;
    virtual void FormKeyDown(WORD& key, unsigned shift) = 0;
};

}  // namespace qv::views
