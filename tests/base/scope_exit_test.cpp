#include "base/scope_exit.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// Every way out of a scope runs the cleanup exactly once, and only then.
TEST(ScopeExit, RunsOnceOnEveryWayOutAndNotBefore) {
    enum class Exit { FallThrough, EarlyReturn, Exception };
    for (Exit how : {Exit::FallThrough, Exit::EarlyReturn, Exit::Exception}) {
        int runs = 0;
        int runsInside = -1;
        auto body = [&] {
            qv::ScopeExit count([&] { ++runs; });
            runsInside = runs;
            if (how == Exit::EarlyReturn) return;
            if (how == Exit::Exception) throw std::runtime_error("leaving");
        };
        if (how == Exit::Exception) {
            EXPECT_THROW(body(), std::runtime_error);
        } else {
            body();
        }
        EXPECT_EQ(runsInside, 0) << static_cast<int>(how);
        EXPECT_EQ(runs, 1) << static_cast<int>(how);
    }
}

// Cleanups undo in the reverse order of their making, as nested acquisitions need; and a
// cleanup reads what it refers to when it runs, not when it was made.
TEST(ScopeExit, NestedCleanupsRunInnermostFirstWithTheStateAtExit) {
    std::string log;
    int value = 1;
    {
        qv::ScopeExit outer([&] { log += "outer" + std::to_string(value) + " "; });
        qv::ScopeExit inner([&] { log += "inner" + std::to_string(value) + " "; });
        value = 2;
    }
    EXPECT_EQ(log, "inner2 outer2 ");
}

// The usual use: a busy flag that must be cleared even when the work throws, so that the
// next call is not refused for good.
TEST(ScopeExit, AFlagSetForTheScopeIsClearedWhenTheWorkThrows) {
    bool busy = false;
    auto work = [&](bool fail) {
        if (busy) return false;
        busy = true;
        qv::ScopeExit idle([&] { busy = false; });
        if (fail) throw std::runtime_error("failed");
        return true;
    };
    EXPECT_THROW(work(true), std::runtime_error);
    EXPECT_FALSE(busy);
    EXPECT_TRUE(work(false));
}

}  // namespace
