// What a document asks of the viewer that shows it, without knowing the window: names
// expanded to file names, the application's picture requests, and the animation timer its
// animated images register with. THTMLViewer implements it; headless hosts (tests,
// benchmarks, the paged renderer's copies) may leave TSectionList::Services null.
#pragma once

#include "gfx/bitmap.h"
#include "gfx/color.h"

#include <memory>
#include <string>
#include <string_view>

namespace qv {
class Stream;
}

namespace qv::html {

class GifAnimationTimer;

class ViewerServices {
public:
    virtual ~ViewerServices() = default;

    virtual std::string ExpandName(std::string_view name) = 0;
    // True when the application answers picture requests itself (then names are handed to
    // it as written, not expanded).
    virtual bool HasImageRequestHandlers() const = 0;
    // OnBitmapRequest: a bitmap for the name (it becomes the caller's) or null; `color` is
    // preset to -1 and, when the handler changes it, names the transparent colour.
    virtual std::unique_ptr<gfx::Bitmap> RequestBitmap(const std::string& source, gfx::Color& color) = 0;
    // OnImageRequest: a stream with the picture's bytes, or null. It stays the application's.
    virtual qv::Stream* RequestImage(const std::string& source) = 0;
    // The document's 50 ms animation timer.
    virtual GifAnimationTimer& Animation() = 0;
};

}  // namespace qv::html
