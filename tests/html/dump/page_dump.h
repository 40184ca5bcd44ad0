// The reviewed text form of a paged render: what the renderer reports for each page and
// what that page's file holds, so page boxes and break positions read as a diff.
//
//   pages 3 last=3 height=120                     count written, last page cut, and the
//   page 1 "T:\PRN00001.EMF" y=0..38 620x50        print copy's laid-out height; each page:
//     "Quorvale" "A title"                         number, file, document range [top,
//     origin (0,0)                                 bottom), frame; its creator and
//     clip (0,0)-(620,50)                          description; then every call the page
//     text (0,15) baseline "aaaa" ...              recorded, one a line (gfx::DumpEntry)
//
// A page that a file name promises but the factory does not hold says "missing".
#pragma once

#include "gfx/recording.h"
#include "html/paint/paged_render.h"

#include <string>

namespace qv::html::testing {

std::string DumpPages(const PagedResult& result, gfx::HeadlessMetafileFactory& pages);

}  // namespace qv::html::testing
