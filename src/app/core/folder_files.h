// The files of a folder in the order the shell lists them: what a dropped folder puts into
// the slide list, and which file Ctrl+Shift+Right and Ctrl+Shift+Left open next to the one
// shown. The folder itself is read by the caller (FolderReader), so these rules run on
// made-up folders in the tests.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qv::app {

// Name order: letters compared without regard to case (ASCII, as file names compare on
// the platform), names that differ in case alone by their bytes, so the order is total.
bool NameOrderLess(const std::string& a, const std::string& b);
void SortByName(std::vector<std::string>& names);

struct FolderReader {
    // Whether the path names a folder (not a file).
    std::function<bool(const std::string& path)> isFolder;
    // The names (without folder) of the files directly inside a folder; folders inside it
    // are not files.
    std::function<std::vector<std::string>(const std::string& folder)> files;
};

// A drop's names with every folder replaced by its files, full paths in name order; files
// stay where the drop put them.
std::vector<std::string> ExpandDroppedFolders(const std::vector<std::string>& dropped, const FolderReader& reader);

enum class FolderStep { Next, Previous };

// The file of the same folder after (or before) `current` in name order, as a full path;
// nothing at either end or when the folder holds no other file. `current` need not be
// there any more: a file deleted meanwhile still has its place in the order.
std::optional<std::string> NeighbourInFolder(const std::string& current, FolderStep step, const FolderReader& reader);

}  // namespace qv::app
