// Small pieces every part of the engine uses: the owning list, tag attributes, the link
// record, the selection-length counter, colour values, blank trimming, URL-to-path
// conversion, bounded integers and the large-block allocator. Nothing here draws; the
// frame painters and text helpers that need a canvas live in draw_utils.h.
#pragma once

#include "base/errors.h"
#include "html/markup/symbols.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

namespace qv::html {

// A vector that costs one pointer while it has never been filled: for lists most of their
// owners never use (a cell's float records: a table has a cell per slot), in models of
// hundreds of thousands of owners. The subset of std::vector those owners use; iterators
// are plain pointers.
template <class T>
class SparseVector {
public:
    SparseVector() = default;
    SparseVector(const SparseVector& other)
        : v_(other.empty() ? nullptr : std::make_unique<std::vector<T>>(*other.v_)) {}
    SparseVector& operator=(const SparseVector& other) {
        if (this != &other) v_ = other.empty() ? nullptr : std::make_unique<std::vector<T>>(*other.v_);
        return *this;
    }
    SparseVector(SparseVector&&) noexcept = default;
    SparseVector& operator=(SparseVector&&) noexcept = default;

    bool empty() const noexcept { return !v_ || v_->empty(); }
    std::size_t size() const noexcept { return v_ ? v_->size() : 0; }
    T* begin() noexcept { return v_ ? v_->data() : nullptr; }
    T* end() noexcept { return v_ ? v_->data() + v_->size() : nullptr; }
    const T* begin() const noexcept { return v_ ? v_->data() : nullptr; }
    const T* end() const noexcept { return v_ ? v_->data() + v_->size() : nullptr; }
    T& operator[](std::size_t i) { return (*v_)[i]; }
    const T& operator[](std::size_t i) const { return (*v_)[i]; }
    T& back() { return v_->back(); }
    const T& back() const { return v_->back(); }

    template <class... Args>
    T& emplace_back(Args&&... args) {
        if (!v_) v_ = std::make_unique<std::vector<T>>();
        return v_->emplace_back(std::forward<Args>(args)...);
    }
    void push_back(const T& item) { emplace_back(item); }
    void push_back(T&& item) { emplace_back(std::move(item)); }
    T* erase(T* first, T* last) {
        if (first == last) return first;
        const auto from = first - v_->data(), to = last - v_->data();
        v_->erase(v_->begin() + from, v_->begin() + to);
        return v_->data() + from;
    }
    void clear() noexcept {
        if (v_) v_->clear();
    }
    // Gives the room back; an empty one goes back to costing its pointer alone.
    void shrink_to_fit() {
        if (empty()) v_.reset();
        else if (v_->capacity() > v_->size()) v_->shrink_to_fit();
    }

private:
    std::unique_ptr<std::vector<T>> v_;
};

// The reading side of the packed vectors (CompactVector here, ArenaVector in
// block_arena.h): a pointer and 32-bit size and capacity, 16 bytes on 64-bit machines.
template <class T>
class PackedValues {
public:
    bool empty() const noexcept { return size_ == 0; }
    std::size_t size() const noexcept { return size_; }
    std::size_t capacity() const noexcept { return capacity_; }
    T* begin() noexcept { return data_; }
    T* end() noexcept { return data_ + size_; }
    const T* begin() const noexcept { return data_; }
    const T* end() const noexcept { return data_ + size_; }
    T& operator[](std::size_t i) noexcept { return data_[i]; }
    const T& operator[](std::size_t i) const noexcept { return data_[i]; }
    T& at(std::size_t i) {
        if (i >= size_) throw std::out_of_range("packed vector index");
        return data_[i];
    }
    const T& at(std::size_t i) const {
        if (i >= size_) throw std::out_of_range("packed vector index");
        return data_[i];
    }
    T& back() noexcept { return data_[size_ - 1]; }
    const T& back() const noexcept { return data_[size_ - 1]; }

protected:
    PackedValues() = default;
    PackedValues(T* data, std::uint32_t size, std::uint32_t capacity) noexcept
        : data_(data), size_(size), capacity_(capacity) {}
    ~PackedValues() = default;

    T* data_ = nullptr;
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = 0;
};

// A vector of plain values in 16 bytes (pointer, 32-bit size and capacity) instead of 24,
// its room from the heap: for many small lists with owners that have no arena at hand (a
// block's runs and lines use ArenaVector, block_arena.h). It grows as std::vector does; the
// subset of std::vector its owners use; iterators are plain pointers.
template <class T>
class CompactVector : public PackedValues<T> {
    static_assert(std::is_trivially_copyable_v<T>, "values are moved by copying their bytes");

    using PackedValues<T>::data_;
    using PackedValues<T>::size_;
    using PackedValues<T>::capacity_;

public:
    CompactVector() = default;
    CompactVector(const CompactVector& other) : PackedValues<T>() { *this = other; }
    CompactVector& operator=(const CompactVector& other) {
        if (this != &other) {
            clear();
            reserve(other.size_);
            if (other.size_) std::memcpy(static_cast<void*>(data_), other.data_, other.size_ * sizeof(T));
            size_ = other.size_;
        }
        return *this;
    }
    CompactVector(CompactVector&& other) noexcept
        : PackedValues<T>(std::exchange(other.data_, nullptr), std::exchange(other.size_, 0),
                          std::exchange(other.capacity_, 0)) {}
    CompactVector& operator=(CompactVector&& other) noexcept {
        if (this != &other) {
            Release();
            data_ = std::exchange(other.data_, nullptr);
            size_ = std::exchange(other.size_, 0);
            capacity_ = std::exchange(other.capacity_, 0);
        }
        return *this;
    }
    ~CompactVector() { Release(); }

    template <class... Args>
    T& emplace_back(Args&&... args) {
        if (size_ == capacity_) Reallocate(capacity_ ? std::size_t{capacity_} * 2 : 1);
        T* item = ::new (static_cast<void*>(data_ + size_)) T(std::forward<Args>(args)...);
        ++size_;
        return *item;
    }
    void push_back(const T& item) { emplace_back(item); }
    void clear() noexcept { size_ = 0; }
    void reserve(std::size_t n) {
        if (n > capacity_) Reallocate(n);
    }
    void shrink_to_fit() {
        if (capacity_ > size_) Reallocate(size_);
    }
    // The values of [first, last), in room of exactly their number unless the room held
    // is that already.
    void assign(const T* first, const T* last) {
        const std::size_t n = static_cast<std::size_t>(last - first);
        if (n != capacity_) {
            Release();
            Reallocate(n);
        }
        if (n) std::memcpy(static_cast<void*>(data_), first, n * sizeof(T));
        size_ = static_cast<std::uint32_t>(n);
    }

private:
    void Reallocate(std::size_t n) {
        if (n > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("CompactVector: too long");
        T* fresh = n ? std::allocator<T>{}.allocate(n) : nullptr;
        // n is never below size_: a block of values always gets room (the check tells GCC so).
        if (size_ && fresh) std::memcpy(static_cast<void*>(fresh), data_, size_ * sizeof(T));
        const std::uint32_t size = size_;
        Release();
        data_ = fresh;
        size_ = size;
        capacity_ = static_cast<std::uint32_t>(n);
    }
    void Release() noexcept {
        if (data_) std::allocator<T>{}.deallocate(data_, capacity_);
        data_ = nullptr;
        size_ = capacity_ = 0;
    }

};

// A list that owns its items: Clear and destruction free every item, first to last,
// before the list itself is emptied. It takes 16 bytes and holds a single item without a
// block of its own: every cell is such a list, and most table cells hold one section.
template <class T>
class TFreeList {
public:
    TFreeList() noexcept : one_(nullptr) {}
    TFreeList(const TFreeList&) = delete;
    TFreeList& operator=(const TFreeList&) = delete;
    TFreeList(TFreeList&& other) noexcept : one_(nullptr) { Take(other); }
    TFreeList& operator=(TFreeList&& other) noexcept {
        if (this != &other) {
            Clear();
            Take(other);
        }
        return *this;
    }
    ~TFreeList() {
        Clear();
        one_.~Slot();
    }

    T& Add(std::unique_ptr<T> item) {
        if (capacity_ <= 1 && size_ == 0) {
            one_ = std::move(item);
            size_ = capacity_ = 1;
            return *one_;
        }
        if (size_ == Capacity()) Grow();
        ::new (static_cast<void*>(many_ + size_)) Slot(std::move(item));
        ++size_;
        return *many_[size_ - 1];
    }
    void Clear() noexcept {
        if (capacity_ > 1) {
            for (std::uint32_t i = 0; i < size_; ++i) many_[i].reset();
            for (std::uint32_t i = 0; i < size_; ++i) many_[i].~Slot();
            std::allocator<Slot>{}.deallocate(many_, capacity_);
            ::new (static_cast<void*>(&one_)) Slot(nullptr);
        } else {
            one_.reset();
        }
        size_ = capacity_ = 0;
    }
    std::size_t Count() const noexcept { return size_; }
    bool Empty() const noexcept { return size_ == 0; }
    T& operator[](std::size_t i) { return *Slots()[Checked(i)]; }
    const T& operator[](std::size_t i) const { return *Slots()[Checked(i)]; }
    T& Last() { return *Slots()[size_ - 1]; }
    const T& Last() const { return *Slots()[size_ - 1]; }
    // Hands one item over to the caller; the list shrinks by one.
    std::unique_ptr<T> Extract(std::size_t i) {
        Slot* slots = Slots();
        std::unique_ptr<T> item = std::move(slots[Checked(i)]);
        for (std::size_t k = i; k + 1 < size_; ++k) slots[k] = std::move(slots[k + 1]);
        if (capacity_ > 1) slots[size_ - 1].~Slot();
        --size_;
        return item;
    }

    // Gives back the room that growing reserved beyond the items held (the list is
    // finished); a list of one item moves it back into its own slot.
    void ShrinkToFit() {
        if (capacity_ <= 1 || size_ == capacity_) return;
        Slot* old = many_;
        const std::uint32_t oldCapacity = capacity_;
        if (size_ <= 1) {
            Slot item = size_ ? std::move(old[0]) : nullptr;
            for (std::uint32_t i = 0; i < size_; ++i) old[i].~Slot();
            std::allocator<Slot>{}.deallocate(old, oldCapacity);
            ::new (static_cast<void*>(&one_)) Slot(std::move(item));
            capacity_ = size_;
            return;
        }
        Slot* fresh = std::allocator<Slot>{}.allocate(size_);
        for (std::uint32_t i = 0; i < size_; ++i) ::new (static_cast<void*>(fresh + i)) Slot(std::move(old[i]));
        for (std::uint32_t i = 0; i < size_; ++i) old[i].~Slot();
        std::allocator<Slot>{}.deallocate(old, oldCapacity);
        many_ = fresh;
        capacity_ = size_;
    }

    std::unique_ptr<T>* begin() noexcept { return Slots(); }
    std::unique_ptr<T>* end() noexcept { return Slots() + size_; }
    const std::unique_ptr<T>* begin() const noexcept { return Slots(); }
    const std::unique_ptr<T>* end() const noexcept { return Slots() + size_; }

private:
    using Slot = std::unique_ptr<T>;

    // Up to one item the slot is this object's own; beyond, a block of capacity_ slots.
    std::size_t Capacity() const noexcept { return capacity_ > 1 ? capacity_ : 1; }
    Slot* Slots() noexcept { return capacity_ > 1 ? many_ : &one_; }
    const Slot* Slots() const noexcept { return capacity_ > 1 ? many_ : &one_; }
    std::size_t Checked(std::size_t i) const {
        if (i >= size_) throw std::out_of_range("TFreeList index");
        return i;
    }
    // Room for twice as many; the items move into a block of their own.
    void Grow() {
        const std::size_t n = Capacity() * 2;
        if (n > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("TFreeList: too long");
        Slot* fresh = std::allocator<Slot>{}.allocate(n);
        Slot* old = Slots();
        for (std::uint32_t i = 0; i < size_; ++i) ::new (static_cast<void*>(fresh + i)) Slot(std::move(old[i]));
        if (capacity_ > 1) {
            for (std::uint32_t i = 0; i < size_; ++i) old[i].~Slot();
            std::allocator<Slot>{}.deallocate(many_, capacity_);
        } else {
            one_.~Slot();
        }
        many_ = fresh;
        capacity_ = static_cast<std::uint32_t>(n);
    }
    // Moves other's items here (this list is empty and holds its inline slot).
    void Take(TFreeList& other) noexcept {
        if (other.capacity_ > 1) {
            one_.~Slot();
            many_ = other.many_;
            ::new (static_cast<void*>(&other.one_)) Slot(nullptr);
        } else {
            one_ = std::move(other.one_);
        }
        size_ = other.size_;
        capacity_ = other.capacity_;
        other.size_ = other.capacity_ = 0;
    }

    union {
        Slot one_;
        Slot* many_;
    };
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = 0;  // up to 1 the list's slot is one_; beyond, many_ points at the block
};

// One attribute of a tag as it was read.
struct TAttribute {
    Symbol Code = symUnknownAttr;  // attribute code, symUnknownAttr for names not in the table
    std::int32_t IntValue = 0;     // numeric value; 0 when the value is no valid integer
    std::string StrValue;          // the value as written; empty, never absent

    TAttribute() = default;
    TAttribute(Symbol code, std::string value, std::int32_t number)
        : Code(code), IntValue(number), StrValue(std::move(value)) {}
};

// A range of acceptable values for one use of an integer attribute.
struct IntRange {
    int Low;
    int High;
};

// Pixel sizes: widths, heights, borders, spacing, padding, margins.
inline constexpr IntRange kSizeRange{0, 32000};
// Column and row spans.
inline constexpr IntRange kSpanRange{1, 1000};
// Counts: list start numbers, text lengths, visible rows and columns of a control.
inline constexpr IntRange kCountRange{0, 1000000};

// The one way an integer from a document becomes a number the engine computes with:
// clamped into the range of its use, so no later sum or product can overflow.
constexpr int BoundedInt(std::int64_t value, IntRange range) noexcept {
    if (value < range.Low) return range.Low;
    if (value > range.High) return range.High;
    return static_cast<int>(value);
}

// Sums and products of sizes that saturate at the int limits instead of overflowing.
constexpr int SaturatingAdd(int a, int b) noexcept {
    std::int64_t s = static_cast<std::int64_t>(a) + b;
    return BoundedInt(s, {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()});
}
constexpr int SaturatingMul(int a, int b) noexcept {
    std::int64_t p = static_cast<std::int64_t>(a) * b;
    return BoundedInt(p, {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()});
}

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

// A link: URL and target frame name, both empty when created.
struct TUrlTarget {
    std::string Url;
    std::string Target;

    // An absent argument leaves its field as it is.
    void Assign(std::optional<std::string_view> url, std::optional<std::string_view> target) {
        if (url) Url.assign(*url);
        if (target) Target.assign(*target);
    }
    void Clear() noexcept {
        Url.clear();
        Target.clear();
    }
};

// Counts the characters of a selection instead of storing them: handed to the sections'
// selection copy when only the length is wanted. A text buffer derives from it and
// overrides AddChars to keep the characters as well.
class SelTextCount {
public:
    virtual ~SelTextCount() = default;
    // Adds the number of the first `length` characters that are not the object
    // placeholders 2 (form control) and 4 (image).
    virtual void AddChars(const char* text, int length);
    // The characters, then a carriage return and a line feed.
    void AddCharsCR(const char* text, int length);
    virtual int Count() const noexcept { return count_; }

protected:
    int count_ = 0;
};

// Colour references are 0x00BBGGRR; every colour taken from a document also carries
// this palette-relative flag.
inline constexpr std::uint32_t kPaletteRelative = 0x02000000;

// A colour name of the 16-name table or a hexadecimal 0xRRGGBB value ("#" optional,
// "#FFF" read as the number 0x000FFF) to a colour reference; false when it is neither.
bool ParseColor(std::string_view s, std::uint32_t& color);

// S without characters of codes 0..32 at either end.
std::string TrimBlanks(std::string_view s);

// "file:///C|/Dir/Page.htm" -> "c:\dir\page.htm". Only a string holding "/" is changed:
// lower-cased, the first "file:///" (else the first "file://") removed, "|" -> ":",
// "/" -> "\".
std::string UrlToDosPath(std::string_view s);
// As UrlToDosPath; a result starting with "\" gets `root` in front of it.
std::string UrlToDosPathRooted(std::string_view s, std::string_view root);

constexpr int Min(int a, int b) noexcept { return a < b ? a : b; }
constexpr int Max(int a, int b) noexcept { return a > b ? a : b; }

// A failed allocation of a large block: an ordinary exception that callers turn into the
// error image or a truncated document.
class EOutOfMemory : public qv::Exception {
public:
    EOutOfMemory() : qv::Exception("Out of memory") {}
};

// A block of memory for image rows and similar large buffers.
struct AllocRec {
    unsigned char* Ptr = nullptr;
    std::size_t Size = 0;
    std::unique_ptr<unsigned char[]> storage;  // owns Ptr
};

// Raises EOutOfMemory when the memory cannot be had; never aborts the program.
std::unique_ptr<AllocRec> AllocBlock(std::size_t size);
void FreeBlock(std::unique_ptr<AllocRec> rec) noexcept;

// A text kept once in its document however many objects hold it (a page names the same
// pictures and ALT texts over and over): a pointer into the document's TextPool, which
// must outlive it. Reads like a const std::string; the empty text needs no pool.
class PooledText {
public:
    PooledText() noexcept : text_(&kEmpty) {}

    const std::string& str() const noexcept { return *text_; }
    operator const std::string&() const noexcept { return *text_; }
    operator std::string_view() const noexcept { return *text_; }
    std::string_view view() const noexcept { return *text_; }
    bool empty() const noexcept { return text_->empty(); }
    std::size_t size() const noexcept { return text_->size(); }
    friend bool operator==(const PooledText& a, std::string_view b) noexcept { return a.view() == b; }
    friend std::ostream& operator<<(std::ostream& out, const PooledText& t) { return out << t.str(); }

private:
    friend class TextPool;
    explicit PooledText(const std::string* text) noexcept : text_(text) {}
    static const std::string kEmpty;
    const std::string* text_;
};

// The distinct texts of a document's PooledTexts; kept until cleared with the sections.
class TextPool {
public:
    PooledText Intern(std::string_view text) {
        if (text.empty()) return {};
        // Most texts are there already: found without making a string of them.
        if (auto it = texts_.find(text); it != texts_.end()) return PooledText(&*it);
        return PooledText(&*texts_.emplace(text).first);
    }
    std::size_t Count() const noexcept { return texts_.size(); }
    void Clear() noexcept { texts_.clear(); }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    // Elements stay where they are as the set grows.
    std::unordered_set<std::string, Hash, std::equal_to<>> texts_;
};

}  // namespace qv::html
