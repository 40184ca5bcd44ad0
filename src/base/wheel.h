// The mouse wheel's arithmetic, for every scrolling view (the HTML viewer, the picture page):
// how far one wheel message moves. `delta` is what the message reports (kWheelDelta a notch;
// a fine wheel reports parts of one, which add up in `pending` until they make a line).
// `linesPerNotch` is the system's setting: kWheelPageScroll moves a page a notch, 0 turns the
// wheel off. Turning the wheel away from the user (a positive delta) moves towards the top.
#pragma once

namespace qv {

inline constexpr int kWheelDelta = 120;
inline constexpr unsigned kWheelPageScroll = 0xFFFFFFFFu;

struct WheelScroll {
    int Distance = 0;  // pixels, negative towards the top
    int Pending = 0;   // what is left of the delta for the next message
};

// `lineHeight` and `pageHeight` are the view's steps in pixels (a page at least one pixel).
WheelScroll WheelScrollDistance(int delta, int pending, unsigned linesPerNotch, int lineHeight,
                                int pageHeight) noexcept;

}  // namespace qv
