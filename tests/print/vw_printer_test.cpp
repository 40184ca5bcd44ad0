// The printer's page as the page geometry takes it, on the prefix's real printer.
#include "print/vw_printer.h"

#include <gtest/gtest.h>

#include "print/core/page_geometry.h"
#include "print/core/print_margins.h"
#include "win/current_printer.h"

namespace {

using qv::print::TvwPrinter;
using qv::win::CurrentPrinter;

TEST(VwPrinter, ThePageTurnsWithTheOrientationAndGivesAGeometry) {
    auto& printer = CurrentPrinter::Instance();
    if (!printer.Available()) GTEST_SKIP() << "no printer in this prefix";
    printer.SetLandscape(false);
    TvwPrinter portrait;
    printer.SetLandscape(true);
    TvwPrinter landscape;
    printer.SetLandscape(false);

    const qv::print::PrinterPage& p = portrait.Page();
    const qv::print::PrinterPage& l = landscape.Page();
    EXPECT_GT(p.ResolutionX, 0);
    EXPECT_GT(p.PrintableHeight, p.PrintableWidth);
    EXPECT_GT(l.PrintableWidth, l.PrintableHeight);
    EXPECT_EQ(l.PrintableWidth, p.PrintableHeight);
    EXPECT_FALSE(p.Landscape);
    EXPECT_TRUE(l.Landscape);
    if (p.PhysicalWidth > 0) {
        EXPECT_LE(p.PrintableWidth + p.OffsetX, p.PhysicalWidth);
        EXPECT_LE(p.PrintableHeight + p.OffsetY, p.PhysicalHeight);
    }
    // A booklet page is about half the landscape sheet; a normal one nearly all of it.
    using qv::print::PrintStyle;
    auto booklet = qv::print::ComputePageGeometry(l, 96, qv::print::PrintMarginsFor(true, PrintStyle::Booklet), 10);
    auto normal = qv::print::ComputePageGeometry(l, 96, qv::print::PrintMarginsFor(true, PrintStyle::Normal), 10);
    EXPECT_LT(booklet.Width * 2, normal.Width + 40);
    EXPECT_GT(booklet.Width * 2, normal.Width - 200);
}

}  // namespace
