// A compact text form of a document model, one line per section, for comparing what the
// parser built with a reviewed expectation.
//
//   text L0 left: {}"plain "{b}"bold"                a text block; runs in braces at
//   ul L1 bullet: {}"item"                            their start: style letters b i u s,
//   ol L1 style=1 n=3: ...                            n<nominal> when not 12, pre (fixed
//   dl L0: ...   pre L0: ...   gap   heading-gap 2    pitch), face=, colour #RRGGBB when
//   rule size=2 width=-1   page                       not the text colour, sub/sup, href=
//   table L0 align=1 border=0 pad=1 spacing=3         and target= of a link
//     row                                             images: <img ...> at their place
//       cell valign=1                                 lines of pre-formatted blocks are
//         text L0 left: ...                           separated by " / " (the document is
//   anchor NAME                                       laid out first to find them)
#pragma once

#include "html/parse/parser.h"

#include <string>

namespace qv::html::testing {

std::string DumpModel(TSectionList& doc, const TNameList& names, const ParseResults& results);

}  // namespace qv::html::testing
