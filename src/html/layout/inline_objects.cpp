/*
 * Keeps the images and form controls of a block in vectors sorted by buffer position, and finds
 * them by binary search. Both Add methods reject a position that is not past the last one, which
 * keeps positions unique and ascending, as the searches require.
 */
#include "html/layout/inline_objects.h"

#include <algorithm>
#include <stdexcept>

namespace qv::html {

namespace {

template <class Entries>
std::size_t FirstAtOrAfter(const Entries& entries, int pos) {
    auto it = std::lower_bound(entries.begin(), entries.end(), pos, [](const auto& e, int p) { return e.Pos < p; });
    return static_cast<std::size_t>(it - entries.begin());
}

template <class Entries>
std::optional<int> Distance(const Entries& entries, int p) {
    // With entries at 3 and 10, p = 4 gives 6, p = 10 gives 0 and p = 11 gives no value.
    std::size_t i = FirstAtOrAfter(entries, p);
    if (i == entries.size()) return std::nullopt;
    return entries[i].Pos - p;
}

}  // namespace

InlineImage& TImageList::Add(int pos, std::unique_ptr<InlineImage> image) {
    if (!image) throw std::invalid_argument("TImageList::Add: no image");
    if (!entries_.empty() && entries_.back().Pos >= pos) throw std::invalid_argument("TImageList::Add: out of order");
    entries_.push_back({pos, std::move(image)});
    // The reference is to the image itself, not to the vector entry, so it stays valid when later
    // additions make the vector grow.
    return *entries_.back().Image;
}

InlineImage* TImageList::At(int pos) const {
    std::size_t i = FirstAtOrAfter(entries_, pos);
    return i < entries_.size() && entries_[i].Pos == pos ? entries_[i].Image.get() : nullptr;
}

std::optional<int> TImageList::DistanceToNext(int p) const { return Distance(entries_, p); }
std::size_t TImageList::LowerBound(int pos) const { return FirstAtOrAfter(entries_, pos); }

void TFormControlList::Add(int pos, InlineControl& control) {
    if (!entries_.empty() && entries_.back().Pos >= pos)
        throw std::invalid_argument("TFormControlList::Add: out of order");
    // Only the address is kept, so the control must outlive its entry here.
    entries_.push_back({pos, &control});
}

InlineControl* TFormControlList::At(int pos) const {
    std::size_t i = FirstAtOrAfter(entries_, pos);
    return i < entries_.size() && entries_[i].Pos == pos ? entries_[i].Control : nullptr;
}

std::optional<int> TFormControlList::DistanceToNext(int p) const { return Distance(entries_, p); }
std::size_t TFormControlList::LowerBound(int pos) const { return FirstAtOrAfter(entries_, pos); }

}  // namespace qv::html
