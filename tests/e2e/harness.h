// Drives a running Pellim.exe from outside, as another program or a user would: it starts
// the process, finds its windows, reads them with window messages (reading into the
// process's own memory where a message carries a pointer), finds and dismisses the message
// boxes it opens, and ends only the process it started.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qv::e2e {

// Waits until `ready` answers true, running nothing of ours meanwhile; false on timeout.
bool WaitUntil(const std::function<bool()>& ready, int timeoutMs, int pollMs = 50);

struct MessageBoxInfo {
    HWND window;
    std::string caption;
    std::string text;
};

class PellimProcess {
public:
    // Starts Pellim.exe with the parameters (each quoted). Entries of `unixEnvironment`
    // ("NAME=value") are set for the process's Unix side, where libraries such as the
    // printing system read them: Pellim is then started through a shell.
    explicit PellimProcess(const std::vector<std::string>& parameters = {},
                           const std::vector<std::string>& unixEnvironment = {});
    ~PellimProcess();
    PellimProcess(const PellimProcess&) = delete;
    PellimProcess& operator=(const PellimProcess&) = delete;

    static std::string ExePath();

    DWORD Id() const noexcept { return info_.dwProcessId; }
    bool Running() const;
    bool WaitForExit(int timeoutMs) const;
    // The process's exit code once it has ended; STILL_ACTIVE while it runs.
    DWORD ExitCode() const;
    // The main window once start-up has finished (it is shown then); null on timeout.
    HWND WaitForMainWindow(int timeoutMs = 20000);
    HWND MainWindow() const noexcept { return main_; }

    HWND Control(int id) const;  // any descendant of the main window
    static HWND Descendant(HWND root, int id);
    static std::string WindowText(HWND w);
    std::string StatusText() const;
    // A panel of the status bar, shown when the bar is not in its simple mode.
    std::string StatusPanelText(int panel) const;
    std::vector<std::string> VisibleTabs() const;
    std::string ActivePage() const;  // the name of the page shown
    HWND PageWindow(const std::string& name) const;
    std::vector<std::string> ComboItems(int id) const;
    bool ToolButtonEnabled(int toolBarId, int buttonId) const;

    // A shown top-level window of the process with this class (a form of the program's
    // own, such as a dialog); null on timeout.
    HWND WaitForWindow(const std::string& className, int timeoutMs) const;

    // Message boxes (and other dialogs) the process has open.
    std::vector<MessageBoxInfo> MessageBoxes() const;
    // Waits for one, returns it (window null on timeout).
    MessageBoxInfo WaitForMessageBox(int timeoutMs) const;
    static void Dismiss(const MessageBoxInfo& box);

    // Asks the window to close, waits, and only then ends the process.
    void Close();

private:
    void StartThroughShell(const std::string& parameters, const std::vector<std::string>& unixEnvironment);
    PROCESS_INFORMATION info_{};
    HWND main_ = nullptr;
};

// A file in the test's temporary folder, removed at the end of the test.
class TempFile {
public:
    TempFile(const std::string& name, const std::string& bytes);
    ~TempFile();
    const std::string& Path() const noexcept { return path_; }

private:
    std::string path_;
};

// The Unix name of a Windows path (for the Linux drag source).
std::string UnixPath(const std::string& windowsPath);

// Runs a Linux program through Wine and waits for the file it writes when done.
bool RunLinuxProgram(const std::string& commandLine, const std::string& doneFile, int timeoutMs);

// A small PCM WAV file of the given length.
std::string WavBytes(int milliseconds);

// The first descendant window of a class (its name compared exactly).
HWND FindByClass(HWND root, const char* className);

// What another program sends Pellim's main window to open a file: a global atom naming
// the file in the low word of lParam.
constexpr UINT kOpenFileAtom = WM_USER + 51;
// Sends the message and waits for it to be handled; the atom is deleted after. An atom
// that cannot be made fails the test.
void SendOpenFile(HWND mainWindow, const std::string& path);

// Pellim's settings under HKEY_CURRENT_USER.
constexpr const char* kSettings = "Software\\Brennet\\Quorvale";
std::optional<std::string> Setting(const char* name);
// A failed write fails the test that asked for it.
void SetSetting(const char* name, const std::string& value);

// The clipboard's text (CF_TEXT); empty when it has none or cannot be opened.
std::string ClipboardText();
void EmptyTheClipboard();

}  // namespace qv::e2e
