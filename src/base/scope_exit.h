// Runs a cleanup when the scope that holds it ends, by return or by exception. Meant for
// the one-off cleanups that have no owner type of their own: a busy flag cleared, a saved
// value put back, the closing call of a system pair used in one place. A resource that
// recurs (handles, DCs, selections) gets a named owner instead, so its pairing is written
// once. The cleanup runs inside a destructor, so it must not throw.
//
//     busy_ = true;
//     qv::ScopeExit idle([this] { busy_ = false; });
#pragma once

#include <type_traits>
#include <utility>

namespace qv {

template <class Cleanup>
class [[nodiscard]] ScopeExit {
public:
    explicit ScopeExit(Cleanup cleanup) noexcept(std::is_nothrow_move_constructible_v<Cleanup>)
        : cleanup_(std::move(cleanup)) {}
    // Neither copied nor moved: the cleanup belongs to the one scope that made it.
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;
    ~ScopeExit() { cleanup_(); }

private:
    Cleanup cleanup_;
};

}  // namespace qv
