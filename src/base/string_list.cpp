/*
 * Holds strings in a vector and converts them to and from line-based text. Loading reads the whole
 * stream, splits it into lines and hands each line to Add, so a sorted list also orders loaded
 * text and drops its duplicates. Ordering and equality both fold case through UpperChar, which
 * keeps the binary search and the duplicate check in agreement.
 */
#include "base/string_list.h"

#include "base/stream.h"
#include "base/text.h"

#include <algorithm>

namespace qv {

namespace {
bool LessNoCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // Compared as unsigned, so bytes from 128 up sort after ASCII even where char is signed.
        return static_cast<unsigned char>(UpperChar(x)) < static_cast<unsigned char>(UpperChar(y));
    });
}
}  // namespace

std::size_t StringList::Add(std::string s) {
    if (!sorted_) {
        items_.push_back(std::move(s));
        return items_.size() - 1;
    }
    // The first entry not less than s is the only place a duplicate can be. With "A", "C" held,
    // "b" goes in at 1, while "c" just returns 1.
    auto it = std::lower_bound(items_.begin(), items_.end(), s, LessNoCase);
    if (it != items_.end() && SameText(*it, s)) return static_cast<std::size_t>(it - items_.begin());
    it = items_.insert(it, std::move(s));
    return static_cast<std::size_t>(it - items_.begin());
}

void StringList::Insert(std::size_t i, std::string s) {
    // An index past the end appends.
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(std::min(i, items_.size())), std::move(s));
}

void StringList::Delete(std::size_t i) {
    if (i < items_.size()) items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
}

std::size_t StringList::IndexOf(std::string_view s) const noexcept {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (SameText(items_[i], s)) return i;
    return npos;
}

void StringList::SetSorted(bool sorted) {
    sorted_ = sorted;
    if (!sorted_) return;
    // Sorting puts equal texts side by side, as std::unique needs; stability lets the earliest
    // spelling survive, so "b", "A", "a" becomes "A", "b".
    std::stable_sort(items_.begin(), items_.end(), LessNoCase);
    items_.erase(std::unique(items_.begin(), items_.end(),
                             [](const std::string& a, const std::string& b) { return SameText(a, b); }),
                 items_.end());
}

std::string StringList::Text() const {
    std::string r;
    for (const auto& s : items_) {
        r += s;
        r += "\r\n";
    }
    return r;
}

void StringList::SetText(std::string_view text) {
    items_.clear();
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t j = i;
        while (j < text.size() && text[j] != '\r' && text[j] != '\n') ++j;
        Add(std::string(text.substr(i, j - i)));
        if (j < text.size() && text[j] == '\r') ++j;
        else if (j < text.size() && text[j] == '\n') {
            // A lone LF ends the line here, so a second LF counts as an empty line: "a\n\nb" gives
            // "a", "", "b".
            ++j;
            i = j;
            continue;
        }
        if (j < text.size() && text[j] == '\n') ++j;
        i = j;
    }
}

void StringList::LoadFromStream(Stream& stream) { SetText(stream.ReadAll()); }

void StringList::LoadFromFile(const std::string& fileName) {
    FileStream f(fileName, FileMode::Read);
    LoadFromStream(f);
}

void StringList::SaveToFile(const std::string& fileName) const { WriteFileBytes(fileName, Text()); }

}  // namespace qv
