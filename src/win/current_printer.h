// The printer this program prints on, one for the whole process: the print setup dialog
// chooses it, the renderer asks it for the page geometry and the print job draws on it.
// Nothing is asked of the print spooler until the printer is first used, so start-up
// never loads it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "win/handle.h"

namespace qv::win {

class CurrentPrinter {
public:
    static CurrentPrinter& Instance();

    bool Available() const;  // there is a printer at all
    std::string Name() const;
    int Index() const;  // in PrinterNames(); -1 without a printer
    std::vector<std::string> Names() const;
    bool Select(int index);  // false when out of range
    // By name, as stored in the settings; false (and the choice unchanged) when unknown.
    bool SelectByName(const std::string& name);
    bool Landscape() const;
    void SetLandscape(bool landscape);

    // With the selected printer's device mode and the orientation; empty on failure.
    OwnedMemoryDC CreateDeviceContext() const;
    OwnedMemoryDC CreateInformationContext() const;
    // The printer's own Properties dialog; afterwards Landscape() follows it.
    bool EditProperties(HWND owner);

    // Reads the system's printers again (a printer added or removed since); the choice
    // stays on the same printer by name, else goes to the default one.
    void Refresh();

    CurrentPrinter(const CurrentPrinter&) = delete;
    CurrentPrinter& operator=(const CurrentPrinter&) = delete;

private:
    CurrentPrinter() = default;
    void EnsureLoaded() const;
    void LoadDeviceMode();
    // The device mode to create a context with: the printer's own with our orientation.
    const DEVMODEA* PreparedMode() const;

    mutable bool loaded_ = false;
    mutable std::vector<std::string> names_;
    mutable int index_ = -1;
    mutable bool landscape_ = false;
    // The full device mode (public part and the driver's private bytes).
    mutable std::vector<BYTE> deviceMode_;
};

}  // namespace qv::win
