/*
 * Works out how far text must stay clear of floats and open list levels at a given Y. Reset
 * empties the records, AddFloat, AddFloatRect and SetLevel add them, and LeftIndent and
 * RightIndent search them for the innermost limit covering a Y. A new record starts from the
 * indent already in force, so the order of calls shapes the result.
 */
#include "html/layout/indents.h"

#include <algorithm>

namespace qv::html {

void IndentManager::Reset(int width) {
    if (recs_) {
        recs_->Left.clear();
        recs_->Right.clear();
        recs_->OpenLevel = 0;
    }
    LeftEdge = 0;
    RightEdge = width;
    ContentWidth = width;
}

int IndentManager::LeftIndent(int y) const {
    int edge = 0;
    // Overlapping records do not add up: the largest edge wins, as each one already includes the
    // indent it was stacked on.
    for (const auto& r : LeftRecs())
        if (r.TopY <= y && y < r.BottomY) edge = std::max(edge, r.Edge);
    return LeftEdge + edge;
}

int IndentManager::RightIndent(int y) const {
    int edge = 0;
    for (const auto& r : RightRecs())
        if (r.TopY <= y && y < r.BottomY) edge = std::min(edge, r.Edge);
    return RightEdge + edge;
}

int IndentManager::AddFloat(int y, FloatSide side, int boxWidth, int boxHeight, int sideSpace) {
    if (side == FloatSide::Left) {
        int x = LeftIndent(y) - LeftEdge;
        // With 35 already taken, a box 100 wide with a side space of 5 goes at 35 and moves the
        // limit to 140.
        Recs().Left.push_back({x + boxWidth + sideSpace, y, y + boxHeight, 0});
        return x;
    }
    if (side == FloatSide::Right) {
        int right = RightIndent(y);
        // With RightEdge 600, LeftEdge 0 and no records, the same box stores -105 and answers 500.
        Recs().Right.push_back({right - RightEdge - (boxWidth + sideSpace), y, y + boxHeight, 0});
        return right - boxWidth - LeftEdge;
    }
    return 0;
}

void IndentManager::AddFloatRect(int y, int width, int align, int height) {
    if (align == 1) Recs().Left.push_back({LeftIndent(y) + width - LeftEdge, y, y + height, 0});
    else if (align == 3) Recs().Right.push_back({RightIndent(y) - RightEdge - width, y, y + height, 0});
}

void IndentManager::SetLevel(int y, int level) {
    const int open = OpenLevel();
    if (open < level) {
        // Each pushed record covers y at once, so the next LeftIndent builds on it: opening levels
        // 1 and 2 on an empty list gives edges 35 and 70.
        for (int d = open + 1; d <= level; ++d)
            Recs().Left.push_back({LeftIndent(y) - LeftEdge + 35, y, kOpenLevelBottom, d});
    } else if (level < open && open > 0) {
        for (auto& r : recs_->Left)
            if (r.Level > level) {
                // Level 0 makes FloatBottom and ClearBottom count the closed record, now that its
                // bottom is a real Y.
                r.Level = 0;
                r.BottomY = y - 1;
            }
    }
    // Level 0 on a cell without records must not allocate them.
    if (recs_ || level != 0) Recs().OpenLevel = level;
}

int IndentManager::FloatBottom() const {
    int bottom = 0;
    for (const auto& r : LeftRecs())
        if (r.Level == 0) bottom = std::max(bottom, r.BottomY);
    for (const auto& r : RightRecs())
        if (r.Level == 0) bottom = std::max(bottom, r.BottomY);
    return bottom;
}

int IndentManager::LevelClearY() const {
    int a = 0;
    const int open = OpenLevel();
    for (const auto& r : LeftRecs())
        if (r.Level == open) a = r.Edge;
    int bottom = 0;
    for (const auto& r : LeftRecs())
        if (r.Edge > a) bottom = std::max(bottom, r.BottomY);
    return bottom + 1;
}

int IndentManager::ClearBottom(bool left) const {
    int bottom = -1;
    for (const auto& r : left ? LeftRecs() : RightRecs())
        if (r.Level == 0) bottom = std::max(bottom, r.BottomY);
    return bottom + 1;
}

void IndentManager::RetireAbove(int y) {
    if (!recs_) return;
    // Open levels survive because kOpenLevelBottom lies far below.
    auto ended = [y](const IndentRec& r) { return r.BottomY < y; };
    std::erase_if(recs_->Left, ended);
    std::erase_if(recs_->Right, ended);
}

void IndentManager::MoveBy(int dy) {
    if (!recs_) return;
    auto move = [dy](std::vector<IndentRec>& recs) {
        for (auto& r : recs) {
            r.TopY += dy;
            // The open bottom is recognised by its exact value, so it must not shift.
            if (r.BottomY != kOpenLevelBottom) r.BottomY += dy;
        }
    };
    move(recs_->Left);
    move(recs_->Right);
}

}  // namespace qv::html
