/*
 * Serialises file loads by routing both entry points into Drain, the one place that calls the
 * loader. While loading_ is set, a nested Open only replaces pending_, and Drain picks that up
 * after the current load returns. The members have no lock, so all calls belong on one thread.
 */
#include "app/core/open_queue.h"

#include <utility>

namespace qv::app {

void OpenQueue::Open(const std::string& path, const Loader& load, const ErrorSink& onError) {
    if (loading_) {
        pending_ = path;
        return;
    }
    Drain(path, load, onError);
}

void OpenQueue::RunPending(const Loader& load, const ErrorSink& onError) {
    if (loading_ || !pending_) return;
    std::string path = std::exchange(pending_, std::nullopt).value();
    Drain(std::move(path), load, onError);
}

void OpenQueue::Drain(std::string path, const Loader& load, const ErrorSink& onError) {
    loading_ = true;
    std::optional<std::string> current = std::move(path);
    // A remembered close stops the loop before another load starts.
    while (current && !closeRequested_) {
        Outcome outcome = Outcome::Done;
        try {
            outcome = load(*current);
        } catch (const std::exception& e) {
            if (onError) onError(e);
        }
        if (outcome == Outcome::ViewBusy) {
            // Leaving the loop here avoids retrying a busy view at once without end.
            if (!pending_) pending_ = *current;
            break;
        }
        current = std::exchange(pending_, std::nullopt);
    }
    loading_ = false;
}

bool OpenQueue::RequestClose() noexcept {
    if (!loading_) return true;
    closeRequested_ = true;
    return false;
}

bool OpenQueue::TakeCloseRequest() noexcept {
    if (loading_ || !closeRequested_) return false;
    closeRequested_ = false;
    return true;
}

}  // namespace qv::app
