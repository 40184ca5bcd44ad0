/*
 * Turns start-up text into decisions by plain computation: parameters into a mode and file names,
 * stored strings into a rectangle or font settings, the size box's text into sizes. Nothing is
 * kept between calls. A stored rectangle goes through ParseStoredGeometry first, because
 * PlaceOnWorkArea relies on its positive size and bounded coordinates.
 */
#include "app/core/startup.h"

#include <algorithm>
#include <climits>

#include "base/errors.h"
#include "base/text.h"

namespace qv::app {

const HeaderFooterDefault kHeaderFooterDefaults[4] = {
    {"HeadLeft", "Date: @Date"},
    {"HeadRight", "Time: @Time"},
    {"FootLeft", "Page: @PAGE of @PAGETOT"},
    {"FootRight", "@Document"},
};

CommandLine ParseCommandLine(const std::vector<std::string>& parameters) {
    CommandLine cl;
    if (parameters.size() == 1) {
        cl.singleFile = parameters[0];
        return cl;
    }
    if (parameters.empty()) return cl;
    for (const auto& p : parameters) {
        std::string u = qv::UpperCase(p);
        if (u == "-P" || u == "/P") cl.printMode = true;
        else if (u == "-B" || u == "/B") cl.bookletMode = true;
    }
    // A second pass is needed because the print switch may follow the files: "a.htm" then "-p"
    // still yields a.htm. Without the switch, printFiles stays empty.
    if (cl.printMode)
        for (const auto& p : parameters) {
            std::string u = qv::UpperCase(p);
            if (u != "-P" && u != "/P" && u != "-B" && u != "/B") cl.printFiles.push_back(p);
        }
    return cl;
}

namespace {
// Only plain decimal numbers count as stored coordinates.
std::optional<int> Decimal(const std::string& s) {
    std::string t = qv::Trim(s);
    if (t.empty()) return std::nullopt;
    std::size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
    // A lone sign has no digits: for "-" both i and the size are 1.
    if (i == t.size()) return std::nullopt;
    for (std::size_t j = i; j < t.size(); ++j)
        if (t[j] < '0' || t[j] > '9') return std::nullopt;
    return qv::TryStrToInt(t);
}
}  // namespace

std::optional<ScreenRect> ParseStoredGeometry(const std::string& left, const std::string& top,
                                              const std::string& right, const std::string& bottom) {
    if (left.empty()) return std::nullopt;
    auto l = Decimal(left), t = Decimal(top), r = Decimal(right), b = Decimal(bottom);
    if (!l || !t || !r || !b || *b == 0) return std::nullopt;
    // No screen reaches this far; such values are damage, and would overflow the sums below.
    constexpr int kFar = 1000000;
    for (int v : {*l, *t, *r, *b})
        if (v < -kFar || v > kFar) return std::nullopt;
    ScreenRect rect{*l, *t, *r, *b};
    if (rect.right <= rect.left || rect.bottom <= rect.top) return std::nullopt;
    return rect;
}

namespace {
bool Overlaps(const ScreenRect& a, const ScreenRect& b) {
    // The comparisons are strict, so rectangles that merely share an edge do not overlap.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
}  // namespace

ScreenRect PlaceOnWorkArea(const ScreenRect& rect, const std::vector<ScreenRect>& workAreas, std::size_t primary) {
    if (workAreas.empty()) return rect;
    for (const auto& a : workAreas)
        if (Overlaps(rect, a)) return rect;
    const ScreenRect& target = workAreas[primary < workAreas.size() ? primary : 0];
    // Limiting the size first keeps each upper bound below at or above the lower one, as
    // std::clamp requires. For {3000, 100, 3800, 700} on {0, 0, 1920, 1040}, w is 800 and h is
    // 600, x drops to 1120 and y stays 100, giving {1120, 100, 1920, 700}.
    int w = std::min(rect.Width(), target.Width());
    int h = std::min(rect.Height(), target.Height());
    int x = std::clamp(rect.left, target.left, target.right - w);
    int y = std::clamp(rect.top, target.top, target.bottom - h);
    return {x, y, x + w, y + h};
}

std::string StoredFontSizeOrDefault(const std::string& stored) {
    return qv::TryStrToInt(stored) ? stored : std::string("10");
}

std::string StoredFontNameOrDefault(const std::string& stored) {
    return stored.empty() ? std::string("Times New Roman") : stored;
}

FontSizeChange DecideFontSizeChange(const std::string& boxText) {
    FontSizeChange c;
    if (boxText.empty() || boxText == "1") return c;
    c.apply = true;
    c.size = qv::StrToInt(boxText);
    // "40" gives size 40, viewerSize 30 and boxText "30"; "12" is in range, so boxText stays
    // empty.
    c.viewerSize = std::clamp(c.size, 6, 30);
    if (c.viewerSize != c.size) c.boxText = std::to_string(c.viewerSize);
    return c;
}

}  // namespace qv::app
