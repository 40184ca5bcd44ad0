// The Unix name of a Windows path, for tests that hand files to Linux programs (the
// poppler tools, a drag source) through Wine's shell. Outside Wine the path comes back
// as it is.
#pragma once

#include <windows.h>

#include <string>

namespace qv::win::testing {

inline std::string UnixPath(const std::string& windowsPath) {
    using Convert = char*(CDECL*)(LPCWSTR);
    auto convert = reinterpret_cast<Convert>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (!convert) return windowsPath;
    std::wstring wide(windowsPath.begin(), windowsPath.end());
    char* unix = convert(wide.c_str());
    if (!unix) return windowsPath;
    std::string out = unix;
    ::HeapFree(::GetProcessHeap(), 0, unix);
    return out;
}

}  // namespace qv::win::testing
