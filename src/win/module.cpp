/*
 * Finds the module this code runs in, turns code-page text into UTF-16 and error codes into text,
 * and resolves library functions by name. The functions do not call one another; only
 * LibraryFunction keeps state between calls, its table of loaded libraries.
 */
#include "win/module.h"

#include <map>
#include <vector>

#include "base/errors.h"
#include "win/handle.h"

namespace qv::win {

// The function's own address picks the module, so code in a DLL gets the DLL's handle, not the
// program's. The reference count is left alone, so the result must not be freed.
HINSTANCE ModuleInstance() noexcept {
    HMODULE module = nullptr;
    ::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCSTR>(&ModuleInstance), &module);
    return module;
}

std::wstring ToWide(std::string_view text) {
    if (text.empty()) return {};
    // This call only measures; since the length is passed explicitly, n counts no terminator.
    int n = ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

std::string SystemErrorMessage(DWORD error) {
    char* buffer = nullptr;
    DWORD n =
        ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, error, 0, reinterpret_cast<LPSTR>(&buffer), 0, nullptr);
    std::string text = n && buffer ? std::string(buffer, n) : "System error " + std::to_string(error);
    if (buffer) ::LocalFree(buffer);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

std::string ProgramPath() {
    std::vector<char> buffer(MAX_PATH);
    for (;;) {
        DWORD n = ::GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return {};
        // A truncated path fills the buffer, so only a count below its size proves a whole path;
        // otherwise 260 bytes become 520, then 1040.
        if (n < buffer.size()) return std::string(buffer.data(), n);
        buffer.resize(buffer.size() * 2);
    }
}

void* LibraryFunction(const char* library, const char* name) {
    static std::map<std::string, OwnedModule> loaded;  // kept for the life of the module
    auto it = loaded.find(library);
    if (it == loaded.end()) {
        HMODULE module = ::LoadLibraryA(library);
        if (!module) throw qv::Exception(std::string("Cannot load ") + library);
        // Only a successful load is stored, so a failed one is tried again on the next call.
        it = loaded.emplace(library, OwnedModule(module)).first;
    }
    FARPROC f = ::GetProcAddress(it->second.get(), name);
    if (!f) throw qv::Exception(std::string("Cannot find ") + name + " in " + library);
    return reinterpret_cast<void*>(f);
}

}  // namespace qv::win
