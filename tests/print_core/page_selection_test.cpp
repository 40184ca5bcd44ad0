/*
 * Checks the way from the print dialog's texts to a list of page numbers. ReadPrintInteger reads
 * one number, ParsePageRange splits a text into spans with the same number rules, and SelectPages
 * puts the copies, scope, range and parity together for a given page count. Bad numbers surface as
 * EConvertError, whose message quotes the offending piece; ErrorOf and NotAnInteger turn that into
 * a plain string comparison. A choice that is readable but names no page is no error and comes
 * back as an outcome.
 */
#include "print/core/page_selection.h"

#include "base/errors.h"

#include <gtest/gtest.h>

#include <limits>
#include <numeric>

namespace qv::print {
namespace {

// Both ends are included. The end must not lie more than one below the start, or the size turns
// negative and wraps to a huge std::size_t.
std::vector<int> Pages(int from, int to) {
    std::vector<int> v(static_cast<std::size_t>(to - from + 1));
    std::iota(v.begin(), v.end(), from);
    return v;
}

std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string NotAnInteger(std::string_view text) {
    std::string message = "'";
    message += text;
    message += "' is not a valid integer value";
    return message;
}

// Catches conversion errors only; any other exception leaves the helper and fails the test that
// called it.
std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const EConvertError& e) {
        return e.message();
    }
    // Never equal to a NotAnInteger text, so a call that wrongly succeeds fails the comparison.
    return "(no error)";
}

// Leading blanks, a sign and a $ for hexadecimal are taken. Hexadecimal fills the 32 bits as they
// are, so $FFFFFFFF is -1, while decimal stops at 2147483647.
TEST(ReadPrintInteger, AcceptsThePlatformsNumberForms) {
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"12", 12},
        {"   12", 12},
        {"+7", 7},
        {"-7", -7},
        {"007", 7},
        {"$1f", 31},
        {"$FFFFFFFF", -1},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<int>::min()},
        {" -$10", -16},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadPrintInteger(c.text), c.value) << '"' << c.text << '"';
}

// Blanks are allowed in front only, and a tab does not count as one. $100000000 needs a 33rd bit,
// and the minus in -$80000000 is refused although -2147483648 is accepted in decimal.
TEST(ReadPrintInteger, RejectsEverythingElseNamingTheText) {
    for (const char* text :
         {"", " ", "12 ", "1a", "$", "-", "+", "$G", "2147483648", "$100000000", "-$80000000", "0x10", "1 2", "\t3"})
        EXPECT_EQ(ErrorOf([&] { ReadPrintInteger(text); }), NotAnInteger(text)) << '"' << text << '"';
}

TEST(ParsePageRange, ReadsItemsAndSpansInOrder) {
    EXPECT_EQ(ParsePageRange("1,2,5,7-14,21"), (std::vector<PageSpan>{{1, 1}, {2, 2}, {5, 5}, {7, 14}, {21, 21}}));
    // A reversed span is kept as written; it is SelectPages that finds no page in it.
    EXPECT_EQ(ParsePageRange("5-3"), (std::vector<PageSpan>{{5, 3}}));
    EXPECT_EQ(ParsePageRange("2, 4"), (std::vector<PageSpan>{{2, 2}, {4, 4}}));
    EXPECT_EQ(ParsePageRange(" 3- 9"), (std::vector<PageSpan>{{3, 9}}));
    EXPECT_EQ(ParsePageRange("$A-$C"), (std::vector<PageSpan>{{10, 12}}));
    EXPECT_EQ(ParsePageRange("3,"), (std::vector<PageSpan>{{3, 3}}));  // nothing behind the last comma
    EXPECT_TRUE(ParsePageRange("").empty());
}

// Every item is read before the job begins, so a fault anywhere in the text is reported
// even when an earlier item already names every page.
TEST(ParsePageRange, NamesTheFirstBadNumber) {
    const struct {
        const char* text;
        const char* bad;
    } cases[] = {
        {"2 ,4", "2 "},  // a blank before the comma
        {"2,x", "x"},    // after an item that is fine
        {"1-", ""},      // a dash with no number after it
        {"-5", ""},      // nothing before the dash
        {"1,,3", ""},    // an empty item
        {"a-5", "a"},     {"1-5x", "5x"},
        {"1-2-3", "2-3"},                                                        // only the first dash separates
        {"4 - 6", "4 "},  {"1-000000000000000000005", "000000000000000000005"},  // more than 20 characters
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf([&] { ParsePageRange(c.text); }), NotAnInteger(c.bad)) << '"' << c.text << '"';
    // Leading blanks are otherwise fine, so it is the length alone that makes this item fail, and
    // the message still quotes all 261 characters.
    const std::string longItem = std::string(260, ' ') + "5";
    EXPECT_EQ(ErrorOf([&] { ParsePageRange(longItem); }), NotAnInteger(longItem));
    // Twenty characters are still read, one more is refused, as the table above shows.
    EXPECT_EQ(ParsePageRange("1-00000000000000000005"), (std::vector<PageSpan>{{1, 5}}));
}

// Spans are cut to 1 up to the page count, merged into ascending order without repeats, and then
// filtered by parity. "$FFFFFFFF-2" runs from -1 to 2 and gives 1 and 2; hexadecimal is the way to
// write a negative start, since a leading dash is read as the separator. An empty range text means
// every page, and the range text is not read at all for the other scopes, so "x" does no harm
// there.
TEST(SelectPages, TurnsTheDialogsChoiceIntoPages) {
    using S = PageScope;
    using P = PageParity;
    const struct {
        const char* name;
        PrintOptions options;
        int pageCount;
        std::vector<int> pages;
    } cases[] = {
        {"all", {S::AllPages, "", P::All, "1", 1}, 30, Pages(1, 30)},
        {"range", {S::Range, "1,2,5,7-14,21", P::All, "1", 1}, 30, Join({1, 2, 5}, Join(Pages(7, 14), {21}))},
        {"range in page order, once each", {S::Range, "21,1,3-5,4", P::All, "1", 1}, 30, {1, 3, 4, 5, 21}},
        {"range past the end", {S::Range, "25-40", P::All, "1", 1}, 30, Pages(25, 30)},
        {"range from below one", {S::Range, "$FFFFFFFF-2", P::All, "1", 1}, 30, {1, 2}},
        {"empty range text", {S::Range, "", P::All, "1", 1}, 3, {1, 2, 3}},
        {"odd", {S::AllPages, "", P::Odd, "1", 1}, 5, {1, 3, 5}},
        {"even", {S::AllPages, "", P::Even, "1", 1}, 5, {2, 4}},
        {"odd of a range", {S::Range, "2-7", P::Odd, "1", 1}, 30, {3, 5, 7}},
        {"current page", {S::CurrentPage, "ignored", P::All, "3", 4}, 12, {4}},
        {"current page, even", {S::CurrentPage, "", P::Even, "1", 4}, 12, {4}},
        {"range text ignored for all pages", {S::AllPages, "x", P::All, "1", 1}, 2, {1, 2}},
    };
    for (const auto& c : cases) {
        const PageSelection s = SelectPages(c.options, c.pageCount);
        EXPECT_EQ(s.outcome, SelectionOutcome::Print) << c.name;
        EXPECT_EQ(s.pages, c.pages) << c.name;
        EXPECT_EQ(s.copies, std::stoi(c.options.copiesText)) << c.name;
    }
}

// All texts here are readable, yet the result is empty: 5-3 holds no page, page 3 is not even, and
// 31 and 40-50 lie past page 30. The outcome tells the caller so, without an exception.
TEST(SelectPages, AChoiceThatNamesNoPageStartsNoJob) {
    using S = PageScope;
    using P = PageParity;
    const struct {
        const char* name;
        PrintOptions options;
        int pageCount;
    } cases[] = {
        {"reversed range", {S::Range, "5-3", P::All, "1", 1}, 30},
        {"odd page, even wanted", {S::Range, "3", P::Even, "1", 1}, 30},
        {"beyond the document", {S::Range, "40-50,31", P::All, "1", 1}, 30},
        {"current page, odd wanted", {S::CurrentPage, "", P::Odd, "1", 4}, 12},
        {"even of one page", {S::AllPages, "", P::Even, "1", 1}, 1},
        {"no pages at all", {S::AllPages, "", P::All, "1", 1}, 0},
        {"negative page count", {S::AllPages, "", P::All, "1", 1}, -4},
    };
    for (const auto& c : cases) {
        const PageSelection s = SelectPages(c.options, c.pageCount);
        EXPECT_EQ(s.outcome, SelectionOutcome::NothingSelected) << c.name;
        EXPECT_TRUE(s.pages.empty()) << c.name;
    }
}

// The copies field is read first: a count of 0 or less asks again without a message, even
// when the range text is bad; a bad count is reported before the range is read.
TEST(SelectPages, CopiesAreCheckedFirst) {
    // The range text is bad on purpose: whether its error appears shows if the range was reached.
    const auto withCopies = [](const char* copies) {
        return PrintOptions{PageScope::Range, "x", PageParity::All, copies, 1};
    };
    EXPECT_EQ(SelectPages(withCopies("0"), 5).outcome, SelectionOutcome::AskAgain);
    EXPECT_EQ(SelectPages(withCopies("-2"), 5).outcome, SelectionOutcome::AskAgain);
    EXPECT_EQ(ErrorOf([&] { SelectPages(withCopies("2 "), 5); }), NotAnInteger("2 "));
    EXPECT_EQ(ErrorOf([&] { SelectPages(withCopies(""), 5); }), NotAnInteger(""));
    // With a good count the range is finally read, and its error comes through.
    EXPECT_EQ(ErrorOf([&] { SelectPages(withCopies("2"), 5); }), NotAnInteger("x"));
}

// Wide and overlapping spans cost the page count, not their widths.
TEST(SelectPages, ManyWideSpansStayCheap) {
    // The end is the largest int, so a loop that counts up to and including it would overflow.
    // Walking 20001 spans number by number would take about 43 million million steps.
    std::string text = "1-2147483647";
    for (int i = 0; i < 20000; ++i) text += ",1-2147483647";
    const PageSelection s = SelectPages({PageScope::Range, text, PageParity::Even, "1", 1}, 99999);
    // The even pages up to 99999 are 2 to 99998, 49999 in all. The size is asserted because
    // front() and back() are undefined on an empty vector.
    ASSERT_EQ(s.pages.size(), 49999u);
    EXPECT_EQ(s.pages.front(), 2);
    EXPECT_EQ(s.pages.back(), 99998);
}

}  // namespace
}  // namespace qv::print
