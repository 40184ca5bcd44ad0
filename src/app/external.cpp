/*
 * Makes the Windows calls for registry reads, shell verbs, new processes and system folders. The
 * manual's path combines several of them: the App Paths folder is looked up under the program's
 * upper-cased file name, with the program's own folder as the fallback.
 */
#include "app/external.h"

#include "base/text.h"
#include "win/handle.h"
#include "win/module.h"
#include "win/registry.h"

namespace qv::app {

namespace {

// The registry for the portable choices; the key is opened and closed at each read.
class SystemRegistry final : public RegistryReader {
public:
    std::optional<std::string> LocalMachineString(const std::string& key, const std::string& name) override {
        qv::win::Registry reg(HKEY_LOCAL_MACHINE, KEY_READ);
        if (!reg.OpenKeyReadOnly(key)) return std::nullopt;
        return reg.ReadString(name);
    }
};

std::string Folder(UINT(WINAPI* query)(LPSTR, UINT)) {
    char buffer[MAX_PATH + 1] = {};
    UINT n = query(buffer, MAX_PATH);
    // A result above MAX_PATH is the size needed, not a length copied, so it gives an empty folder
    // just as the failure value 0 does.
    std::string folder(buffer, n > 0 && n <= MAX_PATH ? n : 0);
    while (!folder.empty() && folder.back() == '\\') folder.pop_back();
    return folder;
}

}  // namespace

// The second argument selects the overload that takes a registry reader, so this does not call
// itself.
std::string GetAppPath(const std::string& exeName) { return qv::app::GetAppPath(LocalMachineRegistry(), exeName); }

long ShellVerb(HWND owner, const char* verb, const std::string& file) {
    using ShellExecuteFn = HINSTANCE(WINAPI*)(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT);
    auto shellExecute = qv::win::LateBound<ShellExecuteFn>("shell32.dll", "ShellExecuteA");
    HINSTANCE result = shellExecute(owner, verb, file.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    // The HINSTANCE is really a status number, so it goes through the pointer-sized INT_PTR before
    // narrowing.
    return static_cast<long>(reinterpret_cast<INT_PTR>(result));
}

bool StartProgram(const ProgramStart& start) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    std::string commandLine = start.commandLine;  // CreateProcessA may write into it
    if (!::CreateProcessA(start.program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &info))
        return false;
    // The caller must close both handles; closing them does not end the started program.
    qv::win::OwnedHandle process(info.hProcess), thread(info.hThread);
    return true;
}

std::string WindowsFolder() { return Folder(&::GetWindowsDirectoryA); }
std::string SystemFolder() { return Folder(&::GetSystemDirectoryA); }

std::string DocumentationPagePath() {
    std::string program = qv::win::ProgramPath();
    std::string folder = GetAppPath(qv::UpperCase(qv::ExtractFileName(program)));
    if (folder.empty()) folder = qv::ExtractFilePath(program);
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    // Trailing separators are gone by now, so the join never doubles one.
    return folder + "\\document\\Index.htm";
}

RegistryReader& LocalMachineRegistry() {
    static SystemRegistry registry;
    return registry;
}

}  // namespace qv::app
