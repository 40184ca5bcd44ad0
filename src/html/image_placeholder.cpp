/*
 * Stands in for a picture with a box that is measured, placed and painted without loading
 * anything. The constructor turns the tag's attributes into wishes, SizeFor turns those and the
 * ALT text into a box, and Paint draws it. Paint relies on the sizes and the Framed flag left by
 * the last SizeFor, so sizing must come first. Clone copies wishes and results alike, so a copy
 * keeps the last computed box.
 */
#include "html/image_placeholder.h"

#include "base/muldiv.h"
#include "html/draw_utils.h"
#include "html/fonts.h"
#include "html/section_list.h"

#include <algorithm>
#include <cstdlib>

namespace qv::html {

namespace {

// Changes ASCII letters only and ignores the locale, so keyword tests on ALIGN give the same
// answer on every system.
std::string Upper(std::string_view s) {
    std::string u(s);
    for (char& c : u)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return u;
}

// SizeFor measures with this font and Paint draws with it; if the two differed, the text would no
// longer match the box made for it.
gfx::FontDesc AltFont() {
    gfx::FontDesc d;
    d.face = kAltTextFace;
    d.points = kAltTextPoints;
    return d;
}

}  // namespace

TImagePlaceholder::TImagePlaceholder(const TAttributeList& attributes) {
    for (const TAttribute& a : attributes) {
        switch (a.Code) {
            case attrSrc: Source = a.StrValue; break;
            case attrAlt: AltText = a.StrValue; break;
            case attrAlign: {
                const std::string v = Upper(a.StrValue);
                // An unrecognised value matches no branch and leaves Placement as it was.
                if (v == "TOP") Placement = ImagePlacement::Top;
                else if (v == "MIDDLE" || v == "ABSMIDDLE") Placement = ImagePlacement::Middle;
                else if (v == "LEFT") Placement = ImagePlacement::Left;
                else if (v == "RIGHT") Placement = ImagePlacement::Right;
                break;
            }
            case attrBorder: NoFrame = a.IntValue == 0; break;
            case attrWidth:
                if (a.StrValue.find('%') != std::string::npos) {
                    // A percentage outside 1 to 100 is dropped without touching AskWidth, so the
                    // width counts as not given.
                    if (a.IntValue >= 1 && a.IntValue <= 100) {
                        AskWidth = a.IntValue;
                        AskPercent = true;
                    }
                } else {
                    AskWidth = BoundedInt(a.IntValue, kSizeRange);
                    AskPercent = false;
                }
                break;
            case attrHeight: AskHeight = BoundedInt(a.IntValue, kSizeRange); break;
            case attrIsmap: ServerMap = true; break;
            case attrHspace: SideSpace = std::min(20, std::abs(BoundedInt(a.IntValue, {-20, 20}))); break;
            default: break;
        }
    }
}

void TImagePlaceholder::SizeFor(TSectionList& doc, gfx::TextMetrics& metrics, int referenceWidth,
                                const TFontObj& run) {
    // Set only when both sides are given in pixels. Such a box keeps its exact size, even below
    // kMinBox, and ALT text cannot widen it.
    bool fixed = false;
    if (AskPercent) {
        // WIDTH=50% in a reference width of 400 gives 200; a negative reference counts as 0.
        PicWidth = MulDiv(std::max(0, referenceWidth), AskWidth, 100);
        PicHeight = AskHeight > 0 ? AskHeight : kMinBox;
    } else {
        fixed = AskWidth > 0 && AskHeight > 0;
        PicWidth = AskWidth > 0 ? AskWidth : kMinBox;
        PicHeight = AskHeight > 0 ? AskHeight : kMinBox;
    }
    if (!fixed) {
        int tw = 0, th = 0;
        if (!AltText.empty()) {
            const gfx::Font& font = metrics.font(AltFont());
            tw = metrics.textWidth(font, AltText) + 2;
            th = font.metrics().height;
        }
        // ALT text 80 pixels wide gives tw = 82 and a width of at least 106. Without ALT text the
        // minimum stays 24.
        PicWidth = std::max(PicWidth, SaturatingAdd(tw, kMinBox));
        PicHeight = std::max(PicHeight, std::max(kMinBox, th));
    }
    // Depends on the run's link, so it is settled at sizing; the frame adds one pixel on each side
    // of the box.
    Framed = !run.Link.Url.empty() && !NoFrame;
    BoxWidth = SaturatingAdd(PicWidth, Framed ? 2 : 0);
    BoxHeight = SaturatingAdd(PicHeight, Framed ? 2 : 0);
}

void TImagePlaceholder::Paint(gfx::Canvas& canvas, TSectionList& doc, int x, int topRef, int baseRef,
                              const TFontObj& run) {
    // Top, Left and Right all start at topRef. Middle centres the box on the glyphs: baseRef 100,
    // Descent 4, GlyphHeight 16 and BoxHeight 24 give 84, so both centres lie at 96.
    int top = topRef;
    if (Placement == ImagePlacement::Middle)
        top = baseRef + run.Descent - run.GlyphHeight / 2 - BoxHeight / 2;
    else if (Placement == ImagePlacement::Bottom)
        top = baseRef - BoxHeight;
    top -= doc.ScrollY;
    PaintedX = x;
    // Adding ScrollY back keeps this a document position, which later scrolling does not change.
    PaintedY = top + doc.ScrollY;
    const int inset = Framed ? 1 : 0;
    const int left = x + inset, boxTop = top + inset;
    Draw3DFrame(TFrameBackground{doc.Printing, doc.Background}, canvas, left, boxTop, left + PicWidth - 1,
                boxTop + PicHeight - 1, false);
    if (!AltText.empty()) {
        const gfx::Font& font = canvas.font(AltFont());
        DrawWrappedText(canvas, font, Framed ? run.Font().Color() : gfx::colors::Black, left + 4, boxTop + 4,
                        left + PicWidth - 2, boxTop + PicHeight - 1, AltText);
    }
    if (Framed)
        canvas.drawRectangle(gfx::Rect{x, top, x + BoxWidth, top + BoxHeight},
                             gfx::Pen{run.Font().Color(), 1, gfx::PenStyle::Solid}, gfx::Brush::none());
}

std::unique_ptr<InlineImage> TImagePlaceholder::Clone(TSectionList&) const {
    // The default constructor is private, so make_unique cannot call it. Fields are copied by
    // hand: a new one must be added here too. The painted position is left out, since the copy's
    // own Paint sets it.
    std::unique_ptr<TImagePlaceholder> copy(new TImagePlaceholder());
    copy->BoxWidth = BoxWidth;
    copy->BoxHeight = BoxHeight;
    copy->Placement = Placement;
    copy->SideSpace = SideSpace;
    copy->AskPercent = AskPercent;
    copy->Framed = Framed;
    copy->ServerMap = ServerMap;
    copy->Source = Source;
    copy->AltText = AltText;
    copy->AskWidth = AskWidth;
    copy->AskHeight = AskHeight;
    copy->NoFrame = NoFrame;
    copy->PicWidth = PicWidth;
    copy->PicHeight = PicHeight;
    return copy;
}

std::unique_ptr<InlineImage> CreateInlineImage(TSectionList&, const TAttributeList& attributes) {
    return std::make_unique<TImagePlaceholder>(attributes);
}

}  // namespace qv::html
