#include "app/core/slide_show.h"

#include <utility>

#include "base/text.h"

namespace qv::app {

void SlideShow::Replace(std::vector<std::string> files) {
    files_ = std::move(files);
    shown_.reset();
    if (files_.empty()) running_ = false;
}

void SlideShow::Clamp() noexcept {
    if (shown_ && *shown_ >= files_.size()) shown_.reset();
}

std::size_t SlideShow::Counter() const noexcept { return shown_ && *shown_ < files_.size() ? *shown_ + 1 : 0; }

void SlideShow::ToggleRunning() noexcept {
    if (!running_ && !files_.empty()) running_ = true;
    else running_ = false;
}

std::optional<SlideShow::Step> SlideShow::Tick(const Exists& exists) {
    if (!running_ || files_.size() < 2) return std::nullopt;
    std::optional<Step> step = Move(Direction::On, exists);
    if (!step) running_ = false;
    return step;
}

std::optional<SlideShow::Step> SlideShow::Left(const Exists& exists) {
    running_ = false;
    return Move(Direction::Back, exists);
}

std::optional<SlideShow::Step> SlideShow::Right(const Exists& exists) {
    running_ = false;
    return Move(Direction::On, exists);
}

// Looks at every file at most once, starting next to the one on screen; the slide on
// screen itself comes last, so a list where only it is left shows it again.
std::optional<SlideShow::Step> SlideShow::Move(Direction direction, const Exists& exists) {
    Clamp();
    const std::size_t n = files_.size();
    if (n == 0) return std::nullopt;
    std::size_t at;
    if (shown_) at = direction == Direction::On ? (*shown_ + 1) % n : (*shown_ + n - 1) % n;
    else at = direction == Direction::On ? 0 : n - 1;
    for (std::size_t looked = 0; looked < n; ++looked) {
        if (exists(files_[at])) {
            shown_ = at;
            return Step{at, files_[at]};
        }
        at = direction == Direction::On ? (at + 1) % n : (at + n - 1) % n;
    }
    return std::nullopt;
}

std::optional<unsigned> ParseSlideSeconds(std::string_view text) {
    std::string t = qv::Trim(text);
    if (t.empty() || t.size() > 16) return std::nullopt;
    // Separators are accepted only where grouping puts them: every group after the first
    // holds exactly three digits.
    std::string digits;
    std::size_t group = 0;
    bool grouped = false;
    for (char c : t) {
        if (c >= '0' && c <= '9') {
            digits += c;
            ++group;
        } else if (c == ',' && group > 0 && (!grouped ? group <= 3 : group == 3)) {
            grouped = true;
            group = 0;
        } else {
            return std::nullopt;
        }
    }
    if (grouped && group != 3) return std::nullopt;
    unsigned value = 0;
    for (char c : digits) {
        value = value * 10 + static_cast<unsigned>(c - '0');
        if (value > kMaxSlideSeconds) return std::nullopt;
    }
    if (value < kMinSlideSeconds) return std::nullopt;
    return value;
}

}  // namespace qv::app
