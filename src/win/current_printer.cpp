#include "win/current_printer.h"

#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <cstring>

#include "win/module.h"
#include "win/printers.h"

namespace qv::win {

namespace {
using OpenPrinterFn = BOOL(WINAPI*)(LPSTR, LPHANDLE, LPPRINTER_DEFAULTSA);
using ClosePrinterFn = BOOL(WINAPI*)(HANDLE);
using DocumentPropertiesFn = LONG(WINAPI*)(HWND, HANDLE, LPSTR, PDEVMODEA, PDEVMODEA, DWORD);

// A printer opened through the spooler, closed with it.
class OpenedPrinter {
public:
    explicit OpenedPrinter(const std::string& name) {
        auto OpenPrinterA = LateBound<OpenPrinterFn>("winspool.drv", "OpenPrinterA");
        std::string writable = name;
        if (!OpenPrinterA(writable.data(), &handle_, nullptr)) handle_ = nullptr;
    }
    ~OpenedPrinter() {
        if (handle_) LateBound<ClosePrinterFn>("winspool.drv", "ClosePrinter")(handle_);
    }
    OpenedPrinter(const OpenedPrinter&) = delete;
    OpenedPrinter& operator=(const OpenedPrinter&) = delete;
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_ = nullptr;
};

DocumentPropertiesFn DocumentProperties() {
    return LateBound<DocumentPropertiesFn>("winspool.drv", "DocumentPropertiesA");
}

// The printer's current device mode, whole; empty when the driver gives none.
std::vector<BYTE> ReadDeviceMode(const std::string& name) {
    OpenedPrinter printer(name);
    if (!printer.get()) return {};
    std::string writable = name;
    LONG size = DocumentProperties()(nullptr, printer.get(), writable.data(), nullptr, nullptr, 0);
    if (size < static_cast<LONG>(sizeof(DEVMODEA))) return {};
    std::vector<BYTE> mode(static_cast<size_t>(size));
    auto* out = reinterpret_cast<DEVMODEA*>(mode.data());
    if (DocumentProperties()(nullptr, printer.get(), writable.data(), out, nullptr, DM_OUT_BUFFER) != IDOK) return {};
    return mode;
}

bool ModeIsLandscape(const std::vector<BYTE>& mode) {
    if (mode.size() < sizeof(DEVMODEA)) return false;
    const auto* dm = reinterpret_cast<const DEVMODEA*>(mode.data());
    return (dm->dmFields & DM_ORIENTATION) && dm->dmOrientation == DMORIENT_LANDSCAPE;
}
}  // namespace

CurrentPrinter& CurrentPrinter::Instance() {
    static CurrentPrinter printer;
    return printer;
}

void CurrentPrinter::EnsureLoaded() const {
    if (loaded_) return;
    loaded_ = true;
    const_cast<CurrentPrinter*>(this)->Refresh();
}

void CurrentPrinter::Refresh() {
    loaded_ = true;
    const std::string previous = index_ >= 0 ? names_[static_cast<size_t>(index_)] : std::string();
    names_ = PrinterNames();
    index_ = -1;
    if (names_.empty()) {
        deviceMode_.clear();
        return;
    }
    auto at = std::find(names_.begin(), names_.end(), previous);
    if (previous.empty() || at == names_.end()) at = std::find(names_.begin(), names_.end(), DefaultPrinterName());
    const bool keepOrientation = !previous.empty() && at != names_.end() && *at == previous;
    const bool landscape = landscape_;
    index_ = at == names_.end() ? 0 : static_cast<int>(at - names_.begin());
    LoadDeviceMode();
    if (keepOrientation) landscape_ = landscape;
}

void CurrentPrinter::LoadDeviceMode() {
    deviceMode_ = ReadDeviceMode(names_[static_cast<size_t>(index_)]);
    landscape_ = ModeIsLandscape(deviceMode_);
}

bool CurrentPrinter::Available() const {
    EnsureLoaded();
    return index_ >= 0;
}

std::string CurrentPrinter::Name() const {
    EnsureLoaded();
    return index_ >= 0 ? names_[static_cast<size_t>(index_)] : std::string();
}

int CurrentPrinter::Index() const {
    EnsureLoaded();
    return index_;
}

std::vector<std::string> CurrentPrinter::Names() const {
    EnsureLoaded();
    return names_;
}

bool CurrentPrinter::Select(int index) {
    EnsureLoaded();
    if (index < 0 || index >= static_cast<int>(names_.size())) return false;
    if (index == index_) return true;
    index_ = index;
    LoadDeviceMode();
    return true;
}

bool CurrentPrinter::SelectByName(const std::string& name) {
    EnsureLoaded();
    auto at = std::find(names_.begin(), names_.end(), name);
    return at != names_.end() && Select(static_cast<int>(at - names_.begin()));
}

bool CurrentPrinter::Landscape() const {
    EnsureLoaded();
    return landscape_;
}

void CurrentPrinter::SetLandscape(bool landscape) {
    EnsureLoaded();
    landscape_ = landscape;
}

const DEVMODEA* CurrentPrinter::PreparedMode() const {
    if (deviceMode_.size() < sizeof(DEVMODEA)) return nullptr;
    auto* dm = reinterpret_cast<DEVMODEA*>(deviceMode_.data());
    dm->dmFields |= DM_ORIENTATION;
    dm->dmOrientation = landscape_ ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    return dm;
}

OwnedMemoryDC CurrentPrinter::CreateDeviceContext() const {
    EnsureLoaded();
    if (index_ < 0) return {};
    return OwnedMemoryDC(::CreateDCA("WINSPOOL", Name().c_str(), nullptr, PreparedMode()));
}

OwnedMemoryDC CurrentPrinter::CreateInformationContext() const {
    EnsureLoaded();
    if (index_ < 0) return {};
    return OwnedMemoryDC(::CreateICA("WINSPOOL", Name().c_str(), nullptr, PreparedMode()));
}

bool CurrentPrinter::EditProperties(HWND owner) {
    EnsureLoaded();
    if (index_ < 0) return false;
    std::string name = Name();
    OpenedPrinter printer(name);
    if (!printer.get()) return false;
    // The dialog starts from our orientation, and what the user leaves there is ours after.
    PreparedMode();
    LONG size = DocumentProperties()(owner, printer.get(), name.data(), nullptr, nullptr, 0);
    if (size < static_cast<LONG>(sizeof(DEVMODEA))) return false;
    std::vector<BYTE> edited(std::max(static_cast<size_t>(size), deviceMode_.size()));
    auto* in = deviceMode_.empty() ? nullptr : reinterpret_cast<DEVMODEA*>(deviceMode_.data());
    const DWORD mode = DM_OUT_BUFFER | DM_IN_PROMPT | (in ? DM_IN_BUFFER : 0);
    if (DocumentProperties()(owner, printer.get(), name.data(), reinterpret_cast<DEVMODEA*>(edited.data()), in,
                             mode) != IDOK)
        return false;
    edited.resize(static_cast<size_t>(size));
    deviceMode_ = std::move(edited);
    landscape_ = ModeIsLandscape(deviceMode_);
    return true;
}

}  // namespace qv::win
