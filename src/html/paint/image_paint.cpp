// Painting of images in text: the picture (animated, masked or stretched, only where it is
// visible), the placeholder with its ALT text and frame, and the backdrop an animation's
// transparent frames are painted over.
#include "html/image/image_draw.h"
#include "html/layout/image_obj.h"
#include "html/paint/draw_utils.h"

#include <exception>

namespace qv::html {

void TImageObj::Paint(gfx::Canvas& canvas, TSectionList& doc, int x, int topRef, int baseRef, const TRun& run) {
    const bool placeholder = !doc.ShowImages || ShowsErrorImage() || (!bitmap_ && !gif_);
    const int inset = placeholder ? 4 : 0;
    std::int64_t top = 0;
    switch (Placement) {
        case ImagePlacement::Middle:
            // Centred on the middle of the run's glyph cell.
            top = std::int64_t{baseRef} + run.Descent() - run.GlyphHeight() / 2 - BoxHeight / 2;
            break;
        case ImagePlacement::Bottom: top = std::int64_t{baseRef} - BoxHeight; break;
        default: top = topRef; break;
    }
    const int y = gfx::SaturateInt(top - doc.ScrollY);
    const int frameShift = Framed ? 1 : 0;
    const int px = gfx::SaturateInt(std::int64_t{x} + inset + frameShift);
    const int py = gfx::SaturateInt(std::int64_t{y} + inset + frameShift);
    if (!(placeholder && (PicWidth < PlaceholderMinimum || PicHeight < PlaceholderMinimum))) {
        try {
            DrawPicture(canvas, px, py);
        } catch (const std::exception&) {
            // A picture that cannot be drawn leaves its box empty.
        }
    } else {
        // Nothing drawn, but the hit test follows the box all the same.
        PaintedX = px;
        PaintedY = gfx::SaturateInt(std::int64_t{py} + doc.ScrollY);
    }
    const gfx::Color textColor = run.Font().Color();
    const auto writeAlt = [&](gfx::Color color) {
        if (AltText.empty()) return;
        const gfx::Font& font = canvas.font(AltTextFont());
        DrawWrappedText(canvas, font, color, x + PlaceholderMinimum, y + inset, x + PicWidth - 2, y + PicHeight - 1,
                        AltText);
    };
    if (placeholder && !Framed) {
        writeAlt(textColor);
        Draw3DFrame(TFrameBackground{doc.Printing, doc.Background}, canvas, x, y, x + PicWidth - 1, y + PicHeight - 1,
                    false);
    }
    if (Framed) {
        if (placeholder) writeAlt(textColor);
        canvas.drawRectangle(gfx::Rect::fromSize({x, y}, {BoxWidth, BoxHeight}),
                             gfx::Pen{textColor, 1, gfx::PenStyle::Solid}, gfx::Brush::none());
    }
}

void TImageObj::PaintBehind(gfx::Canvas& canvas, const gfx::Rect& r) const {
    if (OwnerCell && OwnerCell->HasBackground) {
        canvas.fillRect(r, OwnerCell->BackgroundColor);
        return;
    }
    const gfx::Bitmap* backdrop = DocList->Backdrop.get();
    if (!backdrop) {
        canvas.fillRect(r, DocList->Background);
        return;
    }
    // The document's tiles: one at screen (0, -ScrollY) and every whole tile step from it.
    const gfx::Size tile = backdrop->size();
    if (tile.width <= 0 || tile.height <= 0) return;
    const auto firstAt = [](int from, int origin, int step) {
        std::int64_t d = std::int64_t{from} - origin;
        std::int64_t k = d >= 0 ? d / step : -((-d + step - 1) / step);
        return origin + k * step;
    };
    gfx::ClipScope clip(canvas, r);
    // A backdrop with transparent pixels lies over the document's colour.
    const bool blend = backdrop->keepsAlpha();
    if (blend) canvas.fillRect(r, DocList->Background);
    const int originY = -(DocList->ScrollY % tile.height);
    for (std::int64_t ty = firstAt(r.top, originY, tile.height); ty < r.bottom; ty += tile.height)
        for (std::int64_t tx = firstAt(r.left, 0, tile.width); tx < r.right; tx += tile.width) {
            const gfx::Rect at = gfx::Rect::fromSize({static_cast<int>(tx), static_cast<int>(ty)}, tile);
            if (blend) canvas.drawBlended(*backdrop, {0, 0, tile.width, tile.height}, at);
            else canvas.drawBitmap(*backdrop, {0, 0, tile.width, tile.height}, at);
        }
}

void TImageObj::DrawPicture(gfx::Canvas& canvas, int px, int py) {
    TSectionList& doc = *DocList;
    PaintedX = px;
    PaintedY = gfx::SaturateInt(std::int64_t{py} + doc.ScrollY);
    ImageEngine* engine = doc.Imaging;
    if (!engine) return;
    const gfx::Rect dst = gfx::Rect::fromSize({px, py}, {PicWidth, PicHeight});
    if (!doc.ShowImages) {
        const SharedBitmap& off = engine->DefaultImage();
        DrawStretched(canvas, *off, gfx::Rect::fromSize({px, py}, off->size()));
        return;
    }
    if (gif_) {
        gfx::BitmapFactory& bitmaps = engine->Bitmaps();
        if (!doc.Printing) {
            MarkAnimationShown();
            gif_->SetShown(true);
            gif_->SetAnimating(true);
            gif_->DrawImage(canvas, bitmaps, dst, [this](gfx::Canvas& c, const gfx::Rect& r) { PaintBehind(c, r); });
            return;
        }
        const gfx::Bitmap* frame = gif_->PictureBitmap(bitmaps);
        const gfx::Bitmap* mask = gif_->MaskBitmap(bitmaps);
        if (!frame) return;
        if (mask) Transparency = kTransparencyGiven;
        DrawStretched(canvas, *frame, dst);
        if (mask) DrawStretched(canvas, *mask, dst, gfx::RasterOp::Or);
        return;
    }
    if (!bitmap_) return;
    const bool builtin = engine->IsBuiltin(bitmap_.get());
    const gfx::Rect natural = gfx::Rect::fromSize({px, py}, bitmap_->size());
    const bool masked = Transparency != kTransparencyNone && mask_;
    if (doc.Printing && bitmap_->keepsAlpha()) {
        // Nothing lies under a picture on the page but the paper (the print copy's
        // background): blended over it once, the picture is a plain copy that every
        // printer and page file takes as it is.
        if (!printPicture_) {
            const gfx::PixelBuffer onPaper = bitmap_->toPixels().composedOver(canvas.resolve(doc.Background));
            printPicture_ = SharedBitmap(engine->Bitmaps().createBitmap(onPaper));
        }
        DrawStretched(canvas, *printPicture_, dst);
    } else if (doc.Printing) {
        // Transparent areas become white paper.
        const gfx::Rect where = builtin ? natural : dst;
        DrawStretched(canvas, *bitmap_, where);
        if (masked) DrawStretched(canvas, *mask_, where, gfx::RasterOp::Or);
    } else if (bitmap_->keepsAlpha()) {
        DrawBlended(canvas, *bitmap_, dst);
    } else if (masked) {
        DrawTransparent(canvas, *bitmap_, *mask_, ShowsErrorImage() ? natural : dst);
    } else {
        DrawStretched(canvas, *bitmap_, builtin ? natural : dst);
    }
}

}  // namespace qv::html
