// Where this code lives and the one place where text meets the wide-character APIs.
// The toolkit is linked into the program and into the companion library; each registers
// its window classes with its own module handle, so the two never collide.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace qv::win {

// The module (program or DLL) that contains this code.
HINSTANCE ModuleInstance() noexcept;

// Code-page bytes to UTF-16, for the few APIs that only take wide strings (tooltip
// notifications of a Unicode control). No other conversion happens anywhere.
std::wstring ToWide(std::string_view text);

// The last Win32 error as the system's message text ("The system cannot find the file specified.").
std::string SystemErrorMessage(DWORD error);

// Full path of the running program (code-page bytes, any length).
std::string ProgramPath();

}  // namespace qv::win
