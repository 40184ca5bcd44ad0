/*
 * Checks the table that pairs notebook pages with their captions. A row's index is cast to
 * NotebookPage, so page values must run from 0 in step with the rows. CaptionOf goes from page to
 * text and NotebookPageOf comes back, and both directions are tested.
 */
#include "app/core/pages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

namespace {

using qv::app::CaptionOf;
using qv::app::kNotebookPages;
using qv::app::NotebookPage;
using qv::app::NotebookPageOf;

// The tabs, the end-to-end tests and the stored behaviour all depend on these exact texts
// in this order.
TEST(NotebookPages, CaptionsAreTheWindowsOwnTextsInPageOrder) {
    const std::string_view expected[] = {"ASCII",       "HTML", "RTF",     "MultiMedia", "DBTable",
                                         "FileDetails", "BMP",  "ClipBrd", "IE",         "SlideShowInfo"};
    // Ends the test on a length mismatch, because the loop takes its bound from kNotebookPages and
    // would read past a shorter expected array.
    ASSERT_EQ(std::size(expected), kNotebookPages.size());
    for (std::size_t i = 0; i < kNotebookPages.size(); ++i) {
        SCOPED_TRACE(std::string(expected[i]));
        EXPECT_EQ(expected[i], CaptionOf(static_cast<NotebookPage>(i)));
        EXPECT_EQ(static_cast<NotebookPage>(i), NotebookPageOf(expected[i]));
    }
}

TEST(NotebookPages, CaptionsAreDistinct) {
    std::set<std::string_view> seen;
    for (const auto& row : kNotebookPages) EXPECT_TRUE(seen.insert(row.caption).second) << row.caption;
}

TEST(NotebookPages, OnlyAnExactCaptionNamesAPage) {
    // Near misses in case, spacing, prefix and length: the lookup returns an empty result, not the
    // closest page.
    const char* notPages[] = {"",          "html",       "Html",       "HTML ", " HTML", "frmMemoHTML",
                              "SlideShow", "FileDetail", "MultiMediaX"};
    for (const char* caption : notPages) EXPECT_FALSE(NotebookPageOf(caption).has_value()) << '"' << caption << '"';
}

}  // namespace
