// Reading the page files of one render. Each call opens the file afresh: the preview and
// the job never keep a page, so a long document costs the memory of one page at a time.
#pragma once

#include <memory>
#include <string>

#include "print/print_preview.h"
#include "win/gdi/gdi_metafile.h"

namespace qv::print {

// Folder + prefix ("PRN" when empty) + the number as "%.5d.EMF"; a separator is added to
// a folder that does not end in one. The renderer names its files the same way.
std::string PageFileName(const RenderedPages& pages, int number);

// The page, or null when its file is missing or is not an enhanced metafile.
std::unique_ptr<qv::win::gdi::GdiMetafile> LoadPageFile(const RenderedPages& pages, int number);

// Whether a page has a picture to show: a frame of some width and height.
bool HasPicture(const qv::win::gdi::GdiMetafile* page) noexcept;

}  // namespace qv::print
