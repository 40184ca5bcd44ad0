// The image maps and forms of a document as text, one line per map, area, form and
// control, after the model dump (nothing for a document without either):
//
//   map "NAV"                                     each map with its areas: shape,
//     area rect 0 0 10 10 href="a"                  coordinates, link
//   form method="Get" action="" visible=2         each form in document order
//     edit name="a" value="1" 125x20 chars=20       a control: kind, NAME, VALUE, widget
//     select dropdown name="s" 54x21 rows=-1         size, then what its kind keeps
//       option "B" value="2" selected               (options; text-area lines)
//
// Each control shows its current state (text, check, selection) as submission reads it.
#pragma once

#include "html/layout/section_list.h"

#include <string>

namespace qv::html::testing {

std::string DumpForms(TSectionList& doc);

}  // namespace qv::html::testing
