#include "html/viewer/frame_layout.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <variant>

namespace qv::html {

namespace {

std::int16_t ToSize(std::int64_t v) noexcept {
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(v, 0, std::numeric_limits<std::int16_t>::max()));
}

bool IsPercent(std::int16_t d) noexcept { return d <= -101; }
bool IsRelative(std::int16_t d) noexcept { return d < 0 && d >= -99; }

}  // namespace

FrameSizes ComputeFrameSizes(const FrameDimensions& dims, int extent) {
    const std::int64_t e = std::max(extent, 0);
    const int count = std::clamp(dims.Count, 0, kMaxFrameSetChildren);
    std::int64_t fix = 0, perTot = 0, relTot = 0;
    for (int i = 0; i < count; ++i) {
        const std::int16_t d = dims.Dims[static_cast<std::size_t>(i)];
        if (d > 0) fix += d;
        else if (IsPercent(d)) perTot += -d - 100;
        else if (IsRelative(d)) relTot += -d;
    }
    FrameSizes out;
    out.Sizes.resize(static_cast<std::size_t>(count));
    std::int64_t avail = 0, unit = 0;
    const bool fits = e > fix;
    if (fits) {
        avail = std::min(e * perTot / 100, e - fix);
        unit = relTot > 0 ? (e - fix - avail) / relTot : 0;
    }
    for (int i = 0; i < count; ++i) {
        const std::int16_t d = dims.Dims[static_cast<std::size_t>(i)];
        std::int64_t size = 0;
        if (d > 0) size = fits ? d : (fix > 0 ? d * e / fix : 0);
        else if (fits && IsPercent(d)) size = (-d - 100) * avail / perTot;
        else if (fits && IsRelative(d)) size = -d * unit;
        out.Sizes[static_cast<std::size_t>(i)] = ToSize(size);
        out.Total += out.Sizes[static_cast<std::size_t>(i)];
    }
    return out;
}

std::vector<int> PlaceFrameLines(const FrameSizes& sizes, int extent) {
    std::vector<int> lines(sizes.Sizes.size() + 1, 0);
    const std::int64_t e = std::max(extent, 0);
    int offset = 0;
    for (std::size_t i = 0; i < sizes.Sizes.size(); ++i) {
        if (sizes.Total > 0) offset += static_cast<int>(sizes.Sizes[i] * e / sizes.Total);
        lines[i + 1] = offset;
    }
    return lines;
}

void SizesFromLines(FrameSizes& sizes, const std::vector<int>& lines) {
    const std::size_t n = sizes.Sizes.size();
    if (n == 0 || lines.size() != n + 1 || lines[n] <= 0) return;
    const std::int64_t last = lines[n];
    for (std::size_t i = 0; i < n; ++i) {
        const std::int64_t from = i == 0 ? 0 : lines[i];
        sizes.Sizes[i] = ToSize((lines[i + 1] - from) * sizes.Total / last);
    }
}

NearBorder NearestBorder(const std::vector<int>& lines, int position) {
    NearBorder best;
    if (lines.size() < 3) return best;
    for (std::size_t j = 1; j + 1 < lines.size(); ++j) {
        const int distance = std::abs(position - lines[j]);
        if (best.Border == 0 || distance < best.Distance || (distance == best.Distance && position >= lines[j])) {
            best.Border = static_cast<int>(j);
            best.Distance = distance;
        }
    }
    return best;
}

bool IsHotBorder(const NearBorder& near, const std::vector<bool>& fixedBorders) {
    if (near.Border <= 0 || near.Distance > kBorderPickDistance) return false;
    const auto k = static_cast<std::size_t>(near.Border);
    return k >= fixedBorders.size() || !fixedBorders[k];
}

int ClampDraggedLine(const std::vector<int>& lines, int border, int position) {
    if (border <= 0 || static_cast<std::size_t>(border) + 1 >= lines.size()) return position;
    const auto k = static_cast<std::size_t>(border);
    const int low = lines[k - 1] + 1, high = lines[k + 1] - 1;
    if (low > high) return lines[k];
    return std::clamp(position, low, high);
}

std::vector<bool> FixedBordersOf(const std::vector<bool>& childFixed) {
    std::vector<bool> fixed(childFixed.size() + 1, false);
    for (std::size_t c = 1; c <= childFixed.size(); ++c) {
        if (!childFixed[c - 1]) continue;
        fixed[c - 1] = true;
        fixed[c] = true;
    }
    return fixed;
}

bool FrameCountLimit::Reserve(int count) noexcept {
    if (count < 0 || count > limit_ - used_) return false;
    used_ += count;
    return true;
}

void FrameCountLimit::Release(int count) noexcept { used_ = std::max(used_ - std::max(count, 0), 0); }

int CountDescribedItems(const FrameSetDescription& set) {
    int count = 0;
    for (const FrameSetChild& child : set.Children) {
        ++count;
        if (const auto* sub = std::get_if<std::unique_ptr<FrameSetDescription>>(&child))
            count += CountDescribedItems(**sub);
    }
    return count;
}

}  // namespace qv::html
