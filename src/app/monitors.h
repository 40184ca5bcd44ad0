// What the screen tells the main window about itself: its resolution, by which every
// designed size grows, and the monitors' work areas, on which a stored window must lie.
#pragma once

#include <cstddef>
#include <vector>

#include "app/core/startup.h"

namespace qv::app {

// The screen's pixels per inch, read once: the program declares itself aware of the
// system's resolution (its manifest), which stays for the whole session.
int ScreenDpi();
// A size designed at 96 pixels per inch, at the screen's resolution.
int Scaled(int designed);

struct WorkAreas {
    std::vector<ScreenRect> areas;  // one per monitor, in the system's order
    std::size_t primary = 0;        // the index of the primary monitor's
};
WorkAreas MonitorWorkAreas();

}  // namespace qv::app
