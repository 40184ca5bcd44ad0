// The application object: title, main form, the message loop and "process pending
// messages". The user-interface thread is the only thread; long work calls
// ProcessMessages() at fixed points, and whatever arrives there runs re-entrantly.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace qv::win {

class Form;

class Application {
public:
    static Application& Instance();

    // Common controls and the rich-edit library; call once before the first window.
    void Initialize();
    void SetTitle(std::string title);
    const std::string& Title() const noexcept { return title_; }

    // Closing the main form ends the message loop.
    void SetMainForm(Form* form) noexcept { mainForm_ = form; }
    Form* MainForm() const noexcept { return mainForm_; }

    // Runs the message loop until Terminate() or the main form closes.
    void Run();
    // Runs every message already waiting, then returns.
    void ProcessMessages();
    // Waits for one message and runs it (modal loops).
    void HandleOneMessage();
    void Terminate();
    bool Terminated() const noexcept { return terminated_; }

    // Modeless dialogs (the find dialog) and forms shown modally get their dialog keyboard
    // handling (Tab, Enter, Escape, mnemonics) in the loop.
    void AddModelessDialog(HWND dialog);
    void RemoveModelessDialog(HWND dialog);

private:
    Application() = default;
    void Dispatch(MSG& msg);
    bool PreviewKey(MSG& msg);

    std::string title_;
    Form* mainForm_ = nullptr;
    bool terminated_ = false;
    std::vector<HWND> modeless_;
};

}  // namespace qv::win
