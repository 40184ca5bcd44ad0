/*
 * Runs the program under test as a separate process and observes it from outside, through its
 * top-level windows, child controls and window messages. Starting the process fills in its
 * handles, and waiting for the main window stores the handle from which the control lookups start,
 * so that wait has to come before reads of status text, tabs, pages or combo boxes. Where a
 * message carries a pointer that Windows does not translate between processes, the data goes
 * through memory allocated inside the other process. Closing tries a normal shutdown first, then
 * ends the process by force and clears the stored handles. The rest are helpers for settings, the
 * clipboard, temporary files, Unix programs and test sound data.
 */
#include "harness.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "app/control_ids.h"
#include "base/stream.h"
#include "find_control.h"
#include "unix_path.h"
#include "win/registry.h"

namespace qv::e2e {

// The condition is tested before the clock, so it runs at least once even with a timeout of zero.
// The total wait can exceed the timeout by one poll plus the time the condition itself takes.
bool WaitUntil(const std::function<bool()>& ready, int timeoutMs, int pollMs) {
    DWORD until = ::GetTickCount() + static_cast<DWORD>(timeoutMs);
    for (;;) {
        if (ready()) return true;
        // The unsigned difference read as signed stays right when the tick count wraps: with until
        // at 0x10 and the clock at 0xFFFFFFF0 the result is 0x20, so 32 ms remain. Timeouts have
        // to stay below 2^31 ms for this to hold.
        if (static_cast<int>(until - ::GetTickCount()) <= 0) return false;
        ::Sleep(static_cast<DWORD>(pollMs));
    }
}

std::string PellimProcess::ExePath() { return QV_PELLIM_EXE; }

// Each parameter is put in double quotes so that paths with spaces stay whole; quotes inside a
// parameter are not escaped. If the start fails, the handles are null, which the other methods
// take as "no process".
PellimProcess::PellimProcess(const std::vector<std::string>& parameters,
                             const std::vector<std::string>& unixEnvironment) {
    std::string quoted;
    for (const auto& p : parameters) quoted += " \"" + p + "\"";
    if (!unixEnvironment.empty()) {
        StartThroughShell(quoted, unixEnvironment);
        return;
    }
    std::string command = "\"" + ExePath() + "\"" + quoted;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    // CreateProcessA takes a non-const command line, so it gets a writable, null-terminated copy.
    std::vector<char> cmd(command.begin(), command.end());
    cmd.push_back('\0');
    if (!::CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &info_))
        info_ = PROCESS_INFORMATION{};
}

namespace {
// Gathers the owner of each main window, whichever process it belongs to. A process with two such
// windows is listed twice, which does no harm because the list is only searched.
BOOL CALLBACK CollectMainPids(HWND w, LPARAM p) {
    char cls[64] = {};
    ::GetClassNameA(w, cls, sizeof cls);
    if (std::strcmp(cls, qv::app::ids::kMainWindowClass) == 0) {
        DWORD pid = 0;
        ::GetWindowThreadProcessId(w, &pid);
        reinterpret_cast<std::vector<DWORD>*>(p)->push_back(pid);
    }
    return TRUE;
}
}  // namespace

// Wine's own environment for a program comes from the Unix process that starts it, so
// the shell sets the variables and starts Pellim; the new process is then found by its
// window, and opened by its id, so that it can be waited for and ended like any other.
void PellimProcess::StartThroughShell(const std::string& parameters,
                                      const std::vector<std::string>& unixEnvironment) {
    // This list has to be taken before the shell starts, since a process id missing from it is
    // what marks the new program.
    std::vector<DWORD> before;
    ::EnumWindows(&CollectMainPids, reinterpret_cast<LPARAM>(&before));
    std::string vars;
    for (const auto& e : unixEnvironment) vars += e + " ";
    // The whole script sits inside double quotes, so the quotes around parameters become single
    // ones: "C:\a b.htm" is passed as 'C:\a b.htm', where the shell also leaves backslashes alone.
    // The environment entries are pasted as they are and must already be valid shell assignments.
    std::string command = "Z:\\bin\\sh -c \"" + vars + "exec /usr/bin/wine '" + UnixPath(ExePath()) + "'";
    for (char c : parameters) command += c == '"' ? '\'' : c;
    command += " </dev/null >/dev/null 2>&1\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION shell{};
    std::vector<char> cmd(command.begin(), command.end());
    cmd.push_back('\0');
    if (!::CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &shell)) return;
    ::CloseHandle(shell.hThread);
    ::CloseHandle(shell.hProcess);
    // The shell's own handles say nothing about the program, so its window is awaited instead. No
    // thread handle is obtained on this path, which is why Close checks that handle separately.
    WaitUntil(
        [&] {
            std::vector<DWORD> now;
            ::EnumWindows(&CollectMainPids, reinterpret_cast<LPARAM>(&now));
            for (DWORD pid : now)
                if (std::find(before.begin(), before.end(), pid) == before.end()) {
                    info_.dwProcessId = pid;
                    info_.hProcess = ::OpenProcess(PROCESS_ALL_ACCESS, FALSE, pid);
                    return true;
                }
            return false;
        },
        30000);
}

PellimProcess::~PellimProcess() { Close(); }

// A wait of zero milliseconds only polls: a process handle is signalled once the process has
// ended, so a timeout means it is still running.
bool PellimProcess::Running() const {
    return info_.hProcess && ::WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT;
}

// With no process there is nothing to wait for, and the answer is true.
bool PellimProcess::WaitForExit(int timeoutMs) const {
    return !info_.hProcess || ::WaitForSingleObject(info_.hProcess, static_cast<DWORD>(timeoutMs)) == WAIT_OBJECT_0;
}

// STILL_ACTIVE comes back both for a running process and when there is none, so wait for the exit
// before relying on the code.
DWORD PellimProcess::ExitCode() const {
    DWORD code = STILL_ACTIVE;
    if (info_.hProcess) ::GetExitCodeProcess(info_.hProcess, &code);
    return code;
}

namespace {
struct Boxes {
    DWORD pid;
    std::vector<MessageBoxInfo> found;
};
// #32770 is the system's class for standard dialogs, so any visible dialog of that class in the
// process is collected, not just message boxes.
BOOL CALLBACK MatchBox(HWND w, LPARAM p) {
    auto* b = reinterpret_cast<Boxes*>(p);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(w, &pid);
    char cls[64] = {};
    ::GetClassNameA(w, cls, sizeof cls);
    if (pid == b->pid && std::strcmp(cls, "#32770") == 0 && ::IsWindowVisible(w)) {
        MessageBoxInfo info{w, PellimProcess::WindowText(w), {}};
        // A message box gives its text control the id 0xFFFF. A dialog without such a control is
        // still reported, with empty text.
        HWND text = ::GetDlgItem(w, 0xFFFF);
        if (text) info.text = PellimProcess::WindowText(text);
        b->found.push_back(info);
    }
    return TRUE;
}

struct FindClass {
    DWORD pid;
    const char* className;
    HWND found = nullptr;
};
// Returning FALSE ends the enumeration at the first visible match; hidden windows of the class are
// passed over.
BOOL CALLBACK MatchClass(HWND w, LPARAM p) {
    auto* f = reinterpret_cast<FindClass*>(p);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(w, &pid);
    char cls[64] = {};
    ::GetClassNameA(w, cls, sizeof cls);
    if (pid == f->pid && std::strcmp(cls, f->className) == 0 && ::IsWindowVisible(w)) {
        f->found = w;
        return FALSE;
    }
    return TRUE;
}

// Memory inside the other process, for messages that carry a pointer.
class RemoteMemory {
public:
    // A failed allocation leaves a null address, so test the object before using it.
    RemoteMemory(HANDLE process, std::size_t size) : process_(process) {
        at_ = ::VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    }
    ~RemoteMemory() {
        if (at_) ::VirtualFreeEx(process_, at_, 0, MEM_RELEASE);
    }
    // The address is valid only in the other process: pass it in messages or to Read and Write,
    // but never dereference it here.
    char* At(std::size_t offset = 0) const { return static_cast<char*>(at_) + offset; }
    void Write(std::size_t offset, const void* data, std::size_t n) const {
        ::WriteProcessMemory(process_, At(offset), data, n, nullptr);
    }
    void Read(std::size_t offset, void* data, std::size_t n) const {
        ::ReadProcessMemory(process_, At(offset), data, n, nullptr);
    }
    explicit operator bool() const { return at_ != nullptr; }

private:
    HANDLE process_;
    void* at_;
};
}  // namespace

// Gives up early if the process ends. The result is stored even when null, and Control finds
// nothing until this has succeeded.
HWND PellimProcess::WaitForMainWindow(int timeoutMs) {
    WaitUntil(
        [&] {
            FindClass f{Id(), qv::app::ids::kMainWindowClass};
            ::EnumWindows(&MatchClass, reinterpret_cast<LPARAM>(&f));
            main_ = f.found;
            return main_ != nullptr || !Running();
        },
        timeoutMs);
    return main_;
}

namespace {
struct ClassSearch {
    const char* name;
    HWND found;
};
BOOL CALLBACK MatchChildClass(HWND w, LPARAM p) {
    auto* s = reinterpret_cast<ClassSearch*>(p);
    char name[64] = {};
    ::GetClassNameA(w, name, sizeof name);
    if (std::strcmp(name, s->name) != 0) return TRUE;
    s->found = w;
    return FALSE;
}
}  // namespace

// EnumChildWindows also visits nested children, so the match may lie at any depth, and it may be
// hidden.
HWND FindByClass(HWND root, const char* className) {
    ClassSearch search{className, nullptr};
    ::EnumChildWindows(root, &MatchChildClass, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A global atom carries the path across processes as a 16-bit number. SendMessage returns only
// after the receiver has handled it, so the atom can then be deleted. Atom names are limited to
// 255 bytes; a longer path fails the assertion.
void SendOpenFile(HWND mainWindow, const std::string& path) {
    const ATOM atom = ::GlobalAddAtomA(path.c_str());
    ASSERT_NE(atom, 0) << path;
    ::SendMessageA(mainWindow, kOpenFileAtom, 0, MAKELPARAM(atom, 0));
    ::GlobalDeleteAtom(atom);
}

std::optional<std::string> Setting(const char* name) {
    qv::win::Registry reg(HKEY_CURRENT_USER, KEY_READ);
    if (!reg.OpenKeyReadOnly(kSettings)) return std::nullopt;
    return reg.ReadString(name);
}

// A failed assertion records the failure and leaves this function only; the calling test goes on
// unless it checks for it.
void SetSetting(const char* name, const std::string& value) {
    qv::win::Registry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey(kSettings, true));
    ASSERT_TRUE(reg.WriteString(name, value));
}

std::string ClipboardText() {
    std::string text;
    if (!::OpenClipboard(nullptr)) return text;
    // The data belongs to the clipboard, so the text is copied while it is locked and before the
    // clipboard is closed. An empty result can also mean that the clipboard was busy or held no
    // text.
    if (HANDLE data = ::GetClipboardData(CF_TEXT)) {
        if (const char* p = static_cast<const char*>(::GlobalLock(data))) text = p;
        ::GlobalUnlock(data);
    }
    ::CloseClipboard();
    return text;
}

void EmptyTheClipboard() {
    if (!::OpenClipboard(nullptr)) return;
    ::EmptyClipboard();
    ::CloseClipboard();
}

HWND PellimProcess::Descendant(HWND root, int id) { return qv::win::testing::FindControlById(root, id); }

HWND PellimProcess::Control(int id) const { return main_ ? Descendant(main_, id) : nullptr; }

// Sends with a time limit, so a hung program yields a marker text instead of blocking the test.
std::string PellimProcess::WindowText(HWND w) {
    if (!w) return "<no window>";
    DWORD_PTR length = 0;
    if (!::SendMessageTimeoutA(w, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length)) return "<no answer>";
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    DWORD_PTR got = 0;
    ::SendMessageTimeoutA(w, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG, 5000,
                          &got);
    // The reply counts characters without the terminator: for "Ready" the buffer holds 6 bytes and
    // is cut to 5.
    text.resize(static_cast<std::size_t>(got));
    return text;
}

std::string PellimProcess::StatusText() const { return WindowText(Control(qv::app::ids::StatusBar1)); }

std::string PellimProcess::StatusPanelText(int panel) const {
    HWND bar = Control(qv::app::ids::StatusBar1);
    // The low word is the text length; the high word holds the drawing style and must be dropped.
    const auto length = LOWORD(::SendMessageA(bar, SB_GETTEXTLENGTHA, static_cast<WPARAM>(panel), 0));
    RemoteMemory remote(info_.hProcess, static_cast<std::size_t>(length) + 1);
    if (!remote) return "<no remote memory>";
    ::SendMessageA(bar, SB_GETTEXTA, static_cast<WPARAM>(panel), reinterpret_cast<LPARAM>(remote.At()));
    std::string text(length, '\0');
    remote.Read(0, text.data(), length);
    return text;
}

// One remote block holds the item structure with a 256-byte text buffer right behind it. The
// structure contains a pointer, so both processes need the same pointer size.
std::vector<std::string> PellimProcess::VisibleTabs() const {
    std::vector<std::string> tabs;
    HWND tab = Control(qv::app::ids::Notebook1);
    if (!tab) return tabs;
    int count = static_cast<int>(::SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0));
    RemoteMemory remote(info_.hProcess, sizeof(TCITEMA) + 256);
    if (!remote) return {"<no remote memory>"};
    for (int i = 0; i < count; ++i) {
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = remote.At(sizeof(TCITEMA));
        item.cchTextMax = 255;
        remote.Write(0, &item, sizeof item);
        char zero[256] = {};
        // Clearing the buffer keeps the previous tab's text from showing up again if a query
        // fails.
        remote.Write(sizeof(TCITEMA), zero, sizeof zero);
        ::SendMessageA(tab, TCM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(remote.At()));
        char text[256] = {};
        remote.Read(sizeof(TCITEMA), text, 255);
        tabs.emplace_back(text);
    }
    return tabs;
}

HWND PellimProcess::PageWindow(const std::string& name) const {
    HWND tab = Control(qv::app::ids::Notebook1);
    return tab ? ::FindWindowExA(tab, nullptr, qv::app::ids::kPageClass, name.c_str()) : nullptr;
}

// Walks the sibling pages, each search starting after the last one found, and takes the first
// visible one. An empty result means that no page is visible or that the visible one has no title.
std::string PellimProcess::ActivePage() const {
    HWND tab = Control(qv::app::ids::Notebook1);
    if (!tab) return "<no page control>";
    for (HWND p = ::FindWindowExA(tab, nullptr, qv::app::ids::kPageClass, nullptr); p;
         p = ::FindWindowExA(tab, p, qv::app::ids::kPageClass, nullptr))
        if (::IsWindowVisible(p)) return WindowText(p);
    return "";
}

std::vector<std::string> PellimProcess::ComboItems(int id) const {
    std::vector<std::string> items;
    HWND combo = Control(id);
    int n = static_cast<int>(::SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        // The message carries no buffer size: leave room well beyond what the length
        // query answers, since the copy between processes may count differently.
        LRESULT length = ::SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
        // An error answer of -1 counts as zero, which still leaves 1024 bytes; a length of 5 gives
        // 1044.
        std::vector<char> s(static_cast<std::size_t>(std::max<LRESULT>(length, 0)) * 4 + 1024, '\0');
        LRESULT got = ::SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s.data()));
        // Between processes Wine hands this text back in UTF-16 even to the "A" call.
        if (got > 1 && s[1] == '\0') {
            std::string narrow;
            // Keeps the low byte of each pair until a pair of zeros: 61 00 62 00 00 00 becomes
            // "ab".
            for (std::size_t k = 0; k + 1 < s.size() && (s[k] || s[k + 1]); k += 2) narrow += s[k];
            items.push_back(narrow);
        } else {
            // A failed read adds an empty string, so positions in the result still match those in
            // the box.
            items.emplace_back(s.data(), got > 0 ? ::strnlen(s.data(), s.size()) : 0);
        }
    }
    return items;
}

bool PellimProcess::ToolButtonEnabled(int toolBarId, int buttonId) const {
    return ::SendMessageA(Control(toolBarId), TB_ISBUTTONENABLED, static_cast<WPARAM>(buttonId), 0) != 0;
}

HWND PellimProcess::WaitForWindow(const std::string& className, int timeoutMs) const {
    FindClass f{Id(), className.c_str()};
    WaitUntil(
        [&] {
            ::EnumWindows(&MatchClass, reinterpret_cast<LPARAM>(&f));
            return f.found != nullptr || !Running();
        },
        timeoutMs);
    return f.found;
}

std::vector<MessageBoxInfo> PellimProcess::MessageBoxes() const {
    Boxes b{Id(), {}};
    ::EnumWindows(&MatchBox, reinterpret_cast<LPARAM>(&b));
    return b.found;
}

// On a timeout the returned box has a null window, which Dismiss ignores.
MessageBoxInfo PellimProcess::WaitForMessageBox(int timeoutMs) const {
    MessageBoxInfo box{};
    WaitUntil(
        [&] {
            auto boxes = MessageBoxes();
            if (boxes.empty()) return false;
            box = boxes.front();
            return true;
        },
        timeoutMs);
    return box;
}

// Posted rather than sent, so the test does not wait while the program acts on the OK command.
void PellimProcess::Dismiss(const MessageBoxInfo& box) {
    if (box.window) ::PostMessageA(box.window, WM_COMMAND, IDOK, 0);
}

// Open boxes are dismissed before the main window is asked to close, because a modal box could
// hold up the shutdown. A second call, such as the one from the destructor, returns at once.
void PellimProcess::Close() {
    if (!info_.hProcess) return;
    if (Running()) {
        for (auto& box : MessageBoxes()) Dismiss(box);
        if (main_ && ::IsWindow(main_)) ::PostMessageA(main_, WM_CLOSE, 0, 0);
        if (!WaitForExit(8000)) ::TerminateProcess(info_.hProcess, 1);
        // TerminateProcess only starts the ending of the process, so this waits for it to finish;
        // after a normal exit it returns immediately.
        WaitForExit(5000);
    }
    if (info_.hThread) ::CloseHandle(info_.hThread);
    ::CloseHandle(info_.hProcess);
    info_ = PROCESS_INFORMATION{};
    main_ = nullptr;
}

// The temp folder comes back with a trailing backslash, so the name is simply appended. Names are
// not made unique: two objects with one name share a file, and the first to go deletes it.
TempFile::TempFile(const std::string& name, const std::string& bytes) {
    char folder[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, folder);
    path_ = std::string(folder) + name;
    qv::WriteFileBytes(path_, bytes);
}

// DeleteFile refuses read-only files, so the attributes are reset first.
TempFile::~TempFile() {
    ::SetFileAttributesA(path_.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileA(path_.c_str());
}

std::string UnixPath(const std::string& windowsPath) { return qv::win::testing::UnixPath(windowsPath); }

// Wine starts a Unix program through CreateProcess but cannot wait for it; the program
// writes a file when it has finished.
bool RunLinuxProgram(const std::string& commandLine, const std::string& doneFile, int timeoutMs) {
    ::DeleteFileA(doneFile.c_str());
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::vector<char> cmd(commandLine.begin(), commandLine.end());
    cmd.push_back('\0');
    if (!::CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    // The old file was deleted before the start, so its presence now means that this run created
    // it.
    return WaitUntil([&] { return qv::FileExists(doneFile); }, timeoutMs, 100);
}

// Builds a mono 8-bit WAV at 8000 samples a second: 1000 ms gives 8000 data bytes behind a 44-byte
// header. The 32-bit product limits the length to 536870 ms, about nine minutes.
std::string WavBytes(int milliseconds) {
    const std::uint32_t rate = 8000, channels = 1, bits = 8;
    std::uint32_t data = rate * static_cast<std::uint32_t>(milliseconds) / 1000;
    std::string w;
    // WAV numbers are little-endian, so the low byte goes first: 8000, or 0x1F40, is written as 40
    // 1F 00 00.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) w += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [&](std::uint32_t v) {
        w += static_cast<char>(v & 0xFF);
        w += static_cast<char>((v >> 8) & 0xFF);
    };
    w += "RIFF";
    // Counts what follows this field: 4 bytes for "WAVE", 24 for the format chunk, 8 for the data
    // header, then the samples.
    u32(36 + data);
    w += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(channels);
    u32(rate);
    u32(rate * channels * bits / 8);
    u16(channels * bits / 8);
    u16(bits);
    w += "data";
    u32(data);
    // Samples of 8 bits are unsigned, so the resting level is the middle value, not zero.
    w.append(data, static_cast<char>(0x80));  // silence
    return w;
}

}  // namespace qv::e2e
