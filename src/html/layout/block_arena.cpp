/*
 * Serves small blocks from per-size free lists first, then from the unused end of the newest
 * chunk. Sizes round up to steps of 8 bytes, so 20 bytes take 3 steps and use list 3.
 */
#include "html/layout/block_arena.h"

namespace qv::html {

void* BlockArena::Allocate(std::size_t bytes) {
    if (bytes == 0) return nullptr;
    if (bytes > kLargest) return ::operator new(bytes);
    const std::size_t steps = Steps(bytes);
    if (FreeBlock* block = free_[steps]) {
        free_[steps] = block->next;
        return block;
    }
    const std::size_t size = steps * kGrain;
    if (left_ < size) {
        // The rest of the full chunk still serves requests of its size.
        if (left_ >= kGrain) Push(next_, left_ / kGrain);
        chunks_.push_back(std::make_unique_for_overwrite<std::byte[]>(kChunkSize));
        next_ = chunks_.back().get();
        left_ = kChunkSize;
    }
    void* block = next_;
    next_ += size;
    left_ -= size;
    return block;
}

// bytes must be the size asked for in Allocate, since it alone decides between heap and list.
void BlockArena::Free(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    if (bytes > kLargest) {
        ::operator delete(block);
        return;
    }
    Push(block, Steps(bytes));
}

// The link is stored in the free block itself.
void BlockArena::Push(void* block, std::size_t steps) noexcept {
    auto* b = ::new (block) FreeBlock{free_[steps]};
    free_[steps] = b;
}

void BlockArena::Reset() noexcept {
    for (auto& f : free_) f = nullptr;
    chunks_.clear();
    next_ = nullptr;
    left_ = 0;
}

}  // namespace qv::html
