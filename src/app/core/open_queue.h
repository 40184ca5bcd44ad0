// Open requests arrive re-entrantly: a drop, message 0x0433 or a timer tick can be handled
// while a file is loading (the load lets pending messages run). The queue runs one load at
// a time and keeps one pending request, the latest, which runs when the current load ends.
// A close asked for during a load waits for the load to end, so no document is freed while
// it is in use.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace qv::app {

class OpenQueue {
public:
    enum class Outcome { Done, ViewBusy };
    using Loader = std::function<Outcome(const std::string& path)>;
    using ErrorSink = std::function<void(const std::exception&)>;

    // Runs `load` for the path now, or keeps the path pending when a load is running.
    // A load that throws is reported to `onError` and the next request still runs. A load
    // that answers ViewBusy keeps its path pending (unless a newer one came) and stops;
    // RunPending() tries again later.
    void Open(const std::string& path, const Loader& load, const ErrorSink& onError);
    void RunPending(const Loader& load, const ErrorSink& onError);

    bool Loading() const noexcept { return loading_; }
    const std::optional<std::string>& Pending() const noexcept { return pending_; }

    // True when the caller may close now; otherwise the close is remembered and
    // TakeCloseRequest() answers true once the load has ended.
    bool RequestClose() noexcept;
    bool TakeCloseRequest() noexcept;

private:
    void Drain(std::string path, const Loader& load, const ErrorSink& onError);
    bool loading_ = false;
    bool closeRequested_ = false;
    std::optional<std::string> pending_;
};

}  // namespace qv::app
