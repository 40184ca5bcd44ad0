// The image object the parser places for an IMG tag while the document has no picture
// source: it reads the attributes that decide where and how large the image stands in its
// line (ALIGN, WIDTH, HEIGHT, HSPACE, BORDER, ALT, SRC, ISMAP) and shows the box a picture
// that could not be had would show: at least 24 by 24 pixels, large enough for the ALT
// text, drawn as a sunken frame with the ALT text inside.
//
// CreateInlineImage is the one place a document's images are made; the image module's own
// object (with the cache, the picture requests and animation) takes its place there.
#pragma once

#include "html/inline_objects.h"
#include "html/utilities.h"

#include <memory>
#include <string>

namespace qv::html {

class TImagePlaceholder final : public InlineImage {
public:
    explicit TImagePlaceholder(const TAttributeList& attributes);

    std::string Source;   // SRC as written
    std::string AltText;  // ALT
    int AskWidth = 0;     // WIDTH, a percentage when AskPercent
    int AskHeight = 0;    // HEIGHT
    bool NoFrame = false; // BORDER=0
    int PicWidth = 0;     // the size of the box without the link frame, at the last sizing
    int PicHeight = 0;

    void SizeFor(TSectionList& doc, gfx::TextMetrics& metrics, int referenceWidth, const TFontObj& run) override;
    void Paint(gfx::Canvas& canvas, TSectionList& doc, int x, int topRef, int baseRef, const TFontObj& run) override;
    std::unique_ptr<InlineImage> Clone(TSectionList& into) const override;

    // The smallest box of a picture that is not there.
    static constexpr int kMinBox = 24;

private:
    TImagePlaceholder() = default;
};

// The image object for an IMG tag (or a one-picture document) with these attributes.
std::unique_ptr<InlineImage> CreateInlineImage(TSectionList& doc, const TAttributeList& attributes);

}  // namespace qv::html
