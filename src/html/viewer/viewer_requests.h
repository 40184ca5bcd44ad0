// Work the viewer asks of itself while it is busy (a link clicked, or a history step taken,
// while a document is still loading or laying out): it waits here, in order, and runs when
// the viewer is free. Nothing is dropped; a request that raises is reported and the next one
// still runs.
#pragma once

#include <deque>
#include <exception>
#include <functional>

namespace qv::html {

class DeferredRequests {
public:
    using Request = std::function<void()>;
    using ErrorSink = std::function<void(const std::exception&)>;

    void Add(Request request) { queue_.push_back(std::move(request)); }
    std::size_t Count() const noexcept { return queue_.size(); }
    bool Empty() const noexcept { return queue_.empty(); }
    void Clear() noexcept { queue_.clear(); }

    // Runs waiting requests, oldest first, while `busy` answers false. A request may add
    // more, and may make the viewer busy again: the rest then wait for the next call.
    void RunWhileFree(const std::function<bool()>& busy, const ErrorSink& onError) {
        if (running_) return;  // a request that pumps messages must not start the next one inside it
        running_ = true;
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{running_};
        while (!queue_.empty() && !busy()) {
            Request next = std::move(queue_.front());
            queue_.pop_front();
            try {
                next();
            } catch (const std::exception& e) {
                if (onError) onError(e);
            }
        }
    }

private:
    std::deque<Request> queue_;
    bool running_ = false;
};

}  // namespace qv::html
