/*
 * Reads the current printer's measures once, in the constructor; later calls work from that copy,
 * so a printer chosen afterwards needs a new TvwPrinter. PrintCommandPage combines the copy with
 * the screen resolution and the stored style, margins first because the geometry is computed from
 * them.
 */
#include "print/vw_printer.h"

#include <windows.h>

#include "base/errors.h"
#include "print/core/print_margins.h"
#include "win/current_printer.h"
#include "win/handle.h"

namespace qv::print {

TvwPrinter::TvwPrinter() {
    auto& printer = qv::win::CurrentPrinter::Instance();
    if (printer.Available()) info_ = printer.CreateInformationContext();
    // One test covers both failures, since info_ stays empty without a printer and when no context
    // could be created.
    if (!info_) throw qv::Exception(kPrinterNotValid);
    HDC dc = info_.get();
    page_.PrintableWidth = ::GetDeviceCaps(dc, HORZRES);
    page_.PrintableHeight = ::GetDeviceCaps(dc, VERTRES);
    page_.ResolutionX = ::GetDeviceCaps(dc, LOGPIXELSX);
    page_.ResolutionY = ::GetDeviceCaps(dc, LOGPIXELSY);
    const int physicalWidth = ::GetDeviceCaps(dc, PHYSICALWIDTH),
              physicalHeight = ::GetDeviceCaps(dc, PHYSICALHEIGHT);
    // Size and offsets are taken together or not at all, so the defaults never mix with reported
    // values.
    if (physicalWidth > 0 && physicalHeight > 0) {
        page_.PhysicalWidth = physicalWidth;
        page_.PhysicalHeight = physicalHeight;
        page_.OffsetX = ::GetDeviceCaps(dc, PHYSICALOFFSETX);
        page_.OffsetY = ::GetDeviceCaps(dc, PHYSICALOFFSETY);
    }
    page_.Landscape = printer.Landscape();
}

int ScreenPixelsPerInch() {
    qv::win::WindowDC screen(nullptr);
    return screen.get() ? ::GetDeviceCaps(screen.get(), LOGPIXELSY) : 96;
}

CommandPage PrintCommandPage(const TvwPrinter& printer, const std::string& printStyle, int marginWidth) {
    CommandPage page;
    page.Margins = PrintMarginsFor(printer.Page().Landscape, PrintStyleOf(printStyle));
    page.Geometry = ComputePageGeometry(printer.Page(), ScreenPixelsPerInch(), page.Margins, marginWidth);
    return page;
}

}  // namespace qv::print
