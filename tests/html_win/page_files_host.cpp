// The page files host: one THTMLViewer in a window loads a file and renders it to page
// files on GDI, as the print command does, and reports the times.
//   page_files_host FILE html|text FOLDER
// prints "load_ms=.. render_ms=.. pages=.. input_bytes=.. page_bytes=.. model_heap_bytes=..
// peak_working_set_bytes=..". The page is A4 at the screen's 96 pixels an inch, less the
// print command's portrait margins.
#include <windows.h>
#include <psapi.h>

#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "viewer_window.h"

namespace {

// Milliseconds on the performance counter's own scale, so only the difference between two calls
// means anything. The frequency is read once, on the first call. At 10,000,000 ticks a second,
// 25,000 ticks come out as 2.5.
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

// Sums the C runtime heap's busy blocks with their overhead, or gives -1 when the heap cannot be
// locked. The lock keeps other threads from changing the blocks during the walk.
long long HeapInUse() {
    const HANDLE heap = reinterpret_cast<HANDLE>(_get_heap_handle());
    if (!heap || !::HeapLock(heap)) return -1;
    // HeapWalk starts at the first block only when the entry's lpData is null, hence the zeroing.
    PROCESS_HEAP_ENTRY entry{};
    long long used = 0;
    while (::HeapWalk(heap, &entry))
        if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) used += static_cast<long long>(entry.cbData) + entry.cbOverhead;
    ::HeapUnlock(heap);
    return used;
}

// A file whose attributes cannot be read counts as 0 bytes, so it adds nothing to a sum.
long long FileSize(const std::string& name) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExA(name.c_str(), GetFileExInfoStandard, &data)) return 0;
    // The high half is widened before the shift: high 1 and low 5 give 4294967301.
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

long long PeakWorkingSet() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters)) return -1;
    return static_cast<long long>(counters.PeakWorkingSetSize);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: page_files_host FILE html|text FOLDER\n");
        return 2;
    }
    const std::string file = argv[1], folder = argv[3];
    // Any second argument but exactly "text" loads the file as HTML.
    const bool text = std::strcmp(argv[2], "text") == 0;
    try {
        qv::html::testing::ViewerWindow w(800, 600);
        qv::html::THTMLViewer& v = *w.viewer;
        // Taken once the window exists, so the window's own creation is not charged to the
        // document.
        const long long heapBefore = HeapInUse();
        const double t0 = Now();
        if (text) v.LoadPlainFile(file);
        else v.LoadHTMLFile(file);
        const double loaded = Now();
        // The heap walk comes after the load's end time is taken, so it does not lengthen load_ms.
        const long long model = HeapInUse() - heapBefore;
        // The process's peak never falls, so the load's own peak has to be read before rendering
        // can raise it.
        const long long peakLoaded = PeakWorkingSet();
        v.PageFolder = folder;
        v.PageArea = {759, 1060, 0, 779, 1117};
        const double r0 = Now();
        const qv::html::PagedResult result = v.RenderPages(1, qv::html::kMaxPageFileNumber);
        const double rendered = Now();
        long long pageBytes = 0;
        // Sizes are added up before the next loop deletes the files.
        for (const auto& page : result.Pages) pageBytes += FileSize(page.File);
        for (const auto& page : result.Pages) ::DeleteFileA(page.File.c_str());
        std::printf(
            "load_ms=%.1f render_ms=%.1f pages=%d input_bytes=%lld page_bytes=%lld model_heap_bytes=%lld "
            "peak_working_set_loaded_bytes=%lld peak_working_set_bytes=%lld\n",
            loaded - t0, rendered - r0, result.PageCount(), FileSize(file), pageBytes, model, peakLoaded,
            PeakWorkingSet());
        std::fflush(stdout);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "page_files_host: %s\n", e.what());
        return 1;
    }
    return 0;
}
