/*
 * Finds the installation folder through the registry and builds the path of the manual from it.
 */
#include "app/external.h"

#include "base/text.h"
#include "win/module.h"
#include "win/registry.h"

namespace qv::app {

std::string GetAppPath(const std::string& exeName) {
    qv::win::Registry reg(HKEY_LOCAL_MACHINE, KEY_READ);
    if (!reg.OpenKeyReadOnly("Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\" + exeName)) return {};
    return reg.ReadString("Path").value_or("");
}

std::string DocumentationPagePath() {
    std::string program = qv::win::ProgramPath();
    // Upper-casing does not affect the lookup, since registry key names ignore case.
    std::string folder = GetAppPath(qv::UpperCase(qv::ExtractFileName(program)));
    if (folder.empty()) folder = qv::ExtractFilePath(program);
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    // With trailing separators stripped, "C:\App\" gives "C:\App\document\Index.htm" with single
    // backslashes.
    return folder + "\\document\\Index.htm";
}

HWND OpenInOfficeViewer(const std::string&, const RECT&) { return nullptr; }

}  // namespace qv::app
