// Start-up of Windows programs, measured from outside: process creation to the end of
// WaitForInputIdle, to the first visible top-level window, and the peak working set. The
// programs are run in turn, one run of each per round, so that a change of the machine's
// load during the measurement reaches them all alike. Each run starts the program,
// measures, closes its windows and waits for it to end.
//
//   startup_launcher.exe RUNS NAME=PROGRAM [NAME=PROGRAM...]
// prints one line per run and, per program, a summary line:
// "NAME idle_ms=... window_ms=... peak_kb=... runs=... idle_ratio=..." (medians; the
// ratio is the median over the rounds of the program's idle time over the first
// program's in the same round).
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Search {
    DWORD pid;
    bool visible = false;
    std::vector<HWND> windows;
};

BOOL CALLBACK Collect(HWND w, LPARAM p) {
    auto* s = reinterpret_cast<Search*>(p);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(w, &pid);
    if (pid != s->pid) return TRUE;
    s->windows.push_back(w);
    char cls[32] = {};
    ::GetClassNameA(w, cls, sizeof cls);
    // The IME's helper windows are no window of the program's.
    if (::IsWindowVisible(w) && std::string(cls) != "IME") s->visible = true;
    return TRUE;
}

double Ms(LARGE_INTEGER from, LARGE_INTEGER to, LARGE_INTEGER freq) {
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(freq.QuadPart);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : (v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2);
}

struct Program {
    std::string name, command;
    std::vector<double> idle, shown, peak;
};

// One run of the program; false when it cannot be started.
bool RunOnce(Program& p, bool counted, int number, LARGE_INTEGER freq) {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::vector<char> cmd(p.command.begin(), p.command.end());
    cmd.push_back('\0');
    LARGE_INTEGER t0, t1, t2;
    ::QueryPerformanceCounter(&t0);
    if (!::CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        std::fprintf(stderr, "cannot start %s (error %lu)\n", p.command.c_str(), ::GetLastError());
        return false;
    }
    ::WaitForInputIdle(pi.hProcess, 60000);
    ::QueryPerformanceCounter(&t1);
    Search s{pi.dwProcessId, false, {}};
    for (int i = 0; i < 60000 && !s.visible; ++i) {
        s = Search{pi.dwProcessId, false, {}};
        ::EnumWindows(&Collect, reinterpret_cast<LPARAM>(&s));
        if (!s.visible) ::Sleep(1);
    }
    ::QueryPerformanceCounter(&t2);
    ::Sleep(300);  // let start-up settle before reading the peak
    PROCESS_MEMORY_COUNTERS pmc{};
    pmc.cb = sizeof pmc;
    ::GetProcessMemoryInfo(pi.hProcess, &pmc, sizeof pmc);
    if (counted) {
        p.idle.push_back(Ms(t0, t1, freq));
        p.shown.push_back(Ms(t0, t2, freq));
        p.peak.push_back(static_cast<double>(pmc.PeakWorkingSetSize) / 1024.0);
        std::printf("%s run %d: idle %.1f ms, window %.1f ms, peak working set %.0f KB\n", p.name.c_str(), number,
                    p.idle.back(), p.shown.back(), p.peak.back());
        std::fflush(stdout);
    }
    s = Search{pi.dwProcessId, false, {}};
    ::EnumWindows(&Collect, reinterpret_cast<LPARAM>(&s));
    for (HWND w : s.windows) ::PostMessageA(w, WM_CLOSE, 0, 0);
    if (::WaitForSingleObject(pi.hProcess, 10000) != WAIT_OBJECT_0) ::TerminateProcess(pi.hProcess, 1);
    ::WaitForSingleObject(pi.hProcess, 5000);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<Program> programs;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const std::size_t eq = arg.find('=');
        if (eq == 0 || eq == std::string::npos || eq + 1 == arg.size()) {
            programs.clear();
            break;
        }
        std::string quoted(1, '"');  // appended: GCC 12 warns falsely about "\"" + string
        quoted.append(arg, eq + 1).push_back('"');
        programs.push_back({arg.substr(0, eq), quoted, {}, {}, {}});
    }
    if (argc < 3 || programs.empty()) {
        std::fprintf(stderr, "usage: startup_launcher RUNS NAME=PROGRAM [NAME=PROGRAM...]\n");
        return 2;
    }
    int runs = std::max(1, std::atoi(argv[1]));
    // A window of the launcher's own keeps Wine's desktop process alive between runs, as
    // a desktop always is: no run pays for starting it again.
    HWND keeper = ::CreateWindowA("STATIC", "startup launcher", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                  nullptr, nullptr);
    LARGE_INTEGER freq;
    ::QueryPerformanceFrequency(&freq);
    // The first round only warms the caches (files, fonts, the registry) and is not counted.
    for (int r = -1; r < runs; ++r)
        for (Program& p : programs)
            if (!RunOnce(p, r >= 0, r + 1, freq)) return 1;
    ::DestroyWindow(keeper);
    // Beside the medians, each program's time over the first program's in the same round:
    // one round's programs run within a second or two, so a slow spell of the machine
    // reaches both sides of such a ratio, where it widens the spread of the medians.
    for (const Program& p : programs) {
        std::vector<double> ratio;
        for (std::size_t i = 0; i < p.idle.size() && i < programs.front().idle.size(); ++i)
            if (programs.front().idle[i] > 0) ratio.push_back(p.idle[i] / programs.front().idle[i]);
        std::printf("%s idle_ms=%.1f window_ms=%.1f peak_kb=%.0f runs=%d idle_ratio=%.3f\n", p.name.c_str(),
                    Median(p.idle), Median(p.shown), Median(p.peak), runs, Median(ratio));
    }
    return 0;
}
