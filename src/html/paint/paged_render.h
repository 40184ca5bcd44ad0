// The paged renderer: a print copy of a document laid out at the page width, cut into
// pages by the page-break rule (page_break.h) and recorded page by page through a
// gfx::MetafileFactory, one page file per page.
//
// Everything comes in as values: the page geometry and the file naming as one PageSetup,
// what happens around each page as PageEvents. The renderer owns the print copy for the
// whole run (so nothing the source document frees or changes while messages run reaches
// what is being printed), is the only writer of its paging state, and answers what it
// made: the number of page files and, for each, the document range it holds. Callers
// never find pages by probing file names.
//
// Coordinates: the print copy's pixels, which are the reference device's (the screen's).
// A page's canvas has its origin at the page's document top, so the page's part of the
// document is drawn from Y = 0 of the page file.
#pragma once

#include "gfx/canvas.h"

#include <functional>
#include <string>
#include <vector>

namespace qv::html {

class TSectionList;

// The smallest content area that still holds a line of text; a page setup below it (margins
// wider than the paper) is refused before any page file is made.
inline constexpr int kMinPageWidth = 40;
inline constexpr int kMinPageHeight = 40;
// Page file numbers have five digits.
inline constexpr int kMaxPageFileNumber = 99999;
// A page frame is never narrower than this, however narrow the content.
inline constexpr int kMinFrameWidth = 620;

inline constexpr const char* kPageTooSmall = "The margins leave no room to print on the page";
inline constexpr const char* kNoPageFolder = "No folder for the page files";
inline constexpr const char* kAlreadyRendering = "Pages are being rendered already";
inline constexpr const char* kNoPageInRange = "The page range names no page";

struct PageSetup {
    int Width = 0;      // the content width: the print copy is laid out at it
    int Height = 0;     // the content height: how much of the document one page takes
    int Left = 0;       // X of the content's left edge on the page (the left margin)
    int FullWidth = 0;  // the printable width and height, given to the header and footer
    int FullHeight = 0;
    std::string Folder;  // the page files' folder, never empty
    std::string Prefix = "PRN";
    int FirstFileNumber = 1;  // the number of the first file written
    std::string Creator = "Quorvale";
    std::string Description;  // the document's title, else its file name
    int FromPage = 1;         // pages before it are cut but not written
    int ToPage = kMaxPageFileNumber;
    // A document wider than Width (a wide table, a long pre-formatted line) is laid out at
    // its own width and every page drawn in proportion to it, so that played into the
    // page's usual rectangle it is scaled down to fit: the frame, the margin and the page
    // height in document units all grow by the factor the width does, so the page still
    // holds whole lines and keeps its shape. Off: what is wider is cut at the page edge.
    bool ShrinkToWidth = false;
};

struct PageEvents {
    // Before every page, with its number.
    std::function<void(int page)> OnPrintPage;
    // After a written page's content, on its canvas: the header with the origin at the
    // page's top (height 0), the footer with the origin at the content's bottom (height:
    // the room below it). Setting `stop` ends the run after this page.
    using Decoration = std::function<void(gfx::Canvas& canvas, int page, int width, int height, bool& stop)>;
    Decoration OnPrintHeader;
    Decoration OnPrintFooter;
    // Lets waiting window messages run; called between pages and around each page file.
    std::function<void()> ProcessMessages;
    // Asked after every page, once its messages have run (a key that stops the run arrives
    // there); true ends the run after that page, as a decoration's `stop` does.
    std::function<bool()> StopRequested;
};

struct PageBox {
    int Page = 0;  // the page's number in the document
    std::string File;
    int Top = 0;  // the document range the page holds: [Top, Bottom)
    int Bottom = 0;
};

struct PagedResult {
    std::vector<PageBox> Pages;  // the page files written, in order
    int LastPage = 0;            // the number of the last page cut (written or not)
    int DocumentHeight = 0;      // the print copy's laid-out height
    bool Stopped = false;        // a header or footer or StopRequested asked to stop
    bool Truncated = false;      // the document goes on past ToPage or the last file number
    // What a page holds in document units over what it holds on paper: Width over the
    // width the document was laid out and drawn at (1 unless shrunk). Top and Bottom of the
    // page boxes are in document units.
    double Scale = 1.0;
    int PageCount() const { return static_cast<int>(Pages.size()); }
};

// Folder + prefix + five-digit number + ".EMF"; an empty prefix is "PRN". A separator is
// added to a folder that does not end in one.
std::string PageFileName(const std::string& folder, const std::string& prefix, int number);

// Throws qv::Exception with kPageTooSmall, kNoPageFolder or kNoPageInRange (FromPage below
// 1, ToPage before FromPage, a first file number outside 1 to 99,999) when the setup
// cannot print.
void CheckPageSetup(const PageSetup& setup);

class PagedRenderer {
public:
    explicit PagedRenderer(gfx::MetafileFactory& pages) : pages_(pages) {}
    PagedRenderer(const PagedRenderer&) = delete;
    PagedRenderer& operator=(const PagedRenderer&) = delete;

    // Renders `document` into page files. A document without sections makes none. A
    // second call from inside the first (through ProcessMessages or a callback) is refused
    // with kAlreadyRendering; a bad setup throws before anything is made. A failure part
    // way leaves the files written so far and closes the open one unwritten.
    PagedResult Render(const TSectionList& document, const PageSetup& setup, const PageEvents& events = {});
    bool Busy() const noexcept { return busy_; }

private:
    gfx::MetafileFactory& pages_;
    bool busy_ = false;
};

}  // namespace qv::html
