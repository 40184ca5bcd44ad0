// What the engine takes from Windows when it starts: the screen's colour depth and
// palette, the built-in pictures (bitmaps 1001, 1005 and 1002 of the program's
// resources) and the link cursor (cursor 1003), which the viewer shows over links.
#pragma once

#include "html/image/builtin_images.h"
#include "html/image/image_cache.h"

#include <windows.h>

namespace qv::html::win {

// The screen's bits per pixel (times planes) and, on palette screens, its system palette.
ScreenColors QueryScreenColors();

// The built-in pictures from the resources of `module`; a picture the module lacks is
// the engine's own drawing.
BuiltinPictures LoadBuiltinPictures(HINSTANCE module);

// The link cursor from the resources of `module`, or null. A resource cursor is shared:
// it is never destroyed.
HCURSOR LoadHandCursor(HINSTANCE module);

}  // namespace qv::html::win
