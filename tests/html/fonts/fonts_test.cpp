#include "html/layout/fonts.h"
#include "html/markup/colors.h"

#include "gfx/headless.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace qv::html;
namespace gfx = qv::gfx;

TFontDefaults Defaults(int fontSize = 12) {
    TFontDefaults d;
    d.FontName = "Times New Roman";
    d.PreFontName = "Courier New";
    d.FontSize = fontSize;
    d.FontColor = gfx::colors::Black;
    d.HotSpotColor = gfx::colors::Blue;
    return d;
}

TMyFont BodyFont(const TFontDefaults& d) {
    TMyFont f(TFontProps{d.FontName, d.FontSize, d.FontColor, gfx::StyleNone, d.Charset});
    f.SetNominalSize(d, kBodyNominalSize);
    return f;
}

// The points a font of each use gets for a document FontSize.
TEST(FontScales, PointSizesFollowTheDocumentSize) {
    struct Case {
        const char* use;
        int fontSize;
        int nominal;
        int points;
    };
    const Case cases[] = {
        {"H1 at 10", 10, HeadingNominal(1), 20},
        {"H6 at 10", 10, HeadingNominal(6), 7},
        {"H3 at 12", 12, HeadingNominal(3), 15},
        {"heading without digit", 12, HeadingNominal(0), 12},
        {"heading 7", 12, HeadingNominal(7), 12},
        {"PRE at 10", 10, kFixedPitchNominalSize, 8},
        {"PRE at 12", 12, kFixedPitchNominalSize, 10},
        {"FONT SIZE 1", 12, SizeStepNominal(1, false), 8},
        {"FONT SIZE 7", 12, SizeStepNominal(7, false), 36},
        {"FONT SIZE 9 clamps to 7", 12, SizeStepNominal(9, false), 36},
        {"FONT SIZE 0 clamps to 1", 12, SizeStepNominal(0, false), 8},
        {"FONT SIZE 5 in PRE", 12, SizeStepNominal(5, true), 15},
        {"FONT SIZE 5 at 16", 16, SizeStepNominal(5, false), 24},
        {"subscript in FONT SIZE 5", 12, ShiftedNominal(SizeStepNominal(5, false)), 14},
        {"subscript in H6", 12, ShiftedNominal(HeadingNominal(6)), 6},
    };
    for (const auto& c : cases) {
        TFontDefaults d = Defaults(c.fontSize);
        TMyFont f = BodyFont(d);
        f.SetNominalSize(d, c.nominal);
        EXPECT_EQ(f.Size(), c.points) << c.use;
        EXPECT_EQ(f.NominalSize(), c.nominal) << c.use;
    }
    EXPECT_EQ(ProportionalStepOf(14), 4);
    EXPECT_EQ(ProportionalStepOf(15), 0);  // H3 is not on the proportional scale
}

TEST(Fonts, AssignCopiesEngineFieldsOnlyFromEngineFonts) {
    TFontDefaults d = Defaults();
    TMyFont pre = BodyFont(d);
    pre.SetFixedPitch(true);
    pre.SetNominalSize(d, kFixedPitchNominalSize);
    pre.SetName(d.PreFontName);

    TMyFont a = BodyFont(d);
    a.Assign(pre);
    EXPECT_TRUE(a.FixedPitch());
    EXPECT_EQ(a.NominalSize(), 10);
    EXPECT_EQ(a.Name(), "Courier New");

    TMyFont b = BodyFont(d);
    b.SetNominalSize(d, 24);
    b.Assign(pre.Props());
    EXPECT_FALSE(b.FixedPitch());
    EXPECT_EQ(b.NominalSize(), 24);
    EXPECT_EQ(b.Name(), "Courier New");
    EXPECT_EQ(b.Size(), 10);
}

struct RunsFixture : ::testing::Test {
    gfx::HeadlessFontSource source;
    gfx::HeadlessMetrics screen{96, &source};
    TFontDefaults d = Defaults();
    TFontTable table{screen};
    TFontList runs;
    TMyFont body = BodyFont(d);

    ~RunsFixture() override { runs.Release(table); }

    TRun Run(std::size_t i) const { return table.Run(runs[i]); }

    std::string Describe() const {
        std::string s;
        for (std::size_t i = 0; i < runs.Count(); ++i) {
            const TRun r = table.Run(runs[i]);
            s += std::to_string(r.Pos) + ":" + r.Font().Name() + "/" + std::to_string(r.Font().Size()) + "/" +
                 std::to_string(r.Font().Style()) + "/" + std::to_string(r.Shift) + "/" + r.Link().Url + " ";
        }
        return s;
    }
};

TEST_F(RunsFixture, ChangeFontReusesAnEmptyRunAndCopiesTheLinkOtherwise) {
    TUrlTarget link;
    link.Assign("a.htm", "main");
    runs.AddFirstRun(table, body, kEmphasisItalic, link);
    TMyFont big = body;
    big.SetNominalSize(d, 18);
    TMyFont small = body;
    small.SetNominalSize(d, 8);

    // Twice without text in between: one run with the second font, its link kept.
    runs.ChangeFont(table, d, big, 0, kEmphasisBold, kShiftNormal);
    runs.ChangeFont(table, d, small, 0, kEmphasisBold, kShiftNormal);
    EXPECT_EQ(Describe(), "0:Times New Roman/8/1/0/a.htm ");

    // After text: a new run at the end, with the last run's link.
    runs.ChangeFont(table, d, big, 5, 0, kShiftSuperscript);
    EXPECT_EQ(Describe(), "0:Times New Roman/8/1/0/a.htm 5:Times New Roman/14/0/2/a.htm ");
    EXPECT_EQ(Run(1).Link().Target, "main");
    EXPECT_EQ(Run(1).Font().NominalSize(), 14);  // MulDiv(18, 3, 4) rounds 13.5 up

    // The passed font is copied, never shared.
    big.SetNominalSize(d, 36);
    EXPECT_EQ(Run(1).Font().Size(), 14);
}

TEST_F(RunsFixture, LinksStartAndEndWithTheirRuns) {
    runs.AddFirstRun(table, body, 0, TUrlTarget{});
    TMyFont hot = body;
    hot.AddStyle(gfx::StyleUnderline);
    hot.SetColor(d.HotSpotColor | kPaletteRelative);
    TUrlTarget link;
    link.Assign("next.htm", "");
    runs.SetLink(table, attrHref, d, hot, &link, 3, 0, kShiftNormal);
    runs.SetLink(table, symAEnd, d, body, nullptr, 7, 0, kShiftNormal);
    EXPECT_EQ(Describe(), "0:Times New Roman/12/0/0/ 3:Times New Roman/12/4/0/next.htm 7:Times New Roman/12/0/0/ ");

    // A FONT COLOR run takes FontColor after a refresh; the link keeps HotSpotColor and
    // its underline; sizes and faces follow the new defaults.
    runs.EditFont(table, 0, [](TMyFont& f) { f.SetColor(gfx::colors::Red); });
    d.FontSize = 10;
    d.FontName = "Arial";
    d.FontColor = gfx::colors::Maroon;
    runs.RefreshFonts(table, d);
    EXPECT_EQ(Run(0).Font().Color(), gfx::colors::Maroon | kPaletteRelative);
    EXPECT_EQ(Run(1).Font().Color(), gfx::colors::Blue | kPaletteRelative);
    EXPECT_EQ(Run(1).Font().Style(), gfx::StyleUnderline);
    EXPECT_EQ(Describe(), "0:Arial/10/0/0/ 3:Arial/10/4/0/next.htm 7:Arial/10/0/0/ ");
}

TEST_F(RunsFixture, RefreshKeepsProportionsAndFixedPitch) {
    TMyFont h1 = body;
    h1.SetNominalSize(d, HeadingNominal(1));
    h1.AddStyle(gfx::StyleBold);
    runs.AddFirstRun(table, h1, 0, TUrlTarget{});
    TMyFont pre = body;
    pre.SetFixedPitch(true);
    pre.SetNominalSize(d, kFixedPitchNominalSize);
    runs.ChangeFont(table, d, pre, 4, 0, kShiftNormal);
    d.FontSize = 16;
    runs.RefreshFonts(table, d);
    EXPECT_EQ(Describe(), "0:Times New Roman/32/1/0/ 4:Courier New/13/0/0/ ");
}

TEST_F(RunsFixture, RunsAreMeasuredAndReMeasuredFromTheSharedCache) {
    TFontObj& first = runs.AddFirstRun(table, body, 0, TUrlTarget{});
    const gfx::LineMetrics& m = screen.font(body.Desc()).metrics();
    EXPECT_EQ(table.Run(first).LineHeight(), m.height + m.externalLeading);
    EXPECT_EQ(table.Run(first).GlyphHeight(), m.height);
    EXPECT_EQ(table.Run(first).Descent(), m.descent);
    EXPECT_EQ(table.Run(first).Overhang(), 0);

    // A change of the run's font re-measures it.
    const int before = table.Run(first).LineHeight();
    runs.EditFont(table, 0, [&](TMyFont& f) { f.SetNominalSize(d, 36); });
    EXPECT_GT(table.Run(first).LineHeight(), 2 * before);
    runs.EditFont(table, 0, [](TMyFont& f) { f.AddStyle(gfx::StyleItalic); });
    EXPECT_GT(table.Run(first).Overhang(), 0);

    // 50,000 switches between three fonts realise three fonts, not 50,000.
    TMyFont fonts[3] = {body, body, body};
    fonts[1].AddStyle(gfx::StyleBold);
    fonts[2].SetNominalSize(d, 18);
    const std::size_t realisedBefore = source.fontCount();
    for (int i = 0; i < 50000; ++i) runs.ChangeFont(table, d, fonts[i % 3], i + 1, 0, kShiftNormal);
    EXPECT_EQ(runs.Count(), 50001u);
    EXPECT_LE(source.fontCount(), realisedBefore + 3);
    // ... and the runs share the table's entries: the first run's two fonts and the three.
    EXPECT_LE(table.FontCount(), 6u);
    EXPECT_EQ(&Run(1).Shared(), &Run(4).Shared());
}

TEST_F(RunsFixture, TheTableKeepsOneEntryPerDistinctFontAndLink) {
    struct LinkCase {
        const char* url;
        const char* target;
        std::size_t entry;  // which distinct entry it must be, 0 for none
    };
    const LinkCase links[] = {{"", "", 0},    {"a.htm", "", 1}, {"a.htm", "", 1}, {"a.htm", "top", 2},
                              {"", "top", 3}, {"b.htm", "", 4}, {"a.htm", "", 1}, {"", "", 0}};
    std::vector<const TUrlTarget*> seen(5, nullptr);
    for (const auto& c : links) {
        TUrlTarget link;
        link.Assign(c.url, c.target);
        const TUrlTarget* entry = table.InternLink(link);
        if (c.entry == 0) {
            EXPECT_EQ(entry, nullptr) << c.url << "|" << c.target;
            continue;
        }
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->Url, c.url);
        EXPECT_EQ(entry->Target, c.target);
        if (!seen[c.entry]) seen[c.entry] = entry;
        EXPECT_EQ(entry, seen[c.entry]) << c.url << "|" << c.target;
    }
    EXPECT_EQ(table.LinkCount(), 4u);

    // Fonts differing in any one property are distinct entries, found again whatever came
    // between (more fonts than the few remembered last).
    std::vector<TMyFont> fonts(12, body);
    for (std::size_t i = 1; i < fonts.size(); ++i) fonts[i].SetColor(static_cast<gfx::Color>(i));
    fonts[1].SetFixedPitch(true);
    fonts[2].SetScaledSize(body.NominalSize(), body.Size());  // the same as body: no new entry
    fonts[2].SetColor(body.Color());
    std::vector<const TSharedFont*> first;
    for (const auto& f : fonts) first.push_back(table.Intern(f));
    EXPECT_EQ(first[2], first[0]);
    EXPECT_EQ(table.FontCount(), fonts.size() - 1);
    for (std::size_t i = fonts.size(); i-- > 0;) EXPECT_EQ(table.Intern(fonts[i]), first[i]) << i;
    EXPECT_EQ(table.InternDerived(body, kEmphasisBold, body.NominalSize(), body.Size())->Font().Style(),
              gfx::StyleBold);
    EXPECT_EQ(table.FontCount(), fonts.size());
}

// Entries whose hashes agree (or fold into the same 32 bits) are told apart by comparing
// them; an entry is found by its number in the caller's list however full the index grew.
TEST(EntryIndex, EqualHashesAreToldApartByTheEntries) {
    std::vector<int> entries;
    TEntryIndex<int> index;
    const auto entry = [&entries](std::size_t n) -> const int& { return entries[n]; };
    constexpr std::uint64_t high = std::uint64_t{1} << 32;
    const auto hashOf = [](int v) {
        // Half the entries share one hash; on 64-bit builds the others differ from it only
        // in bits that fold away.
        return v % 2 ? std::size_t{7} : static_cast<std::size_t>((high | 7) & SIZE_MAX);
    };
    for (int v = 0; v < 300; ++v) {
        entries.push_back(v * 10);
        index.Insert(hashOf(v), entries.size() - 1);
    }
    for (int v = 299; v >= 0; --v) {
        const int* found = index.Find(hashOf(v), entry, [v](int e) { return e == v * 10; });
        ASSERT_NE(found, nullptr) << v;
        EXPECT_EQ(found, &entries[static_cast<std::size_t>(v)]) << v;
    }
    EXPECT_EQ(index.Find(7, entry, [](int e) { return e == 5; }), nullptr);
    EXPECT_EQ(index.Find(8, entry, [](int) { return true; }), nullptr);
    index.Clear();
    EXPECT_EQ(index.Find(7, entry, [](int) { return true; }), nullptr);
}

// Many entries: the index grows, the cache of recent fonts is overwritten again and again,
// and every entry is still found as the one made first, in any order of asking.
TEST_F(RunsFixture, ManyDistinctFontsAndLinksEachKeepOneEntry) {
    std::vector<TUrlTarget> links(1000);
    for (std::size_t i = 0; i < links.size(); ++i)
        links[i].Assign("page" + std::to_string(i) + ".htm", i % 3 == 0 ? "frame" + std::to_string(i % 7) : "");
    std::vector<const TUrlTarget*> firstLinks;
    for (const auto& l : links) firstLinks.push_back(table.InternLink(l));
    EXPECT_EQ(table.LinkCount(), links.size());
    for (std::size_t i = links.size(); i-- > 0;) {
        TUrlTarget copy;
        copy.Assign(links[i].Url, links[i].Target);
        EXPECT_EQ(table.InternLink(copy), firstLinks[i]) << i;
    }
    EXPECT_EQ(table.LinkCount(), links.size());

    // Faces of one length, colours, sizes and styles: fonts that share every plain field
    // but the face must stay apart too.
    const char* faces[] = {"Arial", "Arimo", "Tahoma", "Verdana"};
    std::vector<TMyFont> fonts;
    for (int i = 0; i < 300; ++i) {
        TMyFont f = body;
        f.SetName(faces[i % 4]);
        f.SetColor(static_cast<gfx::Color>(i / 4 % 5));
        f.SetStyle(static_cast<std::uint8_t>(i / 20 % 4));
        f.SetScaledSize(8 + i / 80, 10 + i / 80);
        fonts.push_back(f);
    }
    std::vector<const TSharedFont*> firstFonts;
    for (const auto& f : fonts) firstFonts.push_back(table.Intern(f));
    for (std::size_t i = 0; i < fonts.size(); ++i) ASSERT_EQ(firstFonts[i]->Font(), fonts[i]) << i;
    const std::size_t count = table.FontCount();
    for (std::size_t round = 0; round < 3; ++round) {
        for (std::size_t k = 0; k < fonts.size(); ++k) {
            const std::size_t i = (k * 7 + round * 31) % fonts.size();
            const TMyFont& f = fonts[i];
            EXPECT_EQ(table.Intern(f), firstFonts[i]) << i;
            // The same font asked for as a derived one: no copy, no new entry.
            EXPECT_EQ(table.InternDerived(f, 0, f.NominalSize(), f.Size()), firstFonts[i]) << i;
        }
    }
    EXPECT_EQ(table.FontCount(), count);

    // Every font with and without a few links: pairs over several of the table's chunks,
    // numbered densely in the order made, each read back and found again under its number
    // (the first and last of a chunk included).
    std::vector<std::pair<const TSharedFont*, const TUrlTarget*>> pairs;
    for (const TSharedFont* f : firstFonts)
        for (const TUrlTarget* l : {static_cast<const TUrlTarget*>(nullptr), firstLinks[0], firstLinks[999]})
            pairs.emplace_back(f, l);
    for (std::size_t i = 0; i < pairs.size(); ++i) ASSERT_EQ(table.Style(*pairs[i].first, pairs[i].second), i) << i;
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        const std::size_t i = pairs.size() - 1 - k;
        const auto number = static_cast<std::uint32_t>(i);
        EXPECT_EQ(table.StyleAt(number).Font, pairs[i].first) << i;
        EXPECT_EQ(table.StyleAt(number).Link, pairs[i].second) << i;
        EXPECT_EQ(table.Style(*pairs[i].first, pairs[i].second), number) << i;
    }
}

TEST_F(RunsFixture, PositionQueries) {
    runs.AddFirstRun(table, body, 0, TUrlTarget{});
    TMyFont italic = body;
    italic.AddStyle(gfx::StyleItalic);
    runs.ChangeFont(table, d, italic, 4, 0, kShiftNormal);
    runs.ChangeFont(table, d, body, 9, 0, kShiftNormal);
    struct Case {
        int p;
        std::size_t index;
        int toNext;  // with a buffer of 12 characters
    };
    const Case cases[] = {{0, 0, 4}, {3, 0, 1}, {4, 1, 5}, {8, 1, 1}, {9, 2, 3}, {11, 2, 1}, {-1, 0, 5}};
    for (const auto& c : cases) {
        std::size_t index = 99;
        ASSERT_NE(runs.RunAt(c.p, &index), nullptr);
        EXPECT_EQ(index, c.index) << c.p;
        EXPECT_EQ(runs.CharsToNextRun(c.p, 12), c.toNext) << c.p;
    }
    EXPECT_EQ(runs.FontAt(table, 5).font->Style(), gfx::StyleItalic);
    EXPECT_EQ(runs.FontAt(table, 5).overhang, Run(1).Overhang());
    TFontList none;
    EXPECT_EQ(none.RunAt(3), nullptr);
    EXPECT_EQ(none.CharsToNextRun(3, 10), 7);
}

TEST_F(RunsFixture, ClonesAreIndependentCopies) {
    TUrlTarget link;
    link.Assign("x.htm", "top");
    runs.AddFirstRun(table, body, 0, link);
    runs.ChangeFont(table, d, body, 2, 0, kShiftSubscript);
    TFontList copy = runs.Clone(table, table);
    ASSERT_EQ(copy.Count(), 2u);
    EXPECT_EQ(copy[1].Pos, 2);
    EXPECT_EQ(copy[1].Shift, kShiftSubscript);
    EXPECT_EQ(table.Run(copy[1]).Link().Url, "x.htm");
    EXPECT_EQ(table.Run(copy[1]).LineHeight(), Run(1).LineHeight());
    copy.EditFont(table, 0, [&](TMyFont& f) { f.SetNominalSize(d, 36); });
    copy.SetRunLink(table, 0, nullptr);
    EXPECT_EQ(Run(0).Font().Size(), 12);
    EXPECT_EQ(Run(0).Link().Url, "x.htm");
    EXPECT_NE(table.Run(copy[0]).LineHeight(), Run(0).LineHeight());

    // Into another document's table: equal fonts and links, entered there.
    TFontTable other{screen};
    TFontList moved = runs.Clone(table, other);
    ASSERT_EQ(moved.Count(), 2u);
    EXPECT_EQ(&other.Run(moved[1]).Shared(), other.Intern(Run(1).Font()));
    EXPECT_EQ(other.Run(moved[1]).Font(), Run(1).Font());
    EXPECT_NE(&other.Run(moved[1]).Shared(), &Run(1).Shared());
    EXPECT_EQ(other.Run(moved[0]).Link().Target, "top");
    EXPECT_NE(other.Run(moved[0]).SharedLink(), Run(0).SharedLink());
    EXPECT_EQ(other.FontCount(), 2u);
    EXPECT_EQ(other.LinkCount(), 1u);
    copy.Release(table);
    moved.Release(other);
}

}  // namespace
