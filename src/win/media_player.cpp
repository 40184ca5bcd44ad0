/*
 * Drives one MCI device with text commands addressed to a per-object alias, behind a bar of three
 * buttons and a label. The buttons call Play, Pause and Stop, which go through Send to the device
 * and then rewrite the label. open_ gates them all: until Open has succeeded they return without
 * doing anything, and Close clears it again. While the device is open a timer also refreshes the
 * label, and a notify message from MCI reports the end of playback.
 */
#include "win/media_player.h"

#include <mmsystem.h>

#include "base/errors.h"
#include "base/text.h"

#include <cstdio>

namespace qv::win {

namespace {
// The first player becomes quorvale_media1 and the next quorvale_media2, so two players in one
// process do not address each other's device.
int NextAlias() {
    static int n = 0;
    return ++n;
}
}  // namespace

MediaPlayer::MediaPlayer(HWND parent, int x, int y, int width, int height, int id)
    : alias_("quorvale_media" + std::to_string(NextAlias())) {
    CreateOwn("QuorvaleMediaPlayer", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, parent, "", x, y, width, height, id);
    play_ = std::make_unique<Button>(Handle(), "Play", 2, 2, 60, 24, 1);
    pause_ = std::make_unique<Button>(Handle(), "Pause", 64, 2, 60, 24, 2);
    stop_ = std::make_unique<Button>(Handle(), "Stop", 126, 2, 60, 24, 3);
    state_ = std::make_unique<Label>(Handle(), "", 194, 7, 300, 18, 4);
    play_->OnClick = [this] { Play(); };
    pause_->OnClick = [this] { Pause(); };
    stop_->OnClick = [this] { Stop(); };
    refresh_.SetInterval(250);
    refresh_.OnTimer = [this] { ShowState(); };
}

MediaPlayer::~MediaPlayer() {
    // Close still writes to the label, so it runs before the window is destroyed.
    Close();
    DestroyHandle();
}

// With `raise` false, a failed command and one without an answer both give an empty string.
// Handle() is the window that receives MM_MCINOTIFY for commands ending in "notify".
std::string MediaPlayer::Send(const std::string& command, bool raise) const {
    char answer[256] = {};
    MCIERROR error = ::mciSendStringA(command.c_str(), answer, sizeof answer, Handle());
    if (error) {
        if (!raise) return {};
        char text[256] = {};
        if (!::mciGetErrorStringA(error, text, sizeof text)) std::snprintf(text, sizeof text, "MCI error %lu", error);
        throw qv::Exception(text);
    }
    return answer;
}

void MediaPlayer::Open() {
    Close();
    if (fileName_.empty()) throw qv::Exception("No media file name given");
    // The quotes keep a path with spaces in one piece. A failure throws here, before open_ is set,
    // so the player stays closed.
    Send("open \"" + fileName_ + "\" alias " + alias_);
    open_ = true;
    // Length and Position rely on this unit.
    Send("set " + alias_ + " time format milliseconds", false);
    if (display_) {
        // Video goes into the display panel; sound devices refuse these, which is fine.
        Send("window " + alias_ + " handle " + std::to_string(reinterpret_cast<UINT_PTR>(display_)), false);
        RECT r{};
        ::GetClientRect(display_, &r);
        // A client rectangle starts at 0, so right and bottom are its width and height: a 320 by
        // 240 panel gives "0 0 320 240".
        Send("put " + alias_ + " destination at 0 0 " + std::to_string(r.right) + " " + std::to_string(r.bottom),
             false);
    }
    refresh_.SetEnabled(true);
    ShowState();
}

void MediaPlayer::Play() {
    if (!open_) return;
    Send("play " + alias_ + " notify");
    ShowState();
}

void MediaPlayer::Pause() {
    if (!open_) return;
    Send("pause " + alias_);
    ShowState();
}

void MediaPlayer::Stop() {
    if (!open_) return;
    Send("stop " + alias_);
    // Stopping alone leaves the position where it was; the seek makes the next Play start from the
    // beginning.
    Send("seek " + alias_ + " to start", false);
    ShowState();
}

void MediaPlayer::Close() noexcept {
    if (!open_) return;
    open_ = false;
    refresh_.SetEnabled(false);
    ::mciSendStringA(("close " + alias_).c_str(), nullptr, 0, nullptr);
    if (state_) state_->SetText("");
}

std::string MediaPlayer::Mode() const { return open_ ? Send("status " + alias_ + " mode", false) : std::string(); }

long MediaPlayer::Length() const {
    if (!open_) return 0;
    // An answer that is not a number, such as the empty one from a failed query, counts as 0.
    return static_cast<long>(qv::TryStrToInt(Send("status " + alias_ + " length", false)).value_or(0));
}

long MediaPlayer::Position() const {
    if (!open_) return 0;
    return static_cast<long>(qv::TryStrToInt(Send("status " + alias_ + " position", false)).value_or(0));
}

std::string MediaPlayer::StateText() const {
    if (!open_) return {};
    std::string mode = Mode();
    if (!mode.empty()) mode[0] = qv::UpperChar(mode[0]);
    return mode + "  " + std::to_string(Position()) + " / " + std::to_string(Length()) + " ms";
}

void MediaPlayer::ShowState() {
    if (state_) state_->SetText(StateText());
}

LRESULT MediaPlayer::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == MM_MCINOTIFY) {
        ShowState();
        // MCI also notifies when playback is aborted or superseded by another command; just the
        // successful code means it ran to its end.
        if (wParam == MCI_NOTIFY_SUCCESSFUL && OnPlayEnd) OnPlayEnd();
        return 0;
    }
    return DefaultHandling(message, wParam, lParam);
}

}  // namespace qv::win
