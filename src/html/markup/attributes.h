// The attributes of a tag as the reader found them, and how the model reads their values.
#pragma once

#include "html/markup/bounded_int.h"
#include "html/markup/symbols.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv::html {

// One attribute of a tag as it was read.
struct TAttribute {
    Symbol Code = symUnknownAttr;  // attribute code, symUnknownAttr for names not in the table
    std::int32_t IntValue = 0;     // numeric value; 0 when the value is no valid integer
    std::string StrValue;          // the value as written; empty, never absent

    TAttribute() = default;
    TAttribute(Symbol code, std::string value, std::int32_t number)
        : Code(code), IntValue(number), StrValue(std::move(value)) {}
};

// The attributes of one tag in the order they stood; duplicates are kept. The reader
// clears and refills one list per tag, so a cleared list keeps its entries' storage for
// the next tag instead of allocating per attribute.
class TAttributeList {
public:
    TAttributeList() = default;
    TAttributeList(const TAttributeList& other) { *this = other; }
    TAttributeList& operator=(const TAttributeList& other) {
        if (this != &other) {
            items_.assign(other.begin(), other.end());
            count_ = items_.size();
        }
        return *this;
    }

    // The first attribute with that code, or null.
    const TAttribute* Find(Symbol code) const noexcept {
        for (const auto& a : *this)
            if (a.Code == code) return &a;
        return nullptr;
    }
    // The first attribute's number clamped into `range`, or `absent` when there is none.
    int BoundedValue(Symbol code, int absent, IntRange range) const noexcept {
        const TAttribute* a = Find(code);
        return a ? BoundedInt(a->IntValue, range) : absent;
    }
    // The first attribute's string, or empty.
    std::string StringValue(Symbol code) const {
        const TAttribute* a = Find(code);
        return a ? a->StrValue : std::string();
    }

    TAttribute& Add(Symbol code, std::string_view value, std::int32_t number) {
        TAttribute& a = AddEmpty();
        a.Code = code;
        a.StrValue.assign(value);
        a.IntValue = number;
        return a;
    }
    // A new entry at the end with no code, no number and an empty string.
    TAttribute& AddEmpty() {
        if (count_ == items_.size()) items_.emplace_back();
        TAttribute& a = items_[count_++];
        a.Code = symUnknownAttr;
        a.IntValue = 0;
        a.StrValue.clear();
        return a;
    }
    void Clear() noexcept { count_ = 0; }
    std::size_t Count() const noexcept { return count_; }
    bool Empty() const noexcept { return count_ == 0; }
    const TAttribute& operator[](std::size_t i) const {
        if (i >= count_) throw std::out_of_range("TAttributeList index");
        return items_[i];
    }
    const TAttribute* begin() const noexcept { return items_.data(); }
    const TAttribute* end() const noexcept { return items_.data() + count_; }

private:
    std::vector<TAttribute> items_;  // the first count_ are the list; the rest is spare storage
    std::size_t count_ = 0;
};

// A size written as a percentage ("50%") rather than in pixels.
inline bool IsPercentage(const TAttribute& a) noexcept { return a.StrValue.find('%') != std::string::npos; }

// The place of a keyword value among `words` (counted from 0), compared ignoring case as
// every keyword of a tag is ("Left", "LEFT" and "left" alike); none when it is none of them.
std::optional<int> KeywordIndex(std::string_view value, std::initializer_list<std::string_view> words) noexcept;

}  // namespace qv::html
