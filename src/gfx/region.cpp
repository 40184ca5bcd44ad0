/*
 * Keeps a set of pixels as a list of rectangles that do not overlap, and builds every set
 * operation on that rule. subtract does the cutting and unite relies on it, while the two
 * intersect methods clip piece by piece. Since no pixel is held twice, areas can simply be added
 * up, which samePixels depends on.
 */
#include "gfx/region.h"

#include <algorithm>

namespace qv::gfx {

Region::Region(const Rect& r) {
    if (!r.empty()) rects_.push_back(r);
}

Rect Region::bounds() const {
    // front() below needs at least one rectangle.
    if (rects_.empty()) return {};
    Rect b = rects_.front();
    for (const Rect& r : rects_) {
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}

bool Region::contains(Point p) const {
    return std::any_of(rects_.begin(), rects_.end(), [p](const Rect& r) { return r.contains(p); });
}

void Region::unite(const Rect& r) {
    if (r.empty()) return;
    // Cutting r out first lets it be appended whole without holding a pixel twice.
    subtract(r);
    rects_.push_back(r);
}

// Cutting {3, 4, 6, 8} out of {0, 0, 10, 10} leaves {0, 0, 10, 4}, {0, 8, 10, 10}, {0, 4, 3, 8}
// and {6, 4, 10, 8}. A side that the cut reaches gives no piece.
void Region::subtract(const Rect& cut) {
    if (cut.empty()) return;
    std::vector<Rect> out;
    out.reserve(rects_.size() + 4);
    for (const Rect& r : rects_) {
        Rect overlap = r.intersect(cut);
        if (overlap.empty()) {
            out.push_back(r);
            continue;
        }
        // Up to four pieces: the full-width bands above and below, the sides between.
        if (r.top < overlap.top) out.push_back({r.left, r.top, r.right, overlap.top});
        if (overlap.bottom < r.bottom) out.push_back({r.left, overlap.bottom, r.right, r.bottom});
        if (r.left < overlap.left) out.push_back({r.left, overlap.top, overlap.left, overlap.bottom});
        if (overlap.right < r.right) out.push_back({overlap.right, overlap.top, r.right, overlap.bottom});
    }
    rects_ = std::move(out);
}

void Region::intersect(const Rect& clip) {
    std::vector<Rect> out;
    for (const Rect& r : rects_) {
        Rect i = r.intersect(clip);
        if (!i.empty()) out.push_back(i);
    }
    rects_ = std::move(out);
}

void Region::intersect(const Region& other) {
    std::vector<Rect> out;
    for (const Rect& a : rects_)
        for (const Rect& b : other.rects_) {
            Rect i = a.intersect(b);
            if (!i.empty()) out.push_back(i);
        }
    rects_ = std::move(out);  // pieces of disjoint sets stay disjoint
}

Region Region::offset(int dx, int dy) const {
    Region r;
    r.rects_.reserve(rects_.size());
    for (const Rect& x : rects_) r.rects_.push_back(x.offset(dx, dy));
    return r;
}

namespace {
long long Area(const std::vector<Rect>& rs) {
    long long a = 0;
    // Widened before multiplying: 50000 x 50000 is 2,500,000,000, beyond a 32-bit int.
    for (const Rect& r : rs) a += static_cast<long long>(r.width()) * r.height();
    return a;
}
}  // namespace

bool Region::samePixels(const Region& other) const {
    // Equal areas and a full overlap mean equal sets (pieces never overlap).
    Region both = *this;
    both.intersect(other);
    long long a = Area(rects_);
    // A 10 x 10 square and its two 5 x 10 halves each measure 100 and share 50 + 50, so they
    // match.
    return a == Area(other.rects_) && a == Area(both.rects_);
}

}  // namespace qv::gfx
