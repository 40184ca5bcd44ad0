#include "app/core/file_list.h"

#include "base/text.h"

namespace qv::app {

void FileHistory::Add(const std::string& path) {
    items_.push_back(path);
    if (items_.size() > kLimit) items_.erase(items_.begin(), items_.end() - kLimit);
    current_ = path;
}

std::optional<std::string> FileToOpen(FileListEvent event, std::string_view editText, std::string_view chosenItem) {
    std::string_view text;
    switch (event) {
        case FileListEvent::SelectionConfirmed: text = chosenItem; break;
        case FileListEvent::EnterPressed: text = editText; break;
        case FileListEvent::TextEdited:
        case FileListEvent::SelectionBrowsed:
        case FileListEvent::OtherKey: return std::nullopt;
    }
    if (qv::Trim(text).empty()) return std::nullopt;
    return std::string(text);
}

}  // namespace qv::app
