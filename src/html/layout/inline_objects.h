// Images and form controls placed inside text blocks, as layout and painting see them.
//
// A block's buffer holds one placeholder byte per object (4 for an image, 2 for a form
// control); the object itself sits in the block's TImageList or TFormControlList at the
// buffer index of its placeholder. Layout, painting and the hit tests reach the objects
// only through the two interfaces below; the image and form-control modules implement
// them. A placeholder byte with no object at its index is an ordinary character.
#pragma once

#include "gfx/canvas.h"
#include "html/layout/fonts.h"
#include "html/markup/url_target.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace qv::html {

class TSectionList;
class TCell;

inline constexpr char kImagePlaceholder = 4;
inline constexpr char kControlPlaceholder = 2;

enum class ImagePlacement : std::uint8_t { Top = 0, Middle = 1, Bottom = 2, Left = 3, Right = 4 };

class InlineControl;

// An image in a line of text. The fields are the ones layout reads and writes; SizeFor and
// Paint are the image module's.
class InlineImage {
public:
    InlineImage() = default;
    InlineImage(const InlineImage&) = delete;
    InlineImage& operator=(const InlineImage&) = delete;
    virtual ~InlineImage() = default;

    // A page can hold hundreds of images: the narrow fields come last, where an image
    // kind's own narrow fields follow them without a gap.
    int BoxWidth = 0;  // room taken in the line (picture plus a link frame)
    int BoxHeight = 0;
    int SideSpace = 5;  // gap between a floating image and the text beside it
    int FloatX = 0;     // floating images: X relative to the cell's content left (set by layout)
    int PaintedX = 0;   // screen X and document Y of the picture at the last paint
    int PaintedY = 0;
    InlineControl* InputControl = nullptr;  // the image input this image belongs to
    TCell* OwnerCell = nullptr;
    ImagePlacement Placement = ImagePlacement::Bottom;
    bool AskPercent = false;  // the width follows the width of the line
    bool Framed = false;      // inside a link: the box includes a 1-pixel frame on each side
    bool ServerMap = false;   // ISMAP: clicks add "?x,y" to the link

    bool Floating() const noexcept { return Placement == ImagePlacement::Left || Placement == ImagePlacement::Right; }

    // Sizes the image for a line of `referenceWidth` pixels (0 from the width range).
    virtual void SizeFor(TSectionList& doc, gfx::TextMetrics& metrics, int referenceWidth, const TRun& run) = 0;
    // Draws the image at screen X `x`; topRef and baseRef are the document Y of the text top
    // and the baseline of the line (for floats both are the top of the box).
    virtual void Paint(gfx::Canvas& canvas, TSectionList& doc, int x, int topRef, int baseRef, const TRun& run) = 0;
    // A client-side image map: true when the image names a map the document has; `link` is
    // then set when one of its areas contains the offset (dx, dy) inside the picture.
    virtual bool MapLinkAt(const TSectionList& doc, int dx, int dy, std::optional<TUrlTarget>& link) const {
        return false;
    }
    // The copy for a print copy of the document.
    virtual std::unique_ptr<InlineImage> Clone(TSectionList& into) const = 0;
};

// A form control in a line of text. Owned by its form; blocks only point at it.
class InlineControl {
public:
    InlineControl() = default;
    InlineControl(const InlineControl&) = delete;
    InlineControl& operator=(const InlineControl&) = delete;
    virtual ~InlineControl() = default;

    bool Placed = false;  // shown by the paint since the last scroll

    virtual bool HasWidget() const = 0;
    virtual int WidgetWidth() const = 0;
    virtual int WidgetHeight() const = 0;
    // Check boxes and radio buttons stand on the baseline; the others on the text bottom.
    virtual bool BaselineAligned() const = 0;
    // Called before every layout of the document.
    virtual void SizeToContent(gfx::TextMetrics& metrics) = 0;
    // Printing: the control draws an imitation of itself at (x, top) screen.
    virtual void PaintImitation(gfx::Canvas& canvas, int x, int top) = 0;
    // On screen: the widget is shown at (x, top); panel is the colour behind a radio button.
    virtual void ShowAt(int x, int top, gfx::Color panel) = 0;
    virtual void Hide() = 0;
    // An image input keeps the point of a click inside its picture.
    virtual void SetClickPoint(int dx, int dy) {}
};

// A form of the document: owns its controls. The form module derives its forms from it.
class TFormBase {
public:
    virtual ~TFormBase() = default;
    // The form's controls, in document order.
    virtual std::vector<InlineControl*> Controls() = 0;
};

// The images of one block, ordered by position; owns them.
class TImageList {
public:
    struct Entry {
        int Pos;
        std::unique_ptr<InlineImage> Image;
    };

    // Appends at a position after every image already held.
    InlineImage& Add(int pos, std::unique_ptr<InlineImage> image);
    // The image whose placeholder sits at pos, or null.
    InlineImage* At(int pos) const;
    // Characters from p to the first image at or after p (0 when one sits at p); none when
    // there is no such image.
    std::optional<int> DistanceToNext(int p) const;
    // The index of the first entry at or after pos.
    std::size_t LowerBound(int pos) const;

    std::size_t Count() const noexcept { return entries_.size(); }
    bool Empty() const noexcept { return entries_.empty(); }
    void ShrinkToFit() { entries_.shrink_to_fit(); }
    const Entry& operator[](std::size_t i) const { return entries_[i]; }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
};

// The controls of one block, ordered by position; does not own them.
class TFormControlList {
public:
    struct Entry {
        int Pos;
        InlineControl* Control;
    };

    void Add(int pos, InlineControl& control);
    InlineControl* At(int pos) const;
    std::optional<int> DistanceToNext(int p) const;
    std::size_t LowerBound(int pos) const;

    std::size_t Count() const noexcept { return entries_.size(); }
    bool Empty() const noexcept { return entries_.empty(); }
    void ShrinkToFit() { entries_.shrink_to_fit(); }
    const Entry& operator[](std::size_t i) const { return entries_[i]; }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
};

}  // namespace qv::html
