#include "app/core/external_programs.h"

#include <array>

#include "base/text.h"

namespace qv::app {

namespace {

std::string WithoutTrailingSlashes(std::string_view folder) {
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.remove_suffix(1);
    return std::string(folder);
}

// The shell's failure codes (ShellExecute's results below 32).
constexpr long kFileNotFound = 2;
constexpr long kPathNotFound = 3;
constexpr long kNoAssociation = 31;

}  // namespace

std::string AppPathsKey(std::string_view exeName) {
    return "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\" + qv::UpperCase(exeName);
}

std::string GetAppPath(RegistryReader& registry, std::string_view exeName) {
    return registry.LocalMachineString(AppPathsKey(exeName), "Path").value_or("");
}

ProgramStart StartWithFile(std::string program, std::string_view file) {
    std::string line = QuoteCommandArgument(program) + ' ' + QuoteCommandArgument(file);
    return {std::move(program), std::move(line)};
}

std::optional<std::string> LaunchFailureMessage(std::string_view path, bool fileExists, long shellResult) {
    if (!fileExists || shellResult == kFileNotFound || shellResult == kPathNotFound)
        return "Can't locate file: " + std::string(path);
    if (shellResult == kNoAssociation) return "No program is associated with " + std::string(path);
    return std::nullopt;
}

EditorOutcome EditorOutcomeOf(long editResult) {
    using A = EditorOutcome::Action;
    // 32 and above is success, so " SE_ERR_DLLNOTFOUND" (32) can never be the answer.
    if (editResult >= 32) return {A::Reload, {}};
    if (editResult == kNoAssociation) return {A::Notepad, {}};
    static constexpr std::array<std::pair<long, const char*>, 10> kMessages{{
        {2, " ERROR_FILE_NOT_FOUND"},
        {3, " ERROR_PATH_NOT_FOUND"},
        {5, " SE_ERR_ACCESSDENIED"},
        {8, " SE_ERR_OOM"},
        {11, " ERROR_BAD_FORMAT"},
        {26, " SE_ERR_SHARE"},
        {27, " SE_ERR_ASSOCINCOMPLETE"},
        {28, " SE_ERR_DDETIMEOUT"},
        {29, " SE_ERR_DDEFAIL"},
        {30, " SE_ERR_DDEBUSY"},
    }};
    for (const auto& [code, text] : kMessages)
        if (code == editResult) return {A::Message, text};
    // Every other failure is passed over; the file is still shown again.
    return {A::Reload, {}};
}

ProgramStart NotepadFor(std::string_view systemFolder, std::string_view file) {
    return StartWithFile(WithoutTrailingSlashes(systemFolder) + "\\notepad.exe", file);
}

std::optional<OfficeViewer> OfficeViewerFor(std::string_view upperExt) {
    struct Row {
        std::array<std::string_view, 4> extensions;
        const char* program;
        const char* windowClass;
    };
    static const Row kRows[] = {
        {{".DOC", ".DOT", ".WZS"}, "c:\\program files\\WordView\\WordView.exe", "WrdVwrApp"},
        {{".XLS", ".XLT", ".XLM", ".XLC"}, "c:\\program files\\xlview\\xlview.exe", "XLVIEWER"},
        {{".PPT"}, "d:\\program files\\Microsoft Office\\Office\\ppview32.exe", "screenClass"},
    };
    if (upperExt.empty()) return std::nullopt;
    for (const Row& row : kRows)
        for (std::string_view ext : row.extensions)
            if (ext == upperExt) return OfficeViewer{row.program, row.windowClass};
    return std::nullopt;
}

OfficeViewer LocateOfficeViewer(RegistryReader& registry, OfficeViewer viewer) {
    std::string registered =
        qv::Trim(registry.LocalMachineString(AppPathsKey(qv::ExtractFileName(viewer.program)), "").value_or(""));
    // App Paths values are often written quoted, as command lines are.
    if (registered.size() >= 2 && registered.front() == '"' && registered.back() == '"')
        registered = registered.substr(1, registered.size() - 2);
    if (!registered.empty()) viewer.program = std::move(registered);
    return viewer;
}

ProgramStart OfficeViewerStart(const OfficeViewer& viewer, std::string_view document) {
    return {viewer.program, viewer.program + " \"" + std::string(document) + "\""};
}

bool IsStartedViewerWindow(std::string_view windowClass, unsigned long windowProcess, const OfficeViewer& viewer,
                           unsigned long startedProcess) {
    return startedProcess != 0 && windowProcess == startedProcess && qv::SameText(windowClass, viewer.windowClass);
}

std::string HelpFilePath(std::string_view appPathFolder, std::string_view programPath) {
    std::string folder = WithoutTrailingSlashes(appPathFolder);
    if (folder.empty()) folder = WithoutTrailingSlashes(qv::ExtractFilePath(programPath));
    if (folder.empty()) return {};  // no folder known: no help file, rather than one at a drive's root
    return folder + "\\tolmar.hlp";
}

HelpChoice ChooseHelp(std::string_view windowsFolder, const std::string& helpFile, bool helpFileExists,
                      const std::string& manualPage) {
    if (helpFile.empty() || !helpFileExists) return {std::nullopt, manualPage};
    return {StartWithFile(WithoutTrailingSlashes(windowsFolder) + "\\winhlp32.exe", helpFile), {}};
}

}  // namespace qv::app
