// A top-level window holding one THTMLViewer, with the message pumping the tests and the
// host program need: run what is waiting, or run for a while.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "html/win/viewer.h"
#include "win/application.h"
#include "win/form.h"

namespace qv::html::testing {

class ViewerWindow {
public:
    ViewerWindow(int width, int height) {
        qv::win::Application::Instance().Initialize();
        host.CreateTopLevel("viewer host", 0, 0, width + 40, height + 60);
        viewer = std::make_unique<THTMLViewer>(host.Handle(), 0, 0, width, height);
        ::ShowWindow(host.Handle(), SW_SHOWNORMAL);
        ::UpdateWindow(host.Handle());
        Pump();
    }
    ~ViewerWindow() {
        viewer.reset();
        host.DestroyHandle();
    }

    // Runs every waiting message (paints included), until none is left.
    void Pump() {
        for (int i = 0; i < 50; ++i) {
            MSG msg;
            if (!::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) break;
            qv::win::Application::Instance().ProcessMessages();
        }
    }
    // Runs messages for `ms` milliseconds, timers included.
    void PumpFor(DWORD ms) {
        const DWORD start = ::GetTickCount();
        while (::GetTickCount() - start < ms) {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            qv::win::Application::Instance().ProcessMessages();
        }
    }
    HWND Panel() const { return viewer->PaintPanel().Handle(); }

    qv::win::Form host;
    std::unique_ptr<THTMLViewer> viewer;
};

}  // namespace qv::html::testing
