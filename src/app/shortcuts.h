// The main window's keys: which key press runs which command, and the text shown beside
// each command's menu item. The commands themselves are the main window's (RunShortcut).
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace qv::app {

enum class Command {
    Open,
    Print,
    PrintPreview,
    Find,
    FindNext,
    FindPrevious,
    SelectAll,
    Back,
    Forward,
    Reload,
    FullScreen,
    Escape,  // leaves full screen, stops a slide show
    NextInFolder,
    PreviousInFolder,
    Help,
};

// The command of a key press (`shift`: qv::win::ShiftState bits). While an edit box has
// the focus (the file list, the font boxes), the keys it edits with stay its own.
std::optional<Command> CommandOfKey(WORD key, unsigned shift, bool inEditBox);

// A menu caption with its key beside it ("&Open...\tCtrl+O").
std::string WithShortcut(const std::string& caption, Command command);

}  // namespace qv::app
