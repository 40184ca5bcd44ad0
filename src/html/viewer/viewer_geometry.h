// The viewer's scroll arithmetic, apart from any window: where the panel and the two scroll
// bars go, how far keys, bar clicks and drag auto-scrolling move the view, and how a
// background picture is tiled behind the document.
#pragma once

#include "gfx/geometry.h"

#include <cstdint>

namespace qv::html {

enum class ScrollStyle : std::uint8_t { None, Horizontal, Vertical, Both };

inline constexpr int kScrollSmallChange = 16;   // vertical: one line
inline constexpr int kHScrollSmallChange = 15;  // horizontal
inline constexpr int kAutoScrollIntervalMs = 100;
inline constexpr int kAutoScrollNear = 15;  // pixels beyond the edge that scroll slowly
inline constexpr int kAutoScrollFastLines = 8;
inline constexpr int kSearchBottomRoom = 20;

// The widest content the horizontal bar reaches. Wider lines are cut here: every coordinate
// a paint computes must stay within the 16-bit range that GDI's older paths still clip to.
inline constexpr int kMaxScrollWidth = 30000;

struct ScrollBarInput {
    int Width = 0;  // the control
    int Height = 0;
    int BarSize = 0;  // width of the vertical bar, height of the horizontal one
    int DocHeight = 0;
    int ScrollWidth = 0;  // widest content of the last layout
    int MarginWidth = 0;
    ScrollStyle Style = ScrollStyle::Both;
    bool Border = true;
};

struct ScrollBarLayout {
    bool VVisible = false;
    bool HVisible = false;
    gfx::Rect Panel;
    gfx::Rect HBar;
    int HLargeChange = 1;
    int HMax = 0;
    int HPage = 0;
    gfx::Rect VBar;
    int VLargeChange = 1;  // the page step: never below 1, whatever the panel's height
    int VPage = 1;
    int VMax = 0;
};

ScrollBarLayout ArrangeScrollBars(const ScrollBarInput& in);

// A vertical scroll offset kept inside the document: at most its height less the panel's,
// at least 0.
int ClampScroll(int y, int docHeight, int panelHeight) noexcept;
// A horizontal position inside 0..max less the panel width.
int ClampHScroll(int x, int hMax, int panelWidth) noexcept;

enum class ScrollKey : std::uint8_t { PageUp, PageDown, End, Home, Up, Down, Other };
// The unclamped vertical position a key asks for.
int KeyScrollTarget(ScrollKey key, int current, int largeChange, int docHeight) noexcept;

// The step of one auto-scroll round for a pointer at panel Y `y` outside 1..height: one
// line within kAutoScrollNear pixels of the edge, eight lines further away.
int AutoScrollStep(int y, int height) noexcept;

// Tiling a background picture of `tile` size behind the clip, anchored so that it moves
// with the document: the first tile's top-left and how many columns and rows cover the clip.
// A tile with no area gives no tiles.
struct TileGrid {
    gfx::Point First;
    int Columns = 0;
    int Rows = 0;
};
TileGrid TileGridFor(gfx::Size tile, int hPosition, int vPosition, const gfx::Rect& clip) noexcept;

// Tiny pictures are repeated into a tile of at least `minSide` pixels a side before they are
// tiled, so that a 1-pixel backdrop costs a few hundred copies per paint, not one per pixel.
// Whole repeats only, so the pattern stays the same.
inline constexpr int kMinTileSide = 64;
gfx::Size ExpandedTileSize(gfx::Size tile, int minSide = kMinTileSide) noexcept;

}  // namespace qv::html
