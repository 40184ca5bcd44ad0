// The splash window shown during start-up and the about box.
#pragma once

#include <memory>

#include "win/controls.h"
#include "win/form.h"
#include "win/picture.h"

namespace qv::app {

class TfrmSplash final : public qv::win::Form {
public:
    TfrmSplash();
    ~TfrmSplash() override;
    void SetProgress(int percent);

private:
    std::unique_ptr<qv::win::ImageControl> picture_, productPicture_;
    std::unique_ptr<qv::win::ProgressBar> progress_;
    std::unique_ptr<qv::win::Label> product_, version_;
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
