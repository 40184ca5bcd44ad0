#include "app/slide_show_band.h"

#include <utility>

#include "app/control_ids.h"
#include "base/stream.h"

namespace qv::app {

namespace {

bool SlideExists(const std::string& path) { return qv::FileExists(path); }

}  // namespace

SlideShowBand::SlideShowBand(qv::win::CoolBar& coolBar, int band, Host host)
    : coolBar_(coolBar), band_(band), host_(std::move(host)) {
    // The box reads "1" but the first show steps every three seconds until it is edited.
    Timer1.SetInterval(3000);
    Timer1.OnTimer = [this] { Tick(); };
}

void SlideShowBand::EnsureBand() {
    using namespace qv::win;
    if (ToolBar2) return;
    ToolBar2 = std::make_unique<ToolBar>(coolBar_.Handle(), ids::ToolBar2);
    ToolBar2->AddButton(ids::btnSlideLeft, STD_UNDO, "Left 1 slide", [this] { LeftClick(); });
    ToolBar2->AddButton(ids::btnSlideRight, STD_REDOW, "Right 1 slide", [this] { RightClick(); });
    ToolBar2->AddButton(ids::btnSlideShowStop, STD_DELETE, "Stop/Start Slideshow", [this] { StopStartClick(); });
    int x = ToolBar2->AddPlaceholder(58);
    SlideshowTime = std::make_unique<Edit>(ToolBar2->Handle(), "1", x + 2, 1, 36, 21, ids::SlideshowTime);
    upDown_ = std::make_unique<UpDown>(ToolBar2->Handle(), *SlideshowTime, static_cast<int>(kMinSlideSeconds),
                                       static_cast<int>(kMaxSlideSeconds), 1);
    SlideshowTime->OnChange = [this] { IntervalChange(); };
    x = ToolBar2->AddPlaceholder(36);
    CurSlide = std::make_unique<Edit>(ToolBar2->Handle(), "0", x + 2, 1, 30, 21, ids::CurSlide, Edit::ReadOnly);
    x = ToolBar2->AddPlaceholder(70);
    ofLabel_ = std::make_unique<Label>(ToolBar2->Handle(), " of  ", x + 2, 4, 24, 16);
    CntSlides = std::make_unique<Label>(ToolBar2->Handle(), "0", x + 28, 4, 40, 16, ids::CntSlides);
    coolBar_.SetBandChild(band_, *ToolBar2);
}

void SlideShowBand::ShowControls() {
    bool on = show_.Count() > 1;
    if (on) EnsureBand();
    if (ToolBar2)
        for (int id : {ids::btnSlideLeft, ids::btnSlideRight, ids::btnSlideShowStop})
            ToolBar2->SetButtonEnabled(id, on);
    coolBar_.SetBandVisible(band_, on);
}

void SlideShowBand::ShowCounters() {
    if (!ToolBar2) return;
    CurSlide->SetText(std::to_string(show_.Counter()));
    CntSlides->SetText(std::to_string(show_.Count()));
}

void SlideShowBand::SetTimer(bool on) { Timer1.SetEnabled(on); }

void SlideShowBand::Replace(std::vector<std::string> files) {
    SetTimer(false);
    show_.Replace(std::move(files));
    ShowControls();
    ShowCounters();
}

void SlideShowBand::Clear() {
    Replace({});
    Stop();
}

void SlideShowBand::Start() {
    show_.Start();
    // A tick in progress starts the timer again itself when it ends.
    SetTimer(show_.Running() && !ticking_);
    host_.runningChanged();
}

void SlideShowBand::Stop() {
    show_.Stop();
    SetTimer(false);
    host_.runningChanged();
}

// The tick lets messages run twice, and a drop or a button may act in either pause; so the
// step is asked for after the first pause, and the timer comes back only if the show still
// runs after the second. The next step comes one full interval after the file was opened.
void SlideShowBand::Tick() {
    if (ticking_) return;
    ticking_ = true;
    SetTimer(false);
    host_.processMessages();
    bool wasRunning = show_.Running();
    std::optional<SlideShow::Step> step = show_.Tick(SlideExists);
    if (step) {
        Load(step);
        host_.processMessages();
    } else if (wasRunning && !show_.Running()) {
        host_.runningChanged();  // every file has vanished: the show ended
    }
    ShowCounters();
    ticking_ = false;
    if (show_.Running()) SetTimer(true);
}

void SlideShowBand::Load(const std::optional<SlideShow::Step>& step) {
    if (!step) return;
    host_.loadFile(step->path);
    // After the load, whatever ran meanwhile: the counter names the slide now on screen.
    ShowCounters();
}

void SlideShowBand::LeftClick() {
    if (show_.Count() == 0) return;
    std::optional<SlideShow::Step> step = show_.Left(SlideExists);
    Stop();
    Load(step);
    ShowCounters();
}

void SlideShowBand::RightClick() {
    if (show_.Count() == 0) return;
    std::optional<SlideShow::Step> step = show_.Right(SlideExists);
    Stop();
    Load(step);
    ShowCounters();
}

void SlideShowBand::StopStartClick() {
    if (show_.Running()) Stop();
    else Start();
}

// Text that is no interval (empty, 0, letters, past an hour) keeps the interval there is:
// the box is often half-typed, so it is no error worth a message.
void SlideShowBand::IntervalChange() {
    std::optional<unsigned> seconds = ParseSlideSeconds(SlideshowTime->Text());
    if (!seconds) return;
    bool wasEnabled = Timer1.Enabled();
    SetTimer(false);
    Timer1.SetInterval(*seconds * 1000);
    SetTimer(wasEnabled);
}

}  // namespace qv::app
