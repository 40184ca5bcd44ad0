// The printer's page geometry given to the paged renderer. The print core knows nothing of
// the engine, so the print command joins the two here; the file naming and page range of
// the setup are the command's own and stay as they are.
#pragma once

#include "html/paint/paged_render.h"
#include "print/core/page_geometry.h"

namespace qv::print {

inline void ApplyPageGeometry(const PageGeometry& g, html::PageSetup& setup) {
    setup.Width = g.Width;
    setup.Height = g.Height;
    setup.Left = g.Left;
    setup.FullWidth = g.FullWidth;
    setup.FullHeight = g.FullHeight;
}

}  // namespace qv::print
