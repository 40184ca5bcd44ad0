// Large blocks of memory (image rows and similar buffers) whose failure is an ordinary
// exception instead of the end of the program.
#pragma once

#include "base/errors.h"

#include <cstddef>
#include <memory>

namespace qv::html {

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

}  // namespace qv::html
