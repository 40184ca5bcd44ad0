// Finds a control by its id anywhere below a window (controls sit on pages and frames
// inside forms, so a direct child lookup misses them). The first match in window order wins.
#pragma once

#include <windows.h>

namespace qv::win::testing {

struct ControlSearch {
    int id;
    HWND found = nullptr;
};

inline BOOL CALLBACK MatchControlId(HWND w, LPARAM p) {
    auto* s = reinterpret_cast<ControlSearch*>(p);
    if (!s->found && ::GetDlgCtrlID(w) == s->id) s->found = w;
    return TRUE;
}

inline HWND FindControlById(HWND root, int id) {
    ControlSearch search{id};
    ::EnumChildWindows(root, &MatchControlId, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace qv::win::testing
