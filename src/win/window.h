// Window: the one C++ object behind one Win32 window. Each class of ours has a single
// window procedure (ClassProc, or SubclassProc for system controls we wrap) that finds the
// object (in the window's user data for our classes, in a window property for wrapped
// controls, whose user data is not ours to take) and calls its HandleMessage; there are no
// message maps. Notifications that controls send to their parent (WM_COMMAND, WM_NOTIFY, the
// scroll messages of up-down controls) are handed back to the control's own object by the
// first window of ours that receives them, so a control handles its own events.
//
// Ownership: the object owns its window and destroys it with itself; when Windows destroys
// the window first (its parent went away), the object only forgets the handle. A class that
// overrides HandleMessage and owns members its handler touches calls DestroyHandle() first in
// its destructor, so no message reaches a half-destroyed object.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>

namespace qv::win {

class Window {
public:
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    virtual ~Window();

    HWND Handle() const noexcept { return hwnd_; }
    // The object of ours behind `wnd`, or null for windows that are not ours.
    static Window* FromHandle(HWND wnd) noexcept;

    void SetBounds(int x, int y, int width, int height);
    RECT BoundsRect() const;  // in the parent's client coordinates
    RECT ScreenRect() const;
    int Width() const;
    int Height() const;
    int ClientWidth() const;
    int ClientHeight() const;
    void SetVisible(bool visible);
    bool Visible() const;
    void SetEnabled(bool enabled);
    bool Enabled() const;
    void SetText(const std::string& text);
    std::string Text() const;
    void SetFont(HFONT font);
    void SetFocus();
    void Invalidate();
    void Repaint();  // invalidate and paint now
    int ControlId() const;
    void DestroyHandle() noexcept;

protected:
    Window() = default;

    // A window of a class of ours; the class is registered on first use in this module.
    void CreateOwn(const char* className, DWORD style, DWORD exStyle, HWND parent, const std::string& text, int x,
                   int y, int width, int height, int id = 0, UINT classStyle = CS_DBLCLKS,
                   HBRUSH background = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), HMENU menu = nullptr);
    // A system control (EDIT, BUTTON, a common control) wrapped by this object.
    void CreateControl(const char* systemClass, DWORD style, DWORD exStyle, HWND parent, const std::string& text,
                       int x, int y, int width, int height, int id = 0);

    // Every message of this window. The default forwards notifications to their controls
    // and then runs the class's default processing.
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT DefaultHandling(UINT message, WPARAM wParam, LPARAM lParam);

    // Notifications this control sent to its parent, handed back. Return true when handled.
    virtual bool OnCommandNotify(WORD code, WORD id) { return false; }
    virtual bool OnNotify(NMHDR& header, LRESULT& result) { return false; }
    virtual bool OnScrollNotify(UINT message, WORD code, short position) { return false; }

private:
    static LRESULT CALLBACK ClassProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK SubclassProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT Dispatch(Window* self, UINT message, WPARAM wParam, LPARAM lParam);
    bool ReflectToControl(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    HWND hwnd_ = nullptr;
    WNDPROC original_ = nullptr;  // the system class's procedure, for wrapped controls
    bool tearingDown_ = false;
};

// The controls' font: the system's GUI font at 8 points of the screen's resolution. The
// stock font is made for 96 pixels per inch and keeps that size on a finer screen, where the
// program's bars and dialogs grow; the font grows with them. Owned for the process's life.
HFONT ControlFont();

}  // namespace qv::win
