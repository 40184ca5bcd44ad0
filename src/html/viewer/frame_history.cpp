#include "html/viewer/frame_history.h"

#include <atomic>

namespace qv::html {

namespace {
// Shared by every frame viewer of the process (all on the interface thread; atomic only
// so that tests on other threads cannot tear it).
std::atomic<std::uint64_t> frameSequence{0};
}  // namespace

std::uint64_t NextFrameSequence() noexcept { return frameSequence.fetch_add(1, std::memory_order_relaxed); }

}  // namespace qv::html
