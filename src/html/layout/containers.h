// The engine's own containers, made for models of hundreds of thousands of small owners: an
// owning list that keeps a single item in itself, a vector that costs a pointer until
// filled, and vectors of plain values in 16 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>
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

}  // namespace qv::html
