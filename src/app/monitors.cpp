#include "app/monitors.h"

#include <windows.h>

#include "app/core/window_placement.h"
#include "win/error_box.h"
#include "win/handle.h"

namespace qv::app {

namespace {

BOOL CALLBACK CollectWorkArea(HMONITOR monitor, HDC, LPRECT, LPARAM param) {
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    bool ok = qv::win::Guarded([&] {
        if (!::GetMonitorInfoA(monitor, &mi)) return;
        auto& out = *reinterpret_cast<WorkAreas*>(param);
        if (mi.dwFlags & MONITORINFOF_PRIMARY) out.primary = out.areas.size();
        out.areas.push_back({mi.rcWork.left, mi.rcWork.top, mi.rcWork.right, mi.rcWork.bottom});
    });
    return ok ? TRUE : FALSE;
}

}  // namespace

int ScreenDpi() {
    static const int dpi = [] {
        qv::win::WindowDC screen(nullptr);
        return screen.get() ? ::GetDeviceCaps(screen.get(), LOGPIXELSY) : kDesignDpi;
    }();
    return dpi;
}

int Scaled(int designed) { return ScaleFrom96(designed, ScreenDpi()); }

WorkAreas MonitorWorkAreas() {
    WorkAreas out;
    ::EnumDisplayMonitors(nullptr, nullptr, &CollectWorkArea, reinterpret_cast<LPARAM>(&out));
    return out;
}

}  // namespace qv::app
