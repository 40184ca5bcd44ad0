// The print preview and the print job over the page files one render wrote.
//
// The page files are read afresh whenever a page is shown or printed, never cached: a
// render of a thousand pages must not be held in memory, and the files are the one
// record of what the renderer produced. The page count is the renderer's; names are
// never probed, so stale files of an earlier render or of another instance can never
// enter a preview or a printout.
#pragma once

#include <windows.h>

#include <string>

#include "base/settings.h"

namespace qv::print {

// The page files one render wrote: folder + prefix + "%.5d.EMF", pages 1..count.
struct RenderedPages {
    std::string folder;
    std::string prefix;
    int count = 0;
};

enum class PreviewAction { Preview, Print };
enum class PrintOutcome { Printed, Cancelled, NothingToPrint, Failed };

// Preview: TfrmDraw shown modally over owner. Print: every page printed at once,
// no dialog (unattended also suppresses the turn-over prompt and message boxes,
// reporting through the outcome instead).
PrintOutcome RunPrintPreview(HWND owner, const RenderedPages& pages, PreviewAction action, bool unattended,
                             qv::SettingsStore& printSettings, qv::SettingsStore& programSettings);

}  // namespace qv::print
