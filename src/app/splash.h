// The splash window shown during start-up and the about box.
#pragma once

#include <memory>

#include "win/controls.h"
#include "win/form.h"
#include "win/picture.h"

namespace qv::app {

// The splash lives for a moment of start-up: it draws its pictures, texts and progress
// bar itself, and only its two buttons are windows of their own (every window made
// during start-up is start-up time).
class TfrmSplash final : public qv::win::Form {
public:
    TfrmSplash();
    ~TfrmSplash() override;
    void SetProgress(int percent);
    int Progress() const noexcept { return progress_; }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint(HDC dc) const;

    qv::win::OwnedIcon picture_, productPicture_;
    int progress_ = 0;  // 0..100
    std::unique_ptr<qv::win::Button> ok_, cancel_;
};

class TfrmAbout final : public qv::win::Form {
public:
    explicit TfrmAbout(HWND owner);
    ~TfrmAbout() override;

private:
    std::unique_ptr<qv::win::ImageControl> picture_;
    std::unique_ptr<qv::win::Label> product_, version_, note_;
    std::unique_ptr<qv::win::Button> ok_;
};

// The program's icon at the given size, from its resources.
qv::win::Picture ProgramIcon(int size);

}  // namespace qv::app
