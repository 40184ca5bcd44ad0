// Owning and borrowed Win32 handles. Owned<H, Free> frees its handle once, on scope
// exit; it moves but never copies (two copies would mean two frees). A borrowed handle
// is just the raw H and is never freed by whoever holds it. Construction from a raw handle
// is explicit: taking ownership is always visible at the call site.
#pragma once

#include <windows.h>

#include <utility>

namespace qv::win {

template <class H, auto Free>
class Owned {
public:
    Owned() = default;
    explicit Owned(H h) noexcept : h_(h) {}
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    Owned(Owned&& o) noexcept : h_(std::exchange(o.h_, Null)) {}
    Owned& operator=(Owned&& o) noexcept {
        if (this != &o) reset(std::exchange(o.h_, Null));
        return *this;
    }
    ~Owned() { reset(); }

    H get() const noexcept { return h_; }
    explicit operator bool() const noexcept { return h_ != Null; }
    [[nodiscard]] H release() noexcept { return std::exchange(h_, Null); }
    void reset(H h = Null) noexcept {
        H old = std::exchange(h_, h);
        if (old != Null) Free(old);
    }

private:
    static constexpr H Null = H{};
    H h_ = Null;
};

using OwnedFont = Owned<HFONT, &::DeleteObject>;
using OwnedBitmap = Owned<HBITMAP, &::DeleteObject>;
using OwnedBrush = Owned<HBRUSH, &::DeleteObject>;
using OwnedPen = Owned<HPEN, &::DeleteObject>;
using OwnedRegion = Owned<HRGN, &::DeleteObject>;
using OwnedPalette = Owned<HPALETTE, &::DeleteObject>;
using OwnedMetafile = Owned<HENHMETAFILE, &::DeleteEnhMetaFile>;
using OwnedIcon = Owned<HICON, &::DestroyIcon>;
using OwnedCursor = Owned<HCURSOR, &::DestroyCursor>;
using OwnedMemoryDC = Owned<HDC, &::DeleteDC>;  // CreateCompatibleDC / CreateDC / CreateIC
using OwnedKey = Owned<HKEY, &::RegCloseKey>;
using OwnedModule = Owned<HMODULE, &::FreeLibrary>;
using OwnedHandle = Owned<HANDLE, &::CloseHandle>;  // process, thread, event, file: null means none
using OwnedGlobal = Owned<HGLOBAL, &::GlobalFree>;  // GlobalAlloc, and what the common dialogs hand back

// CreateFile answers INVALID_HANDLE_VALUE, not null, for failure; this keeps "none" null.
inline OwnedHandle OwnFileHandle(HANDLE h) noexcept { return OwnedHandle(h == INVALID_HANDLE_VALUE ? nullptr : h); }

// Selects an object into a DC and puts the previous one back on scope exit.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ obj) noexcept : dc_(dc), old_(::SelectObject(dc, obj)) {}
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;
    ~SelectedObject() {
        if (old_) ::SelectObject(dc_, old_);
    }

private:
    HDC dc_;
    HGDIOBJ old_;
};

// Which part of a window a WindowDC draws on: the client area (GetDC) or the whole window
// with its frame and scroll bars (GetWindowDC). Both are given back with ReleaseDC.
enum class WindowArea { Client, Whole };

// GetDC (or GetWindowDC) / ReleaseDC for a window, remembering the window, or the screen
// when the window is null.
class WindowDC {
public:
    explicit WindowDC(HWND wnd, WindowArea area = WindowArea::Client) noexcept
        : wnd_(wnd), dc_(area == WindowArea::Whole ? ::GetWindowDC(wnd) : ::GetDC(wnd)) {}
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    ~WindowDC() {
        if (dc_) ::ReleaseDC(wnd_, dc_);
    }
    HDC get() const noexcept { return dc_; }

private:
    HWND wnd_;
    HDC dc_;
};

// BeginPaint / EndPaint for one WM_PAINT: the window's invalid region is validated when the
// scope ends, whatever the painting did. EndPaint is called even when BeginPaint gave no DC,
// as the pair requires.
class PaintDC {
public:
    explicit PaintDC(HWND wnd) noexcept : wnd_(wnd), dc_(::BeginPaint(wnd, &ps_)) {}
    PaintDC(const PaintDC&) = delete;
    PaintDC& operator=(const PaintDC&) = delete;
    ~PaintDC() { ::EndPaint(wnd_, &ps_); }
    HDC get() const noexcept { return dc_; }
    // The part of the client area that needs painting (PAINTSTRUCT::rcPaint).
    const RECT& updateRect() const noexcept { return ps_.rcPaint; }

private:
    HWND wnd_;
    PAINTSTRUCT ps_{};  // before dc_: BeginPaint fills it
    HDC dc_;
};

// SaveDC / RestoreDC.
class SavedDC {
public:
    explicit SavedDC(HDC dc) noexcept : dc_(dc), id_(::SaveDC(dc)) {}
    SavedDC(const SavedDC&) = delete;
    SavedDC& operator=(const SavedDC&) = delete;
    ~SavedDC() {
        if (id_) ::RestoreDC(dc_, id_);
    }

private:
    HDC dc_;
    int id_;
};

}  // namespace qv::win
