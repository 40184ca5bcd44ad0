// The media player: a bar with Play, Pause and Stop over one MCI device, showing the
// device's mode and position, with video drawn into a display window of the caller's.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "win/controls.h"
#include "win/window.h"

namespace qv::win {

class MediaPlayer : public Window {
public:
    MediaPlayer(HWND parent, int x, int y, int width, int height, int id = 0);
    ~MediaPlayer() override;

    void SetFileName(const std::string& path) { fileName_ = path; }
    const std::string& FileName() const noexcept { return fileName_; }
    void SetDisplay(HWND display) noexcept { display_ = display; }

    // Each raises qv::Exception with the device's own error text.
    void Open();
    void Play();
    void Pause();
    void Stop();
    void Close() noexcept;

    bool IsOpen() const noexcept { return open_; }
    // "playing", "stopped", "paused", ... as the device reports it; empty when closed.
    std::string Mode() const;
    long Length() const;    // milliseconds
    long Position() const;  // milliseconds
    // What the bar shows: "Stopped  500 / 500 ms".
    std::string StateText() const;

    // Playback ran to its end.
    std::function<void()> OnPlayEnd;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    std::string Send(const std::string& command, bool raise = true) const;
    void ShowState();

    std::string fileName_;
    std::string alias_;
    HWND display_ = nullptr;
    bool open_ = false;
    std::unique_ptr<Button> play_, pause_, stop_;
    std::unique_ptr<Label> state_;
    Timer refresh_;
};

}  // namespace qv::win
