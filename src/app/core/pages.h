// The pages of the main window's page control and the child forms shown on them. The
// window chooses a page or form by these names; the caption is the page's window text,
// which the tab shows and the end-to-end tests find the page by, so each caption is
// written once, in the table below, in the order the pages are added.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace qv::app {

// In the page control's order: the value is the page's index in it.
enum class NotebookPage { ASCII, HTML, RTF, MultiMedia, DBTable, FileDetails, BMP, ClipBrd, IE, SlideShowInfo };

struct NotebookPageCaption {
    NotebookPage page;
    std::string_view caption;
};

inline constexpr std::array<NotebookPageCaption, 10> kNotebookPages{{
    {NotebookPage::ASCII, "ASCII"},
    {NotebookPage::HTML, "HTML"},
    {NotebookPage::RTF, "RTF"},
    {NotebookPage::MultiMedia, "MultiMedia"},
    {NotebookPage::DBTable, "DBTable"},
    {NotebookPage::FileDetails, "FileDetails"},
    {NotebookPage::BMP, "BMP"},
    {NotebookPage::ClipBrd, "ClipBrd"},
    {NotebookPage::IE, "IE"},
    {NotebookPage::SlideShowInfo, "SlideShowInfo"},
}};

// A row out of place would give a page another page's caption; the compiler finds it.
constexpr bool NotebookPagesInOrder() {
    for (std::size_t i = 0; i < kNotebookPages.size(); ++i)
        if (static_cast<std::size_t>(kNotebookPages[i].page) != i) return false;
    return true;
}
static_assert(NotebookPagesInOrder());

constexpr int IndexOf(NotebookPage page) { return static_cast<int>(page); }

constexpr std::string_view CaptionOf(NotebookPage page) {
    return kNotebookPages[static_cast<std::size_t>(page)].caption;
}

// The page a caption names; captions are matched exactly, case included.
constexpr std::optional<NotebookPage> NotebookPageOf(std::string_view caption) {
    for (const auto& row : kNotebookPages)
        if (row.caption == caption) return row.page;
    return std::nullopt;
}

// The document views and the companion library's table view, each made on first use.
enum class ChildForm { MemoHTML, ASCII, RTF, Detail, Table };

}  // namespace qv::app
