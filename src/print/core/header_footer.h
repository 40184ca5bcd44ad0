// Header and footer texts around a printed page image. The four texts come from the
// settings ("HeadLeft", "HeadRight", "FootLeft", "FootRight"); their macros are filled in
// per page, and the results are placed around the rectangle the page was played into:
// the headers stand on its top edge, the footers hang from its bottom edge, and the two
// footers change sides between odd and even pages so that "FootLeft" is on the outer edge
// of facing pages. Date and time come in already formatted, so the results are fixed.
#pragma once

#include "print/core/slots.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qv::print {

struct MacroValues {
    int page = 0;
    int pageTotal = 0;
    std::string document;  // the page file's description: title, else file name
    std::string date;      // the system's short date format
    std::string time;      // the system's long time format
};

// Replaces "@PAGETOT", "@DOCUMENT", "@PAGE", "@DATE" and "@TIME", in that order, each at its
// first occurrence in any letter case; the rest keeps its case. Each macro is looked for
// in the text as the earlier ones left it.
std::string ExpandMacros(std::string text, const MacroValues& values);

struct HeaderFooterTexts {
    std::string headLeft;
    std::string headRight;
    std::string footLeft;
    std::string footRight;
};

// The reference point of a placed text: headers are drawn with bottom-left alignment,
// footers with top-left alignment.
enum class TextAnchor { BottomLeft, TopLeft };

struct PlacedText {
    std::string text;
    int x = 0;
    int y = 0;
    TextAnchor anchor = TextAnchor::TopLeft;
    bool operator==(const PlacedText&) const = default;
};

// Pages with this description carry no headers and footers.
inline constexpr std::string_view kNoHeadersDescription = "RQTOC";

// The texts to draw around pageRect for values.page, in the order head left, head right,
// then the two footers from left to right. Empty texts are left out, and so is everything
// on a page whose description is "RQTOC". textWidth measures a text on the printer.
std::vector<PlacedText> PlaceHeadersFooters(const HeaderFooterTexts& texts, const PrintRect& pageRect,
                                            const MacroValues& values,
                                            const std::function<int(std::string_view)>& textWidth);

}  // namespace qv::print
