// What THTMLViewer's page files need beside the viewer (viewer_pages.cpp): the page area
// the print command hands it, the folder the pages go to and the font source they record
// with.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "base/settings.h"
#include "html/paint/paged_render.h"
#include "win/gdi/gdi_fonts.h"

namespace qv::html {

// The one font source of every viewer, on the screen (page files record with it too).
qv::win::gdi::GdiFontSource& ScreenFonts();

// Screen pixels of a printed page: the content area and the printable area around it.
struct PrintArea {
    int Width = 0;
    int Height = 0;
    int Left = 0;
    int FullWidth = 0;
    int FullHeight = 0;
};

// A print asked for while the document is still being loaded or laid out.
inline constexpr const char* kStillLoading = "The document is still loading; print it once it is shown";

// This process's folder for page files, in the temporary folder and made when first asked
// for, so two running copies never take each other's pages. Throws qv::Exception
// (kNoPageFolder) when the system reports no temporary folder or it cannot be made.
const std::string& PageFilesFolder();
// Deletes that folder's page files and the folder, if it was made; nothing is reported.
void RemovePageFilesFolder();

}  // namespace qv::html
