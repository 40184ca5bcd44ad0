/*
 * Turns sizes and offsets into layout and scrolling numbers with plain functions that keep no
 * state. ArrangeScrollBars yields the panel and the bar ranges; the key and auto-scroll functions
 * propose movements, and ClampScroll or ClampHScroll can then confine a position to the document.
 * Position limits and key targets are computed in 64 bits and saturated to int.
 */
#include "html/viewer/viewer_geometry.h"

#include <algorithm>

namespace qv::html {

ScrollBarLayout ArrangeScrollBars(const ScrollBarInput& in) {
    ScrollBarLayout out;
    const int W = in.Width, H = in.Height, S = in.BarSize;
    const int scrollWidth = std::clamp(in.ScrollWidth, 0, kMaxScrollWidth);
    const int N = gfx::SaturateInt(std::int64_t{2} * in.MarginWidth + scrollWidth);
    const int B = in.Border ? 1 : 0;
    const bool vertical = in.Style == ScrollStyle::Vertical || in.Style == ScrollStyle::Both;
    const bool both = in.Style == ScrollStyle::Both;
    if (vertical) {
        // Each bar takes room from the other. With W 200, H 100, a bar of 16, a document of 90 and
        // N 210, the height alone fits (98 > 90), but the horizontal bar leaves only 82, so both
        // bars appear.
        out.VVisible = H - 2 <= in.DocHeight || (both && H - 2 - S <= in.DocHeight && N > W - S);
        out.HVisible = both && (N > W || (out.VVisible && N > W - S));
    } else {
        out.HVisible = in.Style == ScrollStyle::Horizontal && N > W;
    }
    const int PW = out.VVisible ? W - S : W;
    const int panelWidth = std::max(0, PW - 2 * B);
    const int panelHeight = std::max(0, out.HVisible ? H - 2 * B - S : H - 2 * B);
    out.Panel = gfx::Rect::fromSize({B, B}, {panelWidth, panelHeight});

    out.HLargeChange = std::max(1, PW - 20);
    out.HBar = gfx::Rect::fromSize({B, H - S - B}, {std::max(0, PW - B), S});
    out.HMax = std::max(0, std::max(N, PW - 2 * B));
    out.HPage = std::max(0, PW);

    out.VBar = gfx::Rect::fromSize({W - S - B, B}, {S, panelHeight});
    out.VLargeChange = std::max(1, panelHeight - kScrollSmallChange);
    // A Win32 scroll bar stops at max - page + 1, which here is DocHeight - panelHeight, the limit
    // ClampScroll keeps.
    out.VPage = panelHeight + 1;
    out.VMax = std::max(0, in.DocHeight);
    return out;
}

int ClampScroll(int y, int docHeight, int panelHeight) noexcept {
    // The lower bound is applied last: a document of 50 in a panel of 80 gives min(y, -30), then
    // 0.
    return std::max(0, std::min(y, gfx::SaturateInt(std::int64_t{docHeight} - panelHeight)));
}

int ClampHScroll(int x, int hMax, int panelWidth) noexcept {
    return std::max(0, std::min(x, gfx::SaturateInt(std::int64_t{hMax} - panelWidth)));
}

int KeyScrollTarget(ScrollKey key, int current, int largeChange, int docHeight) noexcept {
    auto add = [&](std::int64_t d) { return gfx::SaturateInt(current + d); };
    switch (key) {
        case ScrollKey::PageUp: return add(-std::int64_t{largeChange});
        case ScrollKey::PageDown: return add(largeChange);
        // Past the last valid offset: for a panel of 300, ClampScroll cuts 1000 to 700.
        case ScrollKey::End: return docHeight;
        case ScrollKey::Home: return 0;
        case ScrollKey::Up: return add(-kScrollSmallChange);
        case ScrollKey::Down: return add(kScrollSmallChange);
        case ScrollKey::Other: break;
    }
    return current;
}

int AutoScrollStep(int y, int height) noexcept {
    if (y < -kAutoScrollNear) return -kAutoScrollFastLines * kScrollSmallChange;
    if (y <= 0) return -kScrollSmallChange;
    if (y > height + kAutoScrollNear) return kAutoScrollFastLines * kScrollSmallChange;
    return kScrollSmallChange;
}

namespace {

// The largest multiple of `step` not above v (floor division for negative v too).
int FloorTo(int v, int step) {
    int q = v / step;
    // Division truncates toward zero: -5 / 16 is 0, lowered to -1, which gives -16.
    if (v % step != 0 && v < 0) --q;
    return q * step;
}

}  // namespace

TileGrid TileGridFor(gfx::Size tile, int hPosition, int vPosition, const gfx::Rect& clip) noexcept {
    TileGrid grid;
    if (tile.width <= 0 || tile.height <= 0 || clip.empty()) return grid;
    // The grid is anchored at (-(h mod w), -(v mod h)); positions are never negative.
    const int ax = -(std::max(0, hPosition) % tile.width);
    const int ay = -(std::max(0, vPosition) % tile.height);
    // With hPosition 70, width 32 and a clip of 10..100, ax is -6, the first column starts at -6
    // and four columns reach 122.
    grid.First = {ax + FloorTo(clip.left - ax, tile.width), ay + FloorTo(clip.top - ay, tile.height)};
    grid.Columns = static_cast<int>((std::int64_t{clip.right} - grid.First.x + tile.width - 1) / tile.width);
    grid.Rows = static_cast<int>((std::int64_t{clip.bottom} - grid.First.y + tile.height - 1) / tile.height);
    return grid;
}

gfx::Size ExpandedTileSize(gfx::Size tile, int minSide) noexcept {
    if (tile.width <= 0 || tile.height <= 0) return {};
    // Rounds the repeat count up: for a minimum of 64, a side of 10 becomes 7 * 10 = 70.
    auto grow = [&](int side) { return side >= minSide ? side : side * ((minSide + side - 1) / side); };
    return {grow(tile.width), grow(tile.height)};
}

}  // namespace qv::html
