// The viewer host: one THTMLViewer in a window, loading a file and reporting times.
//   viewer_host FILE [html|text] [repaints N] [wheel N] [mark WORD] [scroll-through]
// prints "load_ms=.. first_paint_ms=.. ready_ms=.. layout_ms=.. doc_height=.." (ready: what the
// first paint posted is done, the form controls' windows made) and, when asked, the
// median time of one page-down repaint over N page-downs ("page_down_median_ms=.."),
// of one wheel notch down over N notches ("wheel_notch_median_ms=..") and of marking every
// match of WORD with the panel's repaint ("mark_ms=.. matches=..");
// with scroll-through, the windows under the viewer's panel (the form controls' widgets)
// after the first paint, at most and at the end of paging down through the whole document
// ("windows_first=.. windows_most=.. windows_end=.. page_downs=.. scroll_through_ms=..");
// last, the heap the loaded document holds ("model_heap_bytes=.. x_input=..").
#include <windows.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "viewer_window.h"

namespace {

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

// Bytes the C runtime's heap, where the program's operator new allocates, holds for blocks
// in use, each block's own overhead included: the document's share is the difference
// across a load.
long long HeapInUse() {
    const HANDLE heap = reinterpret_cast<HANDLE>(_get_heap_handle());
    if (!heap || !::HeapLock(heap)) return -1;
    PROCESS_HEAP_ENTRY entry{};
    long long used = 0;
    while (::HeapWalk(heap, &entry))
        if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) used += static_cast<long long>(entry.cbData) + entry.cbOverhead;
    const bool complete = ::GetLastError() == ERROR_NO_MORE_ITEMS;
    ::HeapUnlock(heap);
    return complete ? used : -1;
}

BOOL CALLBACK CountWindow(HWND, LPARAM count) {
    ++*reinterpret_cast<long*>(count);
    return TRUE;
}

// Every window under `parent`, however deep.
long Descendants(HWND parent) {
    long count = 0;
    ::EnumChildWindows(parent, &CountWindow, reinterpret_cast<LPARAM>(&count));
    return count;
}

long long FileSize(const std::string& name) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExA(name.c_str(), GetFileExInfoStandard, &data)) return 0;
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: viewer_host FILE [html|text] [repaints N] [wheel N] [mark WORD] [scroll-through]\n");
        return 2;
    }
    const std::string file = argv[1];
    const bool text = argc > 2 && std::strcmp(argv[2], "text") == 0;
    int repaints = 0, notches = 0;
    std::string mark;
    bool scrollThrough = false;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "scroll-through") == 0) scrollThrough = true;
        else if (i + 1 >= argc) break;
        else if (std::strcmp(argv[i], "repaints") == 0) repaints = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "wheel") == 0) notches = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "mark") == 0) mark = argv[++i];
    }
    try {
        qv::html::testing::ViewerWindow w(800, 600);
        qv::html::THTMLViewer& v = *w.viewer;
        const long long heapBefore = HeapInUse();
        const double t0 = Now();
        if (text) v.LoadPlainFile(file);
        else v.LoadHTMLFile(file);
        const double loaded = Now();
        ::UpdateWindow(w.Panel());
        const double painted = Now();
        // What the first paint posted (the form controls' windows, made after it) is done.
        w.Pump();
        const double ready = Now();
        // The document's layout alone, as a re-layout at the same width measures it.
        const double r0 = Now();
        v.Relayout();
        const double layout = Now() - r0;
        ::UpdateWindow(w.Panel());
        std::printf("load_ms=%.1f first_paint_ms=%.1f ready_ms=%.1f layout_ms=%.1f doc_height=%d sections=%zu\n",
                    loaded - t0, painted - t0, ready - t0, layout, v.DocHeight(), v.SectionList().Count());
        if (repaints > 0) {
            std::vector<double> times;
            for (int i = 0; i < repaints; ++i) {
                const double p0 = Now();
                ::SendMessageA(v.Handle(), WM_KEYDOWN, VK_NEXT, 0);
                ::UpdateWindow(w.Panel());
                times.push_back(Now() - p0);
            }
            std::sort(times.begin(), times.end());
            std::vector<double> still;
            for (int i = 0; i < repaints; ++i) {
                const double p0 = Now();
                ::InvalidateRect(w.Panel(), nullptr, FALSE);
                ::UpdateWindow(w.Panel());
                still.push_back(Now() - p0);
            }
            std::sort(still.begin(), still.end());
            std::printf("page_down_median_ms=%.3f page_down_max_ms=%.3f repaint_in_place_median_ms=%.3f\n",
                        times[times.size() / 2], times.back(), still[still.size() / 2]);
        }
        if (notches > 0) {
            // From the top again, so a short document has room for every notch too.
            v.SetVScrollPosition(0);
            ::UpdateWindow(w.Panel());
            std::vector<double> times;
            for (int i = 0; i < notches; ++i) {
                const double p0 = Now();
                ::SendMessageA(v.Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)),
                               MAKELPARAM(400, 300));
                ::UpdateWindow(w.Panel());
                times.push_back(Now() - p0);
            }
            std::sort(times.begin(), times.end());
            std::printf("wheel_notch_median_ms=%.3f wheel_notch_max_ms=%.3f\n", times[times.size() / 2],
                        times.back());
        }
        if (!mark.empty()) {
            const double m0 = Now();
            const auto marked = v.MarkMatches(mark, false);
            ::UpdateWindow(w.Panel());
            std::printf("mark_ms=%.1f matches=%zu\n", Now() - m0, marked.Count);
        }
        if (scrollThrough) {
            const long first = Descendants(w.Panel());
            long most = first;
            int steps = 0;
            ::SendMessageA(v.Handle(), WM_KEYDOWN, VK_HOME, 0);
            ::UpdateWindow(w.Panel());
            const double s0 = Now();
            for (int previous = -1; v.VScrollPosition() != previous; ++steps) {
                previous = v.VScrollPosition();
                ::SendMessageA(v.Handle(), WM_KEYDOWN, VK_NEXT, 0);
                ::UpdateWindow(w.Panel());
                w.Pump();  // the widgets the paint placed are made after it
                most = std::max(most, Descendants(w.Panel()));
            }
            std::printf("windows_first=%ld windows_most=%ld windows_end=%ld page_downs=%d scroll_through_ms=%.1f\n",
                        first, most, Descendants(w.Panel()), steps, Now() - s0);
        }
        const long long heapAfter = HeapInUse();
        const long long input = FileSize(file);
        if (heapBefore >= 0 && heapAfter >= 0 && input > 0)
            std::printf("model_heap_bytes=%lld x_input=%.2f\n", heapAfter - heapBefore,
                        static_cast<double>(heapAfter - heapBefore) / static_cast<double>(input));
        else std::printf("model_heap_bytes=unknown\n");
        std::fflush(stdout);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "viewer_host: %s\n", e.what());
        return 1;
    }
    return 0;
}
