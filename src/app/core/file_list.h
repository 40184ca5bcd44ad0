// The file list box's rules: which paths it keeps, and which of its events open a file.
// The combo box only shows what this holds; the main window asks it what to open.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv::app {

// The paths of opened files, oldest first. A path opened twice is listed twice: the list
// is the order of opening, not a set.
class FileHistory {
public:
    static constexpr std::size_t kLimit = 15;

    // Every file that was found and opened, in the order of opening; past the limit the
    // oldest goes. The path becomes the box's text.
    void Add(const std::string& path);

    const std::vector<std::string>& Items() const noexcept { return items_; }
    const std::string& Current() const noexcept { return current_; }

private:
    std::vector<std::string> items_;
    std::string current_;
};

// What happened in the file list box.
enum class FileListEvent {
    TextEdited,          // a keystroke changed the edit text
    SelectionBrowsed,    // the selection moved inside the open drop-down (arrows, hover)
    SelectionConfirmed,  // an item was chosen: clicked, or the drop-down closed on it
    EnterPressed,        // Enter in the edit field
    OtherKey,
};

// The path to open for an event, or nullopt: typing and browsing open nothing (every
// keystroke would otherwise try the half-typed name), a chosen item opens that item and
// Enter opens the text as typed. Blank text opens nothing.
std::optional<std::string> FileToOpen(FileListEvent event, std::string_view editText, std::string_view chosenItem);

}  // namespace qv::app
