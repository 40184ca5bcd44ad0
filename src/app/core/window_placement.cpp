#include "app/core/window_placement.h"

#include "base/muldiv.h"

namespace qv::app {

int ScaleFrom96(int designed, int dpi) {
    // Resolutions outside this range are no screen's: a broken driver answer must not make
    // the window vanish or fill a wall.
    if (dpi < 48 || dpi > 960) return designed;
    return qv::MulDiv(designed, dpi, kDesignDpi);
}

bool StoredMaximized(const std::string& stored) { return stored == "1"; }

std::string MaximizedValue(bool maximized) { return maximized ? "1" : "0"; }

}  // namespace qv::app
