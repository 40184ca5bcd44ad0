/*
 * Checks the tables that turn tag, attribute and character reference names into numbers. The first
 * tests look up single names, hits as well as near misses, and the last one takes the tag table as
 * a whole and collects its codes in a set to prove that no two tags share one. Tag and attribute
 * names have to be in upper case, whereas reference names are case-sensitive. The tests share no
 * state, and the lookups need no setup.
 */
#include "html/markup/symbols.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

namespace {

using namespace qv::html;

// The misses are built to catch a loose comparison: a name cut short (HTM, BLOCKQUOT), one letter
// too many (HTMLS, TRB), lower case, the empty name and one far longer than its neighbours. H1 is
// a miss because the entry is H, without the digit.
TEST(Symbols, TagLookupIsExactAndUpperCase) {
    struct Case {
        const char* name;
        bool found;
        int start;
        int end;  // -1: no end code
    };
    const Case cases[] = {
        {"HTML", true, 0, 10},        {"H", true, 15, 16},     {"A", true, 60, 61},
        {"CITE", true, 24, 26},       {"TT", true, 29, 33},    {"P", true, 4, 5},
        {"TR", true, 79, 80},         {"LI", true, 39, -1},    {"BR", true, 14, -1},
        {"SELECTED", true, 114, -1},  {"PAGE", true, 150, -1}, {"TEXTAREA", true, 106, 107},
        {"BLOCKQUOTE", true, 52, 53}, {"html", false, 0, 0},   {"H1", false, 0, 0},
        {"BLINK", false, 0, 0},       {"", false, 0, 0},       {"BLOCKQUOTEBLOCKQUOTE", false, 0, 0},
        {"HTM", false, 0, 0},         {"HTMLS", false, 0, 0},  {"BLOCKQUOT", false, 0, 0},
        {"SELECTEDX", false, 0, 0},   {"TRB", false, 0, 0},    {"BB", false, 0, 0},
    };
    for (const auto& c : cases) {
        // Zeroed for each row, so nothing of the previous name can make a check pass.
        TagCodes codes{};
        ASSERT_EQ(LookupTag(c.name, codes), c.found) << c.name;
        // The codes mean nothing after a failed lookup; the zeros in such rows are only fillers.
        if (!c.found) continue;
        EXPECT_EQ(codes.start, c.start) << c.name;
        EXPECT_EQ(codes.hasEnd, c.end >= 0) << c.name;
        // The flag in the table and the function answer the same question from different inputs,
        // so they have to agree for each tag.
        EXPECT_EQ(codes.keepsAttributes, KeepsAttributes(codes.start)) << c.name;
        if (c.end >= 0) {
            EXPECT_EQ(codes.end, c.end) << c.name;
        }
    }
}

TEST(Symbols, AttributeAndReferenceLookups) {
    EXPECT_EQ(LookupAttribute("HREF"), attrHref);
    EXPECT_EQ(LookupAttribute("VALUE"), 95);
    EXPECT_EQ(LookupAttribute("TEXT"), 70);
    EXPECT_EQ(LookupAttribute("MARGINHEIGHT"), 163);
    EXPECT_EQ(LookupAttribute("href"), symUnknownAttr);
    EXPECT_EQ(LookupAttribute("ID"), symUnknownAttr);
    EXPECT_EQ(LookupAttribute("MARGINHEIGH"), symUnknownAttr);
    EXPECT_EQ(LookupAttribute("MARGINHEIGHTS"), symUnknownAttr);
    EXPECT_EQ(LookupAttribute("HREFHREF"), symUnknownAttr);
    // A name is its bytes and its length: a trailing NUL makes another name.
    EXPECT_EQ(LookupAttribute(std::string_view("HREF\0", 5)), symUnknownAttr);
    // The length is given explicitly here and around, because a view made from a plain literal
    // would stop at the zero byte and test the ordinary name.
    TagCodes codes{};
    EXPECT_FALSE(LookupTag(std::string_view("B\0", 2), codes));
    EXPECT_EQ(LookupCharacterReference(std::string_view("lt\0", 3)), -1);

    struct Ref {
        const char* name;
        int ch;
    };
    // Results are Unicode code points, not bytes of a code page, so mdash is 2014 hex and not 97.
    // A miss is -1. The pairs that differ only in case, such as lArr and larr, must not be folded
    // together.
    const Ref refs[] = {
        {"amp", 38},
        {"lt", 60},
        {"gt", 62},
        {"quot", 34},
        {"nbsp", 160},
        {"frac12", 189},
        {"Agrave", 192},
        {"agrave", 224},
        {"Ouml", 214},
        {"Oslash", 216},
        {"ouml", 246},
        {"oslash", 248},
        {"yuml", 255},
        {"AMP", -1},
        {"times", 215},
        {"divide", 247},
        {"", -1},
        {"Nbsp", -1},
        // Beyond Latin-1, case-sensitive; the longest names are eight characters.
        {"mdash", 0x2014},
        {"euro", 0x20AC},
        {"OElig", 0x152},
        {"oelig", 0x153},
        {"Alpha", 0x391},
        {"alpha", 0x3B1},
        {"thetasym", 0x3D1},
        {"alefsym", 0x2135},
        {"diams", 0x2666},
        {"fnof", 0x192},
        {"lArr", 0x21D0},
        {"larr", 0x2190},
        {"zwnj", 0x200C},
        {"apos", -1},
        {"thetasyms", -1},
    };
    for (const auto& r : refs) EXPECT_EQ(LookupCharacterReference(r.name), r.ch) << r.name;
}

// The tables as a whole: sizes, one code space without collisions between tags.
TEST(Symbols, TablesFormOneConsistentCodeSpace) {
    // The list below has 62 names as well, so a tag added to the table needs an entry there and
    // new totals.
    EXPECT_EQ(TagTableSize(), 62);
    EXPECT_EQ(AttributeTableSize(), 51);
    EXPECT_EQ(CharacterReferenceTableSize(), 252);

    const char* names[] = {"HTML",   "TITLE",    "BODY",     "HEAD",   "B",     "I",       "H",       "EM",
                           "STRONG", "U",        "CITE",     "VAR",    "TT",    "CODE",    "KBD",     "SAMP",
                           "OL",     "UL",       "DIR",      "MENU",   "DL",    "A",       "ADDRESS", "BLOCKQUOTE",
                           "PRE",    "CENTER",   "TABLE",    "TD",     "TH",    "CAPTION", "FORM",    "TEXTAREA",
                           "SELECT", "OPTION",   "FONT",     "SUB",    "SUP",   "BIG",     "SMALL",   "P",
                           "MAP",    "FRAMESET", "NOFRAMES", "SCRIPT", "DIV",   "S",       "STRIKE",  "TR",
                           "LI",     "BR",       "HR",       "DD",     "DT",    "IMG",     "BASE",    "BUTTON",
                           "INPUT",  "SELECTED", "BASEFONT", "AREA",   "FRAME", "PAGE"};
    // Holds start and end codes together, so an end code that equals the start code of another tag
    // is found too.
    std::set<int> codes;
    int withEnd = 0, keeping = 0;
    for (const char* n : names) {
        TagCodes c{};
        ASSERT_TRUE(LookupTag(n, c)) << n;
        keeping += c.keepsAttributes;
        EXPECT_LT(c.start, kSymbolCount);
        // The second part of the result of insert is false when the code was already in the set.
        EXPECT_TRUE(codes.insert(c.start).second) << n << " start code used twice";
        if (c.hasEnd) {
            ++withEnd;
            EXPECT_TRUE(codes.insert(c.end).second) << n << " end code used twice";
        }
    }
    // With 62 start codes, these 48 end codes make 110 distinct values.
    EXPECT_EQ(withEnd, 48);
    EXPECT_EQ(keeping, 28);
    // These symbols are produced by the tokenizer itself. If a tag had the same number, a reader
    // could not tell the two apart by Sym.
    for (int own : {symUnknownAttr, symOtherChar, symUnknownTag, symText, symEof, symEol})
        EXPECT_EQ(codes.count(own), 0u) << own;

    EXPECT_TRUE(KeepsAttributes(symTD));
    EXPECT_TRUE(KeepsAttributes(symScript));
    EXPECT_FALSE(KeepsAttributes(symB));
    EXPECT_FALSE(KeepsAttributes(symTDEnd));
    EXPECT_FALSE(KeepsAttributes(symLI));
}

}  // namespace
