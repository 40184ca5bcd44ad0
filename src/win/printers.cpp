#include "win/printers.h"

#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <set>

#include "win/handle.h"
#include "win/module.h"

namespace qv::win {

namespace {
using EnumPrintersFn = BOOL(WINAPI*)(DWORD, LPSTR, DWORD, LPBYTE, DWORD, LPDWORD, LPDWORD);
using GetDefaultPrinterFn = BOOL(WINAPI*)(LPSTR, LPDWORD);
}  // namespace

std::vector<std::string> PrinterNames() {
    auto EnumPrintersA = LateBound<EnumPrintersFn>("winspool.drv", "EnumPrintersA");
    DWORD needed = 0, count = 0;
    const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    EnumPrintersA(flags, nullptr, 4, nullptr, 0, &needed, &count);
    if (needed == 0) return {};
    std::vector<BYTE> buffer(needed);
    if (!EnumPrintersA(flags, nullptr, 4, buffer.data(), needed, &needed, &count)) return {};
    std::vector<std::string> names;
    auto* info = reinterpret_cast<PRINTER_INFO_4A*>(buffer.data());
    for (DWORD i = 0; i < count; ++i)
        if (info[i].pPrinterName) names.emplace_back(info[i].pPrinterName);
    return names;
}

std::string DefaultPrinterName() {
    auto GetDefaultPrinterA = LateBound<GetDefaultPrinterFn>("winspool.drv", "GetDefaultPrinterA");
    DWORD size = 0;
    GetDefaultPrinterA(nullptr, &size);
    if (size == 0) return {};
    std::string name(size, '\0');
    if (!GetDefaultPrinterA(name.data(), &size)) return {};
    name.resize(name.find('\0') == std::string::npos ? name.size() : name.find('\0'));
    return name;
}

namespace {
int CALLBACK CollectFace(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM param) {
    try {
        auto* faces = reinterpret_cast<std::set<std::string>*>(param);
        if (font->lfFaceName[0] && font->lfFaceName[0] != '@') faces->insert(font->lfFaceName);
        return 1;
    } catch (...) {
        return 0;  // out of memory: stop the enumeration with what was found
    }
}

std::vector<std::string> FaceNames(HDC dc) {
    if (!dc) return {};
    std::set<std::string> faces;
    LOGFONTA query{};
    query.lfCharSet = DEFAULT_CHARSET;
    ::EnumFontFamiliesExA(dc, &query, &CollectFace, reinterpret_cast<LPARAM>(&faces), 0);
    return {faces.begin(), faces.end()};
}
}  // namespace

std::vector<std::string> FontNames(const std::string& printerName) {
    if (printerName.empty()) return FaceNames(WindowDC(nullptr).get());
    return FaceNames(OwnedMemoryDC(::CreateICA("WINSPOOL", printerName.c_str(), nullptr, nullptr)).get());
}

}  // namespace qv::win
