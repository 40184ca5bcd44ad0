// Forms: top-level windows (the main window, dialogs, the splash) and borderless child
// forms parented on another window's handle (the document views docked into pages).
#pragma once

#include <functional>
#include <string>

#include "win/keyboard.h"
#include "win/window.h"

namespace qv::win {

class MainMenu;

enum class ModalResult { None = 0, Ok = 1, Cancel = 2 };

class Form : public Window {
public:
    Form() = default;
    ~Form() override;

    // A top-level window with a caption; width and height are the outer size, and
    // CW_USEDEFAULT for x and y lets the system choose the position. A menu given here is
    // the window's from its creation: one set later changes the frame, which under Wine
    // costs a round trip to the X server.
    void CreateTopLevel(const std::string& caption, int x, int y, int width, int height,
                        DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, DWORD exStyle = 0, HWND owner = nullptr,
                        const char* className = "QuorvaleForm", MainMenu* menu = nullptr);
    // A borderless child form inside `parent` (a page's window), at (0, 0).
    void CreateChild(HWND parent, int clientWidth, int clientHeight, DWORD extraStyle = 0);

    void SetMenu(MainMenu* menu);
    void SetKeyPreview(bool on) noexcept { keyPreview_ = on; }
    bool KeyPreview() const noexcept { return keyPreview_; }

    // Runs the form modally over its owner, with the dialog keys; returns how it was
    // closed (closing the window counts as Cancel).
    ModalResult ShowModal();
    void SetModalResult(ModalResult r) noexcept { modalResult_ = r; }
    void Close();

    std::function<void()> OnResize;
    std::function<void(bool& canClose)> OnCloseQuery;
    std::function<void(WORD& key, unsigned shift)> OnKeyDown;  // with key preview, before the control

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    MainMenu* menu_ = nullptr;
    bool keyPreview_ = false;
    bool modal_ = false;
    ModalResult modalResult_ = ModalResult::None;
};

}  // namespace qv::win
