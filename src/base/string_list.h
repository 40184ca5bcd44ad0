// An ordered list of 8-bit strings with line-based loading and saving, optionally kept
// sorted (case-insensitively, ASCII) with duplicates ignored.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class Stream;

class StringList {
public:
    StringList() = default;

    std::size_t Count() const noexcept { return items_.size(); }
    bool Empty() const noexcept { return items_.empty(); }
    const std::string& operator[](std::size_t i) const { return items_.at(i); }
    void Set(std::size_t i, std::string s) { items_.at(i) = std::move(s); }

    // Appends (or, when sorted, inserts in order; a duplicate is not added). Returns the index.
    std::size_t Add(std::string s);
    void Insert(std::size_t i, std::string s);
    void Delete(std::size_t i);
    void Clear() noexcept { items_.clear(); }
    // Index of the first entry equal to s (ASCII case-insensitive), or npos.
    std::size_t IndexOf(std::string_view s) const noexcept;
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    bool Sorted() const noexcept { return sorted_; }
    void SetSorted(bool sorted);

    // Lines joined with CR LF after each line.
    std::string Text() const;
    // Splits at CR LF, LF or lone CR; a final line end does not add an empty line.
    void SetText(std::string_view text);

    void LoadFromStream(Stream& stream);
    void LoadFromFile(const std::string& fileName);  // raises EFOpenError
    void SaveToFile(const std::string& fileName) const;

    auto begin() const noexcept { return items_.begin(); }
    auto end() const noexcept { return items_.end(); }
    const std::vector<std::string>& Items() const noexcept { return items_; }

private:
    std::vector<std::string> items_;
    bool sorted_ = false;
};

}  // namespace qv
