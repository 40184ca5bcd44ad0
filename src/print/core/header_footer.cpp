/*
 * Fills the macros of four texts for one page and places the results around the page rectangle.
 * Each text is expanded first and measured afterwards, since a right-hand text needs its final
 * width to find its left edge.
 */
#include "print/core/header_footer.h"

#include "base/text.h"

namespace qv::print {

namespace {

void ReplaceFirst(std::string& text, std::string_view macro, const std::string& value) {
    const std::size_t at = UpperCase(text).find(macro);
    if (at != std::string::npos) text.replace(at, macro.size(), value);
}

}  // namespace

std::string ExpandMacros(std::string text, const MacroValues& values) {
    // "@PAGETOT" before "@PAGE", or the total would read as a page number followed by "TOT".
    ReplaceFirst(text, "@PAGETOT", std::to_string(values.pageTotal));
    // The document text goes in before the page, date and time, so one of those macros inside it
    // is expanded too.
    ReplaceFirst(text, "@DOCUMENT", values.document);
    ReplaceFirst(text, "@PAGE", std::to_string(values.page));
    ReplaceFirst(text, "@DATE", values.date);
    ReplaceFirst(text, "@TIME", values.time);
    return text;
}

std::vector<PlacedText> PlaceHeadersFooters(const HeaderFooterTexts& texts, const PrintRect& pageRect,
                                            const MacroValues& values,
                                            const std::function<int(std::string_view)>& textWidth) {
    std::vector<PlacedText> placed;
    if (values.document == kNoHeadersDescription) return placed;
    const auto add = [&](const std::string& raw, bool atLeft, int y, TextAnchor anchor) {
        std::string text = ExpandMacros(raw, values);
        // Tested after expansion, so a lone "@DOCUMENT" with an empty description places nothing.
        if (text.empty()) return;
        // With a right edge of 2000 and a text 300 wide, x is 1700.
        const int x = atLeft ? pageRect.left : pageRect.right - textWidth(text);
        placed.push_back({std::move(text), x, y, anchor});
    };
    add(texts.headLeft, true, pageRect.top, TextAnchor::BottomLeft);
    add(texts.headRight, false, pageRect.top, TextAnchor::BottomLeft);
    const bool odd = values.page % 2 != 0;
    add(odd ? texts.footRight : texts.footLeft, true, pageRect.bottom, TextAnchor::TopLeft);
    add(odd ? texts.footLeft : texts.footRight, false, pageRect.bottom, TextAnchor::TopLeft);
    return placed;
}

}  // namespace qv::print
