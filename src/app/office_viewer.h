// An Office viewer program shown over the page: the process we started for one Office
// document and its top-level window, which the main window places over its page as a
// top-most window while that document is the current one.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "app/core/external_programs.h"
#include "win/handle.h"

namespace qv::app {

class OfficeViewerWindow {
public:
    // Starts the viewer for `path` (chosen by its extension, looked for through its App
    // Paths entry, else at its fixed place) hidden, waits a bounded time for the window the
    // started process makes, and places it over `area`. Null when no viewer is installed for
    // the file, it could not start, or it showed no window of its class in time (a started
    // viewer without a window is asked to close again).
    static std::unique_ptr<OfficeViewerWindow> Open(const std::string& path, const RECT& area);

    // Asks the viewer to close (WM_CLOSE): it may save or ask first, as on any close.
    ~OfficeViewerWindow();
    OfficeViewerWindow(const OfficeViewerWindow&) = delete;
    OfficeViewerWindow& operator=(const OfficeViewerWindow&) = delete;

    // Top-most over `area` (screen coordinates), shown. Nothing once the viewer's own window
    // has gone, whatever window may have taken its handle since.
    void Place(const RECT& area) const;

    HWND Handle() const noexcept { return window_; }
    // False once the user or the viewer closed the window.
    bool Alive() const;

private:
    struct Started {};  // only Open makes one

public:
    OfficeViewerWindow(Started, qv::win::OwnedHandle process, DWORD processId, HWND window, OfficeViewer viewer);

private:
    qv::win::OwnedHandle process_;
    DWORD processId_;
    HWND window_;  // the viewer's, never ours to destroy
    OfficeViewer viewer_;
};

}  // namespace qv::app
