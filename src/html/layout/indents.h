// The indent manager of one cell: the room taken on the left and right by floating
// images, floating tables and open list levels, so that text lines flow around them.
//
// Edges of records are stored relative to LeftEdge and RightEdge, not as absolute X: layout
// runs with LeftEdge 0 and painting moves the edges to the cell's screen X, and the
// records of the last layout stay valid for both. Y values are document coordinates.
#pragma once

#include <memory>
#include <span>
#include <vector>

namespace qv::html {

class TCell;

// A record still open at its level reaches this far down.
inline constexpr int kOpenLevelBottom = 9999999;

struct IndentRec {
    int Edge = 0;  // left: distance of the text limit from LeftEdge; right: (negative) offset from RightEdge
    int TopY = 0;  // covers TopY <= y < BottomY
    int BottomY = 0;
    int Level = 0;  // 0 for floats and closed levels, otherwise the open list level
};

// What a floating object tells the indent manager about itself.
enum class FloatSide { None, Left, Right };

// Every cell has one: the records and the open level, which most cells (those of table
// slots) never have, cost one pointer until used.
class IndentManager {
public:
    IndentManager() = default;
    IndentManager(const IndentManager& other)
        : ContentWidth(other.ContentWidth),
          PreClipWidth(other.PreClipWidth),
          LeftEdge(other.LeftEdge),
          RightEdge(other.RightEdge),
          recs_(other.recs_ ? std::make_unique<Records>(*other.recs_) : nullptr) {}
    IndentManager& operator=(const IndentManager& other) {
        if (this != &other) *this = IndentManager(other);
        return *this;
    }
    IndentManager(IndentManager&&) noexcept = default;
    IndentManager& operator=(IndentManager&&) noexcept = default;

    int ContentWidth = 0;  // width given to the cell's layout
    int PreClipWidth = 0;  // pre-formatted text is clipped to this width while painting
    int LeftEdge = 0;
    int RightEdge = 0;

    // The list nesting level currently open.
    int OpenLevel() const noexcept { return recs_ ? recs_->OpenLevel : 0; }
    std::span<const IndentRec> LeftRecs() const noexcept {
        return recs_ ? std::span<const IndentRec>(recs_->Left) : std::span<const IndentRec>();
    }
    std::span<const IndentRec> RightRecs() const noexcept {
        return recs_ ? std::span<const IndentRec>(recs_->Right) : std::span<const IndentRec>();
    }

    // Empties the records and sets the edges for a layout at `width`.
    void Reset(int width);

    int LeftIndent(int y) const;
    int RightIndent(int y) const;

    // Reserves room for a floating object of the given box at y; answers the object's X
    // relative to LeftEdge (its FloatX). Objects that do not float reserve nothing and
    // answer 0.
    int AddFloat(int y, FloatSide side, int boxWidth, int boxHeight, int sideSpace);
    // Floating tables: align 1 reserves on the left, 3 on the right; others nothing.
    void AddFloatRect(int y, int width, int align, int height);

    void SetLevel(int y, int level);
    int FloatBottom() const;
    int LevelClearY() const;
    // The lowest bottom + 1 of the level-0 records on one side (0 when there is none).
    int ClearBottom(bool left) const;

    // Forgets the records that end above y: layout moves only downwards, and a record that
    // no longer covers any line below cannot change an answer there. Keeps the lists short
    // in long documents with many lists and floats.
    void RetireAbove(int y);

    // Moves every record down by dy (a cell laid out at one Y and then placed at another).
    void MoveBy(int dy);

private:
    struct Records {
        std::vector<IndentRec> Left;
        std::vector<IndentRec> Right;
        int OpenLevel = 0;
    };
    Records& Recs() {
        if (!recs_) recs_ = std::make_unique<Records>();
        return *recs_;
    }
    std::unique_ptr<Records> recs_;
};

}  // namespace qv::html
