/*
 * Maps key presses to commands through one constant table, and searches the same table by command
 * to put a key's text beside a menu caption, so one row serves both lookups. Both take the first
 * row that matches, and neither keeps any state.
 */
#include "app/shortcuts.h"

#include "win/keyboard.h"

namespace qv::app {

namespace {

using qv::win::ShiftState::Alt;
using qv::win::ShiftState::Ctrl;
using qv::win::ShiftState::Shift;

struct Shortcut {
    WORD key;
    unsigned shift;  // exactly these held
    Command command;
    const char* text;
    bool editKey;  // an edit box uses it itself
};

constexpr Shortcut kShortcuts[] = {
    {'O', Ctrl, Command::Open, "Ctrl+O", false},
    {'P', Ctrl, Command::Print, "Ctrl+P", false},
    {'P', Ctrl | Shift, Command::PrintPreview, "Ctrl+Shift+P", false},
    {'F', Ctrl, Command::Find, "Ctrl+F", false},
    {VK_F3, 0, Command::FindNext, "F3", false},
    {VK_F3, Shift, Command::FindPrevious, "Shift+F3", false},
    {'A', Ctrl, Command::SelectAll, "Ctrl+A", true},
    {VK_LEFT, Alt, Command::Back, "Alt+Left", false},
    {VK_RIGHT, Alt, Command::Forward, "Alt+Right", false},
    {VK_F5, 0, Command::Reload, "F5", false},
    {VK_F11, 0, Command::FullScreen, "F11", false},
    {VK_ESCAPE, 0, Command::Escape, "Esc", false},
    {VK_RIGHT, Ctrl | Shift, Command::NextInFolder, "Ctrl+Shift+Right", true},
    {VK_LEFT, Ctrl | Shift, Command::PreviousInFolder, "Ctrl+Shift+Left", true},
    {VK_F1, 0, Command::Help, "F1", false},
};

}  // namespace

std::optional<Command> CommandOfKey(WORD key, unsigned shift, bool inEditBox) {
    // The modifiers must be equal, not merely included: Ctrl+Shift+P passes over the Print row,
    // which wants Ctrl alone, and stops at PrintPreview.
    for (const auto& s : kShortcuts)
        if (s.key == key && s.shift == shift) {
            // Ctrl+A in an edit box thus gives no command, while anywhere else it gives SelectAll.
            if (s.editKey && inEditBox) return std::nullopt;
            return s.command;
        }
    return std::nullopt;
}

std::string WithShortcut(const std::string& caption, Command command) {
    for (const auto& s : kShortcuts)
        if (s.command == command) return caption + '\t' + s.text;
    // A command without a row keeps its plain caption, with no tab.
    return caption;
}

}  // namespace qv::app
