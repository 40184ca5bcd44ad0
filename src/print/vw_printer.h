// TvwPrinter: what the renderer asks of the current printer, through an information
// context (never a full device context, which would cost a spooler connection): the
// printable size, resolutions, physical page and offsets that the page geometry is made
// from, and the job's title.
#pragma once

#include <string>

#include "print/core/page_geometry.h"
#include "win/handle.h"

namespace qv::print {

inline constexpr const char* kPrinterNotValid = "Printer selected is not valid";

class TvwPrinter {
public:
    // Opens the current printer's information context; throws qv::Exception
    // (kPrinterNotValid) when there is no printer or it cannot be opened.
    TvwPrinter();

    int PrintableWidth() const { return page_.PrintableWidth; }
    int PrintableHeight() const { return page_.PrintableHeight; }
    // A printer that does not know its paper reports it as -1 by -1 with no offset.
    const PrinterPage& Page() const { return page_; }
    std::string JobTitle;

private:
    qv::win::OwnedMemoryDC info_;
    PrinterPage page_;
};

// The screen's pixels per inch (the reference device of every page file).
int ScreenPixelsPerInch();

// The print command's page on this printer: the margins by its orientation and the
// stored "PrintStyle", in the screen pixels of a viewer with `marginWidth`.
struct CommandPage {
    PrintMargins Margins;
    PageGeometry Geometry;
};
CommandPage PrintCommandPage(const TvwPrinter& printer, const std::string& printStyle, int marginWidth);

}  // namespace qv::print
