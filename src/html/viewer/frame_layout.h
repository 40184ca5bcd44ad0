// The arithmetic of frame sets: sizes from ROWS or COLS, where each child is placed, which
// border the mouse is near, where a dragged border may go and what sizes a drag leaves,
// plus the bounds that keep a frame viewer's tree finite. Plain values in and out: the
// frame viewer's panels hold the results.
//
// Coordinates are pixels along the set's one axis (Y for rows, X for columns), counted
// from the set's inner edge. A set of n children has lines 0..n: line 0 is 0 and line j
// is where child j (counted from 1) ends; border j lies at line j.
//
// Sizes are in the set's own units: a drag keeps the total and changes the shares, so a
// later resize keeps the dragged proportions. Nothing here divides by an extent, total or
// line that can be zero; such a set simply gets zero sizes.
#pragma once

#include "html/parse/frameset_reader.h"

#include <cstdint>
#include <vector>

namespace qv::html {

// Content loading nests frame-set documents at most this deep; deeper frames stay empty.
inline constexpr int kMaxFrameNestLevel = 4;
// Frames and sets alive in one frame viewer, whatever its documents load.
inline constexpr int kMaxFramesPerViewer = 256;
// How near (pixels) the mouse must be to a border to pick it up, and to a set's own edge
// to belong to the parent set instead.
inline constexpr int kBorderPickDistance = 4;
inline constexpr int kSetEdgeDistance = 3;

struct FrameSizes {
    std::vector<std::int16_t> Sizes;  // one per entry of the dimensions
    int Total = 0;                    // their sum
};

// The sizes of `dims` in an extent of `extent` pixels: pixel entries keep their value when
// they fit, percentages share what the extent gives them, relative weights share the rest
// in whole units; pixel entries that do not fit shrink in proportion and the others get 0.
FrameSizes ComputeFrameSizes(const FrameDimensions& dims, int extent);

// Lines 0..n of the children placed in `extent` pixels: child i takes
// Sizes[i] * extent / Total (rounded down), one after the other.
std::vector<int> PlaceFrameLines(const FrameSizes& sizes, int extent);

// The sizes a set keeps after its lines were moved; the total stays. Unchanged when the
// last line is at 0 or the counts differ.
void SizesFromLines(FrameSizes& sizes, const std::vector<int>& lines);

// The border (1..n-1) nearest to `position`, with its distance; on equal distance a later
// border wins only when the position is at or after it. Border 0 when the set has fewer
// than two children.
struct NearBorder {
    int Border = 0;
    int Distance = 0;
};
NearBorder NearestBorder(const std::vector<int>& lines, int position);

// A border that may be picked up: near enough and not fixed.
bool IsHotBorder(const NearBorder& near, const std::vector<bool>& fixedBorders);

// Where border k may be dropped: strictly between its neighbours' lines. A border with no
// room between them stays where it is.
int ClampDraggedLine(const std::vector<int>& lines, int border, int position);

// Borders 0..n fixed by children that cannot be resized: a fixed child c (from 1) fixes
// borders c-1 and c.
std::vector<bool> FixedBordersOf(const std::vector<bool>& childFixed);

// Counts the frames and sets one frame viewer has alive; a frame set that would pass the
// bound is refused, so a page whose frames load itself stays finite.
class FrameCountLimit {
public:
    explicit FrameCountLimit(int limit = kMaxFramesPerViewer) noexcept : limit_(limit) {}
    // Takes `count` places, or none when they would pass the limit.
    bool Reserve(int count) noexcept;
    void Release(int count) noexcept;
    int Used() const noexcept { return used_; }

private:
    int limit_;
    int used_ = 0;
};

// Frames and sets a description would make.
int CountDescribedItems(const FrameSetDescription& set);

}  // namespace qv::html
