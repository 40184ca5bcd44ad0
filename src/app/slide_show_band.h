// The slide show's band on the main window's band bar: its tool bar with the Left, Right
// and stop/start buttons, the interval box, the counters, and the slide timer. The stepping
// itself is SlideShow (app/core); this is its wiring to windows and the timer.
//
// Owns: the band's tool bar and controls (made the first time the band shows: a hidden
// band costs start-up nothing) and the timer. Borrows the band bar, which outlives it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/slide_show.h"
#include "win/bars.h"
#include "win/controls.h"

namespace qv::app {

class SlideShowBand {
public:
    // What the band needs of the main window.
    struct Host {
        std::function<void(const std::string& path)> loadFile;  // LoadTheFile; may let messages run
        std::function<void()> processMessages;
        std::function<void()> runningChanged;  // the show started or stopped: printing follows
    };

    SlideShowBand(qv::win::CoolBar& coolBar, int band, Host host);
    SlideShowBand(const SlideShowBand&) = delete;
    SlideShowBand& operator=(const SlideShowBand&) = delete;

    // A drop of several files: they become the list, the counters start over and the show
    // runs from the first file on the next tick.
    void Replace(std::vector<std::string> files);
    // A drop of one file: the list is emptied and the show ends.
    void Clear();

    void Start();
    void Stop();
    bool Running() const noexcept { return show_.Running(); }

    // The band and its buttons show exactly while the list holds more than one file.
    void ShowControls();

private:
    void EnsureBand();
    void Tick();
    void LeftClick();
    void RightClick();
    void StopStartClick();
    void IntervalChange();
    void Load(const std::optional<SlideShow::Step>& step);
    void ShowCounters();
    void SetTimer(bool on);

    qv::win::CoolBar& coolBar_;
    int band_;
    Host host_;
    SlideShow show_;
    qv::win::Timer Timer1;
    bool ticking_ = false;
    std::unique_ptr<qv::win::ToolBar> ToolBar2;
    std::unique_ptr<qv::win::Edit> SlideshowTime, CurSlide;
    std::unique_ptr<qv::win::UpDown> upDown_;
    std::unique_ptr<qv::win::Label> ofLabel_, CntSlides;
};

}  // namespace qv::app
