/*
 * Asks the print spooler and GDI for names and hands them back as plain strings. The two printer
 * queries run twice, first with no buffer to learn the size, then to fill one of that size. A call
 * that fails gives an empty result and no exception, so callers cannot tell a failure from having
 * nothing to list.
 */
#include "win/printers.h"

#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <set>

namespace qv::win {

std::vector<std::string> PrinterNames() {
    DWORD needed = 0, count = 0;
    const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    ::EnumPrintersA(flags, nullptr, 4, nullptr, 0, &needed, &count);
    if (needed == 0) return {};
    std::vector<BYTE> buffer(needed);
    if (!::EnumPrintersA(flags, nullptr, 4, buffer.data(), needed, &needed, &count)) return {};
    std::vector<std::string> names;
    // The name pointers lead into buffer itself, so the names are copied out while it lives.
    auto* info = reinterpret_cast<PRINTER_INFO_4A*>(buffer.data());
    for (DWORD i = 0; i < count; ++i)
        if (info[i].pPrinterName) names.emplace_back(info[i].pPrinterName);
    return names;
}

std::string DefaultPrinterName() {
    DWORD size = 0;
    ::GetDefaultPrinterA(nullptr, &size);
    if (size == 0) return {};
    std::string name(size, '\0');
    if (!::GetDefaultPrinterA(name.data(), &size)) return {};
    // The size counts the closing NUL: for a printer "PDF" it is 4, and the name is cut back to 3.
    name.resize(name.find('\0') == std::string::npos ? name.size() : name.find('\0'));
    return name;
}

namespace {
int CALLBACK CollectFace(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM param) {
    auto* faces = reinterpret_cast<std::set<std::string>*>(param);
    if (font->lfFaceName[0] && font->lfFaceName[0] != '@') faces->insert(font->lfFaceName);
    return 1;
}
}  // namespace

std::vector<std::string> FontNames(const std::string& printerName) {
    HDC dc = printerName.empty() ? ::GetDC(nullptr) : ::CreateICA("WINSPOOL", printerName.c_str(), nullptr, nullptr);
    if (!dc) return {};
    // With DEFAULT_CHARSET and no face name, GDI reports a face once per character set; the set
    // folds these together and sorts the names.
    std::set<std::string> faces;
    LOGFONTA query{};
    query.lfCharSet = DEFAULT_CHARSET;
    ::EnumFontFamiliesExA(dc, &query, &CollectFace, reinterpret_cast<LPARAM>(&faces), 0);
    if (printerName.empty()) ::ReleaseDC(nullptr, dc);
    else ::DeleteDC(dc);
    return {faces.begin(), faces.end()};
}

}  // namespace qv::win
