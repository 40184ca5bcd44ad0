// The control host over the viewer's paint panel: form controls as real Win32 controls.
//
// Each widget is a system control (EDIT, BUTTON, LISTBOX, COMBOBOX) made a child of the
// panel when the document first paints its control, and destroyed when the document gives it
// up; a radio button stands on a borderless panel of its own that takes the colour behind it.
// The document, not the host, decides when: so a page of 20,000 inputs keeps only a screen's
// widgets alive, far below the process's 10,000 window handles.
//
// A widget placed by a paint is made after it (the host posts `makeMessage` to the viewer,
// which calls MakePendingWidgets): under Wine each control costs one to two milliseconds to
// make and show, so the paint draws the controls' imitations where they go instead, and a
// page of them paints as fast as its text.
//
// Keys: Enter, Page Up, Page Down, Home and End typed into an edit or a memo go to the
// control first (WidgetEvents); scroll keys are posted to the viewer as key presses. Tab and
// Shift+Tab are posted to the viewer as `tabMessage` (wParam 1 for Shift+Tab), never handled
// inside the widget's own message: walking to the next control may scroll, and the paint
// that follows may destroy the widget that got the key.
//
// Ownership: a control owns its widget, a widget its windows; the host owns the fonts the
// widgets show their text in and must outlive every widget (the viewer declares it before
// its document).
#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "gfx/font.h"
#include "html/host/control_host.h"
#include "win/handle.h"

namespace qv::html {

class WinFormWidget;

class WinControlHost final : public ControlHost {
public:
    // `panel` parents the widgets; `viewer` receives the scroll keys, `tabMessage` and
    // `makeMessage`.
    WinControlHost(HWND panel, HWND viewer, UINT tabMessage, UINT makeMessage);
    WinControlHost(const WinControlHost&) = delete;
    WinControlHost& operator=(const WinControlHost&) = delete;
    ~WinControlHost() override;

    // Null when the system cannot make the window (out of handles): the control then keeps
    // its state without one, and the next paint asks again.
    std::unique_ptr<FormWidget> CreateWidget(const WidgetRequest& request, WidgetEvents& events) override;
    void ScrollKey(WidgetKey key) override;

    std::size_t LiveWidgets() const noexcept { return live_.size(); }
    // Makes the windows of the widgets placed since the last call.
    void MakePendingWidgets();
    // The controls whose widgets are placed but not made yet, with where they go.
    void ForEachPending(const std::function<void(WidgetEvents& control, gfx::Point at)>& visit) const;
    // The control whose widget has the keyboard focus; null when none has.
    WidgetEvents* FocusedControl() const;
    // Gives the widget the keyboard focus; false when it is not one of this host's.
    bool Focus(const FormWidget& widget) const;

private:
    friend class WinFormWidget;
    HFONT FontFor(const gfx::FontDesc& desc);
    void MakeLater();
    void TabPressed(bool backwards) const;
    // A widget that had the focus is going: the viewer takes it, so keys still scroll.
    void KeepFocusFrom(HWND going) const;
    void Gone(WinFormWidget& widget);

    HWND panel_;
    HWND viewer_;
    UINT tabMessage_;
    UINT makeMessage_;
    bool makePosted_ = false;
    int pixelsPerInch_ = 96;
    // A document's widgets use two or three fonts: looked up by description.
    std::vector<std::pair<gfx::FontDesc, qv::win::OwnedFont>> fonts_;
    std::vector<WinFormWidget*> live_;
};

}  // namespace qv::html
