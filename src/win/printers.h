// Printers known to the system and the font names of a device.
#pragma once

#include <string>
#include <vector>

namespace qv::win {

std::vector<std::string> PrinterNames();
// Empty when there is no default printer.
std::string DefaultPrinterName();
// Face names a device offers, each once, without the vertical ("@") faces. An empty
// printer name means the screen; a printer whose device cannot be opened gives none.
std::vector<std::string> FontNames(const std::string& printerName = {});

}  // namespace qv::win
