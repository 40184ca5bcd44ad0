// The window's own sizes and state, decided without a window: how a size designed at
// 96 pixels per inch grows on a screen of more, and what the stored maximised state says.
#pragma once

#include <string>

namespace qv::app {

// The pixels per inch every designed size of the main window, its bars and its dialogs
// was chosen at.
inline constexpr int kDesignDpi = 96;

// A designed size on a screen of `dpi` pixels per inch, rounded to the nearest pixel. A
// screen that reports no sensible resolution keeps the designed size.
int ScaleFrom96(int designed, int dpi);

// "WindowMaximized": "1" when the window was last left maximised. Anything else, the
// empty value of an older installation included, opens the window as before.
inline constexpr const char* kMaximizedValueName = "WindowMaximized";
bool StoredMaximized(const std::string& stored);
std::string MaximizedValue(bool maximized);

}  // namespace qv::app
