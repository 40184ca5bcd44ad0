// The slide show's position in its list of dropped files, without any window: the main
// window asks it which file a timer tick or a slide button shows, and shows its counter.
//
// It tracks the slide on screen, not the next one to show, so Left always means the slide
// before the one the user sees and Right the one after it, both wrapping, and the counter
// never names a slide that is not shown. Files can vanish while the show runs (the loads
// let other programs and the user act in between): a step passes over names that no
// longer exist, and a show with none left stops after one full round of looking.
//
// The main window lets messages run while a step loads its file, so a drop or a button
// may change this state between two calls; every call therefore works from the list as it
// is now and keeps the shown index inside it.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv::app {

class SlideShow {
public:
    using Exists = std::function<bool(const std::string& path)>;

    // A step's answer: the slide to load now.
    struct Step {
        std::size_t index;
        std::string path;
    };

    // A new drop: the list is replaced and nothing is shown yet, so the first tick shows the
    // first file. Whether the show runs is the caller's choice (Start).
    void Replace(std::vector<std::string> files);

    void Start() noexcept { running_ = !files_.empty(); }
    void Stop() noexcept { running_ = false; }

    // The timer: while the show runs and holds more than one file, the first existing file
    // after the one on screen (the first file before any). When a full round finds none, the
    // show stops and nothing is answered.
    std::optional<Step> Tick(const Exists& exists);

    // The slide buttons stop the show and step one existing file back or on from the one on
    // screen (from before the first: Left gives the last, Right the first).
    std::optional<Step> Left(const Exists& exists);
    std::optional<Step> Right(const Exists& exists);

    // The stop/start button: starts a stopped show with files, stops anything else. A
    // restarted show goes on after the slide on screen.
    void ToggleRunning() noexcept;

    bool Running() const noexcept { return running_; }
    std::size_t Count() const noexcept { return files_.size(); }
    const std::vector<std::string>& Files() const noexcept { return files_; }

    // The counter's number: the slide on screen counted from 1, 0 before any.
    std::size_t Counter() const noexcept;

private:
    enum class Direction { Back, On };
    std::optional<Step> Move(Direction direction, const Exists& exists);
    void Clamp() noexcept;

    std::vector<std::string> files_;
    std::optional<std::size_t> shown_;
    bool running_ = false;
};

// The interval box's text as seconds between slides: a whole number from 1 to 3600, blanks
// around it and thousands separators (the up-down control writes "1,000") allowed; nullopt
// for anything else, so the caller keeps the interval it has.
std::optional<unsigned> ParseSlideSeconds(std::string_view text);

constexpr unsigned kMinSlideSeconds = 1;
constexpr unsigned kMaxSlideSeconds = 3600;

}  // namespace qv::app
