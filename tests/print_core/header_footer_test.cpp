/*
 * Checks how header and footer texts become placed strings. ExpandMacros is tried alone first;
 * PlaceHeadersFooters then runs on the same Page3Of12 values, with TenPerCharacter as its
 * measuring function, so each expected x follows from a character count. Results are compared or
 * indexed in list order, headers before footers and left before right, so a change of order fails
 * here as well.
 */
#include "print/core/header_footer.h"

#include <gtest/gtest.h>

namespace qv::print {
namespace {

MacroValues Page3Of12() { return {3, 12, "Quorvale manual", "31.12.2026", "20:15:07"}; }

// The total has to be looked for before the page number, because @PAGE is also the beginning of
// @PAGETOT: the other way round "@PAGETOT" would come out as "3TOT".
TEST(ExpandMacros, Table) {
    const struct {
        const char* text;
        const char* expanded;
    } cases[] = {
        {"Page: @PAGE of @PAGETOT", "Page: 3 of 12"},
        {"Date: @Date", "Date: 31.12.2026"},
        {"Time: @Time", "Time: 20:15:07"},
        {"@Document", "Quorvale manual"},
        {"@page/@page", "3/@page"},                      // the first occurrence only
        {"Seite @page von @PageTot", "Seite 3 von 12"},  // the rest keeps its case
        {"@PAGETOTAL", "12AL"},
        {"@PAGETOT@PAGETOT", "123TOT"},  // the second total is taken for a page number
        {"@DATE @TIME @DOCUMENT @PAGE @PAGETOT", "31.12.2026 20:15:07 Quorvale manual 3 12"},
        {"no macros here", "no macros here"},
        {"@ PAGE @PAG", "@ PAGE @PAG"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ExpandMacros(c.text, Page3Of12()), c.expanded) << c.text;
}

// Each macro is looked for in the text as the earlier ones left it, so a title holding a
// later macro has it filled in too; one holding an earlier macro keeps it.
TEST(ExpandMacros, ValuesMeetLaterMacros) {
    MacroValues v = Page3Of12();
    v.document = "Notes of @date, page @page";
    EXPECT_EQ(ExpandMacros("@Document", v), "Notes of 31.12.2026, page 3");
    v.document = "see @Document";
    EXPECT_EQ(ExpandMacros("@Document", v), "see @Document");
}

int TenPerCharacter(std::string_view s) { return 10 * static_cast<int>(s.size()); }

const HeaderFooterTexts kDefaults{"Date: @Date", "Time: @Time", "Page: @PAGE of @PAGETOT", "@Document"};
const PrintRect kImage{200, 300, 3300, 4585};

// A right-hand text starts at the image's right edge less its measured width: the time has 14
// characters, so x is 3300 - 140 = 3160. Headers are anchored by their bottom at the image's top,
// 300, and footers by their top at its bottom, 4585, which keeps both outside the image.
TEST(PlaceHeadersFooters, FootersChangeSidesOnFacingPages) {
    MacroValues odd = Page3Of12();
    MacroValues even = odd;
    even.page = 4;
    const std::vector<PlacedText> onOdd = PlaceHeadersFooters(kDefaults, kImage, odd, TenPerCharacter);
    EXPECT_EQ(onOdd, (std::vector<PlacedText>{
                         {"Date: 31.12.2026", 200, 300, TextAnchor::BottomLeft},
                         {"Time: 20:15:07", 3300 - 140, 300, TextAnchor::BottomLeft},
                         {"Quorvale manual", 200, 4585, TextAnchor::TopLeft},
                         {"Page: 3 of 12", 3300 - 130, 4585, TextAnchor::TopLeft},
                     }));
    const std::vector<PlacedText> onEven = PlaceHeadersFooters(kDefaults, kImage, even, TenPerCharacter);
    // The size is asserted first because the lines below index the list.
    ASSERT_EQ(onEven.size(), 4u);
    EXPECT_EQ(onEven[2], (PlacedText{"Page: 4 of 12", 200, 4585, TextAnchor::TopLeft}));
    EXPECT_EQ(onEven[3], (PlacedText{"Quorvale manual", 3300 - 150, 4585, TextAnchor::TopLeft}));
}

TEST(PlaceHeadersFooters, EmptyTextsAndTableOfContentsPagesPrintNothing) {
    // The width is taken after expansion: "3" is one character, so x is 3290, where the unexpanded
    // "@Page" would give 3250.
    const HeaderFooterTexts onlyRightHeader{"", "@Page", "", ""};
    EXPECT_EQ(PlaceHeadersFooters(onlyRightHeader, kImage, Page3Of12(), TenPerCharacter),
              (std::vector<PlacedText>{{"3", 3290, 300, TextAnchor::BottomLeft}}));
    EXPECT_TRUE(PlaceHeadersFooters({}, kImage, Page3Of12(), TenPerCharacter).empty());
    MacroValues contents = Page3Of12();
    contents.document = "RQTOC";
    EXPECT_TRUE(PlaceHeadersFooters(kDefaults, kImage, contents, TenPerCharacter).empty());
    contents.document = "rqtoc";  // the description is compared exactly
    EXPECT_EQ(PlaceHeadersFooters(kDefaults, kImage, contents, TenPerCharacter).size(), 4u);
}

}  // namespace
}  // namespace qv::print
