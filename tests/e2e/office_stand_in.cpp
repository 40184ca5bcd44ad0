// Stands in for an Office viewer (and, through a file association, for any program the
// shell starts): a real process with one top-level window of the Word viewer's class, made
// in the show state it was started with. It appends what happened to "<its own path>.log":
// "start <pid> <its command line as received>", "closed <pid>" when asked to close.
#include <windows.h>

#include <fstream>
#include <string>

namespace {

std::string LogPath() {
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    return std::string(path) + ".log";
}

void Log(const std::string& line) { std::ofstream(LogPath(), std::ios::app) << line << "\n"; }

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE: Log("closed " + std::to_string(::GetCurrentProcessId())); break;
        case WM_DESTROY: ::PostQuitMessage(0); return 0;
        default: break;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    Log("start " + std::to_string(::GetCurrentProcessId()) + " " + ::GetCommandLineA());
    WNDCLASSA wc{};
    wc.lpfnWndProc = &WindowProc;
    wc.hInstance = instance;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "WrdVwrApp";
    if (!::RegisterClassA(&wc)) return 1;
    HWND window = ::CreateWindowExA(0, wc.lpszClassName, "Office viewer stand-in", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                    CW_USEDEFAULT, 300, 300, nullptr, nullptr, instance, nullptr);
    if (!window) return 1;
    ::ShowWindow(window, show);
    MSG msg;
    while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    return 0;
}
