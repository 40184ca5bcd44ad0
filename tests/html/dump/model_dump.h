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
//
// With geometry asked for, the same lines come out unchanged and each is followed by what
// the layout at the given width made of it, one level deeper (boxes as in dump_format.h; X
// from the document's content left, Y from its top, the document laid out at 0):
//
//   layout width=600 height=95 widest=600           first: height and widest width of the
//   layout-error "Table has too many Columns"         pass, and each error it reported
//   text L0 left: {}"one two"<img ...>
//     at y=0 h=38                                     every section: top and BlockHeight
//     line (0,0) 32x19 "one "                         (paint= when PaintHeight differs; a
//     line (0,19) 70x30 gaps=11/0 "two"<img>          list item: marker= X); each line:
//     image x=30 40x30                                left, top, width without trailing
//   table L0 ...                                      spaces, advance (gaps=above/below
//     at y=38 h=50                                    when any, paint= when it differs),
//     grid (0,38) 120x50 columns 52 65                its characters; each image: X and
//     caption top                                     box ("float left x=0 100x60" for a
//       box (0,38) 120x19                             float); a table: its grid and column
//     row                                             widths; a row: top, height (span=
//       at y=57 h=23                                  when a cell reaches further); a cell:
//       cell valign=1                                 the box its frame and background
//         box (3,60) 50x21 content (4,61) 48x19       cover, and its content (the shift of
//         text ...                                    VALIGN shows in the content's Y)
//
// The document's forms and their controls follow the sections (forms_dump.h).
//
// A document whose default faces are not the usual ones says so first (font-face,
// pre-font-face), as it does for its colours.
#pragma once

#include "html/parse/parser.h"

#include <string>

namespace qv::html::testing {

struct DumpOptions {
    bool Geometry = false;
    // The width the document is laid out at (also without geometry: pre-formatted lines
    // are found through the layout).
    int Width = 600;
};

std::string DumpModel(TSectionList& doc, const TNameList& names, const ParseResults& results,
                      const DumpOptions& options = {});

}  // namespace qv::html::testing
