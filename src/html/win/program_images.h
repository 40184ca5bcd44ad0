// The program's one image engine: the picture cache every viewer's documents share, with
// ILDA32.DLL as its decoder, GDI bitmaps, the screen's colours and the built-in pictures of
// the program's resources. Made on first use, on the thread that shows windows; it lives
// until the program ends.
#pragma once

#include "html/image/image_cache.h"

namespace qv::html::win {

ImageEngine& ProgramImageEngine();

}  // namespace qv::html::win
