// Which program the main window starts for Launch, the editor button, the Office viewers
// and Help, and with what command line, decided without touching the system: the folders,
// the registry answers and the shell's results come in as arguments, so every choice is
// tested natively. The main window performs what these answer.
//
// Programs are always named by a full path that goes to the process call as the program to
// run, so a document's folder or a crafted name can never put another program in its
// place; documents go into the command line quoted as one argument.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qv::app {

// The registry reads the choices need, behind an interface so tests give the answers.
class RegistryReader {
public:
    virtual ~RegistryReader() = default;
    // The string value `name` of HKEY_LOCAL_MACHINE\`key`; nullopt when the key or the
    // value does not exist.
    virtual std::optional<std::string> LocalMachineString(const std::string& key, const std::string& name) = 0;
};

// "Software\Microsoft\Windows\CurrentVersion\App Paths\" and the file name in upper case.
std::string AppPathsKey(std::string_view exeName);

// The program's registered folder ("Path" of its App Paths key); empty when unregistered.
std::string GetAppPath(RegistryReader& registry, std::string_view exeName);

// A program to start: `program` is its full path, `commandLine` what it receives.
struct ProgramStart {
    std::string program;
    std::string commandLine;
    bool operator==(const ProgramStart&) const = default;
};

// `program` quoted, then each argument quoted.
ProgramStart StartWithFile(std::string program, std::string_view file);

// ---- Launch ----

// What Launch reports: the file gone, or no program for it; nullopt when the shell's
// result (ShellExecute's) says it started or failed for a reason the shell reports itself.
std::optional<std::string> LaunchFailureMessage(std::string_view path, bool fileExists, long shellResult);

// ---- The editor button ----

// The editor button asks the shell for "Edit" only; opening the file instead could run
// it, so a missing editor means Notepad.
struct EditorOutcome {
    enum class Action { Reload, Notepad, Message };
    Action action;
    std::string message;  // for Message: the fixed text, beginning with a space
    bool operator==(const EditorOutcome&) const = default;
};
EditorOutcome EditorOutcomeOf(long editResult);

// Notepad from the system folder, with the file.
ProgramStart NotepadFor(std::string_view systemFolder, std::string_view file);

// ---- Office viewers ----

struct OfficeViewer {
    std::string program;      // the viewer's full path
    std::string windowClass;  // the class of its top-level window
    bool operator==(const OfficeViewer&) const = default;
};

// The viewer for an upper-case extension (".DOC", ".XLS", ".PPT", ...), if any.
std::optional<OfficeViewer> OfficeViewerFor(std::string_view upperExt);

// Where the viewer is installed: the program named by its App Paths entry (the key of its
// file name, default value) when it is registered, else the fixed place above.
OfficeViewer LocateOfficeViewer(RegistryReader& registry, OfficeViewer viewer);

// The documented command line: the viewer's path, a space and the document in quotes.
ProgramStart OfficeViewerStart(const OfficeViewer& viewer, std::string_view document);

// A top-level window is the started viewer's only when it has the viewer's class (class
// names compare without case, as the system compares them) and belongs to the process we
// started: a window of that class from any other program is never taken over.
bool IsStartedViewerWindow(std::string_view windowClass, unsigned long windowProcess, const OfficeViewer& viewer,
                           unsigned long startedProcess);

// How long the started viewer may take to become idle before its window is given up.
constexpr unsigned long kOfficeIdleWaitMs = 15000;

// ---- Help ----

// "tolmar.hlp" in the App Paths folder, or beside the program when it has none (never
// at the root of whatever drive is current); empty when neither folder is known.
std::string HelpFilePath(std::string_view appPathFolder, std::string_view programPath);

// Help runs WinHelp from the Windows folder on the help file when it exists; without one
// (no help compiler builds it here) it shows the bundled manual instead.
struct HelpChoice {
    std::optional<ProgramStart> winHelp;  // set: start this
    std::string manual;                   // otherwise: open this page in the HTML view
    bool operator==(const HelpChoice&) const = default;
};
HelpChoice ChooseHelp(std::string_view windowsFolder, const std::string& helpFile, bool helpFileExists,
                      const std::string& manualPage);

}  // namespace qv::app
