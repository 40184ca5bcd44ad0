/*
 * Checks the link between key presses and program commands from both sides. CommandOfKey takes a
 * virtual key, a set of modifier bits and an edit-box flag and gives an optional Command, while
 * WithShortcut takes a menu caption and a Command and appends the key's text after a tab. The two
 * tests keep separate tables with nothing derived from one another, so a changed key has to be
 * changed in both wherever its command appears in both.
 */
#include "app/shortcuts.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>

#include "win/keyboard.h"

namespace {

using qv::app::Command;
using qv::app::CommandOfKey;
using qv::win::ShiftState::Alt;
using qv::win::ShiftState::Ctrl;
using qv::win::ShiftState::Shift;

TEST(Shortcuts, KeysAndTheirCommands) {
    struct Case {
        WORD key;
        // ShiftState bits joined with |, 0 for none. The whole set has to match: F3 alone gives
        // FindNext, with Shift it gives FindPrevious, and with Ctrl it gives no command.
        unsigned shift;
        // True takes the command away just where the edit box needs the key itself, as for Ctrl+A
        // and Ctrl+Shift+Right; Ctrl+F and Alt+Right keep theirs.
        bool inEditBox;
        std::optional<Command> command;
        const char* why;
    } cases[] = {
        {'O', Ctrl, false, Command::Open, "Ctrl+O"},
        {'O', 0, false, std::nullopt, "a plain letter is text"},
        {'O', Ctrl | Alt, false, std::nullopt, "Ctrl+Alt is AltGr on many keyboards: no command"},
        {'P', Ctrl, false, Command::Print, "Ctrl+P"},
        {'P', Ctrl | Shift, false, Command::PrintPreview, "Ctrl+Shift+P"},
        {'F', Ctrl, true, Command::Find, "Ctrl+F from the file list too"},
        {VK_F3, 0, false, Command::FindNext, "F3"},
        {VK_F3, Shift, false, Command::FindPrevious, "Shift+F3"},
        {VK_F3, Ctrl, false, std::nullopt, "Ctrl+F3"},
        {'A', Ctrl, false, Command::SelectAll, "Ctrl+A in a viewer"},
        {'A', Ctrl, true, std::nullopt, "Ctrl+A in an edit box selects its text"},
        {VK_LEFT, Alt, false, Command::Back, "Alt+Left"},
        {VK_RIGHT, Alt, true, Command::Forward, "Alt+Right, which edit boxes do not use"},
        {VK_LEFT, 0, false, std::nullopt, "arrows scroll the viewer"},
        {VK_F5, 0, false, Command::Reload, "F5"},
        {VK_F11, 0, false, Command::FullScreen, "F11"},
        {VK_ESCAPE, 0, false, Command::Escape, "Esc"},
        {VK_ESCAPE, Shift, false, std::nullopt, "Shift+Esc"},
        {VK_RIGHT, Ctrl | Shift, false, Command::NextInFolder, "Ctrl+Shift+Right"},
        {VK_LEFT, Ctrl | Shift, false, Command::PreviousInFolder, "Ctrl+Shift+Left"},
        {VK_RIGHT, Ctrl | Shift, true, std::nullopt, "in an edit box it selects a word"},
        {VK_RIGHT, Ctrl, false, std::nullopt, "Ctrl+Right alone"},
        {VK_F1, 0, false, Command::Help, "F1"},
    };
    for (const auto& c : cases) EXPECT_EQ(CommandOfKey(c.key, c.shift, c.inEditBox), c.command) << c.why;
}

TEST(Shortcuts, MenuCaptionsShowTheirKey) {
    struct Case {
        const char* caption;
        Command command;
        const char* shown;
    } cases[] = {
        {"&Open...", Command::Open, "&Open...\tCtrl+O"},
        {"Print Preview", Command::PrintPreview, "Print Preview\tCtrl+Shift+P"},
        {"&Back", Command::Back, "&Back\tAlt+Left"},
        {"N&ext File in Folder", Command::NextInFolder, "N&ext File in Folder\tCtrl+Shift+Right"},
        {"F&ull Screen", Command::FullScreen, "F&ull Screen\tF11"},
        {"&Contents", Command::Help, "&Contents\tF1"},
    };
    for (const auto& c : cases) EXPECT_EQ(qv::app::WithShortcut(c.caption, c.command), c.shown);
    // No command is left without its key beside it.
    for (Command command :
         {Command::Open, Command::Print, Command::PrintPreview, Command::Find, Command::FindNext,
          Command::FindPrevious, Command::SelectAll, Command::Back, Command::Forward, Command::Reload,
          Command::FullScreen, Command::Escape, Command::NextInFolder, Command::PreviousInFolder, Command::Help}) {
        // Only the tab is looked for here, as the table above covers the exact text. A new Command
        // value has to be added to the list by hand to be covered.
        const std::string shown = qv::app::WithShortcut("x", command);
        ASSERT_NE(shown.find('\t'), std::string::npos) << static_cast<int>(command);
    }
}

}  // namespace
