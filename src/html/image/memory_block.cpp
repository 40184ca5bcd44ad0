#include "html/image/memory_block.h"

#include <new>

namespace qv::html {

std::unique_ptr<AllocRec> AllocBlock(std::size_t size) {
    // More than a 32-bit process could ever hold is refused before the allocator is asked.
    constexpr std::size_t kLargestBlock = std::size_t{1} << 30;
    if (size > kLargestBlock) throw EOutOfMemory();
    auto rec = std::make_unique<AllocRec>();
    // A size of 0 still gets a distinct block, so a caller's pointer is never null.
    rec->storage.reset(new (std::nothrow) unsigned char[size == 0 ? 1 : size]);
    if (!rec->storage) throw EOutOfMemory();
    rec->Ptr = rec->storage.get();
    rec->Size = size;
    return rec;
}

void FreeBlock(std::unique_ptr<AllocRec> rec) noexcept { rec.reset(); }

}  // namespace qv::html
