#include "app/core/folder_files.h"

#include <algorithm>

#include "base/text.h"

namespace qv::app {

namespace {

int CompareFolded(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = static_cast<unsigned char>(qv::UpperChar(a[i]));
        const unsigned char y = static_cast<unsigned char>(qv::UpperChar(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::string WithSeparator(std::string folder) {
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/' && folder.back() != ':') folder += '\\';
    return folder;
}

}  // namespace

bool NameOrderLess(const std::string& a, const std::string& b) {
    const int folded = CompareFolded(a, b);
    return folded != 0 ? folded < 0 : a < b;
}

void SortByName(std::vector<std::string>& names) { std::sort(names.begin(), names.end(), NameOrderLess); }

std::vector<std::string> ExpandDroppedFolders(const std::vector<std::string>& dropped, const FolderReader& reader) {
    std::vector<std::string> out;
    for (const auto& name : dropped) {
        if (!reader.isFolder(name)) {
            out.push_back(name);
            continue;
        }
        std::vector<std::string> files = reader.files(name);
        SortByName(files);
        const std::string folder = WithSeparator(name);
        for (const auto& f : files) out.push_back(folder + f);
    }
    return out;
}

std::optional<std::string> NeighbourInFolder(const std::string& current, FolderStep step,
                                             const FolderReader& reader) {
    const std::string folder = qv::ExtractFilePath(current);
    const std::string own = qv::ExtractFileName(current);
    if (folder.empty() || own.empty()) return std::nullopt;
    std::vector<std::string> files = reader.files(folder);
    SortByName(files);
    // A name equal to the current one but for case is the current file itself.
    if (step == FolderStep::Next) {
        for (const auto& f : files)
            if (CompareFolded(f, own) > 0) return folder + f;
    } else {
        for (auto it = files.rbegin(); it != files.rend(); ++it)
            if (CompareFolded(*it, own) < 0) return folder + *it;
    }
    return std::nullopt;
}

}  // namespace qv::app
