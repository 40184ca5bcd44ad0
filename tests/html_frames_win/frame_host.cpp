// The frame viewer host: timings and object counts of frame sets under Wine.
//   frame_host load FILE          four single loads of FILE in a plain viewer the size of one
//                                 frame of a 2x2 set, then a 2x2 set of FILE in the frame
//                                 viewer, each from load to first paint
//   frame_host steps FILE         two 2x2 sets of FILE opened in turn, then Back and Forward
//                                 between them, each step to first paint beside the load of
//                                 the set it shows
//   frame_host objects N [H]      N navigations between two small frame sets with a set
//                                 history of H (default 5): windows, GDI and USER objects
//                                 after the first, after the history is full and after the
//                                 last; then N Back and Forward steps
//   frame_host create N           N empty viewers the size of one frame of a 2x2 set, each
//                                 timed from creation to its first paint, with the windows
//                                 each brings
// Prints "name=value" lines; times in milliseconds (QueryPerformanceCounter).
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "base/stream.h"
#include "base/text.h"
#include "html/win/frame_viewer.h"
#include "win/application.h"
#include "win/form.h"

namespace {

using qv::html::TFrameViewer;
using qv::html::THTMLViewer;

constexpr int kWidth = 800, kHeight = 600;

double Now() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER c;
    ::QueryPerformanceCounter(&c);
    return 1000.0 * static_cast<double>(c.QuadPart) / static_cast<double>(frequency.QuadPart);
}

void Pump() {
    for (int i = 0; i < 200; ++i) {
        MSG msg;
        if (!::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) break;
        qv::win::Application::Instance().ProcessMessages();
    }
}

// Paints whatever is waiting under `w`, children included: the first paint of what loaded.
void PaintNow(HWND w) { ::RedrawWindow(w, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN); }

BOOL CALLBACK CountChild(HWND, LPARAM count) {
    ++*reinterpret_cast<long*>(count);
    return TRUE;
}

// A top-level window of the thread and every window under it.
BOOL CALLBACK CountWindow(HWND w, LPARAM count) {
    ++*reinterpret_cast<long*>(count);
    ::EnumChildWindows(w, &CountChild, count);
    return TRUE;
}

// Wine answers GetGuiResources with 0 (not implemented), so its GDI objects are counted by
// probing its handle table: a handle whose high word is 0 names a slot whatever its
// generation, and GetObjectType answers 0 for a free one.
long ProbedGdiObjects() {
    long n = 0;
    for (std::uintptr_t slot = 1; slot < 0x10000; ++slot)
        if (::GetObjectType(reinterpret_cast<HGDIOBJ>(slot << 2)) != 0) ++n;
    return n;
}

struct Objects {
    long windows = 0;
    long gdiProbed = 0;
    DWORD gdi = 0, user = 0;
};

Objects Count() {
    Objects o;
    ::EnumThreadWindows(::GetCurrentThreadId(), &CountWindow, reinterpret_cast<LPARAM>(&o.windows));
    o.gdiProbed = ProbedGdiObjects();
    o.gdi = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
    o.user = ::GetGuiResources(::GetCurrentProcess(), GR_USEROBJECTS);
    return o;
}

void Print(const char* label, const Objects& o) {
    std::printf("%s windows=%ld gdi_probed=%ld gdi=%lu user=%lu\n", label, o.windows, o.gdiProbed, o.gdi, o.user);
}

// A 2x2 frame set of `file`, written beside it under `name`.
std::string QuadSet(const std::string& file, const std::string& name) {
    const std::string folder = qv::ExtractFilePath(file);
    const std::string src = "\"" + file + "\"";
    std::string row = "<frameset cols=\"*,*\"><frame src=" + src + "><frame src=" + src + "></frameset>";
    const std::string path = folder + name;
    qv::WriteFileBytes(path, "<frameset rows=\"*,*\">" + row + row + "</frameset>");
    return path;
}

struct Host {
    Host() {
        qv::win::Application::Instance().Initialize();
        form.CreateTopLevel("frame host", 0, 0, kWidth + 40, kHeight + 60);
        ::ShowWindow(form.Handle(), SW_SHOWNORMAL);
        ::UpdateWindow(form.Handle());
        Pump();
    }
    ~Host() {
        viewer.reset();
        form.DestroyHandle();
    }
    void MakeViewer(int historyMaxCount) {
        viewer = std::make_unique<TFrameViewer>(form.Handle(), 0, 0, kWidth, kHeight);
        viewer->SetHistoryMaxCount(historyMaxCount);
        Pump();
    }
    // One step (an open, Back or Forward) to the first paint of what it shows.
    template <class Step>
    double Timed(Step&& step) {
        const double t0 = Now();
        step();
        PaintNow(viewer->Handle());
        const double t = Now() - t0;
        Pump();
        return t;
    }
    qv::win::Form form;
    std::unique_ptr<TFrameViewer> viewer;
};

// One load of `file` into `viewer` to its first paint (its bars and border included, as
// the frame set's first paint includes them).
double SingleLoad(THTMLViewer& viewer, const std::string& file) {
    const double t0 = Now();
    viewer.LoadHTMLFile(file);
    PaintNow(viewer.Handle());
    return Now() - t0;
}

int Load(const std::string& file) {
    Host host;
    // One frame of the 2x2 set: the set's outer bevel and each frame's bevel taken off.
    const int w = (kWidth - 4) / 2 - 4, h = (kHeight - 4) / 2 - 4;
    {
        // Warms what the first load of a process pays once (fonts, code pages), so neither
        // side of the comparison carries it.
        THTMLViewer warm(host.form.Handle(), 0, 0, w, h);
        SingleLoad(warm, file);
    }
    double sum = 0, sumMade = 0;
    for (int i = 0; i < 4; ++i) {
        THTMLViewer single(host.form.Handle(), 0, 0, w, h);
        Pump();
        const double t = SingleLoad(single, file);
        std::printf("single_%d_ms=%.1f\n", i + 1, t);
        sum += t;
    }
    for (int i = 0; i < 4; ++i) {
        // The same with the viewer's own creation counted, as a frame set makes its viewers.
        const double t0 = Now();
        THTMLViewer single(host.form.Handle(), 0, 0, w, h);
        SingleLoad(single, file);
        sumMade += Now() - t0;
        Pump();
    }
    host.MakeViewer(5);
    const std::string set = QuadSet(file, "qv_frame_host_a.htm");
    double opened = 0;
    const double t = host.Timed([&] {
        const double t0 = Now();
        host.viewer->OpenFile(set);
        opened = Now() - t0;
    });
    std::printf("single_sum_ms=%.1f single_sum_with_viewer_creation_ms=%.1f\n", sum, sumMade);
    std::printf("frame_set_ms=%.1f (open %.1f, paint %.1f) ratio=%.2f ratio_with_creation=%.2f viewers=%d\n", t,
                opened, t - opened, t / sum, t / sumMade, host.viewer->CurFrameSet().ViewerCount());
    return 0;
}

int Steps(const std::string& file) {
    Host host;
    host.MakeViewer(5);
    const std::string a = QuadSet(file, "qv_frame_host_a.htm"), b = QuadSet(file, "qv_frame_host_b.htm");
    const double loadA = host.Timed([&] { host.viewer->OpenFile(a); });
    const double loadB = host.Timed([&] { host.viewer->OpenFile(b); });
    std::printf("load_a_ms=%.1f load_b_ms=%.1f\n", loadA, loadB);
    for (int rep = 1; rep <= 3; ++rep) {
        const double back = host.Timed([&] { host.viewer->StepBack(); });
        const double forward = host.Timed([&] { host.viewer->StepForward(); });
        std::printf("back_%d_ms=%.1f (a: %.2f of its load) forward_%d_ms=%.1f (b: %.2f of its load)\n", rep, back,
                    back / loadA, rep, forward, forward / loadB);
    }
    return 0;
}

int Create(int count) {
    Host host;
    const int w = (kWidth - 4) / 2 - 4, h = (kHeight - 4) / 2 - 4;
    { THTMLViewer warm(host.form.Handle(), 0, 0, w, h); }
    Pump();
    double made = 0, painted = 0;
    long windows = 0;
    count = std::max(1, count);
    for (int i = 0; i < count; ++i) {
        const long before = Count().windows;
        const double t0 = Now();
        auto v = std::make_unique<THTMLViewer>(host.form.Handle(), 0, 0, w, h);
        const double t1 = Now();
        PaintNow(v->Handle());
        const double t2 = Now();
        made += t1 - t0;
        painted += t2 - t1;
        windows += Count().windows - before;
        v.reset();
        Pump();
    }
    std::printf("viewers=%d create_ms=%.2f first_paint_ms=%.2f windows_each=%.1f\n", count, made / count,
                painted / count, static_cast<double>(windows) / count);
    return 0;
}

int ObjectCounts(int navigations, int historyMaxCount) {
    Host host;
    host.MakeViewer(historyMaxCount);
    std::printf("history_max_count=%d navigations=%d\n", historyMaxCount, navigations);
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    const std::string page = std::string(temp) + "qv_frame_host_page.htm";
    qv::WriteFileBytes(page, "<title>page</title><p>A small page with <a href=x.htm>a link</a> and some text.");
    const std::string a = QuadSet(page, "qv_frame_host_small_a.htm"), b = QuadSet(page, "qv_frame_host_small_b.htm");
    Objects first, full;
    for (int i = 1; i <= navigations; ++i) {
        host.viewer->OpenFile(i % 2 ? a : b);
        PaintNow(host.viewer->Handle());
        Pump();
        if (i == 1) first = Count();
        if (i == 6) full = Count();  // five sets parked behind the shown one
    }
    Print("after_first_open", first);
    Print("after_history_full", full);
    Print("after_last_open", Count());
    const Objects beforeSteps = Count();
    for (int i = 0; i < navigations; ++i) {
        if (i % 2) host.viewer->StepForward();
        else host.viewer->StepBack();
        PaintNow(host.viewer->Handle());
        Pump();
    }
    Print("before_steps", beforeSteps);
    Print("after_steps", Count());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: frame_host load FILE | steps FILE | objects N [HISTORY] | create N\n");
        return 2;
    }
    try {
        if (std::strcmp(argv[1], "load") == 0) return Load(argv[2]);
        if (std::strcmp(argv[1], "steps") == 0) return Steps(argv[2]);
        if (std::strcmp(argv[1], "create") == 0) return Create(std::atoi(argv[2]));
        if (std::strcmp(argv[1], "objects") == 0)
            return ObjectCounts(std::atoi(argv[2]), argc > 3 ? std::atoi(argv[3]) : 5);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "frame_host: %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "frame_host: unknown mode %s\n", argv[1]);
    return 2;
}
