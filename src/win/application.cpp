#include "win/application.h"

#include <commctrl.h>

#include <algorithm>

#include "win/error_box.h"
#include "win/form.h"

namespace qv::win {

Application& Application::Instance() {
    static Application app;
    return app;
}

void Application::Initialize() {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_BAR_CLASSES | ICC_COOL_CLASSES | ICC_TAB_CLASSES | ICC_UPDOWN_CLASS |
                                             ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&icc);
}

void Application::SetTitle(std::string title) {
    title_ = std::move(title);
    SetErrorBoxTitle(title_);
}

void Application::Terminate() {
    if (terminated_) return;
    terminated_ = true;
    ::PostQuitMessage(0);
}

void Application::AddModelessDialog(HWND dialog) { modeless_.push_back(dialog); }
void Application::RemoveModelessDialog(HWND dialog) {
    modeless_.erase(std::remove(modeless_.begin(), modeless_.end(), dialog), modeless_.end());
}

// Key preview: a form that asks for it sees key presses meant for any window inside it
// first, and can swallow them by setting the key to 0.
bool Application::PreviewKey(MSG& msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
    for (HWND w = msg.hwnd; w; w = ::GetParent(w)) {
        auto* form = dynamic_cast<Form*>(Window::FromHandle(w));
        if (form && form->KeyPreview() && form->OnKeyDown) {
            WORD key = static_cast<WORD>(msg.wParam);
            const unsigned shift = CurrentShiftState();
            bool ran = Guarded([&] { form->OnKeyDown(key, shift); });
            if (ran && key == 0) return true;
            msg.wParam = key;
        }
    }
    return false;
}

void Application::Dispatch(MSG& msg) {
    // A handler run from here may open a modal form, which adds itself to the list.
    const std::vector<HWND> dialogs = modeless_;
    // A form of ours with key preview that is shown modally sees its keys before its
    // controls and the dialog keys do, as it does when shown modelessly: the dialog
    // manager would hand them straight to the focused control.
    bool previewed = false;
    for (HWND dialog : dialogs) {
        if (!::IsWindow(dialog) || (msg.hwnd != dialog && !::IsChild(dialog, msg.hwnd))) continue;
        auto* form = dynamic_cast<Form*>(Window::FromHandle(dialog));
        if (form && form->KeyPreview()) {
            previewed = true;
            if (PreviewKey(msg)) return;
        }
        break;
    }
    for (HWND dialog : dialogs)
        if (::IsWindow(dialog) && ::IsDialogMessageA(dialog, &msg)) return;
    if (!previewed && PreviewKey(msg)) return;
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
}

void Application::ProcessMessages() {
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            terminated_ = true;
            // Leave it for the outer loop, which ends on it.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        Dispatch(msg);
    }
}

void Application::HandleOneMessage() {
    MSG msg;
    BOOL got = ::GetMessageA(&msg, nullptr, 0, 0);
    // GetMessage gives 0 for WM_QUIT and -1 for an error; only WM_QUIT carries an exit code to
    // pass on.
    if (got == 0 || got == -1) {
        terminated_ = true;
        if (got == 0) ::PostQuitMessage(static_cast<int>(msg.wParam));
        return;
    }
    Dispatch(msg);
}

void Application::Run() {
    MSG msg;
    for (;;) {
        BOOL got = ::GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1) break;
        Dispatch(msg);
    }
    terminated_ = true;
}

}  // namespace qv::win
