// Which pages a print job prints: the options dialog's choice (all pages, the current page
// or a range text; all, odd or even pages; a copies count) turned into the list of page
// numbers before any job begins, so a bad range or copies text never leaves a job open.
//
// Range text: items separated by ","; an item is a page N, or A "-" B for the pages A to B.
// A number may have leading blanks, a sign and a "$" hexadecimal prefix; anything else
// (trailing blanks, letters, nothing at all) is the conversion error
// "'<text>' is not a valid integer value" naming the text that was read as the number.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv::print {

// The option buttons of the dialog's page range frame.
enum class PageScope { AllPages, CurrentPage, Range };

// The selection list's item index: "Print All Pages", "Print Odd Pages", "Print Even Pages".
enum class PageParity { All = 0, Odd = 1, Even = 2 };

// One item of a range text: the pages first to last (none when last < first).
struct PageSpan {
    int first = 0;
    int last = 0;
    bool operator==(const PageSpan&) const = default;
};

// A number of the range text or the copies field. Throws EConvertError.
int ReadPrintInteger(std::string_view text);

// Every item of the range text, in order. Throws EConvertError for the first item that is
// not well formed, whichever page it would name. An empty text has no items.
std::vector<PageSpan> ParsePageRange(std::string_view text);

struct PrintOptions {
    PageScope scope = PageScope::AllPages;
    std::string rangeText;  // read only for PageScope::Range; empty: every page
    PageParity parity = PageParity::All;
    std::string copiesText = "1";
    int currentPage = 1;  // the page the preview shows
};

enum class SelectionOutcome {
    Print,            // pages holds at least one page, copies is at least 1
    AskAgain,         // copies is 0 or less: the dialog is shown again, with no message
    NothingSelected,  // the choice names no page of the document: no job, kNothingSelectedMessage
};

// The message for SelectionOutcome::NothingSelected.
inline constexpr const char* kNothingSelectedMessage = "The chosen pages are not in this document: nothing to print";

struct PageSelection {
    SelectionOutcome outcome = SelectionOutcome::NothingSelected;
    std::vector<int> pages;  // ascending page numbers from 1 to the page count
    int copies = 0;          // each copy is a job of its own
};

// Checks the copies text, then the range text, against a document of pageCount pages.
// Throws EConvertError when either is not well formed.
PageSelection SelectPages(const PrintOptions& options, int pageCount);

}  // namespace qv::print
