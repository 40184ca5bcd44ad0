// The pieces every reviewed dump is written in, so that the model dump, its geometry and
// later dumps (the paged renderer's pages and breaks) read alike:
//
//   "text\x04"        quoted bytes; quote and backslash escaped, control bytes as \xNN
//   #RRGGBB           a colour
//   (x,y) WxH         a box: its top left corner and its size, in pixels
//
// One item per line, nested items indented by two spaces a level.
#pragma once

#include "gfx/color.h"

#include <string>
#include <string_view>

namespace qv::html::testing {

std::string Quoted(std::string_view s);
std::string Colour(gfx::Color c);
std::string Box(int x, int y, int width, int height);
std::string IndentOf(int depth);

}  // namespace qv::html::testing
