/*
 * Drives a queue that runs one load at a time and holds at most one waiting path. The loaders call
 * Open on the same queue from inside themselves; that stores the path instead of nesting, and the
 * outer Open runs it after the current load ends. A busy view leaves the path waiting for
 * RunPending, and a close asked for during a load drops the waiting path and is collected through
 * TakeCloseRequest.
 */
#include "app/core/open_queue.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using qv::app::OpenQueue;

// Loads that open more files from inside themselves, as a drop or 0x0433 arriving while
// messages run in the middle of a load would.
TEST(OpenQueue, RequestsDuringALoadWaitAndTheLatestWins) {
    OpenQueue q;
    std::vector<std::string> order;
    // The loader passes itself on, so it needs a named type: a lambda held in an auto variable
    // could not refer to itself.
    OpenQueue::Loader load = [&](const std::string& p) {
        order.push_back("begin " + p);
        if (p == "a") {
            EXPECT_TRUE(q.Loading());
            q.Open("b", load, {});  // arrives while "a" loads
            q.Open("c", load, {});  // and replaces "b"
            EXPECT_EQ(q.Pending().value_or(""), "c");
        }
        order.push_back("end " + p);
        return OpenQueue::Outcome::Done;
    };
    q.Open("a", load, {});
    EXPECT_EQ(order, (std::vector<std::string>{"begin a", "end a", "begin c", "end c"}));
    EXPECT_FALSE(q.Loading());
    EXPECT_FALSE(q.Pending());
}

TEST(OpenQueue, AFailedLoadIsReportedAndThePendingRequestStillRuns) {
    OpenQueue q;
    std::vector<std::string> loaded, errors;
    OpenQueue::Loader load = [&](const std::string& p) -> OpenQueue::Outcome {
        loaded.push_back(p);
        if (p == "bad") {
            // Queued before the throw, so the waiting path must survive the unwinding.
            q.Open("next", load, {});
            throw std::runtime_error("cannot open bad");
        }
        return OpenQueue::Outcome::Done;
    };
    q.Open("bad", load, [&](const std::exception& e) { errors.push_back(e.what()); });
    EXPECT_EQ(loaded, (std::vector<std::string>{"bad", "next"}));
    EXPECT_EQ(errors, (std::vector<std::string>{"cannot open bad"}));
    EXPECT_FALSE(q.Loading());
}

TEST(OpenQueue, ABusyViewKeepsTheRequestUntilItIsRetried) {
    OpenQueue q;
    bool busy = true;
    std::vector<std::string> done;
    OpenQueue::Loader load = [&](const std::string& p) {
        if (busy) return OpenQueue::Outcome::ViewBusy;
        done.push_back(p);
        return OpenQueue::Outcome::Done;
    };
    q.Open("x", load, {});
    // Open returns with the path still waiting; retrying at once would loop for as long as the
    // view is busy.
    EXPECT_EQ(q.Pending().value_or(""), "x");
    EXPECT_TRUE(done.empty());
    busy = false;
    q.RunPending(load, {});
    EXPECT_EQ(done, (std::vector<std::string>{"x"}));
    EXPECT_FALSE(q.Pending());
    q.RunPending(load, {});  // nothing left
    EXPECT_EQ(done.size(), 1u);
}

TEST(OpenQueue, ACloseDuringALoadWaitsForItsEnd) {
    OpenQueue q;
    bool closeNow = true;
    OpenQueue::Loader load = [&](const std::string& p) {
        if (p == "a") {
            // False means that a load is running and the close has only been noted.
            closeNow = q.RequestClose();
            q.Open("b", load, {});  // never runs: the window is closing
        }
        EXPECT_NE(p, "b");
        return OpenQueue::Outcome::Done;
    };
    EXPECT_FALSE(q.TakeCloseRequest());
    q.Open("a", load, {});
    EXPECT_FALSE(closeNow);
    EXPECT_TRUE(q.TakeCloseRequest());
    // Taking the request clears it.
    EXPECT_FALSE(q.TakeCloseRequest());
    EXPECT_TRUE(q.RequestClose());  // idle: close at once
}

}  // namespace
