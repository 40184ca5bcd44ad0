#include "app/office_viewer.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "app/external.h"
#include "base/stream.h"
#include "base/text.h"

namespace qv::app {

namespace {

// How often the wait looks for the viewer's window once the process is idle: a viewer
// that shows a splash first makes its main window only later.
constexpr DWORD kWindowPollMs = 50;

struct WindowSearch {
    DWORD processId;
    const OfficeViewer* viewer;  // null: every top-level window of the process
    std::vector<HWND> found;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM param) {
    auto& search = *reinterpret_cast<WindowSearch*>(param);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    if (owner != search.processId) return TRUE;
    char className[256] = {};
    int n = ::GetClassNameA(window, className, sizeof className);
    if (!search.viewer ||
        IsStartedViewerWindow(std::string_view(className, n > 0 ? n : 0), owner, *search.viewer, search.processId))
        search.found.push_back(window);
    return TRUE;
}

std::vector<HWND> WindowsOf(DWORD processId, const OfficeViewer* viewer) {
    WindowSearch search{processId, viewer, {}};
    ::EnumWindows(&CollectWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The viewer's window, waited for until the deadline or the process's end.
HWND WaitForViewerWindow(HANDLE process, DWORD processId, const OfficeViewer& viewer) {
    const ULONGLONG deadline = ::GetTickCount64() + kOfficeIdleWaitMs;
    ::WaitForInputIdle(process, kOfficeIdleWaitMs);
    for (;;) {
        std::vector<HWND> windows = WindowsOf(processId, &viewer);
        if (!windows.empty()) return windows.front();
        const ULONGLONG now = ::GetTickCount64();
        if (now >= deadline) return nullptr;
        const DWORD step = static_cast<DWORD>(std::min<ULONGLONG>(kWindowPollMs, deadline - now));
        if (::WaitForSingleObject(process, step) == WAIT_OBJECT_0) return nullptr;  // it ended
    }
}

}  // namespace

std::unique_ptr<OfficeViewerWindow> OfficeViewerWindow::Open(const std::string& path, const RECT& area) {
    std::optional<OfficeViewer> row = OfficeViewerFor(qv::UpperCase(qv::ExtractFileExt(path)));
    if (!row) return nullptr;
    OfficeViewer viewer = LocateOfficeViewer(LocalMachineRegistry(), *row);
    // A viewer that is not installed is not looked for under another name.
    if (!qv::FileExists(viewer.program)) return nullptr;
    ProgramStart start = OfficeViewerStart(viewer, path);

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    char title[] = "MyTitle";
    startup.lpTitle = title;
    startup.dwX = startup.dwY = 300;
    startup.dwXSize = startup.dwYSize = 300;
    startup.dwFlags = STARTF_USESHOWWINDOW;  // only the show state counts
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION info{};
    std::string commandLine = start.commandLine;  // CreateProcessA may write into it
    if (!::CreateProcessA(start.program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &info))
        return nullptr;
    qv::win::OwnedHandle process(info.hProcess), thread(info.hThread);

    HWND window = WaitForViewerWindow(process.get(), info.dwProcessId, viewer);
    if (!window) {
        // Whatever it did show goes again rather than stay hidden behind the page.
        for (HWND w : WindowsOf(info.dwProcessId, nullptr)) ::PostMessageA(w, WM_CLOSE, 0, 0);
        return nullptr;
    }
    auto placed = std::make_unique<OfficeViewerWindow>(Started{}, std::move(process), info.dwProcessId, window,
                                                       std::move(viewer));
    placed->Place(area);
    return placed;
}

OfficeViewerWindow::OfficeViewerWindow(Started, qv::win::OwnedHandle process, DWORD processId, HWND window,
                                       OfficeViewer viewer)
    : process_(std::move(process)), processId_(processId), window_(window), viewer_(std::move(viewer)) {}

OfficeViewerWindow::~OfficeViewerWindow() {
    if (Alive()) ::PostMessageA(window_, WM_CLOSE, 0, 0);
}

// The process handle we hold keeps its id from being reused, so a window of that id that
// is still of the viewer's class is the one we adopted.
bool OfficeViewerWindow::Alive() const {
    if (!::IsWindow(window_) || ::WaitForSingleObject(process_.get(), 0) == WAIT_OBJECT_0) return false;
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window_, &owner);
    char className[256] = {};
    int n = ::GetClassNameA(window_, className, sizeof className);
    return IsStartedViewerWindow(std::string_view(className, n > 0 ? n : 0), owner, viewer_, processId_);
}

void OfficeViewerWindow::Place(const RECT& area) const {
    if (!Alive()) return;
    ::SetWindowPos(window_, HWND_TOPMOST, area.left, area.top, area.right - area.left, area.bottom - area.top,
                   SWP_SHOWWINDOW);
}

}  // namespace qv::app
