// Storage for the many small objects of one document: its text blocks and table slots and
// the characters, runs and lines of the blocks, hundreds of thousands of them, most short.
//
// A BlockArena carves blocks out of chunks of 64 KB (below the C allocator's threshold for
// mapping memory of its own) in steps of 8 bytes, with no header per block; a freed block
// goes onto the list of its size and serves the next request of that size. Blocks larger
// than 1 KB come from the heap. The document's font table owns the arena, so the blocks,
// slots, runs and lines of a document and of its print copy each live with their own
// document; owners give their room back explicitly (an ArenaVector does not know its
// arena; a block or slot finds it through its document as it is deleted), and the chunks
// go when the document is cleared or destroyed.
#pragma once

#include "html/layout/containers.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace qv::html {

class BlockArena {
public:
    BlockArena() = default;
    BlockArena(const BlockArena&) = delete;
    BlockArena& operator=(const BlockArena&) = delete;

    // A block of at least `bytes` bytes, aligned for any value of 8 bytes or less; null for 0.
    void* Allocate(std::size_t bytes);
    // Gives back a block of Allocate(bytes); null is ignored.
    void Free(void* block, std::size_t bytes) noexcept;
    // Drops every chunk: every block of the arena must have been given back or be unused.
    void Reset() noexcept;

    // Bytes held in chunks (not counting the blocks larger than 1 KB).
    std::size_t ChunkBytes() const noexcept { return chunks_.size() * kChunkSize; }

    static constexpr std::size_t kGrain = 8;
    static constexpr std::size_t kLargest = 1024;
    static constexpr std::size_t kChunkSize = 64 * 1024 - 64;

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    static constexpr std::size_t Steps(std::size_t bytes) noexcept { return (bytes + kGrain - 1) / kGrain; }
    void Push(void* block, std::size_t steps) noexcept;

    FreeBlock* free_[kLargest / kGrain + 1] = {};
    std::vector<std::unique_ptr<std::byte[]>> chunks_;
    std::byte* next_ = nullptr;
    std::size_t left_ = 0;
};

// A T made in room of sizeof(T) from `arena`: make(room) constructs it there and answers
// it. The room goes back when making throws; afterwards the object's owner gives it back.
template <class T, class Make>
T* MakeInArena(BlockArena& arena, Make&& make) {
    static_assert(sizeof(T) <= BlockArena::kLargest && alignof(T) <= BlockArena::kGrain);
    void* room = arena.Allocate(sizeof(T));
    try {
        return make(room);
    } catch (...) {
        arena.Free(room, sizeof(T));
        throw;
    }
}

// A vector of plain values in 16 bytes whose room comes from a BlockArena. The arena is
// passed to every call that changes the room, and the owner gives the room back with
// Release before the vector goes; the subset of std::vector the blocks use for reading.
template <class T>
class ArenaVector : public PackedValues<T> {
    static_assert(std::is_trivially_copyable_v<T> && alignof(T) <= BlockArena::kGrain,
                  "values are moved by copying their bytes into 8-byte aligned blocks");

    using PackedValues<T>::data_;
    using PackedValues<T>::size_;
    using PackedValues<T>::capacity_;

public:
    ArenaVector() = default;
    ArenaVector(const ArenaVector&) = delete;
    ArenaVector& operator=(const ArenaVector&) = delete;
    ArenaVector(ArenaVector&& other) noexcept
        : PackedValues<T>(std::exchange(other.data_, nullptr), std::exchange(other.size_, 0),
                          std::exchange(other.capacity_, 0)) {}
    ArenaVector& operator=(ArenaVector&&) = delete;  // the room held would need its arena

    template <class... Args>
    T& emplace_back(BlockArena& arena, Args&&... args) {
        if (size_ == capacity_) Reallocate(arena, capacity_ ? std::size_t{capacity_} * 2 : 1);
        T* item = ::new (static_cast<void*>(data_ + size_)) T(std::forward<Args>(args)...);
        ++size_;
        return *item;
    }
    void push_back(BlockArena& arena, const T& item) { emplace_back(arena, item); }
    void clear() noexcept { size_ = 0; }
    void reserve(BlockArena& arena, std::size_t n) {
        if (n > capacity_) Reallocate(arena, n);
    }
    void shrink_to_fit(BlockArena& arena) {
        if (capacity_ > size_) Reallocate(arena, size_);
    }
    // The values of [first, last), in room of exactly their number unless the room held
    // is that already.
    void assign(BlockArena& arena, const T* first, const T* last) {
        const std::size_t n = static_cast<std::size_t>(last - first);
        if (n != capacity_) {
            Release(arena);
            Reallocate(arena, n);
        }
        if (n) std::memcpy(static_cast<void*>(data_), first, n * sizeof(T));
        size_ = static_cast<std::uint32_t>(n);
    }
    // Gives the room back to the arena it came from.
    void Release(BlockArena& arena) noexcept {
        arena.Free(data_, std::size_t{capacity_} * sizeof(T));
        data_ = nullptr;
        size_ = capacity_ = 0;
    }

private:
    void Reallocate(BlockArena& arena, std::size_t n) {
        if (n > std::numeric_limits<std::uint32_t>::max() / sizeof(T))
            throw std::length_error("ArenaVector: too long");
        T* fresh = static_cast<T*>(arena.Allocate(n * sizeof(T)));
        // n is never below size_: the values always get room (the check tells GCC so).
        if (size_ && fresh) std::memcpy(static_cast<void*>(fresh), data_, size_ * sizeof(T));
        const std::uint32_t size = size_;
        Release(arena);
        data_ = fresh;
        size_ = size;
        capacity_ = static_cast<std::uint32_t>(n);
    }
};

// The characters of a text block in 12 bytes (a pointer and a 32-bit size; 16 with the
// padding, which the owner may fill when it holds the text [[no_unique_address]]), their
// room (always with a 0 byte after the last character) from a BlockArena. A block's text
// grows only while the block is built and is then trimmed, so the room is not recorded
// but follows from the size: the next power of two while growing, exactly the size once
// trimmed (one bit of the size says which). Like ArenaVector, the arena is passed to every
// call that changes the room and the owner gives the room back with Release; reading is
// the subset of std::string the engine uses.
class BlockText {
public:
    BlockText() = default;
    BlockText(const BlockText&) = delete;
    BlockText& operator=(const BlockText&) = delete;
    BlockText(BlockText&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), size_(other.size_), exact_(other.exact_) {
        other.size_ = 0;
        other.exact_ = 0;
    }
    BlockText& operator=(BlockText&&) = delete;

    // 0-terminated, also when empty.
    const char* data() const noexcept { return data_ ? data_ : ""; }
    std::size_t size() const noexcept { return size_; }
    // Characters the room holds, not counting the 0 byte after them.
    std::size_t capacity() const noexcept { return RoomFor(size_, exact_); }
    bool empty() const noexcept { return size_ == 0; }
    char operator[](std::size_t i) const noexcept { return data_[i]; }
    char back() const noexcept { return data_[size_ - 1]; }
    std::string_view view() const noexcept { return {data(), size_}; }
    operator std::string_view() const noexcept { return view(); }
    std::string substr(std::size_t pos, std::size_t n = std::string::npos) const {
        return std::string(view().substr(pos, n));
    }
    std::size_t find(std::string_view s, std::size_t pos = 0) const noexcept { return view().find(s, pos); }
    friend bool operator==(const BlockText& a, std::string_view b) noexcept { return a.view() == b; }
    friend std::ostream& operator<<(std::ostream& out, const BlockText& t) { return out << t.view(); }

    void append(BlockArena& arena, std::string_view s) {
        if (s.empty()) return;
        const std::size_t n = std::size_t{size_} + s.size();
        if (n > kMaxSize) throw std::length_error("BlockText: too long");
        if (n > capacity() || exact_) Reallocate(arena, n, false);
        std::memcpy(data_ + size_, s.data(), s.size());
        size_ = static_cast<std::uint32_t>(n);
        data_[size_] = 0;
    }
    void push_back(BlockArena& arena, char c) { append(arena, std::string_view(&c, 1)); }
    // The characters of s, in room of exactly their number.
    void assign(BlockArena& arena, std::string_view s) {
        if (s.size() > kMaxSize) throw std::length_error("BlockText: too long");
        Release(arena);
        if (s.empty()) return;
        data_ = static_cast<char*>(arena.Allocate(s.size() + 1));
        std::memcpy(data_, s.data(), s.size());
        size_ = static_cast<std::uint32_t>(s.size());
        exact_ = 1;
        data_[size_] = 0;
    }
    void shrink_to_fit(BlockArena& arena) {
        if (capacity() > size_) Reallocate(arena, size_, true);
        else exact_ = 1;  // the room is the size already
    }
    void Release(BlockArena& arena) noexcept {
        if (data_) arena.Free(data_, capacity() + 1);
        data_ = nullptr;
        size_ = 0;
        exact_ = 0;
    }

    static constexpr std::size_t kMaxSize = (std::size_t{1} << 30) - 1;

private:
    static std::size_t RoomFor(std::size_t size, bool exact) noexcept {
        return exact || size == 0 ? size : std::bit_ceil(size);
    }
    // Room for the size n will be (exactly n, or the power of two for it), the characters
    // held moved into it. n is never below the size held.
    void Reallocate(BlockArena& arena, std::size_t n, bool exact) {
        const std::size_t room = RoomFor(n, exact);
        char* fresh = room ? static_cast<char*>(arena.Allocate(room + 1)) : nullptr;
        if (size_) std::memcpy(fresh, data_, size_);
        if (fresh) fresh[size_] = 0;
        const std::uint32_t size = size_;
        Release(arena);
        data_ = fresh;
        size_ = size;
        exact_ = exact ? 1 : 0;
    }

    char* data_ = nullptr;
    std::uint32_t size_ : 31 = 0;
    std::uint32_t exact_ : 1 = 0;  // the room is the size, not the next power of two
};

}  // namespace qv::html
