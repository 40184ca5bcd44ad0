/*
 * Tracks how floats and nested levels narrow a column of text from both sides. Each record covers
 * the heights from TopY up to but not including BottomY, and holds its edge relative to LeftEdge
 * or RightEdge: positive inwards on the left, negative inwards on the right. New records build on
 * the indent already in force at their height, so the innermost edge decides.
 */
#include "html/indents.h"

#include <algorithm>

namespace qv::html {

void IndentManager::Reset(int width) {
    LeftRecs.clear();
    RightRecs.clear();
    LeftEdge = 0;
    RightEdge = width;
    OpenLevel = 0;
    ContentWidth = width;
}

int IndentManager::LeftIndent(int y) const {
    int edge = 0;
    for (const auto& r : LeftRecs)
        if (r.TopY <= y && y < r.BottomY) edge = std::max(edge, r.Edge);
    return LeftEdge + edge;
}

int IndentManager::RightIndent(int y) const {
    int edge = 0;
    for (const auto& r : RightRecs)
        if (r.TopY <= y && y < r.BottomY) edge = std::min(edge, r.Edge);
    return RightEdge + edge;
}

// The result is the box's x relative to LeftEdge, for both sides. In a 500 wide column without
// other records, a right float 100 wide with sideSpace 10 records edge -110 and returns 400, so
// the space lies between text and box. Other sides record nothing and return 0.
int IndentManager::AddFloat(int y, FloatSide side, int boxWidth, int boxHeight, int sideSpace) {
    if (side == FloatSide::Left) {
        int x = LeftIndent(y) - LeftEdge;
        LeftRecs.push_back({x + boxWidth + sideSpace, y, y + boxHeight, 0});
        return x;
    }
    if (side == FloatSide::Right) {
        int right = RightIndent(y);
        RightRecs.push_back({right - RightEdge - (boxWidth + sideSpace), y, y + boxHeight, 0});
        return right - boxWidth - LeftEdge;
    }
    return 0;
}

void IndentManager::AddFloatRect(int y, int width, int align, int height) {
    if (align == 1)
        LeftRecs.push_back({LeftIndent(y) + width - LeftEdge, y, y + height, 0});
    else if (align == 3)
        RightRecs.push_back({RightIndent(y) - RightEdge - width, y, y + height, 0});
}

// Each new level reads the indent again after the previous push, so going from level 0 to 2 with
// no floats gives edges 35 and 70.
void IndentManager::SetLevel(int y, int level) {
    if (OpenLevel < level) {
        for (int d = OpenLevel + 1; d <= level; ++d)
            LeftRecs.push_back({LeftIndent(y) - LeftEdge + 35, y, kOpenLevelBottom, d});
    } else if (level < OpenLevel && OpenLevel > 0) {
        for (auto& r : LeftRecs)
            if (r.Level > level) {
                // Level 0 keeps later calls from closing this record again and moving its bottom.
                r.Level = 0;
                r.BottomY = y - 1;
            }
    }
    OpenLevel = level;
}

int IndentManager::FloatBottom() const {
    int bottom = 0;
    for (const auto& r : LeftRecs)
        if (r.Level == 0) bottom = std::max(bottom, r.BottomY);
    for (const auto& r : RightRecs)
        if (r.Level == 0) bottom = std::max(bottom, r.BottomY);
    return bottom;
}

int IndentManager::LevelClearY() const {
    int a = 0;
    for (const auto& r : LeftRecs)
        if (r.Level == OpenLevel) a = r.Edge;
    int bottom = 0;
    for (const auto& r : LeftRecs)
        if (r.Edge > a) bottom = std::max(bottom, r.BottomY);
    return bottom + 1;
}

// Starting at -1 makes the answer 0 when that side has no records of level 0.
int IndentManager::ClearBottom(bool left) const {
    int bottom = -1;
    for (const auto& r : left ? LeftRecs : RightRecs)
        if (r.Level == 0) bottom = std::max(bottom, r.BottomY);
    return bottom + 1;
}

void IndentManager::RetireAbove(int y) {
    auto ended = [y](const IndentRec& r) { return r.BottomY < y; };
    LeftRecs.erase(std::remove_if(LeftRecs.begin(), LeftRecs.end(), ended), LeftRecs.end());
    RightRecs.erase(std::remove_if(RightRecs.begin(), RightRecs.end(), ended), RightRecs.end());
}

void IndentManager::MoveBy(int dy) {
    auto move = [dy](SparseVector<IndentRec>& recs) {
        for (auto& r : recs) {
            r.TopY += dy;
            // An open level has no real bottom yet; its marker must stay unchanged to be
            // recognised by the next move.
            if (r.BottomY != kOpenLevelBottom) r.BottomY += dy;
        }
    };
    move(LeftRecs);
    move(RightRecs);
}

}  // namespace qv::html
